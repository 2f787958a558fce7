#include "output/OutputFiles.h"

#include "core/MyLog.h"
#include "output/OutputKeys.h"

#include <QSaveFile>

namespace OutputFiles {

namespace {
Writer& writer()
{
    static Writer w;
    return w;
}
}  // namespace

void SetWriter(Writer w) { writer() = std::move(w); }

bool WriteTextFile(const QString& path, const QString& text, const QString& where)
{
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        const qint64 written = writer() ? writer()(file, bytes) : file.write(bytes);
        ok = written == bytes.size();
    }
    QString reason = file.errorString();
    if (ok) {
        ok = file.commit();
        reason = file.errorString();
    } else {
        file.cancelWriting();
    }
    if (!ok)
        MyLog::AddEntry(QStringLiteral("Error"),
                        where + QStringLiteral(": The file could not be written: ") + path +
                            QStringLiteral(" (") + reason + QStringLiteral(")."),
                        true);
    return ok;
}

}  // namespace OutputFiles
