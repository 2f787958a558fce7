// Showing records in the concatenated view: what the viewer shows and
// counts, one viewer for every project, resizing, saving and printing.
#include "support/WaitFor.h"
#include "output/OutputFixture.h"

#include "projectwindow/PopupMenus.h"
#include "projectwindow/ProjectWindowFixture.h"

#include "output/OutputTasks.h"
#include "output/RecordOutput.h"
#include "output/WShowRecordsOutput.h"
#include "framework/SpellCheck.h"
#include "support/SpellMarks.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using outputtest::Settings;

namespace {


// The value after "<label>: " in the information line.
QString InfoValue(const QString& info, const QString& label)
{
    // The label is escaped so that it is matched literally. Digits, commas and dots belong to the
    // value, which covers counts such as "12,480" and sizes such as "1.50". A label that is not
    // there gives an empty string.
    const QRegularExpressionMatch m =
        QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(": ([0-9.,]+)")).match(info);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

class ShowRecordsTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        // Three dashes keep the expected texts short; tests compare against "---" literally, so a
        // change here changes them too.
        App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultRecordSeparatorLine"), QStringLiteral("---"));
    }
    // Asks for the viewer afresh each time and gives null while there is none, so a test can use
    // it before, during and after a showing.
    WShowRecordsOutput* Viewer() const { return WShowRecordsOutput::Existing(); }
};

TEST_F(ShowRecordsTest, TheViewerShowsTheOutputUnderTheProjectsName)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    // The last argument true takes the project's records as a whole; with false the selected ones
    // are shown, as in the plain text test.
    ASSERT_TRUE(ProjectTasks::ShowRecords(v, Settings(QStringLiteral("rtf"), true, false, false), true));
    WShowRecordsOutput* w = Viewer();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Concatenated View: fixture.qov"));
    const QString shown = RecordOutput::PlainText(*w->TAContents->document());
    // The blanks before a headline are those of the mark plus its indent. First: two for the open
    // mark, no indent. Second: one for the check mark and three of indent, four in all. Third: two
    // and six, which makes eight.
    EXPECT_EQ(shown, QStringLiteral("---\n-  First\n\none\n\n---\n\u2714    Second\n\ntwo\n\n---\n-        Third\n\nthree\n\n"));
    EXPECT_TRUE(w->TAContents->isReadOnly());
    // The headline line keeps its style in the rich form.
    EXPECT_EQ(outputtest::Runs(*w->TAContents->document()).at(2),
              outputtest::Head(QStringLiteral(" First\n\n"), true, QColor(0, 0, 0)));

    const QString info = w->LInformation->text();
    EXPECT_EQ(InfoValue(info, QStringLiteral("Characters")), QString::number(shown.size()));
    // Each record brings five line ends: one after the separator, two after the headline, two
    // after the text. Three records make 15, and the empty paragraph after the last line end is
    // the 16th.
    EXPECT_EQ(InfoValue(info, QStringLiteral("Paragraphs")), QStringLiteral("16"));
    EXPECT_EQ(InfoValue(info, QStringLiteral("Lines")), QStringLiteral("16")) << "no line wraps";
    // The size is that of the document written as RTF, counted in characters of the string and
    // divided by 1024, not the length of the visible text.
    const qsizetype rtfSize = Rtf::Write(*w->TAContents->document()).size();
    EXPECT_EQ(InfoValue(info, QStringLiteral("Data size")), QString::number(double(rtfSize) / 1024.0, 'f', 2));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Characters: \\d+ \\| Lines: \\d+ \\| Paragraphs: \\d+ \\| "
                                                  "Data size: \\d+\\.\\d\\d KB$"))
                    .match(info)
                    .hasMatch())
        << info.toStdString();
}

// In the txt form the styles of records, separator and headlines give way to the three export
// settings, so the whole output is one run.
TEST_F(ShowRecordsTest, PlainTextIsShownInTheExportFontSizeAndColour)
{
    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultExportFont"), QStringLiteral("Liberation Mono"));
    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultExportFontSize"), QStringLiteral("13"));
    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultExportTextColour"), QStringLiteral("0|0|255"));
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    ClickRow(v->LBRecordIndex, 1);
    ASSERT_TRUE(ProjectTasks::ShowRecords(v, Settings(QStringLiteral("txt"), true, false, false), false));
    ASSERT_TRUE(Viewer());
    EXPECT_EQ(outputtest::Runs(*Viewer()->TAContents->document()),
              QList<outputtest::Run>{outputtest::R(QStringLiteral("---\n\u2714    Second\n\ntwo\n\n"),
                                                   QStringLiteral("Liberation Mono"), 13, false, false, false,
                                                   QColor(0, 0, 255))});
}

TEST_F(ShowRecordsTest, OneViewerForEveryProjectKeepsItsPlaceAndSize)
{
    WProjectView* a = Open(MakeProject(ThreeRecords(), QStringLiteral("A"), QStringLiteral("a.qov")));
    ASSERT_TRUE(ProjectTasks::ShowRecords(a, Settings(QStringLiteral("rtf"), false, false, false), true));
    WShowRecordsOutput* first = Viewer();
    ASSERT_TRUE(first);
    // A new viewer stands in the plain centre of the main screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One pixel of tolerance, because half of an odd width or height is rounded.
    EXPECT_NEAR(first->frameGeometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(first->frameGeometry().center().y(), screen.center().y(), 1);
    // A size and place that differ from those of a new viewer: without this step the check on
    // geometry below could not tell a kept window from one set up again.
    first->resize(first->width() + 120, first->height() + 40);
    first->move(37, 41);
    const QRect placed = first->geometry();
    WProjectView* b = Open(MakeProject({{QStringLiteral("Only"), 0, false, QStringLiteral("0|0|0"),
                                         QStringLiteral("only")}},
                                       QStringLiteral("B"), QStringLiteral("b.qov")));
    ASSERT_TRUE(ProjectTasks::ShowRecords(b, Settings(QStringLiteral("txt"), false, false, false), true));
    EXPECT_EQ(Viewer(), first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Concatenated View: b.qov"));
    EXPECT_EQ(RecordOutput::PlainText(*first->TAContents->document()), QStringLiteral("---\nonly\n\n"));
    EXPECT_EQ(first->geometry(), placed);
    int viewers = 0;
    // Existing() returns one viewer, so a second window would go unnoticed without this count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<WShowRecordsOutput*>(w) && w->isVisible())
            ++viewers;
    EXPECT_EQ(viewers, 1);
}

TEST_F(ShowRecordsTest, ResizingRecountsTheLinesAndKeepsTheLayout)
{
    // Text of 599 characters in one paragraph, so that it wraps and the line count depends on the
    // width.
    const QString longText = QStringLiteral("word ").repeated(120).trimmed();
    WProjectView* v = Open(MakeProject({{QStringLiteral("Long"), 0, false, QStringLiteral("0|0|0"), longText}}));
    ASSERT_TRUE(ProjectTasks::ShowRecords(v, Settings(QStringLiteral("txt"), false, false, false), true));
    WShowRecordsOutput* w = Viewer();
    ASSERT_TRUE(w);
    const QString before = w->LInformation->text();
    w->resize(w->width() + 600, w->height());
    // The recount comes with the events of the resize, so the test waits for the text to change.
    IB_TRY_VERIFY(w->LInformation->text() != before);
    const QString wider = w->LInformation->text();
    // toInt() works here as long as the counts stay below 1,000; from there on they carry a comma
    // and would read as 0.
    EXPECT_LT(InfoValue(wider, QStringLiteral("Lines")).toInt(), InfoValue(before, QStringLiteral("Lines")).toInt());
    for (const QString& label : {QStringLiteral("Characters"), QStringLiteral("Paragraphs"), QStringLiteral("Data size")})
        EXPECT_EQ(InfoValue(wider, label), InfoValue(before, label)) << label.toStdString();

    // Never narrower than at creation nor lower than 150; the rule keeps
    // 20 from both sides and 54 above the bottom.
    w->resize(100, 50);
    QWidget* content = w->Line1->parentWidget();
    IB_TRY_VERIFY(content->width() == 569 && content->height() == 150);
    // The asked 100 by 50 is held at 569 by 150. That puts the rule at y 96 with a width of 529.
    EXPECT_EQ(w->Line1->geometry(), QRect(20, 150 - 54, 569 - 40, 1));
    w->resize(900, 700);
    IB_TRY_VERIFY(content->width() > 569);
    EXPECT_EQ(w->Line1->geometry(), QRect(20, content->height() - 54, content->width() - 40, 1));
    // QRect::right() is left plus width minus 1, hence the extra 1: the button ends 20 pixels
    // before the content's edge.
    EXPECT_EQ(w->BBClose->geometry().right(), content->width() - 20 - 1);
}

TEST(ShowRecordsFormats, CountsAndSizes)
{
    const struct {
        qint64 n;
        const char* text;
    } counts[] = {{0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {12480, "12,480"}, {1234567890, "1,234,567,890"}};
    for (const auto& c : counts)
        EXPECT_EQ(WShowRecordsOutput::FormatCount(c.n), QString::fromLatin1(c.text));
    EXPECT_EQ(WShowRecordsOutput::FormatSize(1536 / 1024.0), QStringLiteral("1.50"));
    EXPECT_EQ(WShowRecordsOutput::FormatSize(512 / 1024.0), QStringLiteral("0.50"));
    EXPECT_EQ(WShowRecordsOutput::FormatSize(15.27), QStringLiteral("15.27"));
}

TEST_F(ShowRecordsTest, SavingAsPlainTextOrRtf)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    ASSERT_TRUE(ProjectTasks::ShowRecords(v, Settings(QStringLiteral("rtf"), true, false, false), true));
    WShowRecordsOutput* w = Viewer();
    ASSERT_TRUE(w);
    const QString target = folder->File(QStringLiteral("view.rtf"));
    {
        // An older file stands at the target: it must outlive a cancelled choice and be replaced
        // in full by a real one.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 an older file}");
    }
    // Clicks the button and picks a row of its menu, 0 for text and 1 for RTF. The result does not
    // tell whether a file was written: it is true for the cancelled choice below as well.
    auto save = [w](int row) {
        return popupmenus::ChooseFromMenu([w] { QTest::mouseClick(w->BBSaveDocument, Qt::LeftButton); }, row);
    };
    EXPECT_EQ(popupmenus::MenuRows([w] { QTest::mouseClick(w->BBSaveDocument, Qt::LeftButton); }),
              (QStringList{QStringLiteral("Pure text (.txt file)"), QStringLiteral("Rich text (.rtf file)")}));

    prompts.ExpectSaveFile(QString());
    ASSERT_TRUE(save(0));
    EXPECT_EQ(outputtest::FileBytes(target), QByteArray("{\\rtf1 an older file}"));

    prompts.ExpectSaveFile(target);
    ASSERT_TRUE(save(0));
    // The file is the viewer's plain text in UTF-8, with nothing before it and nothing left of the
    // older file behind it.
    EXPECT_EQ(outputtest::FileBytes(target), RecordOutput::PlainText(*w->TAContents->document()).toUtf8());
    EXPECT_TRUE(outputtest::FileBytes(target).startsWith("---\n-  First"));

    prompts.ExpectSaveFile(target);
    ASSERT_TRUE(save(1));
    // Reading the file back and comparing runs checks text and styles without fixing the exact RTF
    // wording.
    QTextDocument back;
    Rtf::Read(QString::fromUtf8(outputtest::FileBytes(target)), back);
    EXPECT_EQ(outputtest::Runs(back), outputtest::Runs(*w->TAContents->document()));
    ASSERT_FALSE(prompts.FileRequests().isEmpty());
    EXPECT_TRUE(prompts.FileRequests().last().filter.contains(QStringLiteral("*.rtf")));
}

TEST_F(ShowRecordsTest, PrintingTheViewAndClosingIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed: scripts/deps.sh installs them";
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    ASSERT_TRUE(ProjectTasks::ShowRecords(v, Settings(QStringLiteral("rtf"), false, false, false), true));
    WShowRecordsOutput* w = Viewer();
    ASSERT_TRUE(w);
    prompts.ExpectPrinter(QString());
    QTest::mouseClick(w->BBPrintDocument, Qt::LeftButton);
    const QString pdf = folder->File(QStringLiteral("view.pdf"));
    prompts.ExpectPrinter(pdf);
    QTest::mouseClick(w->BBPrintDocument, Qt::LeftButton);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    // The line end after the 1 keeps 10 or 12 pages from matching.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));

    // A QPointer turns null when its object is destroyed. Existing() gives null at once after the
    // click, while the object itself may go later, so that part is waited for.
    QPointer<WShowRecordsOutput> closing = w;
    QTest::mouseClick(w->BBClose, Qt::LeftButton);
    EXPECT_FALSE(WShowRecordsOutput::Existing());
    IB_TRY_VERIFY(!closing);
}

TEST_F(ShowRecordsTest, AnUnreadableRecordShowsNothing)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    // Takes the Data table away under the open project, so the read fails after the view was
    // loaded.
    HideDataTable(path, true);
    EXPECT_FALSE(ProjectTasks::ShowRecords(v, Settings(QStringLiteral("rtf"), false, false, false), true));
    EXPECT_FALSE(Viewer());
    EXPECT_TRUE(LogContains(
        QStringLiteral("ProjectTasks.ShowRecords: Error in project file; cannot read data from table 'Data'."),
        QStringLiteral("Error")));
    HideDataTable(path, false);
}

TEST_F(ShowRecordsTest, MisspeltWordsAreMarkedInEveryShowingButNotSavedWithTheText)
{
    if (!SpellCheck::ProcessSpeller())
        GTEST_SKIP() << "no Hunspell dictionary installed (scripts/deps.sh installs hunspell-en-us)";
    using Ranges = QList<std::pair<int, int>>;
    WProjectView* a = Open(MakeProject({{QStringLiteral("First"), 0, false, QStringLiteral("0|0|0"),
                                         QStringLiteral("Thiss is a tesst")}},
                                       QStringLiteral("A"), QStringLiteral("a.qov")));
    ASSERT_TRUE(ProjectTasks::ShowRecords(a, Settings(QStringLiteral("txt"), false, false, false), true));
    WShowRecordsOutput* w = Viewer();
    ASSERT_TRUE(w);
    // Pairs of start and length: "Thiss" is at 0 and "tesst" at 11, five letters each. The marks
    // may appear some time after the showing, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor(
        [w] { return ibtest::SpellMarks(*w->TAContents->document(), QStringLiteral("Thiss is a tesst")) == Ranges{{0, 5}, {11, 5}}; },
        5000));
    // The marks are the view's, not the text's: the saved forms have none.
    EXPECT_FALSE(Rtf::Write(*w->TAContents->document()).contains(QStringLiteral("\\ul")));

    // The next showing brings another document; the marks follow onto it.
    WProjectView* b = Open(MakeProject({{QStringLiteral("Only"), 0, false, QStringLiteral("0|0|0"),
                                         QStringLiteral("all right but wrng")}},
                                       QStringLiteral("B"), QStringLiteral("b.qov")));
    ASSERT_TRUE(ProjectTasks::ShowRecords(b, Settings(QStringLiteral("txt"), false, false, false), true));
    ASSERT_EQ(Viewer(), w);
    // "wrng" starts at 14 and has four letters. The viewer is the same object as before, so marks
    // tied to the first document would be missing here.
    EXPECT_TRUE(QTest::qWaitFor(
        [w] { return ibtest::SpellMarks(*w->TAContents->document(), QStringLiteral("all right but wrng")) == Ranges{{14, 4}}; },
        5000));
}
