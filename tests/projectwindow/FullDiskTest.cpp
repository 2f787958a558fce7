// A project on a file system that runs full: what the list shows as added
// must be what the file holds, so nothing the user types later is saved
// where no index entry reaches it.
#include "ProjectWindowFixture.h"

#include <QFile>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// A small file system of its own for the project, mounted for one test.
class SmallDisk {
public:
    explicit SmallDisk(const QString& at) : m_at(at)
    {
        QDir().mkpath(at);
        m_mounted = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_mounted; }

    // Writes until the file system refuses more.
    bool Fill()
    {
        QFile f(m_at + QStringLiteral("/filler"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'f');
        while (f.write(block) == block.size() && f.flush()) {
        }
        return true;
    }
    bool Free() { return QFile::remove(m_at + QStringLiteral("/filler")); }

private:
    QString m_at;
    bool m_mounted = false;
};

}  // namespace

class FullDiskTest : public ProjectWindowTest {};

TEST_F(FullDiskTest, ARecordAddedOnAFullDiskIsNotShownAndALaterOneIsKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    SmallDisk disk(folder->File(QStringLiteral("small")));
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system can be mounted here";
    const QString path = folder->File(QStringLiteral("small/full.qov"));
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime()));
    WProjectView* v = Open(path);
    ASSERT_TRUE(v->isVisible());

    ASSERT_TRUE(disk.Fill());
    QTest::mouseClick(v->BBRecordsAdd, Qt::LeftButton);
    EXPECT_EQ(v->LBRecordIndex->ListCount(), 0) << "a record the file does not hold is shown as added";
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.SaveRecordIndex: DB engine error... "), QStringLiteral("Error")));

    // Space again: a new record, typed into and saved, is there after a reopen.
    ASSERT_TRUE(disk.Free());
    QTest::mouseClick(v->BBRecordsAdd, Qt::LeftButton);
    ASSERT_EQ(v->LBRecordIndex->ListCount(), 1);
    ClickRow(v->LBRecordIndex, 0);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("kept"));
    QTest::mouseClick(v->BBUpdateRecord, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->BBUpdateRecord->isEnabled(); }, 5000));
    const QString tag = v->LBRecordIndex->RowTag(0).toString();
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Every Data row has its entry, and the typed text is in it.
    const QString index = StoredIndex(path);
    const QStringList rows = DbReader::Column(path, Key(), QStringLiteral("SELECT IDTag FROM Data"));
    EXPECT_EQ(rows, QStringList{tag});
    for (const QString& row : rows)
        EXPECT_TRUE(index.contains(row + QLatin1Char('\t'))) << "orphaned Data row " << row.toStdString();
    EXPECT_TRUE(StoredText(path, tag).contains(QStringLiteral("kept")));
    WProjectView* again = Open(path);
    EXPECT_EQ(again->LBRecordIndex->ListCount(), 1);
}
