/*
 * Packs files into one byte string and unpacks them again, with a full check before the first byte
 * is written in either direction. Write and Pack let CheckSources build a list of sources and hand
 * it to PackInto, which streams to a file or to a memory buffer. Read and List go through Parse,
 * which yields offsets into the caller's data instead of copies; ReadFile loads the file and calls
 * Read. Functions that can fail return false and put the reason into the optional error string.
 */
#include "Container.h"
#include "framework/FileIo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <cstring>

namespace Container {

namespace {

constexpr char kMagic[8] = {'I', 'B', 'C', 'O', 'N', 'T', 'N', 'R'};
constexpr quint32 kVersion = 1;
constexpr qint64 kHeaderBytes = 16;         // magic, version, count
constexpr qint64 kEntryFixedBytes = 12;     // name length + content length
constexpr int kMaxNameBytes = 1024;
constexpr qint64 kCopyChunk = 1 << 20;

const QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Stores the lowest byte last, whatever the byte order of the machine: 258 becomes 00 00 01 02.
void PutU32(char* p, quint32 v)
{
    for (int i = 3; i >= 0; --i) {
        p[i] = char(v & 0xFF);
        v >>= 8;
    }
}

void PutU64(char* p, quint64 v)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = char(v & 0xFF);
        v >>= 8;
    }
}

// The cast to quint8 matters where char is signed: a byte of 0x80 or more would otherwise be
// sign-extended and set all the higher bits of the result.
quint64 GetBE(const char* p, int n)
{
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}


// One file to pack, checked before anything is written.
struct Source {
    QString name;
    // Encoded once, so that the length counted, the length written and the bytes written agree.
    QByteArray utf8;
    QString path;
    // The size when checked. PackInto writes it ahead of the content and then has to deliver
    // exactly that many bytes.
    qint64 size = 0;
};

bool CheckSources(const QString& folder, const QStringList& names, QList<Source>* sources,
                  QString* error)
{
    QSet<QString> seen;
    // Counts the container's exact final size: one file of 100 bytes with a 5-byte name makes 16 +
    // 12 + 5 + 100 = 133.
    qint64 total = kHeaderBytes;
    for (const QString& name : names) {
        if (!IsValidEntryName(name)) {
            SetError(error, QStringLiteral("The file name \"%1\" cannot be stored in an attachment container.").arg(name));
            return false;
        }
        // Case folding makes "A.txt" and "a.TXT" duplicates, which could not both exist in a
        // folder that ignores case.
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded)) {
            SetError(error, QStringLiteral("The file name \"%1\" occurs twice.").arg(name));
            return false;
        }
        seen.insert(folded);
        Source s;
        s.name = name;
        s.utf8 = name.toUtf8();
        s.path = PathIn(folder, name);
        const QFileInfo info(s.path);
        // isFile() looks through a link at its target, so links need the test of their own.
        if (info.isSymLink() || !info.isFile()) {
            SetError(error, QStringLiteral("\"%1\" is not a regular file.").arg(s.path));
            return false;
        }
        s.size = info.size();
        total += kEntryFixedBytes + s.utf8.size() + s.size;
        if (total > MaxContainerBytes) {
            SetError(error, QStringLiteral("The attached files are too large: an attachment container may hold at most %1 bytes.")
                                .arg(MaxContainerBytes));
            return false;
        }
        sources->append(s);
    }
    return true;
}

bool PackInto(QIODevice& out, const QList<Source>& sources, QString* error)
{
    QString why;
    // Captures by reference, so it reports the reason left by whichever write failed last, and
    // returns false for the caller to pass on.
    auto cannotWrite = [&]() {
        SetError(error, QStringLiteral("Cannot write the attachment container: %1").arg(why));
        return false;
    };
    char head[kHeaderBytes];
    std::memcpy(head, kMagic, sizeof kMagic);
    PutU32(head + 8, kVersion);
    PutU32(head + 12, quint32(sources.size()));
    if (!FileIo::WriteAll(out, head, sizeof head, &why))
        return cannotWrite();
    QByteArray chunk;
    for (const Source& s : sources) {
        char len[8];
        PutU32(len, quint32(s.utf8.size()));
        // The buffer serves both lengths in turn: its first 4 bytes must be written out before
        // PutU64 overwrites them. The && chain stops at the first failure, which keeps that reason
        // in why.
        bool ok = FileIo::WriteAll(out, len, 4, &why) && FileIo::WriteAll(out, s.utf8.constData(), s.utf8.size(), &why);
        PutU64(len, quint64(s.size));
        ok = ok && FileIo::WriteAll(out, len, 8, &why);
        if (!ok)
            return cannotWrite();
        QFile in(s.path);
        if (!in.open(QIODevice::ReadOnly)) {
            SetError(error, QStringLiteral("Cannot read \"%1\": %2").arg(s.path, in.errorString()));
            return false;
        }
        qint64 left = s.size;
        while (left > 0) {
            // Never asks for more than the recorded size, so a file that has grown cannot spill
            // into the next entry. Memory use stays at one chunk of 1 MiB, however large the file.
            chunk = in.read(qMin(left, kCopyChunk));
            // An empty read means the end of the file or an error; the tests after the loop tell
            // them apart.
            if (chunk.isEmpty())
                break;
            if (!FileIo::WriteAll(out, chunk.constData(), chunk.size(), &why))
                return cannotWrite();
            left -= chunk.size();
        }
        // Tested before the size, as a read error also leaves bytes over and would be reported as
        // a changed file.
        if (in.error() != QFileDevice::NoError) {
            SetError(error, QStringLiteral("Cannot read \"%1\": %2").arg(s.path, in.errorString()));
            return false;
        }
        // The size is already written: a file that changed meanwhile would
        // make the container unreadable, so it fails the whole pack.
        if (left != 0 || !in.read(1).isEmpty()) {
            SetError(error, QStringLiteral("\"%1\" changed while it was being packed.").arg(s.path));
            return false;
        }
    }
    return true;
}

struct Entry {
    QString name;
    // Counted from the start of the parsed data, so an entry is of use only together with that
    // same byte array.
    qint64 offset = 0;
    qint64 size = 0;
};

// Walks the data with pos, which never passes n: each length is compared with the bytes left
// before pos moves over it. On failure the list may already hold some entries; the callers drop it
// then.
bool Parse(const QByteArray& data, QList<Entry>* entries, QString* error)
{
    const char* p = data.constData();
    const qint64 n = data.size();
    // The length comes first, so memcmp and the two header fields below stay inside the data.
    if (n < kHeaderBytes || std::memcmp(p, kMagic, sizeof kMagic) != 0) {
        SetError(error, QStringLiteral("The data is not an attachment container."));
        return false;
    }
    const quint64 version = GetBE(p + 8, 4);
    if (version != kVersion) {
        SetError(error, QStringLiteral("The attachment container has the unknown format version %1.").arg(version));
        return false;
    }
    const quint64 count = GetBE(p + 12, 4);
    // The smallest entry takes 13 bytes: 12 fixed and a name of one byte. Data of 42 bytes can
    // thus hold (42 - 16) / 13 = 2 entries at most, and a wild count is refused before the loop. A
    // count of 0 is valid.
    if (count > quint64((n - kHeaderBytes) / (kEntryFixedBytes + 1))) {
        SetError(error, QStringLiteral("The attachment container is damaged (entry count)."));
        return false;
    }
    QSet<QString> seen;
    qint64 pos = kHeaderBytes;
    for (quint64 i = 0; i < count; ++i) {
        if (n - pos < 4) {
            SetError(error, QStringLiteral("The attachment container is damaged (truncated)."));
            return false;
        }
        const quint64 nameLen = GetBE(p + pos, 4);
        pos += 4;
        // The 8 covers the content length behind the name, so reading that field below needs no
        // test of its own.
        if (nameLen == 0 || nameLen > quint64(kMaxNameBytes) || quint64(n - pos) < nameLen + 8) {
            SetError(error, QStringLiteral("The attachment container is damaged (name length)."));
            return false;
        }
        // Stateless treats a sequence cut off at the end of the name as an error, instead of
        // keeping it for a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = utf8(QByteArrayView(p + pos, qsizetype(nameLen)));
        pos += qint64(nameLen);
        if (utf8.hasError() || !IsValidEntryName(name)) {
            SetError(error, QStringLiteral("The attachment container holds a file name that is not allowed."));
            return false;
        }
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded)) {
            SetError(error, QStringLiteral("The attachment container holds the file name \"%1\" twice.").arg(name));
            return false;
        }
        seen.insert(folded);
        const quint64 size = GetBE(p + pos, 8);
        pos += 8;
        // Compared as unsigned, before the cast: a length of 2^63 or more would turn negative as
        // qint64 and pass a signed comparison.
        if (size > quint64(n - pos)) {
            SetError(error, QStringLiteral("The attachment container is damaged (file size)."));
            return false;
        }
        entries->append(Entry{name, pos, qint64(size)});
        pos += qint64(size);
    }
    // The entries have to end exactly where the data ends; for a count of 0 that means 16 bytes in
    // all.
    if (pos != n) {
        SetError(error, QStringLiteral("The attachment container is damaged (trailing data)."));
        return false;
    }
    return true;
}

} // namespace

QString PathIn(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool IsValidEntryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
        // A lone surrogate has no UTF-8 form and would not come back as it was.
        if (c.isHighSurrogate()) {
            if (i + 1 >= name.size() || !name.at(i + 1).isLowSurrogate())
                return false;
            // Steps over the low half of a valid pair, which the next round would otherwise take
            // for a lone surrogate.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    // The limit is in bytes, not characters: 400 characters of three bytes each make 1200 and are
    // refused.
    return name.toUtf8().size() <= kMaxNameBytes;
}

bool Write(const QString& containerPath, const QString& folder, const QStringList& names,
           QString* error)
{
    QList<Source> sources;
    if (!CheckSources(folder, names, &sources, error))
        return false;
    QFile out(containerPath);
    // Unbuffered: a failed write reports the system's reason at once.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, kOwnerOnly)) {
        // NewOnly makes open() fail on an existing file. Returning here, ahead of the removal
        // below, leaves that file untouched.
        SetError(error, QStringLiteral("Cannot create the attachment container \"%1\": %2")
                            .arg(containerPath, out.errorString()));
        return false;
    }
    bool ok = PackInto(out, sources, error);
    out.close();
    // close() reports what a file system tells only then.
    if (ok && out.error() != QFileDevice::NoError) {
        SetError(error, QStringLiteral("Cannot write the attachment container: %1").arg(out.errorString()));
        ok = false;
    }
    if (!ok)
        QFile::remove(containerPath);
    return ok;
}

bool Pack(const QString& folder, const QStringList& names, QByteArray* data, QString* error)
{
    QList<Source> sources;
    if (!CheckSources(folder, names, &sources, error))
        return false;
    // The exact size is known: one allocation, no growing copies of a
    // container that can be hundreds of megabytes.
    qint64 total = kHeaderBytes;
    for (const Source& s : sources)
        total += 4 + s.utf8.size() + 8 + s.size;
    QByteArray bytes;
    bytes.reserve(total);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!PackInto(buffer, sources, error))
        return false;
    buffer.close();
    // Assigned only after success, so a failed pack leaves the caller's bytes as they were.
    if (data)
        *data = bytes;
    return true;
}

bool List(const QByteArray& data, QStringList* names, QString* error)
{
    // Uses the same parse as Read, so both accept and refuse the same data.
    QList<Entry> entries;
    if (!Parse(data, &entries, error))
        return false;
    if (names) {
        names->clear();
        for (const Entry& e : entries)
            names->append(e.name);
    }
    return true;
}

bool Read(const QByteArray& data, const QString& targetFolder, QStringList* names, QString* error)
{
    QList<Entry> entries;
    if (!Parse(data, &entries, error))
        return false;
    const QFileInfo folderInfo(targetFolder);
    if (!folderInfo.isDir()) {
        SetError(error, QStringLiteral("The folder \"%1\" does not exist.").arg(targetFolder));
        return false;
    }
    QStringList written;
    // Removes the files this call has created. Every failure after the first file is created has
    // to run it before returning.
    auto undo = [&written]() {
        for (const QString& path : std::as_const(written))
            QFile::remove(path);
    };
    for (const Entry& e : std::as_const(entries)) {
        const QString path = PathIn(targetFolder, e.name);
        const QFileInfo existing(path);
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // needed to notice that name as taken.
        if (existing.isSymLink() || existing.exists()) {
            // Replace a file or a link by removing the name itself; a link is
            // never followed, and a folder is never replaced.
            if (existing.isDir() && !existing.isSymLink()) {
                undo();
                SetError(error, QStringLiteral("\"%1\" is a folder.").arg(path));
                return false;
            }
            QFile replaced(path);
            if (!replaced.remove()) {
                undo();
                SetError(error, QStringLiteral("Cannot replace \"%1\": %2").arg(path, replaced.errorString()));
                return false;
            }
        }
        QFile out(path);
        // The name was freed above; should something take it again in between, NewOnly fails
        // instead of opening it.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, kOwnerOnly)) {
            undo();
            SetError(error, QStringLiteral("Cannot create \"%1\": %2").arg(path, out.errorString()));
            return false;
        }
        // Noted as soon as the file exists and before its content is written, so that undo also
        // removes a half-written file.
        written.append(path);
        // The reason is taken before close(), which clears it.
        QString why;
        bool ok = FileIo::WriteAll(out, data.constData() + e.offset, e.size, &why);
        out.close();
        if (ok && out.error() != QFileDevice::NoError) {
            why = out.errorString();
            ok = false;
        }
        if (!ok) {
            undo();
            SetError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, why));
            return false;
        }
        // The mode given to open() is filtered by the umask; make it exact.
        out.setPermissions(kOwnerOnly);
    }
    // Filled only once every file is in place; after a failure the caller's list is unchanged.
    if (names) {
        names->clear();
        for (const Entry& e : std::as_const(entries))
            names->append(e.name);
    }
    return true;
}

bool ReadFile(const QString& containerPath, const QString& targetFolder, QStringList* names,
              QString* error)
{
    QFile in(containerPath);
    if (!in.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("Cannot open the attachment container \"%1\": %2")
                            .arg(containerPath, in.errorString()));
        return false;
    }
    // Checked before readAll(), so an oversized file is refused without being loaded into memory.
    if (in.size() > MaxContainerBytes) {
        SetError(error, QStringLiteral("The attachment container \"%1\" is too large.").arg(containerPath));
        return false;
    }
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        SetError(error, QStringLiteral("Cannot read the attachment container \"%1\": %2")
                            .arg(containerPath, in.errorString()));
        return false;
    }
    return Read(data, targetFolder, names, error);
}

} // namespace Container
