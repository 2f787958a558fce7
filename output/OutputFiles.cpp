#include "output/OutputFiles.h"

#include "core/MyLog.h"
#include "framework/FileIo.h"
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
    // Unbuffered, and the rest of a write the disk took only in part written
    // again: a refused write then reports the system's reason.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QString reason = file.errorString();
    if (ok) {
        if (writer()) {
            ok = writer()(file, bytes) == bytes.size();
            reason = file.errorString();
        } else {
            ok = FileIo::WriteAll(file, bytes.constData(), bytes.size(), &reason);
        }
    }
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
