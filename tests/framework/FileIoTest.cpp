// Copies and writes that fail say why, in the system's words: a full disk,
// a missing file or folder, a name already taken. A failed copy leaves no
// file behind.
#include "framework/FileIo.h"

#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return Path(name);
    }
    static QByteArray Contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private:
    QTemporaryDir m_dir;
};

QByteArray Pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((unsigned(i) * 31u + unsigned(i) / 509u) & 0xFFu);
    return b;
}

}  // namespace

TEST_F(FileIoTest, ACopyIsByteForByteAndTheOwnersOnly)
{
    // Spans several chunks of the copy, and ends within one.
    const QByteArray bytes = Pattern((1 << 20) * 3 + 5);
    const QString from = Put(QStringLiteral("from.bin"), bytes);
    QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    QString why = QStringLiteral("untouched");
    ASSERT_TRUE(FileIo::CopyToNewFile(from, Path(QStringLiteral("to.bin")), &why)) << why.toStdString();
    EXPECT_EQ(Contents(Path(QStringLiteral("to.bin"))), bytes);
    EXPECT_EQ(QFile::permissions(Path(QStringLiteral("to.bin"))) & 0x7077,   // owner, group, others
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FileIoTest, AFailedCopyNamesTheSystemsReasonAndLeavesNothing)
{
    struct Case {
        const char* what;
        std::function<QString()> from;   // the source to copy
        std::function<QString()> to;     // the new file
        QString reason;
    };
    const QString source = Put(QStringLiteral("source.bin"), Pattern(1000));
    const QString taken = Put(QStringLiteral("taken.bin"), QByteArray("kept"));
    ASSERT_EQ(::symlink("no-such-file", QFile::encodeName(Path(QStringLiteral("dangling"))).constData()), 0);
    const QList<Case> cases = {
        {"missing source", [&] { return Path(QStringLiteral("missing.bin")); },
         [&] { return Path(QStringLiteral("a.bin")); }, QStringLiteral("No such file or directory")},
        {"source a dangling link", [&] { return Path(QStringLiteral("dangling")); },
         [&] { return Path(QStringLiteral("b.bin")); }, QStringLiteral("No such file or directory")},
        {"target folder missing", [&] { return source; },
         [&] { return Path(QStringLiteral("gone/c.bin")); }, QStringLiteral("No such file or directory")},
        {"target taken", [&] { return source; }, [&] { return taken; }, QStringLiteral("File exists")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString to = c.to();
        const bool existed = QFile::exists(to);
        QString why;
        EXPECT_FALSE(FileIo::CopyToNewFile(c.from(), to, &why));
        EXPECT_EQ(why, c.reason);
        EXPECT_EQ(QFile::exists(to), existed);
    }
    EXPECT_EQ(Contents(taken), QByteArray("kept"));
}

TEST_F(FileIoTest, ACopyOntoAFullDiskSaysSoAndLeavesNothing)
{
    ibtest::SmallDisk disk(Path(QStringLiteral("small")));
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    // Larger than the whole disk: the first write is taken in part, the rest
    // is refused.
    const QString from = Put(QStringLiteral("big.bin"), Pattern((1 << 20) * 2));
    const QString to = Path(QStringLiteral("small/big.bin"));
    QString why;
    EXPECT_FALSE(FileIo::CopyToNewFile(from, to, &why));
    EXPECT_EQ(why, QStringLiteral("No space left on device"));
    EXPECT_FALSE(QFile::exists(to));

    // With no room at all, the very first write fails.
    ASSERT_TRUE(disk.Fill());
    const QString small = Put(QStringLiteral("small.bin"), QByteArray("x"));
    EXPECT_FALSE(FileIo::CopyToNewFile(small, Path(QStringLiteral("small/small.bin")), &why));
    EXPECT_EQ(why, QStringLiteral("No space left on device"));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("small/small.bin"))));
}

TEST_F(FileIoTest, WriteAllWritesTheRestOfAShortWriteAndNamesTheReason)
{
    ibtest::SmallDisk disk(Path(QStringLiteral("small")));
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    // What fits is written, the reason of the part that does not is the
    // system's (a short write is no error of its own).
    {
        QFile out(Path(QStringLiteral("small/out.bin")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray bytes = Pattern((1 << 20) + 4096);
        QString why;
        EXPECT_FALSE(FileIo::WriteAll(out, bytes.constData(), bytes.size(), &why));
        EXPECT_EQ(why, QStringLiteral("No space left on device"));
        out.close();
        ASSERT_TRUE(QFile::remove(Path(QStringLiteral("small/out.bin"))));
    }
    // What fits is written whole.
    QFile out(Path(QStringLiteral("small/fits.bin")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray fits = Pattern(4096 * 3);
    QString why;
    EXPECT_TRUE(FileIo::WriteAll(out, fits.constData(), fits.size(), &why));
    out.close();
    EXPECT_EQ(Contents(Path(QStringLiteral("small/fits.bin"))), fits);
}
