/*
 * Keeps the list of known file types and turns filter texts into the filters of file dialogues.
 * The two Init functions register the built-in types; Find and DialogFilter see only registered
 * types, so Init has to run before a dialogue asks for its filter. The All functions read the
 * built-in types directly and work without registration. One mutex guards the list against use
 * from several threads.
 */
#include "core/FileTypes.h"

#include "core/MyLog.h"

#include <QFileInfo>

#include <QMutex>
#include <QMutexLocker>
#include <deque>

namespace {
struct Registry {
    QMutex mutex;
    // Adding at the end of a deque leaves its elements where they are, which a vector would not
    // promise. Nothing is removed from it either, so a pointer handed out by Find stays valid.
    std::deque<FileType> types;   // stable addresses for Find
};
Registry& registry()
{
    static Registry r;
    return r;
}

FileType make(const QString& name, const QString& extensions, const QString& macType,
              const QString& macCreator)
{
    FileType t;
    t.Name = name;
    t.Extensions = extensions;
    t.MacType = macType;
    t.MacCreator = macCreator;
    return t;
}

const FileType& qovType()
{
    static const FileType t = make(QStringLiteral("QOV Mindloft"), QStringLiteral(".qov"),
                                   QStringLiteral("QOV"), QStringLiteral("QOV"));
    return t;
}
const FileType& textType()
{
    static const FileType t = make(
        QStringLiteral("text/plain"),
        QStringLiteral(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt"),
        QStringLiteral("TEXT"), QStringLiteral("????"));
    return t;
}
const FileType& rtfType()
{
    static const FileType t = make(QStringLiteral("application/rtf"), QStringLiteral(".rtf"),
                                   QStringLiteral("TEXT"), QStringLiteral("MSWD"));
    return t;
}

// Turns {".text", ".txt"} into "*.text *.txt", the form in which a Qt filter lists its patterns.
QString patterns(const QStringList& extensions)
{
    QStringList p;
    for (const QString& e : extensions)
        p.append(QLatin1Char('*') + e);
    return p.join(QLatin1Char(' '));
}
}  // namespace

QStringList FileType::ExtensionList() const
{
    QStringList list;
    // A ";" at the end leaves no empty entry behind: ".text; .txt;" gives ".text" and ".txt".
    const QStringList parts = Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& p : parts)
        list.append(p.trimmed());
    return list;
}

QString FileType::Filter() const
{
    return Name + QStringLiteral(" (") + patterns(ExtensionList()) + QLatin1Char(')');
}

bool FileType::Matches(const QString& fileName) const
{
    const QStringList list = ExtensionList();
    for (const QString& e : list) {
        // The size test asks for a name before the extension: "a.QOV" matches ".qov" with 5
        // characters against 4, a file called just ".qov" does not.
        if (fileName.endsWith(e, Qt::CaseInsensitive) && fileName.size() > e.size())
            return true;
    }
    return false;
}

namespace FileTypes {
void Register(const FileType& type)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    for (FileType& t : r.types) {
        if (t.Name == type.Name) {
            // Overwritten in place, so a pointer that Find returned earlier then shows the new
            // entry.
            t = type;
            return;
        }
    }
    r.types.push_back(type);
}

const FileType* Find(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    for (const FileType& t : r.types) {
        if (t.Name == name)
            return &t;
    }
    return nullptr;
}

QString DialogFilter(const QString& filterText)
{
    QStringList names;
    QStringList all;
    QStringList single;
    const QStringList parts = filterText.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& name : parts) {
        // Find takes the mutex itself. It is not recursive, so holding it around this loop would
        // block for good.
        const FileType* t = Find(name);
        if (!t)
            continue;
        names.append(t->Name);
        all.append(t->ExtensionList());
        single.append(t->Filter());
    }
    // With one type a combined entry would only repeat it; with no known type the result is an
    // empty string.
    if (single.size() <= 1)
        return single.join(QString());
    // For "text/plain;application/rtf;" this gives "text/plain, application/rtf (*.asc ...
    // *.rtf)", then ";;" and the two single filters, also parted by ";;".
    return names.join(QStringLiteral(", ")) + QStringLiteral(" (") + patterns(all) +
           QStringLiteral(");;") + single.join(QStringLiteral(";;"));
}
}  // namespace FileTypes

namespace FTQOVVodeFiles {
void Init() { FileTypes::Register(qovType()); }
// The closing ";" lets callers join several such texts by simple addition.
QString All() { return qovType().Name + QLatin1Char(';'); }
}  // namespace FTQOVVodeFiles

namespace FTTextFiles {
void Init()
{
    FileTypes::Register(textType());
    FileTypes::Register(rtfType());
}
QString All() { return textType().Name + QLatin1Char(';') + rtfType().Name + QLatin1Char(';'); }
const FileType& Text() { return textType(); }
const FileType& Rtf() { return rtfType(); }
}  // namespace FTTextFiles

namespace FileTypes {
bool ReportNotAProjectFile(const QString& where, const QString& path)
{
    const QFileInfo item(path);
    // QFileInfo follows symbolic links, so a link is judged by its target and one that leads
    // nowhere counts as missing.
    if (path.isEmpty() || !item.exists() || item.isFile())
        return false;
    MyLog::AddEntry(QStringLiteral("Error"),
                    where + QStringLiteral(": ") + item.fileName() +
                        QStringLiteral(" is no project file: it is a folder, a named pipe or a device."),
                    true);
    return true;
}
}  // namespace FileTypes
