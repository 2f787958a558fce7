// Reading a large record's row on a worker, through a connection of its own:
// what it hands over, when it hands over nothing, and abandoning it.
#include "StoreFixture.h"

#include "store/RecordTextLoad.h"
#include "support/LargeRecordProject.h"

#include <QObject>
#include <QTest>
#include <QTextBlock>

#include <optional>

namespace {

// Runs a background read of one record's row from a project file and checks what reaches the
// receiver. Each row case varies the key, the rowid or the tag for one parameterised test, which
// waits in the event loop for the callback; a further test abandons a load and expects silence.
// The fixture's teardown lifts the hold that the second test places on the loads.
struct RowCase {
    const char* name;
    bool rightKey;
    qint64 rowidOffset;   // added to the record's rowid
    bool rightTag;
    bool read;            // what the worker hands over
};

const QString kTag = QStringLiteral("2024-03-05 10:11:12 ... 12345678");

}  // namespace

class RecordTextLoadTest : public StoreTest, public ::testing::WithParamInterface<RowCase> {
protected:
    void TearDown() override
    {
        // The hold is static, so it would outlast a test that stops at a failed ASSERT before
        // lifting it itself.
        RecordTextLoad::HoldForTests(false);
        StoreTest::TearDown();
    }
};

TEST_P(RecordTextLoadTest, HandsOverTheRowOnlyWhenItIsTheRecords)
{
    const QString path = folder->File(QStringLiteral("large.qov"));
    ASSERT_TRUE(largerecord::MakeOneRecordProject(path, largerecord::StyledRtf(QStringLiteral("Large"), 200 * 1024)));
    const qint64 rowid =
        DbReader::Value(path, Key(), QStringLiteral("SELECT rowid FROM Data WHERE IDTag = ?"), {kTag}).toLongLong();
    ASSERT_GT(rowid, 0);

    QObject receiver;
    // Empty means the callback has not run yet; a refused row still arrives, with read false, so
    // the two outcomes stay apart.
    std::optional<RecordTextLoad::Row> arrived;
    RecordTextLoad load(path, GetParam().rightKey ? Key() : QStringLiteral("not the key"),
                        rowid + GetParam().rowidOffset, GetParam().rightTag ? kTag : QStringLiteral("another"),
                        &receiver, [&](RecordTextLoad::Row row) { arrived = std::move(row); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.has_value(); }, 60000));
    EXPECT_EQ(arrived->read, GetParam().read);
    if (GetParam().read) {
        ASSERT_TRUE(arrived->doc);
        // A QTextDocument is a QObject and belongs to one thread, so the worker's document must
        // end up in the receiver's thread before it is used here.
        EXPECT_EQ(arrived->doc->thread(), receiver.thread());
        EXPECT_EQ(arrived->doc->firstBlock().text(), QStringLiteral("Large"));
        EXPECT_EQ(arrived->doc->firstBlock().next().text().left(11), QStringLiteral("Paragraph 0"));
        EXPECT_EQ(arrived->idTag, kTag);
        EXPECT_EQ(arrived->binary.BlobValue(), QByteArray("None"));
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return RecordTextLoad::Running() == 0; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecordTextLoadTest,
    ::testing::Values(RowCase{"TheRecordsRow", true, 0, true, true}, RowCase{"AWrongKey", false, 0, true, false},
                      RowCase{"ARowOfAnotherRecord", true, 0, false, false},
                      RowCase{"NoSuchRow", true, 100, true, false}),
    [](const ::testing::TestParamInfo<RowCase>& param) { return std::string(param.param.name); });

TEST_F(RecordTextLoadTest, AnAbandonedLoadHandsOverNothingAndItsWorkerEnds)
{
    const QString path = folder->File(QStringLiteral("large.qov"));
    ASSERT_TRUE(largerecord::MakeOneRecordProject(path, largerecord::StyledRtf(QStringLiteral("Large"), 200 * 1024)));
    const qint64 rowid =
        DbReader::Value(path, Key(), QStringLiteral("SELECT rowid FROM Data WHERE IDTag = ?"), {kTag}).toLongLong();
    QObject receiver;
    bool arrived = false;
    RecordTextLoad::HoldForTests(true);
    {
        RecordTextLoad load(path, Key(), rowid, kTag, &receiver, [&](RecordTextLoad::Row) { arrived = true; });
        ASSERT_EQ(RecordTextLoad::Running(), 1);
        load.Abandon();
    }
    // Checked without a wait and with the hold still on: abandoning must not leave a worker that
    // ends later.
    EXPECT_EQ(RecordTextLoad::Running(), 0);
    RecordTextLoad::HoldForTests(false);
    // A callback already queued for the receiver would run here; without this call the last check
    // could pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(arrived);
}
