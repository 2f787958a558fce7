// A project on a file system that runs full: what the list shows as added
// must be what the file holds, so nothing the user types later is saved
// where no index entry reaches it.
#include "ProjectWindowFixture.h"

#include "support/SmallDisk.h"

#include <QFile>
#include <QTest>

using ibtest::SmallDisk;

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
