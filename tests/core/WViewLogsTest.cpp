// The log viewer, driven through its real controls: the log rows, the
// summary line, Refresh, printing to PDF and saving a copy.
#include "core/AppPaths.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/WLogMessage.h"
#include "core/WMain.h"
#include "core/WViewLogs.h"
#include "support/AppFixture.h"
#include "support/SmallDisk.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

using ibtest::PromptScript;

namespace {

// Gives each test four log files with known texts and the means to change them behind the viewer's
// back. Because the helpers write straight to the files, the view and the file can differ until
// the viewer loads again, and many tests rest on that gap. Dialogs are answered by prompts, which
// must be told the answer before the click that opens them.
class WViewLogsTest : public ibtest::AppFixture {
protected:
    // Googletest calls just the most derived SetUp, so the base's has to be called here, and
    // first, as the rest works on the application's files.
    void SetUp() override
    {
        AppFixture::SetUp();
        // Comes before the files are written; a rotation afterwards would act on the very texts
        // the tests count on.
        MyLog::Rotate();
        // Every generation starts with a text of its own.
        for (int g = 0; g <= 3; ++g)
            WriteLog(g, QStringLiteral("2026-01-0%1 10:00:00 | Info | generation %1\n").arg(g));
    }

    // Replaces the whole file. Generation 0 is the active log and 1 to 3 are the backups, the same
    // numbers as the rows of PMAvailableLogs. A failed ASSERT_TRUE ends this helper and not the
    // test that called it.
    void WriteLog(int generation, const QString& text)
    {
        // The file is closed and its buffer written out when f goes out of scope, so the text is
        // on the disk before a test clicks Refresh.
        QFile f(AppPaths::LogFilePath(generation));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // Keeps what is there and adds to it, as a log grows while the viewer is open.
    void AppendLog(int generation, const QString& text)
    {
        QFile f(AppPaths::LogFilePath(generation));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(text.toUtf8());
    }

    // A file that cannot be opened gives a null string, which compares equal to the empty text of
    // an empty file.
    static QString ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The pages of a PDF file written by the print engine.
    static int PdfPages(const QString& path)
    {
        // Counts page objects in the raw file instead of rendering it. A file that cannot be
        // opened gives -1, which no real count can be.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        // The look-ahead refuses a letter after "Page", so "/Type /Pages", the node that groups
        // the pages, is not counted as one.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        // Latin-1 turns each byte into one character, so the binary parts of the file cannot upset
        // the decoding.
        return int(QString::fromLatin1(f.readAll()).count(page));
    }

    // Prints the shown log into a new PDF file and returns its pages.
    int PrintPages(WViewLogs* viewer)
    {
        // A new name for each print (print1.pdf, print2.pdf and so on) keeps the count from being
        // taken from an earlier file.
        const QString pdf = folder->File(QStringLiteral("print%1.pdf").arg(++m_prints));
        prompts.ExpectPrinter(pdf);
        QTest::mouseClick(viewer->BBPrint, Qt::LeftButton);
        prompts.Verify();
        return PdfPages(pdf);
    }

    // A combo box signals a change just when the index differs, so choosing the row already shown
    // loads nothing. Tests that rewrite the shown file click Refresh instead.
    static void Choose(WViewLogs* viewer, int row)
    {
        // As the user picks a row of the pop-up menu.
        viewer->PMAvailableLogs->setCurrentIndex(row);
        QApplication::processEvents();
    }

private:
    // Googletest makes a new fixture object for each test, so the numbers start again at 1 each
    // time.
    int m_prints = 0;
};

QString Lines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("2026-01-01 10:00:%1 | Info | line %2\n")
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i);
    return text;
}

}  // namespace

TEST_F(WViewLogsTest, OpensOnTheCurrentLogWithItsRowsCaptionsAndPlacement)
{
    WViewLogs* viewer = WViewLogs::Instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "Logfile Viewer & Software Health Report");
    EXPECT_NE(viewer->findChild<QMenuBar*>("MenuBarMain"), nullptr);
    EXPECT_FALSE(viewer->isModal());

    QStringList rows;
    for (int i = 0; i < viewer->PMAvailableLogs->count(); ++i)
        rows << viewer->PMAvailableLogs->itemText(i);
    EXPECT_EQ(rows, QStringList({"Active standard logfile", "Log - Backup 1", "Log - Backup 2",
                                 "Log - Backup 3"}));
    // The expected text is read from the file and not taken from SetUp, so lines the program
    // logged before the viewer opened do not upset the comparison.
    EXPECT_EQ(viewer->PMAvailableLogs->currentIndex(), 0);
    EXPECT_EQ(viewer->TALogContents->toPlainText(), ReadFile(AppPaths::LogFilePath(0)));
    EXPECT_TRUE(viewer->TALogContents->isReadOnly());

    EXPECT_EQ(viewer->BBRefreshView->text(), "Refresh");
    EXPECT_EQ(viewer->BBPrint->text(), "Print...");
    EXPECT_EQ(viewer->BBSave->text(), "Save as file...");
    EXPECT_EQ(viewer->BBCancel->text(), "Close");
    // With the label's default format, text that looks like markup would be rendered as such.
    EXPECT_EQ(viewer->LSummary->textFormat(), Qt::PlainText);

    EXPECT_EQ(viewer->findChild<QWidget*>("Content")->size(), QSize(700, 400));
    EXPECT_EQ(viewer->pos(), WindowPlacement::Standard(700, 400));
    // With a given screen size the result can be written down: (1440 - 700) / 2 = 370 centres it
    // across, while 135 lies above the vertical middle, which would be 250. The line before uses
    // the real screen, whose size may vary.
    EXPECT_EQ(WindowPlacement::Standard(QSize(1440, 900), 700, 400), QPoint(370, 135));

    // A second use brings the same viewer forward without reloading.
    AppendLog(0, QStringLiteral("2026-01-01 11:00:00 | Info | later\n"));
    EXPECT_EQ(WViewLogs::Instance(), viewer);
    EXPECT_FALSE(viewer->TALogContents->toPlainText().contains("later"));
}

// Entries are the non-empty lines. Warnings and errors are found by searching the text, not by
// reading the level column, so a message can add to them.
TEST_F(WViewLogsTest, SummaryCountsEntriesWarningsAndErrorsOfTheShownText)
{
    struct Case {
        const char* name;
        QString log;
        QString summary;
    } cases[] = {
        {"one Info and one Warning line",
         "2026-01-01 10:00:00 | Info | Started\n2026-01-01 10:00:01 | Warning | Careful\n",
         "Total entries:  2 | Warnings:  1 | Errors:  0"},
        {"an Info, a Warning and an empty line",
         "2026-01-01 10:00:00 | Info | Started\n2026-01-01 10:00:01 | Warning | Careful\n\n",
         "Total entries:  2 | Warnings:  1 | Errors:  0"},
        {"a message with line ends counts each non-empty line",
         "2026-01-01 10:00:00 | Error | first\nsecond\n\nthird\n",
         "Total entries:  3 | Warnings:  0 | Errors:  1"},
        {"a message that contains \"Error |\" adds to the errors",
         "2026-01-01 10:00:00 | Info | saw Error | in a reply\n2026-01-01 10:00:01 | Error | x\n",
         "Total entries:  2 | Warnings:  0 | Errors:  2"},
        {"letter case is ignored",
         "2026-01-01 10:00:00 | WARNING | a\n2026-01-01 10:00:01 | error | b\n",
         "Total entries:  2 | Warnings:  1 | Errors:  1"},
        {"an empty log", "", "Total entries:  0 | Warnings:  0 | Errors:  0"},
    };
    // One viewer serves all cases, so each Refresh must count afresh. The last case shows it: an
    // empty log after two entries has to give zeros and not the earlier sums.
    WViewLogs* viewer = WViewLogs::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(0, c.log);
        QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
        // The view keeps empty lines and the final line end; they are left out of the count and
        // not out of the text.
        EXPECT_EQ(viewer->TALogContents->toPlainText(), c.log);
        EXPECT_EQ(viewer->LSummary->text(), c.summary);
    }
}

TEST_F(WViewLogsTest, ChoosingABackupShowsItsEndAndRefreshKeepsTheInsertionPoint)
{
    WViewLogs* viewer = WViewLogs::Instance();
    WriteLog(2, Lines(5));
    Choose(viewer, 2);
    EXPECT_EQ(viewer->TALogContents->toPlainText(), Lines(5));
    // characterCount() includes the separator that closes the document, so the last cursor
    // position is one less. Lines(5) has 5 lines of 36 characters with their ends, which gives 180
    // for a count of 181.
    EXPECT_EQ(viewer->TALogContents->textCursor().position(),
              viewer->TALogContents->document()->characterCount() - 1);

    QTextCursor cursor = viewer->TALogContents->textCursor();
    // Position 7 is neither the start nor the end, so a reload that moved the insertion point to
    // either would be noticed.
    cursor.setPosition(7);
    viewer->TALogContents->setTextCursor(cursor);
    WriteLog(2, Lines(8));
    QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
    EXPECT_EQ(viewer->TALogContents->toPlainText(), Lines(8));
    EXPECT_EQ(viewer->TALogContents->textCursor().position(), 7);
    EXPECT_EQ(viewer->LSummary->text(), "Total entries:  8 | Warnings:  0 | Errors:  0");

    // Each row differs from the one shown before it (2, then 1, 3, 0), so each choice is a real
    // change and loads a file.
    for (int row : {1, 3, 0}) {
        SCOPED_TRACE(row);
        Choose(viewer, row);
        EXPECT_EQ(viewer->TALogContents->toPlainText(), ReadFile(AppPaths::LogFilePath(row)));
    }
}

TEST_F(WViewLogsTest, PrintCancelledPrintsNothingAndLeavesTheLogWithoutHeader)
{
    WViewLogs* viewer = WViewLogs::Instance();
    const QString shown = viewer->TALogContents->toPlainText();
    const QString summary = viewer->LSummary->text();
    // An empty path stands for a print dialog that the user cancels.
    prompts.ExpectPrinter(QString());
    QTest::mouseClick(viewer->BBPrint, Qt::LeftButton);
    EXPECT_EQ(viewer->TALogContents->toPlainText(), shown);
    EXPECT_EQ(viewer->LSummary->text(), summary);
    EXPECT_EQ(viewer->TALogContents->textCursor().position(),
              viewer->TALogContents->document()->characterCount() - 1);
}

TEST_F(WViewLogsTest, PrintPutsTheHeaderFirstAndThenReloads)
{
    WViewLogs* viewer = WViewLogs::Instance();
    WriteLog(1, Lines(3));
    Choose(viewer, 1);
    QString printedText;
    QString summaryWhilePrinting;
    prompts.ExpectPrinter(folder->File("header.pdf"));
    // The header is in the view just while the click is being handled, so it has to be caught by a
    // slot that is connected before the click.
    QObject::connect(viewer->TALogContents, &QTextEdit::textChanged, viewer, [&] {
        const QString text = viewer->TALogContents->toPlainText();
        // The reload after printing changes the text as well; without this test it would overwrite
        // the text caught with the header.
        if (text.startsWith("PELLOR")) {
            printedText = text;
            summaryWhilePrinting = viewer->LSummary->text();
        }
    });
    QTest::mouseClick(viewer->BBPrint, Qt::LeftButton);
    // Two header lines and three log lines make the 5 entries expected below; the empty line
    // between them does not count. After the reload 3 remain.
    EXPECT_EQ(printedText, "PELLOR Mindloft | QOV1977\nLog - Backup 1...\n\n" + Lines(3));
    // The header's lines are entries too while it is in the view.
    EXPECT_EQ(summaryWhilePrinting, "Total entries:  5 | Warnings:  0 | Errors:  0");
    EXPECT_GE(PdfPages(folder->File("header.pdf")), 1);
    // Reloaded: the header is gone and the summary counts the log alone.
    EXPECT_EQ(viewer->TALogContents->toPlainText(), Lines(3));
    EXPECT_EQ(viewer->LSummary->text(), "Total entries:  3 | Warnings:  0 | Errors:  0");
    EXPECT_EQ(viewer->PMAvailableLogs->currentIndex(), 1);
}

TEST_F(WViewLogsTest, ALogThatFillsItsLastPageExactlyPrintsNoEmptyPage)
{
    WViewLogs* viewer = WViewLogs::Instance();
    // The most lines that still print on one page, found without the final
    // line end...
    int lo = 1, hi = 400;
    // chopped(1) takes off the last line end, so no empty line follows the text. This longest log
    // must need more than one page, or the search below would have no upper limit.
    WriteLog(0, Lines(hi).chopped(1));
    QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
    ASSERT_GT(PrintPages(viewer), 1);
    // Halves the range while lo lines fit on one page and hi lines do not, until the two are
    // neighbours. Starting from 1 and 400 this takes at most nine prints. The conditional picks
    // which of the two limits is assigned.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        WriteLog(0, Lines(mid).chopped(1));
        QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
        (PrintPages(viewer) == 1 ? lo : hi) = mid;
    }
    // ... then as the log writes them, each line ended: still one page.
    WriteLog(0, Lines(lo));
    QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
    EXPECT_EQ(PrintPages(viewer), 1) << lo << " lines";
    // One line more flows onto a second page.
    WriteLog(0, Lines(lo + 1));
    QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
    EXPECT_EQ(PrintPages(viewer), 2);
}

TEST_F(WViewLogsTest, SaveWritesTheShownTextOverAnEarlierCopy)
{
    WViewLogs* viewer = WViewLogs::Instance();
    const QString shown = viewer->TALogContents->toPlainText();
    // Written to the log after it was shown: not part of the copy.
    AppendLog(0, QStringLiteral("2026-01-01 11:00:00 | Info | later\n"));
    const QString target = folder->File("QOV.AppLog.txt");
    {
        // The old copy has 51 characters and the line SetUp wrote to the log has 42, so a save
        // that did not cut the file first would leave a tail. The block closes the file before the
        // viewer writes to it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier, longer copy of something else entirely\n");
    }
    prompts.ExpectSaveFile(target, "Save copy of selected log file...");
    QTest::mouseClick(viewer->BBSave, Qt::LeftButton);
    EXPECT_EQ(ReadFile(target), shown);
    EXPECT_EQ(WLogMessage::Existing(), nullptr);

    // Cancelled: nothing is written.
    prompts.ExpectSaveFile(QString());
    QTest::mouseClick(viewer->BBSave, Qt::LeftButton);
    EXPECT_EQ(ReadFile(target), shown);
}

// The copy is the text as it stands in the log: no-break spaces and line
// separators in a message are not changed on the way out.
TEST_F(WViewLogsTest, TheSavedCopyKeepsEveryCharacterOfTheShownText)
{
    // toPlainText() turns U+00A0 into a blank and U+2028 into a line feed, so the copy is compared
    // with the line itself and not with what that call returns.
    const QString line = QStringLiteral("2026-01-01 10:00:00 | Info | a\u00A0b c\u2028d\n");
    WriteLog(0, line);
    WViewLogs* viewer = WViewLogs::Instance();
    QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
    const QString target = folder->File("copy.txt");
    prompts.ExpectSaveFile(target);
    QTest::mouseClick(viewer->BBSave, Qt::LeftButton);
    EXPECT_EQ(ReadFile(target), line);
}

TEST_F(WViewLogsTest, AskingForAMinimisedViewerBringsItBack)
{
    WViewLogs* viewer = WViewLogs::Instance();
    viewer->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(viewer->isMinimized());
    EXPECT_EQ(WViewLogs::Instance(), viewer);
    EXPECT_FALSE(viewer->isMinimized());
    EXPECT_TRUE(viewer->isVisible());
}

TEST_F(WViewLogsTest, AFailedSaveIsReportedAndCreatesNothing)
{
    WViewLogs* viewer = WViewLogs::Instance();
    // The folder does not exist, so the file cannot be created, and saving must not create the
    // folder's file by another way.
    const QString target = folder->File("missing folder/QOV.AppLog.txt");
    prompts.ExpectSaveFile(target);
    QTest::mouseClick(viewer->BBSave, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(LogContains("could not save a copy of the log", "Error"));
    // ASSERT_NE ends the test on a null pointer, which the next line would otherwise follow.
    ASSERT_NE(WLogMessage::Existing(), nullptr);
    EXPECT_TRUE(WLogMessage::Existing()->LMessage->text().contains(target));
}

// A copy larger than what is left on the disk: the message names the
// system's reason and no part of the copy is left.
TEST_F(WViewLogsTest, ACopyThatDoesNotFitTheDiskSaysWhy)
{
    const QString small = folder->File(QStringLiteral("small"));
    ibtest::SmallDisk disk(small);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    ASSERT_TRUE(disk.Occupy(1024 * 1024 - 4096));   // one page is left free
    WriteLog(0, Lines(1000));
    WViewLogs* viewer = WViewLogs::Instance();
    QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
    // Makes sure the copy cannot fit: one page of 4096 bytes is free, and Lines(1000) alone has
    // 37890 characters of one byte each.
    ASSERT_GT(viewer->TALogContents->toPlainText().size(), 8192);
    const QString target = small + QStringLiteral("/QOV.AppLog.txt");
    prompts.ExpectSaveFile(target);
    QTest::mouseClick(viewer->BBSave, Qt::LeftButton);
    const QString message =
        QStringLiteral("WViewLogs: could not save a copy of the log to ") + target + QStringLiteral(": No space left on device");
    EXPECT_TRUE(LogContains(message, QStringLiteral("Error")));
    ASSERT_NE(WLogMessage::Existing(), nullptr);
    // The window shows the logged message first and more text after a line break, hence startsWith
    // instead of equality.
    EXPECT_TRUE(WLogMessage::Existing()->LMessage->text().startsWith(message + QLatin1Char('\n')))
        << WLogMessage::Existing()->LMessage->text().toStdString();
    // Hidden files are listed too, so a temporary file left under a dotted name would also be
    // found.
    EXPECT_EQ(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("taken")});
}

TEST_F(WViewLogsTest, ResizingKeepsTheLayoutAndTheWindowHasAMinimumSize)
{
    WViewLogs* viewer = WViewLogs::Instance();
    QWidget* content = viewer->findChild<QWidget*>("Content");
    ASSERT_NE(content, nullptr);
    // The part of the window above the content, added to the new height so that the content itself
    // becomes exactly 600 high.
    const int barHeight = viewer->height() - content->height();
    viewer->resize(900, 600 + barHeight);
    QApplication::processEvents();
    EXPECT_EQ(content->size(), QSize(900, 600));
    // QRect::right() is the last pixel inside, x + width - 1, so 1 is added to get the edge: 880
    // with a margin of 20.
    EXPECT_EQ(viewer->Line1->geometry().right() + 1, 900 - 20);
    EXPECT_EQ(viewer->Line1->x(), 20);
    EXPECT_EQ(viewer->BBRefreshView->geometry().right() + 1, 900 - 20);
    EXPECT_EQ(viewer->BBCancel->geometry().right() + 1, 900 - 20);
    EXPECT_EQ(viewer->BBCancel->geometry().bottom() + 1, viewer->BBPrint->geometry().bottom() + 1);
    EXPECT_EQ(viewer->BBPrint->x(), 20);
    // 660 is what a content 700 wide leaves between two margins of 20; the text area must have
    // grown beyond it.
    EXPECT_GT(viewer->TALogContents->width(), 700 - 40);
    EXPECT_GT(viewer->TALogContents->height(), 400 - 100);
    EXPECT_GT(viewer->LSummary->width(), 366);

    // Asks for less than the minimum; the content must stay at least 600 by 400.
    viewer->resize(300, 200);
    QApplication::processEvents();
    EXPECT_GE(content->width(), 600);
    EXPECT_GE(content->height(), 400);
}

TEST_F(WViewLogsTest, CloseReleasesTheViewer)
{
    // A QPointer becomes null when its object is deleted, so it can tell a closed viewer from a
    // deleted one.
    QPointer<WViewLogs> viewer = WViewLogs::Instance();
    QTest::mouseClick(viewer->BBCancel, Qt::LeftButton);
    EXPECT_EQ(WViewLogs::Existing(), nullptr);
    // Existing() forgets the viewer at once, but its deletion waits for the event loop. No loop
    // runs in this test, so the pending deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
    WViewLogs* again = WViewLogs::Instance();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->PMAvailableLogs->currentIndex(), 0);
}

TEST_F(WViewLogsTest, ClosingItAsTheLastWindowBringsTheStartWindowBack)
{
    // Closed while the event loop runs, as the user closes it.
    auto closeInLoop = [](QPushButton* button) {
        // exec() blocks until the click has been handled and quit() called, so the references the
        // lambda holds to loop and button's pointer outlive its run.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            loop.quit();
        });
        loop.exec();
    };
    {
        QWidget other;   // another window still open: nothing comes up
        other.show();
        closeInLoop(WViewLogs::Instance()->BBCancel);
        EXPECT_EQ(WMain::Existing(), nullptr);
    }
    // The other window was destroyed at the end of the block, so the new viewer made here is the
    // last window when it closes.
    closeInLoop(WViewLogs::Instance()->BBCancel);
    ASSERT_NE(WMain::Existing(), nullptr);
    EXPECT_TRUE(WMain::Existing()->isVisible());
}

// The page block is as tall as the paper allows: on US Letter with a
// printer's usual margins the printable area is shorter than the block the
// default paper takes, and the lines of a full page must go on the next page
// instead of below the printable edge.
TEST_F(WViewLogsTest, PaperWithASmallerPrintableAreaGetsMorePagesInsteadOfLosingLines)
{
    WViewLogs* viewer = WViewLogs::Instance();
    // The most lines that print on one page of the default paper.
    int lo = 1, hi = 400;
    // The same search as for the exactly filled page, but with each line ended and on the default
    // paper.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        WriteLog(0, Lines(mid));
        QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
        (PrintPages(viewer) == 1 ? lo : hi) = mid;
    }
    // The last print of the search may have been one that did not fit, so the fitting log is
    // loaded again and checked before the paper changes.
    WriteLog(0, Lines(lo));
    QTest::mouseClick(viewer->BBRefreshView, Qt::LeftButton);
    ASSERT_EQ(PrintPages(viewer), 1);

    // Letter is 792 points high, and margins of 18 at the top and bottom leave 756. The layout
    // must be set before PrintPages starts the print that uses it.
    prompts.SetPrinterLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(18, 18, 18, 18), QPageLayout::Point));
    EXPECT_EQ(PrintPages(viewer), 2) << lo << " lines";
}
