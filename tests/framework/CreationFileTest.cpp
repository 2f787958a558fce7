// The temporary files of project creations: a creation that is still at
// work (in this process or another) keeps its file; one whose creator is gone
// leaves files that are removed; files that only look alike stay.
#include "framework/CreationFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class CreationFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Folder() const { return m_dir.path(); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    void Put(const QString& name, const QByteArray& bytes = QByteArray("x")) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
    }
    QStringList Names() const
    {
        return QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(CreationFileTest, AReservationIsANewEmptyOwnerOnlyFileOfTheCreationPattern)
{
    const CreationFile::Reservation one(Folder());
    const CreationFile::Reservation two(Folder());
    ASSERT_TRUE(one.IsHeld()) << one.Reason().toStdString();
    ASSERT_TRUE(two.IsHeld());
    EXPECT_NE(one.Path(), two.Path());
    const QFileInfo info(one.Path());
    EXPECT_EQ(info.absolutePath(), QFileInfo(Folder()).absoluteFilePath());
    EXPECT_TRUE(CreationFile::IsCreationName(info.fileName())) << info.fileName().toStdString();
    EXPECT_EQ(info.fileName().size(), QStringLiteral(".ideabook-XXXXXX.creating").size());
    EXPECT_EQ(info.size(), 0);
    EXPECT_EQ(QFile::permissions(one.Path()) & 0x7077,   // owner, group, others
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(CreationFileTest, AReservationInAFolderThatTakesNoFileSaysWhy)
{
    Put(QStringLiteral("plain"));
    const CreationFile::Reservation inFile(Path(QStringLiteral("plain")));
    EXPECT_FALSE(inFile.IsHeld());
    EXPECT_EQ(inFile.Path(), QString());
    EXPECT_EQ(inFile.Reason(), QStringLiteral("Not a directory"));
    const CreationFile::Reservation missing(Path(QStringLiteral("missing")));
    EXPECT_FALSE(missing.IsHeld());
    EXPECT_EQ(missing.Reason(), QStringLiteral("No such file or directory"));
}

TEST_F(CreationFileTest, OnlyLeftoversOfCreationsNoLongerAtWorkAreRemoved)
{
    // Left by creations that were killed: nobody holds them.
    const QStringList leftovers = {
        QStringLiteral(".ideabook-Ab3dE9.creating"),
        QStringLiteral(".ideabook-Ab3dE9.creating-journal"),
        QStringLiteral(".ideabook-q1W2e3.creating"),
        QStringLiteral(".ideabook-q1W2e3.creating-wal"),
        QStringLiteral(".ideabook-q1W2e3.creating-shm"),
        // A journal whose temporary file had already gone.
        QStringLiteral(".ideabook-ZZ0099.creating-journal"),
    };
    // The user's own files, and names that only look alike.
    const QStringList others = {
        QStringLiteral("notes.creating"),
        QStringLiteral(".ideabook-x.creatingX"),
        QStringLiteral(".ideabook-x.creating"),
        QStringLiteral(".ideabook-Ab3dE9.creating.bak"),
        QStringLiteral(".ideabook-Ab3dE9.creating-journalX"),
        QStringLiteral("ideabook-Ab3dE9.creating"),
        QStringLiteral(".ideabook-Ab3d-9.creating"),
        QStringLiteral(".ideabook-Ab3dE90.creating"),
        QStringLiteral("Project.qov"),
        QStringLiteral("Project.qov-journal"),
    };
    for (const QString& name : leftovers + others)
        Put(name);
    // A link and a folder of the pattern's names are never the program's.
    Put(QStringLiteral("linked.txt"), QByteArray("the user's"));
    ASSERT_EQ(::symlink("linked.txt", QFile::encodeName(Path(QStringLiteral(".ideabook-L1nk00.creating"))).constData()), 0);
    ASSERT_TRUE(QDir(Folder()).mkdir(QStringLiteral(".ideabook-D1r000.creating")));

    // Creations at work: their files and journals stay.
    const CreationFile::Reservation live(Folder());
    ASSERT_TRUE(live.IsHeld());
    const QString liveName = QFileInfo(live.Path()).fileName();
    Put(liveName + QStringLiteral("-journal"));

    QStringList expectedRemoved = leftovers;
    expectedRemoved.sort();
    QStringList removed = CreationFile::RemoveLeftovers(Folder());
    removed.sort();
    EXPECT_EQ(removed, expectedRemoved);

    QStringList kept = others;
    kept << QStringLiteral("linked.txt") << QStringLiteral(".ideabook-L1nk00.creating")
         << QStringLiteral(".ideabook-D1r000.creating") << liveName << liveName + QStringLiteral("-journal");
    kept.sort();
    QStringList names = Names();
    names.sort();
    EXPECT_EQ(names, kept);
    QFile linked(Path(QStringLiteral("linked.txt")));
    ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
    EXPECT_EQ(linked.readAll(), QByteArray("the user's"));

    // Nothing left to remove a second time.
    EXPECT_EQ(CreationFile::RemoveLeftovers(Folder()), QStringList());
}

TEST_F(CreationFileTest, AReservationThatEndedLeavesAFileThatIsRemoved)
{
    QString name;
    {
        const CreationFile::Reservation ended(Folder());
        ASSERT_TRUE(ended.IsHeld());
        name = QFileInfo(ended.Path()).fileName();
        Put(name + QStringLiteral("-journal"));
        EXPECT_EQ(CreationFile::RemoveLeftovers(Folder()), QStringList());
    }
    QStringList removed = CreationFile::RemoveLeftovers(Folder());
    removed.sort();
    EXPECT_EQ(removed, (QStringList{name, name + QStringLiteral("-journal")}));
    EXPECT_EQ(Names(), QStringList());
}

// Another process at work on a creation holds its file; once that process
// is killed, the file is a leftover.
TEST_F(CreationFileTest, AFileHeldByAnotherProcessStaysUntilThatProcessIsKilled)
{
    if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty())
        GTEST_SKIP() << "the flock tool is not installed";
    const QString name = QStringLiteral(".ideabook-0ther1.creating");
    Put(name);
    Put(name + QStringLiteral("-journal"));
    QProcess holder;
    // -o: the lock stays with the flock process alone, not the shell it
    // starts, so killing it ends the hold.
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("-o"), QStringLiteral("-x"), Path(name), QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("echo held; exec cat")});
    ASSERT_TRUE(holder.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("held") && holder.waitForReadyRead(10000))
        said += holder.readAllStandardOutput();
    ASSERT_TRUE(said.contains("held"));

    EXPECT_EQ(CreationFile::RemoveLeftovers(Folder()), QStringList());
    EXPECT_TRUE(QFile::exists(Path(name)));
    EXPECT_TRUE(QFile::exists(Path(name + QStringLiteral("-journal"))));

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    QStringList removed = CreationFile::RemoveLeftovers(Folder());
    removed.sort();
    EXPECT_EQ(removed, (QStringList{name, name + QStringLiteral("-journal")}));
    holder.closeWriteChannel();
}
