// Printing records to PDF: one block per page, whole lines, no empty last
// page, the text of every record on the pages, and the print buffer.
#include "output/OutputFixture.h"

#include "projectwindow/ProjectWindowFixture.h"

#include "output/OutputTasks.h"

#include <QAction>
#include <QComboBox>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using outputtest::Settings;

namespace {

// The output of a poppler tool, or a null string when it cannot be run.
QString Tool(const QString& program, const QStringList& args)
{
    // Every failure ends in a null string: program not on the path, not finished within 60
    // seconds, or a non-zero exit code. Pages then gives -1 and PageText an empty text, so a tool
    // that fails cannot pass for a good page.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return QString();
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the count from the "Pages:" line of pdfinfo; "Pages:   3" gives 3. Without such a line the
// answer is -1, which no real document can have.
int Pages(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Tool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The words of one page (0: every page) in their layout, whitespace
// normalised.
QString PageText(const QString& pdf, int page = 0)
{
    // For page 2 the call becomes "-f 2 -l 2 -layout <pdf> -": first and last page are the same,
    // and the closing dash sends the text to standard output, where Tool reads it.
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    // simplified() turns line ends and the form feeds between pages into single spaces, so texts
    // can be compared however the lines fall on the pages.
    return Tool(QStringLiteral("pdftotext"), args).simplified();
}

}  // namespace

// Prints through the project window and reads the PDF back with the poppler tools. Without them
// each test is skipped, not failed.
class PrintTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed: scripts/deps.sh installs them";
        // A known separator line, which the expected page texts below repeat before each record.
        App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultRecordSeparatorLine"),
                                                QStringLiteral("========"));
    }

    // n records "Record <i>" with `lines` lines of text each.
    QList<FixtureRecord> ManyRecords(int n, int lines)
    {
        // Each line is unique, such as "record3 line2" for i = 3 and l = 2, so a lost, repeated or
        // misplaced line changes the text that is compared.
        QList<FixtureRecord> records;
        for (int i = 0; i < n; ++i) {
            QStringList body;
            for (int l = 0; l < lines; ++l)
                body << QStringLiteral("record%1 line%2").arg(i).arg(l);
            records.append({QStringLiteral("Record %1").arg(i), 0, false, QStringLiteral("0|0|0"),
                            body.join(QLatin1Char('\n'))});
        }
        return records;
    }

    // Every page but none after the last text holds some text.
    void ExpectNoEmptyPage(const QString& pdf, int pages)
    {
        // Pages count from 1 here as in pdftotext. With a count below 1 nothing would be checked,
        // so the callers compare the page count first.
        for (int p = 1; p <= pages; ++p)
            EXPECT_FALSE(PageText(pdf, p).isEmpty()) << "page " << p << " of " << pages << " is empty";
    }
};

TEST_F(PrintTest, AShortProjectOnOnePageWithEveryRecord)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    const QString pdf = folder->File(QStringLiteral("short.pdf"));
    prompts.ExpectPrinter(pdf);
    EXPECT_TRUE(ProjectTasks::PrintRecords(v, Settings(QStringLiteral("txt"), true, false, false), true));
    EXPECT_EQ(Pages(pdf), 1);
    // With headlines on, each record gives the separator, a line with its mark and headline, and
    // then its text: "-" and "First", then "one". The second record carries the tick instead of
    // the dash.
    EXPECT_EQ(PageText(pdf).toStdString(),
              QStringLiteral("======== - First one ======== \u2714 Second two ======== - Third three").toStdString());
    // A finished print leaves the buffer empty; the cancelled one further down must leave it as it
    // was.
    EXPECT_TRUE(v->TAPrintHelper->toPlainText().isEmpty());
}

TEST_F(PrintTest, ALongProjectOnSeveralPagesWithoutAnEmptyLastPage)
{
    // 60 records of 6 lines plus a separator each make 420 lines, more than one page can take.
    WProjectView* v = Open(MakeProject(ManyRecords(60, 6)));
    const QString pdf = folder->File(QStringLiteral("long.pdf"));
    prompts.ExpectPrinter(pdf);
    EXPECT_TRUE(ProjectTasks::PrintRecords(v, Settings(QStringLiteral("rtf"), false, false, false), true));
    const int pages = Pages(pdf);
    EXPECT_GT(pages, 1);
    ExpectNoEmptyPage(pdf, pages);
    // Every line of every record, in order, each whole on one page.
    QStringList expected;
    // Headlines are off in these settings, so a record is its separator followed directly by its
    // six lines.
    for (int i = 0; i < 60; ++i) {
        expected << QStringLiteral("========");
        for (int l = 0; l < 6; ++l)
            expected << QStringLiteral("record%1 line%2").arg(i).arg(l);
    }
    EXPECT_EQ(PageText(pdf).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    QString joined;
    // Reads the pages one by one and joins them with a space; a line repeated or dropped at a page
    // break would spoil the match.
    for (int p = 1; p <= pages; ++p)
        joined += PageText(pdf, p) + QLatin1Char(' ');
    EXPECT_EQ(joined.simplified(), expected.join(QLatin1Char(' ')));
    EXPECT_TRUE(v->TAPrintHelper->toPlainText().isEmpty());
}

TEST_F(PrintTest, SmallerPaperTakesMorePagesAndLosesNoLine)
{
    WProjectView* v = Open(MakeProject(ManyRecords(20, 4)));
    const QString a4 = folder->File(QStringLiteral("a4.pdf"));
    prompts.SetPrinterLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    prompts.ExpectPrinter(a4);
    ASSERT_TRUE(ProjectTasks::PrintRecords(v, Settings(QStringLiteral("txt"), false, false, false), true));
    const QString a6 = folder->File(QStringLiteral("a6.pdf"));
    // Replaces the A4 layout for the next print, so it must come before the second PrintRecords
    // call. The records and settings stay the same; only paper and margins differ.
    prompts.SetPrinterLayout(
        QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point));
    prompts.ExpectPrinter(a6);
    ASSERT_TRUE(ProjectTasks::PrintRecords(v, Settings(QStringLiteral("txt"), false, false, false), true));
    EXPECT_GT(Pages(a6), Pages(a4));
    ExpectNoEmptyPage(a6, Pages(a6));
    EXPECT_EQ(PageText(a6).toStdString(), PageText(a4).toStdString());
    // The equality above would also hold if both prints lost the same tail. Counting from 0, the
    // last of 20 records with 4 lines ends in "record19 line3".
    EXPECT_TRUE(PageText(a6).endsWith(QStringLiteral("record19 line3")));
}

TEST_F(PrintTest, ACancelledPrinterDialogueReadsNothingAndLeavesTheBuffer)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    // Marks the buffer, so that clearing or filling it before the dialogue is answered would be
    // noticed.
    v->TAPrintHelper->setPlainText(QStringLiteral("scratch"));
    HideDataTable(path, true);   // a record read would be logged
    prompts.ExpectPrinter(QString());
    EXPECT_FALSE(ProjectTasks::PrintRecords(v, Settings(QStringLiteral("txt"), false, false, false), true));
    EXPECT_EQ(v->TAPrintHelper->toPlainText(), QStringLiteral("scratch"));
    // Has to be checked before the second half, which brings about this very message. The table
    // stays hidden until the end for that purpose.
    EXPECT_FALSE(LogContains(QStringLiteral("cannot read data")));

    // Confirmed, but a record cannot be read: nothing is printed.
    const QString pdf = folder->File(QStringLiteral("never.pdf"));
    prompts.ExpectPrinter(pdf);
    EXPECT_FALSE(ProjectTasks::PrintRecords(v, Settings(QStringLiteral("txt"), false, false, false), true));
    EXPECT_TRUE(LogContains(
        QStringLiteral("ProjectTasks.PrintRecords: Error in project file; cannot read data from table 'Data'."),
        QStringLiteral("Error")));
    // A file may be left behind, but it must not be a PDF with pages. The conditions run from left
    // to right, so pdfinfo is started only for a file that has content.
    EXPECT_FALSE(QFile::exists(pdf) && QFileInfo(pdf).size() > 0 && Pages(pdf) > 0);
    HideDataTable(path, false);
}

TEST_F(PrintTest, FromTheProjectMenuThroughThePrintSheet)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    ClickRow(v->LBRecordIndex, 0);
    // Control adds the third row to the selection; a plain click would replace the first.
    ClickRow(v->LBRecordIndex, 2, Qt::ControlModifier);
    const QString pdf = folder->File(QStringLiteral("menu.pdf"));
    // The replies are set up in the order the dialogues appear: the question, the option sheet,
    // then the printer. All must stand before trigger(), which runs the whole chain before it
    // returns.
    prompts.ExpectDialog(QStringLiteral("Print records"), ibtest::PromptScript::Press(QStringLiteral("BBAction2")));
    prompts.ExpectDialog(QStringLiteral("Set print options..."), ibtest::PromptScript::Do([](QDialog* d) {
        auto* format = d->findChild<QComboBox*>(QStringLiteral("PMOutputFormat"));
        ASSERT_TRUE(format);
        format->setCurrentIndex(1);
        ibtest::PromptScript::PressButton(d, QStringLiteral("Start printing..."));
    }));
    prompts.ExpectPrinter(pdf);
    QAction* print = v->MenuItem(QStringLiteral("MIProjectTaskPrint"));
    ASSERT_TRUE(print);
    print->trigger();
    EXPECT_EQ(Pages(pdf), 1);
    // The selected rows only: the first and the third record.
    EXPECT_EQ(PageText(pdf), QStringLiteral("======== one ======== three"));
}
