// How long the window stops answering while a record of 50 MB of RTF loads
// and is saved: a 10 ms timer on the main thread measures it. This suite is
// its own ctest entry, run alone (label "stall"), so that the rest of the
// suite does not take the processor from it.
#include "LargeRecordFixture.h"

#include <iostream>

class LargeRecordStallTest : public LargeRecordTest {};

TEST_F(LargeRecordStallTest, TheWindowKeepsAnsweringWhileA50MBRecordLoadsAndSaves)
{
    constexpr qsizetype kSize = 50 * 1024 * 1024;
    const QString path = MakeProjectWithTexts({{1, kSize}});
    WProjectView* v = Open(path);
    StallMeter meter;
    ASSERT_TRUE(QTest::qWaitFor([&] { return meter.Now() > 50; }, 5000));

    meter.Restart();
    QElapsedTimer clock;
    clock.start();
    ClickRow(v->LBRecordIndex, 1);
    const qint64 click = clock.elapsed();
    ASSERT_TRUE(WaitShown(v, QStringLiteral("Record 1"), 300000));
    const qint64 shown = clock.elapsed();
    // The layout and painting that follow count too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() > shown + 5000; }, 10000));
    const qint64 loadStall = meter.Largest();
    std::cout << "[ figures  ] click handled in " << click << " ms, text shown after " << shown
              << " ms, longest stall " << loadStall << " ms" << std::endl;
    EXPECT_LE(loadStall, 250);

    v->TARecordContents->setTextCursor(QTextCursor(v->TARecordContents->document()));
    QTest::keyClicks(v->TARecordContents, QStringLiteral("New "));
    ASSERT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    meter.Restart();
    clock.restart();
    QTest::mouseClick(v->BBUpdateRecord, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !Flag(v, "CurrentRecordModifiedFlag") && v->BBUpdateRecord->text() == QStringLiteral("Save"); },
        120000));
    const qint64 saveStall = meter.Largest();
    std::cout << "[ figures  ] saved after " << clock.elapsed() << " ms, longest stall " << saveStall << " ms"
              << std::endl;
    EXPECT_LE(saveStall, 2000);
    EXPECT_FALSE(LogMessages().join(QLatin1Char('\n')).contains(QStringLiteral("SaveCurrentRecord")));
    const QString stored = StoredText(path, Tag(1));
    EXPECT_TRUE(Rtf::PlainText(stored).startsWith(QStringLiteral("New Record 1\nParagraph 0 with italic words")));
    EXPECT_GT(stored.size(), kSize / 2);

    // Leaving it for a small record, and for no record at all, lets the
    // large text go without a pause either.
    meter.Restart();
    ClickRow(v->LBRecordIndex, 0);
    ASSERT_TRUE(WaitShown(v, QStringLiteral("one")));
    const qint64 leaveStall = meter.Largest();
    ClickRow(v->LBRecordIndex, 1);
    ASSERT_TRUE(WaitShown(v, QStringLiteral("New Record 1"), 300000));
    meter.Restart();
    ClickRow(v->LBRecordIndex, 1, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->TARecordContents->document()->isEmpty(); }, 10000));
    const qint64 deselectStall = meter.Largest();
    std::cout << "[ figures  ] longest stall leaving it for another record " << leaveStall << " ms, for none "
              << deselectStall << " ms" << std::endl;
    EXPECT_LE(leaveStall, 250);
    EXPECT_LE(deselectStall, 250);
}
