#pragma once
// What the fuzz targets check for one input, shared by the libFuzzer entry
// points in this folder and by the test suite's replay of the corpus. Each
// check returns an empty text when the input was handled soundly, and
// otherwise what went wrong; a crash or a hang is caught by whoever runs it.
//
// RTF reader: any bytes (as UTF-8 and as Latin-1 text) read into a document;
// for RTF the plain text agrees with the document; the writer's form of that
// document is 7-bit outside the font table, and reading it back and writing
// again gives the same form.
//
// Container reader: any bytes either are refused with a reason and leave the
// target folder empty, or unpack only plain, owner-only, non-executable files
// directly into the target folder, one per listed name, byte for byte; and
// nothing ever appears beside the target folder.
#include "framework/Container.h"
#include "framework/Rtf.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

namespace FuzzChecks {

inline QString RawText(const QTextDocument& doc)
{
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

inline QString CheckRtfText(const QString& input)
{
    QTextDocument doc;
    // A text that is not RTF goes in as plain text, which may hold what the
    // stored form drops (NUL, soft line breaks): only RTF must come back as
    // the same text.
    const bool isRtf = Rtf::Read(input, doc);
    if (isRtf && Rtf::PlainText(input) != RawText(doc))
        return QStringLiteral("PlainText differs from the document read");

    const QString written = Rtf::Write(doc);
    if (!written.startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg256{\\fonttbl")) || !written.endsWith(QLatin1Char('}')))
        return QStringLiteral("the written form lacks its frame");
    const qsizetype fontTableEnd = written.indexOf(QLatin1String("}{\\colortbl"));
    if (fontTableEnd < 0)
        return QStringLiteral("the written form lacks its colour table");
    for (qsizetype i = fontTableEnd; i < written.size(); ++i) {
        if (written.at(i).unicode() > 127)
            return QStringLiteral("the written form is not 7-bit after the font table");
    }

    QTextDocument again;
    if (!Rtf::Read(written, again))
        return QStringLiteral("the written form does not read as RTF");
    if (isRtf && RawText(again) != RawText(doc))
        return QStringLiteral("the written form reads back as another text");
    if (Rtf::Write(again) != written)
        return QStringLiteral("writing what was read back gives another form");
    return QString();
}

inline QString CheckRtfReader(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString problem = CheckRtfText(QString::fromUtf8(bytes));
    if (problem.isEmpty())
        problem = CheckRtfText(QString::fromLatin1(bytes));
    return problem;
}

// `sandbox` must be an empty folder of the caller's; it is left empty again.
inline QString CheckContainerReader(const std::uint8_t* data, std::size_t size, const QString& sandbox)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDir box(sandbox);
    const QString target = box.filePath(QStringLiteral("target"));
    if (!box.mkpath(QStringLiteral("target")))
        return QStringLiteral("cannot make the target folder (harness)");

    QStringList listed;
    QString listError;
    const bool listOk = Container::List(bytes, &listed, &listError);
    QStringList names;
    QString error;
    const bool ok = Container::Read(bytes, target, &names, &error);

    QString problem;
    const QStringList beside = box.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const QStringList inside = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (beside != QStringList{QStringLiteral("target")})
        problem = QStringLiteral("something was written beside the target folder");
    else if (ok != listOk)
        problem = QStringLiteral("List and Read disagree on whether the container is sound");
    else if (!ok && error.isEmpty())
        problem = QStringLiteral("a refused container gives no reason");
    else if (!ok && !inside.isEmpty())
        problem = QStringLiteral("a refused container left files behind");
    else if (ok && names != listed)
        problem = QStringLiteral("List and Read give other names");
    else if (ok && inside.size() != names.size())
        problem = QStringLiteral("the unpacked files are not the listed names");
    if (problem.isEmpty() && ok) {
        // Repacking what was unpacked must give the same bytes.
        QByteArray repacked;
        QString packError;
        for (const QString& name : std::as_const(names)) {
            const QFileInfo info(target + QLatin1Char('/') + name);
            if (!info.isFile() || info.isSymLink()) {
                problem = QStringLiteral("an unpacked entry is not a plain file");
                break;
            }
            const QFileDevice::Permissions perms = QFile::permissions(info.filePath());
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
                | QFileDevice::ExeOther | QFileDevice::ExeOwner | QFileDevice::ExeUser;
            if (perms & others) {
                problem = QStringLiteral("an unpacked file is not owner-only or is executable");
                break;
            }
        }
        if (problem.isEmpty()) {
            if (!Container::Pack(target, names, &repacked, &packError))
                problem = QStringLiteral("the unpacked files cannot be packed again: ") + packError;
            else if (repacked != bytes)
                problem = QStringLiteral("the unpacked files are not the container's bytes");
        }
    }
    QDir(target).removeRecursively();
    return problem;
}

} // namespace FuzzChecks
