// The attachment container: files come back under their names byte for
// byte, and a container that is damaged or names anything but one plain
// file is refused whole without writing anywhere.
#include "framework/Container.h"

#include "support/SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <utility>

namespace {

// A sandbox with a source folder, a target folder and nothing else, so that
// anything written beside the target shows.
class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("sandbox/target"));
        QDir(m_dir.path()).mkpath(QStringLiteral("source"));
    }
    QString Source() const { return m_dir.filePath(QStringLiteral("source")); }
    QString Sandbox() const { return m_dir.filePath(QStringLiteral("sandbox")); }
    QString Target() const { return m_dir.filePath(QStringLiteral("sandbox/target")); }
    QString Scratch(const QString& name) const { return m_dir.filePath(name); }

    void Put(const QString& name, const QByteArray& bytes) const
    {
        // Joined by hand: QDir::filePath takes ":name" for a resource path.
        QFile f(Source() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray Contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Every path below the sandbox, relative to it.
    QStringList SandboxTree() const
    {
        QStringList all;
        QDirIterator it(Sandbox(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all << QDir(Sandbox()).relativeFilePath(it.next());
        all.sort();
        return all;
    }

private:
    QTemporaryDir m_dir;
};

QByteArray U32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i, v >>= 8)
        b[i] = char(v & 0xFF);
    return b;
}

QByteArray U64(quint64 v)
{
    QByteArray b(8, '\0');
    for (int i = 7; i >= 0; --i, v >>= 8)
        b[i] = char(v & 0xFF);
    return b;
}

// A container built by hand, so that names the writer refuses can be made.
QByteArray HandMade(const QList<std::pair<QByteArray, QByteArray>>& entries, quint32 version = 1)
{
    QByteArray out = QByteArrayLiteral("IBCONTNR") + U32(version) + U32(quint32(entries.size()));
    for (const auto& [name, data] : entries)
        out += U32(quint32(name.size())) + name + U64(quint64(data.size())) + data;
    return out;
}

QByteArray Binary(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((unsigned(i) * 7919u + unsigned(i) / 251u) & 0xFFu);
    return b;
}

} // namespace

TEST_F(ContainerTest, FilesComeBackUnderTheirNamesByteForByte)
{
    // Spans the copy chunk, an empty file, every byte value, names that the
    // name list leaves out and names beyond ASCII.
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("a.pdf"), QByteArrayLiteral("%PDF-1.4\r\n\x00\x01 end")},
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("_hidden"), QByteArray(256, '\xff')},
        {QStringLiteral(".dot"), QByteArrayLiteral("\n")},
        {QStringLiteral("Caf\u00e9 \u20ac \U0001F600.txt"), Binary(256)},
        {QStringLiteral("big.bin"), Binary((1 << 20) * 2 + 17)},
        {QStringLiteral(":colon"), QByteArrayLiteral("not a resource")},
    };
    QStringList names;
    for (const auto& [name, bytes] : files) {
        Put(name, bytes);
        names << name;
    }
    const QString file = Scratch(QStringLiteral("File123"));
    QString error;
    ASSERT_TRUE(Container::Write(file, Source(), names, &error)) << error.toStdString();
    const QByteArray stored = Contents(file);
    EXPECT_TRUE(stored.startsWith(QByteArrayLiteral("IBCONTNR") + U32(1)));
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    QByteArray packed;
    ASSERT_TRUE(Container::Pack(Source(), names, &packed, &error)) << error.toStdString();
    EXPECT_EQ(packed, stored);

    QStringList listed;
    ASSERT_TRUE(Container::List(stored, &listed, &error)) << error.toStdString();
    EXPECT_EQ(listed, names);

    QStringList read;
    ASSERT_TRUE(Container::ReadFile(file, Target(), &read, &error)) << error.toStdString();
    EXPECT_EQ(read, names);
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(Contents(Target() + QLatin1Char('/') + name), bytes) << name.toStdString();

    // An empty folder packs into a container that unpacks to nothing.
    ASSERT_TRUE(Container::Pack(Source(), {}, &packed, &error));
    ASSERT_TRUE(Container::List(packed, &listed, &error));
    EXPECT_TRUE(listed.isEmpty());
}

TEST_F(ContainerTest, UnpackedFilesAreOwnerOnlyAndNeverExecutable)
{
    Put(QStringLiteral("tool.sh"), QByteArrayLiteral("#!/bin/sh\necho hi\n"));
    ASSERT_TRUE(QFile::setPermissions(QDir(Source()).filePath(QStringLiteral("tool.sh")),
                                      QFile::Permissions(0x7777)));
    QByteArray packed;
    ASSERT_TRUE(Container::Pack(Source(), {QStringLiteral("tool.sh")}, &packed));

    // Even with a umask that lets everything through.
    const mode_t old = ::umask(0);
    const bool ok = Container::Read(packed, Target());
    ::umask(old);
    ASSERT_TRUE(ok);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(Target()).filePath(QStringLiteral("tool.sh"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
}

TEST_F(ContainerTest, EntryNamesThatAreNotOnePlainComponentRefuseTheWholeContainer)
{
    const QList<QByteArray> bad = {
        QByteArray(), QByteArrayLiteral("."), QByteArrayLiteral(".."), QByteArrayLiteral("/"),
        QByteArrayLiteral("\\"), QByteArrayLiteral("../x"), QByteArrayLiteral("..\\x"),
        QByteArrayLiteral("/etc/passwd"), QByteArrayLiteral("a/b"), QByteArrayLiteral("a\\b"),
        QByteArray("a\0b", 3), QByteArray("\0", 1), QByteArrayLiteral("\xff\xfe"),
        QByteArray(1025, 'n'),
    };
    for (const QByteArray& name : bad) {
        SCOPED_TRACE(name.toHex().toStdString());
        // The bad entry comes after a good one: nothing at all is unpacked.
        const QByteArray data = HandMade({{QByteArrayLiteral("good.txt"), QByteArrayLiteral("ok")},
                                          {name, QByteArrayLiteral("evil")}});
        QString error;
        QStringList names;
        EXPECT_FALSE(Container::List(data, &names, &error));
        error.clear();
        EXPECT_FALSE(Container::Read(data, Target(), &names, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(SandboxTree(), QStringList{QStringLiteral("target")});
        EXPECT_FALSE(QFileInfo::exists(Scratch(QStringLiteral("x"))));
        // (Bytes that are not UTF-8 are refused by the reader alone: as text
        // they would be replacement characters.)
        if (!name.startsWith('\xff')) {
            EXPECT_FALSE(Container::IsValidEntryName(QString::fromUtf8(name)));
        }
    }
    // The same name twice, also in other letter case, is refused too.
    EXPECT_FALSE(Container::Read(HandMade({{"a.txt", "1"}, {"A.TXT", "2"}}), Target()));
    EXPECT_EQ(SandboxTree(), QStringList{QStringLiteral("target")});
    // Names that merely look odd are plain components.
    for (const char* ok : {"...", "..a", ".a", "a.", " ", "a b", "_"})
        EXPECT_TRUE(Container::IsValidEntryName(QString::fromUtf8(ok))) << ok;
}

TEST_F(ContainerTest, DamagedContainersAreRefusedWithoutWritingAnything)
{
    Put(QStringLiteral("a.txt"), QByteArrayLiteral("alpha"));
    Put(QStringLiteral("b.txt"), QByteArrayLiteral("beta"));
    QByteArray good;
    ASSERT_TRUE(Container::Pack(Source(), {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, &good));

    // Every truncation of a sound container.
    for (qsizetype n = 0; n < good.size(); ++n) {
        QString error;
        EXPECT_FALSE(Container::Read(good.left(n), Target(), nullptr, &error)) << n;
        EXPECT_FALSE(error.isEmpty()) << n;
    }
    QByteArray other = good;
    other[0] = 'X';
    QByteArray version = good;
    version[11] = 2;
    QByteArray count = good;
    count[15] = 3;
    QByteArray hugeCount = good;
    hugeCount.replace(12, 4, U32(0xFFFFFFFF));
    QByteArray hugeSize = HandMade({{"a", ""}});
    hugeSize.replace(hugeSize.size() - 8, 8, U64(quint64(1) << 63));
    for (const QByteArray& data : {good + QByteArrayLiteral("!"), other, version, count, hugeCount, hugeSize,
                                   QByteArrayLiteral("None")}) {
        EXPECT_FALSE(Container::Read(data, Target())) << data.left(20).toHex().toStdString();
    }
    EXPECT_EQ(SandboxTree(), QStringList{QStringLiteral("target")});
    EXPECT_TRUE(Container::Read(good, Target()));
}

TEST_F(ContainerTest, UnpackingReplacesALinkInsteadOfWritingThroughIt)
{
    const QString outside = Scratch(QStringLiteral("outside.txt"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("untouched");
    }
    ASSERT_TRUE(QFile::link(outside, QDir(Target()).filePath(QStringLiteral("a.txt"))));
    ASSERT_TRUE(Container::Read(HandMade({{"a.txt", "inside"}}), Target()));
    EXPECT_EQ(Contents(outside), QByteArray("untouched"));
    const QFileInfo unpacked(QDir(Target()).filePath(QStringLiteral("a.txt")));
    EXPECT_FALSE(unpacked.isSymLink());
    EXPECT_EQ(Contents(unpacked.filePath()), QByteArray("inside"));

    // A folder of an entry's name is never replaced, and the refusal takes
    // back what this call had written.
    QDir(Target()).mkdir(QStringLiteral("folder"));
    EXPECT_FALSE(Container::Read(HandMade({{"first.txt", "1"}, {"folder", "2"}}), Target()));
    EXPECT_FALSE(QFileInfo::exists(QDir(Target()).filePath(QStringLiteral("first.txt"))));
    EXPECT_TRUE(QFileInfo(QDir(Target()).filePath(QStringLiteral("folder"))).isDir());
    // A target folder that does not exist is not made.
    EXPECT_FALSE(Container::Read(HandMade({{"a", "1"}}), Scratch(QStringLiteral("missing"))));
    EXPECT_FALSE(QFileInfo::exists(Scratch(QStringLiteral("missing"))));
}

TEST_F(ContainerTest, WritingRefusesBeforeCreatingAnything)
{
    Put(QStringLiteral("a.txt"), QByteArrayLiteral("alpha"));
    ASSERT_TRUE(QFile::link(QDir(Source()).filePath(QStringLiteral("a.txt")),
                            QDir(Source()).filePath(QStringLiteral("link.txt"))));
    QDir(Source()).mkdir(QStringLiteral("sub"));
    const QString file = Scratch(QStringLiteral("File1"));
    const QList<QStringList> refused = {
        {QStringLiteral("missing.txt")},
        {QStringLiteral("link.txt")},
        {QStringLiteral("sub")},
        {QStringLiteral("../source/a.txt")},
        {QStringLiteral("a.txt"), QStringLiteral("A.TXT")},
        {QStringLiteral("a.txt"), QStringLiteral("a.txt")},
        {QStringLiteral("")},
    };
    for (const QStringList& names : refused) {
        QString error;
        EXPECT_FALSE(Container::Write(file, Source(), names, &error)) << names.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    // An existing file at the container's path is never overwritten.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    EXPECT_FALSE(Container::Write(file, Source(), {QStringLiteral("a.txt")}));
    EXPECT_EQ(Contents(file), QByteArray("keep"));
}

TEST_F(ContainerTest, TooLargeIsRefusedBeforePackingWithAClearReason)
{
    // The limit keeps a container below 2 GiB and within what the engine
    // takes as one value.
    EXPECT_LT(Container::MaxContainerBytes, Q_INT64_C(2147483648));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const int engineLimit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
    sqlite3_close(db);
    EXPECT_LE(Container::MaxContainerBytes, qint64(engineLimit));

    // Sparse files: no disk space is used. Each fits alone, together with
    // the container's own bytes they do not.
    for (const QString& name : {QStringLiteral("one"), QStringLiteral("two")}) {
        QFile f(QDir(Source()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(Container::MaxContainerBytes / 2));
    }
    const QString file = Scratch(QStringLiteral("File2"));
    QString error;
    EXPECT_FALSE(Container::Write(file, Source(), {QStringLiteral("one"), QStringLiteral("two")}, &error));
    EXPECT_TRUE(error.contains(QString::number(Container::MaxContainerBytes))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    QByteArray packed;
    EXPECT_FALSE(Container::Pack(Source(), {QStringLiteral("one"), QStringLiteral("two")}, &packed, &error));
    EXPECT_TRUE(packed.isEmpty());

    // 2 GiB and more in one file: refused the same way.
    {
        QFile f(QDir(Source()).filePath(QStringLiteral("one")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(Q_INT64_C(2147483648)));
    }
    EXPECT_FALSE(Container::Write(file, Source(), {QStringLiteral("one")}, &error));
    EXPECT_FALSE(QFileInfo::exists(file));

    // A container file that is too large is refused before it is read.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(Container::MaxContainerBytes + 1));
    }
    EXPECT_FALSE(Container::ReadFile(file, Target(), nullptr, &error));
    EXPECT_EQ(SandboxTree(), QStringList{QStringLiteral("target")});
}

// A full disk is named as the reason, for unpacking and for packing into a
// file; what the call had written is taken back.
TEST_F(ContainerTest, AFullDiskIsNamedAsTheReasonAndNothingHalfWrittenStays)
{
    ibtest::SmallDisk disk(Scratch(QStringLiteral("small")));
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    const QString small = Scratch(QStringLiteral("small"));
    // The first entry fits, the second is larger than what is left.
    const QByteArray data = HandMade({{"fits.txt", "a few bytes"}, {"big.bin", Binary(1 << 20)}});
    QString error;
    EXPECT_FALSE(Container::Read(data, small, nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("Cannot write \"%1/big.bin\": No space left on device").arg(small));
    EXPECT_EQ(QDir(small).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    Put(QStringLiteral("big.bin"), Binary((1 << 20) + 1));
    const QString container = small + QStringLiteral("/File1");
    EXPECT_FALSE(Container::Write(container, Source(), {QStringLiteral("big.bin")}, &error));
    EXPECT_EQ(error, QStringLiteral("Cannot write the attachment container: No space left on device"));
    EXPECT_FALSE(QFileInfo::exists(container));
}

// A file that is in the way and cannot be removed is named with the reason.
TEST_F(ContainerTest, AFileThatCannotBeReplacedIsNamedWithTheReason)
{
    ibtest::SmallDisk disk(Scratch(QStringLiteral("small")));
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    const QString small = Scratch(QStringLiteral("small"));
    {
        QFile f(small + QStringLiteral("/a.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_TRUE(disk.MakeReadOnly());
    QString error;
    EXPECT_FALSE(Container::Read(HandMade({{"a.txt", "new"}}), small, nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("Cannot replace \"%1/a.txt\": Read-only file system").arg(small));
    EXPECT_EQ(Contents(small + QStringLiteral("/a.txt")), QByteArray("old"));
}
