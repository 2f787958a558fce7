// The three output option sheets: their texts, the settings each button
// writes, and what a sheet closed another way or asked twice gives.
#include "projectwindow/ProjectWindowFixture.h"

#include "output/WOutputOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMetaType>

using ibtest::PromptScript;

namespace {

// One row of the table that drives the sheet tests. The headline also serves as the title under
// which the prompt script awaits the sheet, and start is the caption that PressButton looks for,
// so a changed text fails both the lookup and the text checks.
struct SheetCase {
    const char* name;
    Dictionary (*show)(ProjectWindow*);
    QString headline, firstRow, secondRow, start;
};

const QList<SheetCase>& Sheets()
{
    // Built once and kept for the whole run, so the references to a row that the dialogue scripts
    // capture stay valid. The rows differ only in wording; object names and result keys are common
    // to all three sheets.
    static const QList<SheetCase> sheets = {
        {"viewing", &WShowRecordsOptions::ShowMe, QStringLiteral("Set viewing options..."),
         QStringLiteral("Pure text (no formattings)"), QStringLiteral("Rich text (with formattings)"),
         QStringLiteral("View records...")},
        {"printing", &WPrintOptions::ShowMe, QStringLiteral("Set print options..."),
         QStringLiteral("Unformatted text (no formattings)"), QStringLiteral("Formatted text (as shown on screen)"),
         QStringLiteral("Start printing...")},
        {"export", &WExportOptions::ShowMe, QStringLiteral("Set export options..."),
         QStringLiteral("Pure text (.txt file)"), QStringLiteral("Rich text (.rtf file)"),
         QStringLiteral("Start data export...")},
    };
    return sheets;
}

// Finds a widget of the sheet by object name and type. The check is an EXPECT because the fatal
// gtest assertions need a function that returns void; the streamed name tells which widget was
// missing.
template <typename T>
T* Child(QDialog* d, const char* name)
{
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

void Check(QCheckBox* box)
{
    // Clicks near the left edge, at mid height, where the box itself is drawn. The default click
    // position is the centre of the widget, which can lie beyond the text when the layout has
    // stretched the box. A click toggles, so this ticks only a box that was clear before.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

}  // namespace

class OptionSheetsTest : public ProjectWindowTest {};

TEST_F(OptionSheetsTest, TextsAndTheStartButtonUnchanged)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    for (const SheetCase& c : Sheets()) {
        SCOPED_TRACE(c.name);
        // The script has to be registered before show is called, since show returns only after the
        // sheet has been answered. It runs while the sheet is up.
        prompts.ExpectDialog(c.headline, PromptScript::Do([&c, v](QDialog* d) {
            EXPECT_EQ(d->parentWidget(), v);
            // Window modality blocks the project window that owns the sheet, not the rest of the
            // application.
            EXPECT_EQ(d->windowModality(), Qt::WindowModal);
            EXPECT_EQ(Child<QLabel>(d, "LHeadline")->text(), c.headline);
            EXPECT_EQ(Child<QLabel>(d, "LOutputFormat")->text(), QStringLiteral("Output format"));
            auto* format = Child<QComboBox>(d, "PMOutputFormat");
            EXPECT_EQ(format->count(), 2);
            EXPECT_EQ(format->itemText(0), c.firstRow);
            EXPECT_EQ(format->itemText(1), c.secondRow);
            // The row number decides the format whatever the caption says: row 0 gives "txt"
            // below, and row 1 gives "rtf" in the next test.
            EXPECT_EQ(format->currentIndex(), 0);
            const QStringList boxes = {QStringLiteral("Show record headlines"),
                                       QStringLiteral("Include list of attachments"),
                                       QStringLiteral("Include list of hyperlinks")};
            // Runs parallel to the captions above: names[i] must carry the text boxes[i].
            const char* names[] = {"CBHeadlines", "CBAttachments", "CBHyperlinks"};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(Child<QCheckBox>(d, names[i])->text(), boxes[i]);
                EXPECT_FALSE(Child<QCheckBox>(d, names[i])->isChecked());
            }
            EXPECT_EQ(Child<QPushButton>(d, "BBAction1")->text(), c.start);
            EXPECT_EQ(Child<QPushButton>(d, "BBAction2")->text(), QStringLiteral("Cancel"));
            // Return outside a button answers nothing (the keys are tested
            // in OptionSheetKeysTest).
            QTest::keyClick(d, Qt::Key_Return);
            EXPECT_TRUE(d->isVisible());
            PromptScript::PressButton(d, QStringLiteral("BBAction1"));
        }));
        const Dictionary s = c.show(v);
        // List equality also compares positions, so this fixes the order in which the keys are
        // written as well as their number.
        EXPECT_EQ(s.Keys(), (QStringList{QStringLiteral("OutputFormat"), QStringLiteral("ShowHeadlines"),
                                         QStringLiteral("IncludeAttachments"), QStringLiteral("IncludeHyperlinks"),
                                         QStringLiteral("SuccessFlag")}));
        EXPECT_EQ(s.Value(QStringLiteral("OutputFormat")), QVariant(QStringLiteral("txt")));
        for (const char* key : {"ShowHeadlines", "IncludeAttachments", "IncludeHyperlinks"}) {
            // The type is checked separately because toBool() of a missing value is false too, and
            // would pass the next check unnoticed.
            EXPECT_EQ(s.Value(QString::fromLatin1(key)).typeId(), QMetaType::Bool) << key;
            EXPECT_FALSE(s.Value(QString::fromLatin1(key)).toBool()) << key;
        }
        EXPECT_EQ(s.Value(QStringLiteral("SuccessFlag")), QVariant(true));
    }
}

TEST_F(OptionSheetsTest, ChoicesAreWrittenOnlyByTheStartButton)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    for (const SheetCase& c : Sheets()) {
        SCOPED_TRACE(c.name);
        // Leaves CBAttachments alone on purpose: a mixed pattern shows up two swapped keys. Row 1
        // with headlines and hyperlinks ticked must come back as "rtf", true, false, true.
        auto choose = [](QDialog* d) {
            Child<QComboBox>(d, "PMOutputFormat")->setCurrentIndex(1);
            Check(Child<QCheckBox>(d, "CBHeadlines"));
            Check(Child<QCheckBox>(d, "CBHyperlinks"));
        };
        prompts.ExpectDialog(c.headline, PromptScript::Do([&](QDialog* d) {
            choose(d);
            // Pressed by its caption here, by its object name in the test above; the script helper
            // takes both.
            PromptScript::PressButton(d, c.start);
        }));
        const Dictionary confirmed = c.show(v);
        EXPECT_EQ(confirmed.Value(QStringLiteral("OutputFormat")), QVariant(QStringLiteral("rtf")));
        EXPECT_EQ(confirmed.Value(QStringLiteral("ShowHeadlines")), QVariant(true));
        EXPECT_EQ(confirmed.Value(QStringLiteral("IncludeAttachments")), QVariant(false));
        EXPECT_EQ(confirmed.Value(QStringLiteral("IncludeHyperlinks")), QVariant(true));

        // The next showing starts afresh; Cancel writes SuccessFlag False alone.
        prompts.ExpectDialog(c.headline, PromptScript::Do([&](QDialog* d) {
            // Besides proving that nothing is carried over from the confirmed showing, clear boxes
            // are what choose needs, as its clicks would otherwise untick them.
            EXPECT_EQ(Child<QComboBox>(d, "PMOutputFormat")->currentIndex(), 0);
            EXPECT_FALSE(Child<QCheckBox>(d, "CBHeadlines")->isChecked());
            // The choices are made before Cancel, so a result that holds SuccessFlag alone shows
            // that they were dropped, not merely never made.
            choose(d);
            PromptScript::PressButton(d, QStringLiteral("Cancel"));
        }));
        const Dictionary cancelled = c.show(v);
        EXPECT_EQ(cancelled.Keys(), QStringList{QStringLiteral("SuccessFlag")});
        EXPECT_EQ(cancelled.Value(QStringLiteral("SuccessFlag")), QVariant(false));
        // The earlier result keeps what it held.
        EXPECT_EQ(confirmed.Value(QStringLiteral("OutputFormat")), QVariant(QStringLiteral("rtf")));

        // Closed without a button: cancelled too.
        prompts.ExpectDialog(c.headline, PromptScript::Close());
        const Dictionary closed = c.show(v);
        EXPECT_EQ(closed.Keys(), QStringList{QStringLiteral("SuccessFlag")});
        EXPECT_EQ(closed.Value(QStringLiteral("SuccessFlag")), QVariant(false));
    }
}

TEST_F(OptionSheetsTest, ASecondRequestWhileTheSheetIsUpIsRefused)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    // Lives outside the script so that the nested answer can be examined after the outer call has
    // returned. The key check at the end also tells a refusal from a script that never ran.
    Dictionary inner;
    prompts.ExpectDialog(QStringLiteral("Set print options..."), PromptScript::Do([&](QDialog* d) {
        // The same window asks again while its sheet waits.
        inner = WPrintOptions::ShowMe(v);
        // The refused request must leave the first sheet open; only then can the button press
        // below still confirm it. Just one dialogue is expected, so the nested call has to return
        // without showing a second one.
        EXPECT_TRUE(d->isVisible());
        PromptScript::PressButton(d, QStringLiteral("BBAction1"));
    }));
    const Dictionary outer = WPrintOptions::ShowMe(v);
    // A refusal looks exactly like a cancel, so callers need only the one test of SuccessFlag,
    // while the outer call still ends as confirmed.
    EXPECT_EQ(inner.Keys(), QStringList{QStringLiteral("SuccessFlag")});
    EXPECT_FALSE(inner.Value(QStringLiteral("SuccessFlag")).toBool());
    EXPECT_TRUE(outer.Value(QStringLiteral("SuccessFlag")).toBool());
}
