// The settings window driven through its real widgets: what opening shows
// and writes, every choice landing in the live configuration and, after
// Save, in the settings database, the close question and its answers.
#include "support/WaitFor.h"
#include "SettingsFixture.h"

#include "core/App.h"
#include "core/GenericDialogues.h"
#include "core/MenuBarMain.h"
#include "core/WMain.h"
#include "projectwindow/WProjectView.h"
#include "store/GeneralTasks.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextEdit>

using ibtest::PromptScript;

namespace {
// Both sample fields are expected to hold this text, whatever font, size or colour is chosen.
const QString kSample = QStringLiteral("Sample text: You are my pellor ! :-) 123 abc");
// Passed to ExpectDialog to announce the close question before the click or call that opens it.
const QString kSaveQuestion = QStringLiteral("Do you want to save your changes ?");
// Evidence of a save in the log: expected after Save, and expected to be absent when a window is
// closed without an edit.
const QString kSavedEntry = QStringLiteral("Software configuration saved successfully (14 records).");

// The chosen colour is read from the widget's palette, not from character formats inside the
// document.
QColor SampleColour(QTextEdit* sample) { return sample->palette().color(QPalette::Text); }

// The families of the font database, each once, without the foundry that it
// adds where several foundries supply a family ("Nimbus Sans [urw]").
QStringList FamilyRows()
{
    // Matches a bracketed ending together with the blanks before it, so "Nimbus Sans [urw]"
    // becomes "Nimbus Sans". Brackets elsewhere in a name stay, because the pattern is tied to the
    // end.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList rows;
    for (QString family : QFontDatabase::families()) {
        family.remove(foundry);
        // The first occurrence keeps its place, so the result has the order of the font database
        // and can be compared row by row with the window's menu.
        if (!rows.contains(family))
            rows << family;
    }
    return rows;
}
}  // namespace

class WManageConfigurationTest : public SettingsTest {};

TEST_F(WManageConfigurationTest, OpeningShowsTheLiveValuesAndCountsAsNoEdit)
{
    // The typed factory values, as before the first load.
    Live() = App::BuildConfiguration();
    // A known folder, so that the path label on the second page can be compared with an exact
    // text.
    Live().SetValue(QStringLiteral("DefaultHomeDirectory"), folder->Path());
    // QPointer turns null when the window is deleted. The tests wait for that after closing, as a
    // raw pointer would dangle.
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("General Software Configuration"));
    EXPECT_EQ(w->TabPanel1->tabText(0), QStringLiteral("General Behaviour"));
    EXPECT_EQ(w->TabPanel1->tabText(1), QStringLiteral("Global Preferences"));
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
    // The state of the Save button is how these tests see whether the window counts an edit.
    EXPECT_FALSE(w->BBSave->isEnabled());
    EXPECT_EQ(w->BBSave->text(), QStringLiteral("Save settings"));
    EXPECT_EQ(w->BBTasks->text(), QStringLiteral("More tasks..."));
    EXPECT_EQ(w->BBClose->text(), QStringLiteral("Close"));

    // Sizes: 93 rows, the factory numbers become their texts.
    ASSERT_EQ(w->PMDefaultFontSize->count(), 93);
    EXPECT_EQ(w->PMDefaultFontSize->itemText(0), QStringLiteral("8"));
    // Row and size differ by 8: row 0 is size 8 and row 92 is size 100.
    EXPECT_EQ(w->PMDefaultFontSize->itemText(92), QStringLiteral("100"));
    EXPECT_EQ(w->PMDefaultFontSize->currentText(), QStringLiteral("12"));
    EXPECT_EQ(w->PMDefaultExportFontSize->currentText(), QStringLiteral("11"));
    // The raw value is compared here, because LiveText would turn a number into text and hide that
    // opening the window converted it.
    EXPECT_EQ(Live().Value(QStringLiteral("DefaultFontSize")), QVariant(QStringLiteral("12")));
    EXPECT_EQ(Live().Value(QStringLiteral("DefaultExportFontSize")), QVariant(QStringLiteral("11")));

    // Fonts: an installed one is selected and is now the live value.
    const QStringList fonts = FamilyRows();
    // Each family once, without the foundry: the list of the font database
    // less its duplicates.
    QStringList fontRows;
    for (int i = 0; i < w->PMDefaultFont->count(); ++i)
        fontRows << w->PMDefaultFont->itemText(i);
    EXPECT_EQ(fontRows, fonts);
    // Which font is selected depends on the machine, so the test asks for an installed one and for
    // agreement with the live value instead of a fixed name.
    EXPECT_TRUE(fonts.contains(w->PMDefaultFont->currentText()));
    EXPECT_EQ(LiveText(QStringLiteral("DefaultFont")), w->PMDefaultFont->currentText());
    EXPECT_EQ(LiveText(QStringLiteral("DefaultExportFont")), w->PMDefaultExportFont->currentText());

    // Both samples: the sample text, black, in their group's font and size.
    EXPECT_EQ(w->TAFontDemo->toPlainText(), kSample);
    EXPECT_EQ(w->TAExportFontDemo->toPlainText(), kSample);
    EXPECT_EQ(w->TAFontDemo->font().family(), w->PMDefaultFont->currentText());
    EXPECT_EQ(w->TAFontDemo->font().pointSize(), 12);
    EXPECT_EQ(w->TAExportFontDemo->font().pointSize(), 11);
    EXPECT_EQ(SampleColour(w->TAFontDemo), QColor(0, 0, 0));
    EXPECT_TRUE(w->TAFontDemo->isReadOnly());

    // The separator: row 0 selected, the live line is 60 hyphens while the
    // settings database keeps the factory 70.
    const QStringList separatorRows = {
        QStringLiteral("Dashed line (---), 60 chars"),      QStringLiteral("Solid line (___), 60 chars"),
        QStringLiteral("Stars (***), 60 chars"),            QStringLiteral("Hashes (###), 60 chars"),
        QStringLiteral("Equality signs (===), 55 chars"),   QStringLiteral("None (empty line)"),
        QStringLiteral("Custom separator; use the following string:")};
    QStringList rows;
    for (int i = 0; i < w->PMRecordSeparator->count(); ++i)
        rows << w->PMRecordSeparator->itemText(i);
    EXPECT_EQ(rows, separatorRows);
    EXPECT_EQ(w->PMRecordSeparator->currentIndex(), 0);
    EXPECT_FALSE(w->TFCustomRecordSeparator->isEnabled());
    EXPECT_TRUE(w->TFCustomRecordSeparator->text().isEmpty());
    EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorLine")), QString(60, QLatin1Char('-')));
    EXPECT_EQ(Stored(QStringLiteral("DefaultRecordSeparatorLine")), QString(70, QLatin1Char('-')));

    // The second page.
    ShowPage(w, 1);
    EXPECT_FALSE(w->CBUpdateAutoSearch->isChecked());
    EXPECT_FALSE(w->CBProjectBackup->isChecked());
    EXPECT_EQ(w->LHomeDirectoryInfo->text(), QStringLiteral("Path: ") + folder->Path());
    EXPECT_FALSE(w->BBSetFileAssociations->isEnabled());
    EXPECT_FALSE(w->BBDeleteFileAssociations->isEnabled());
    EXPECT_TRUE(w->LFileAssociationsInfo->isVisible());
    EXPECT_FALSE(w->TAPrintConfigHelper->isVisible());
    EXPECT_FALSE(w->BBSave->isEnabled());

    // Closing without an edit asks nothing (any prompt fails the test) and
    // writes nothing.
    Click(w->BBClose);
    // Closing does not have to delete the window at once, so the macro waits until the pointer is
    // null.
    IB_TRY_VERIFY(!w);
    // The 60 hyphens that opening put into the live configuration must not reach the database
    // without a save.
    EXPECT_EQ(Stored(QStringLiteral("DefaultRecordSeparatorLine")), QString(70, QLatin1Char('-')));
    EXPECT_FALSE(LogContains(kSavedEntry));
}

TEST_F(WManageConfigurationTest, WindowIsFixedAndPlacedAtFifteenPercentCentred)
{
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    QWidget* content = w->findChild<QWidget*>(QStringLiteral("Content"));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->size(), QSize(700, 600));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->pos(), WindowPlacement::Standard(700, 600));
    // Controls on the pages sit where the window's coordinates put them.
    EXPECT_EQ(w->PMDefaultFont->mapTo(content, QPoint(0, 0)), QPoint(31, 107));
    ShowPage(w, 1);
    EXPECT_EQ(w->CBProjectBackup->mapTo(content, QPoint(0, 0)), QPoint(31, 366));
}

TEST_F(WManageConfigurationTest, EveryChoiceIsLiveAtOnceAndSaveStoresThemAll)
{
    const QStringList fonts = FamilyRows();
    ASSERT_GE(fonts.size(), 2);
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    const QString font = fonts.last() == w->PMDefaultFont->currentText() ? fonts.at(1) : fonts.last();
    const QString exportFont = fonts.at(1) == w->PMDefaultExportFont->currentText() ? fonts.last() : fonts.at(1);
    const QString home = folder->File(QStringLiteral("Home"));
    ASSERT_TRUE(QDir().mkpath(home));

    // One user action and its effect: act works the widget, then the live value of key must read
    // expected. After Save the same pairs are compared with the database.
    struct Choice {
        const char* what;
        std::function<void()> act;
        QString key;
        QString expected;
    };
    // The order matters: "update search" turns to the second page, and the two entries after it
    // click controls there. The lambdas hold references to w and the local strings, which live as
    // long as the list.
    const QList<Choice> choices = {
        {"font", [&] { EXPECT_TRUE(ChooseRow(w->PMDefaultFont, font)); }, QStringLiteral("DefaultFont"), font},
        {"size", [&] { EXPECT_TRUE(ChooseRow(w->PMDefaultFontSize, QStringLiteral("24"))); },
         QStringLiteral("DefaultFontSize"), QStringLiteral("24")},
        {"colour",
         [&] {
             // The answer is queued before the click, because the colour dialog is asked for while
             // the click is being handled.
             prompts.ExpectColor(QColor(255, 128, 0));
             Click(w->BBDefaultTextColour);
         },
         QStringLiteral("DefaultTextColour"), QStringLiteral("255|128|0")},
        {"export font", [&] { EXPECT_TRUE(ChooseRow(w->PMDefaultExportFont, exportFont)); },
         QStringLiteral("DefaultExportFont"), exportFont},
        {"export size", [&] { EXPECT_TRUE(ChooseRow(w->PMDefaultExportFontSize, QStringLiteral("9"))); },
         QStringLiteral("DefaultExportFontSize"), QStringLiteral("9")},
        {"export colour",
         [&] {
             prompts.ExpectColor(QColor(10, 20, 30));
             Click(w->BBDefaultExportTextColour);
         },
         QStringLiteral("DefaultExportTextColour"), QStringLiteral("10|20|30")},
        {"separator",
         [&] { EXPECT_TRUE(ChooseRow(w->PMRecordSeparator, QStringLiteral("Stars (***), 60 chars"))); },
         QStringLiteral("DefaultRecordSeparatorID"), QStringLiteral("2")},
        {"update search",
         [&] {
             ShowPage(w, 1);
             // The point lies near the left edge, where the box is drawn; without it QTest would
             // click the centre of the widget.
             QTest::mouseClick(w->CBUpdateAutoSearch, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
         },
         QStringLiteral("UpdateAutoSearch"), QStringLiteral("True")},
        {"backups", [&] { QTest::mouseClick(w->CBProjectBackup, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10)); },
         QStringLiteral("AutoProjectBackup"), QStringLiteral("True")},
        {"home folder",
         [&] {
             prompts.ExpectDirectory(home);
             Click(w->BBSelectHomeDirectory);
         },
         QStringLiteral("DefaultHomeDirectory"), home},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.what);
        const QString before = LiveText(c.key);
        c.act();
        EXPECT_EQ(LiveText(c.key), c.expected);
        // This works because each expected value differs from the one stored at the start. A
        // choice written to the database too early would make the two equal.
        EXPECT_NE(Stored(c.key), c.expected) << "not stored before Save";
        // The first choice enables Save and none of the later ones may disable it again.
        EXPECT_TRUE(w->BBSave->isEnabled());
        (void)before;
    }
    // The samples show their own group's choices only.
    EXPECT_EQ(w->TAFontDemo->font().family(), font);
    EXPECT_EQ(w->TAFontDemo->font().pointSize(), 24);
    EXPECT_EQ(SampleColour(w->TAFontDemo), QColor(255, 128, 0));
    EXPECT_EQ(w->TAExportFontDemo->font().family(), exportFont);
    EXPECT_EQ(w->TAExportFontDemo->font().pointSize(), 9);
    EXPECT_EQ(SampleColour(w->TAExportFontDemo), QColor(10, 20, 30));
    EXPECT_EQ(w->LHomeDirectoryInfo->text(), QStringLiteral("Path: ") + home);
    // Choosing a separator row sets two keys. The list above covers the ID, so the line that goes
    // with row 2 is checked here and again after the save.
    EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorLine")), QString(60, QLatin1Char('*')));

    Click(w->BBSave);
    // A successful save also closes the window, without the close question: no dialog was
    // announced.
    IB_TRY_VERIFY(!w);
    EXPECT_TRUE(LogContains(kSavedEntry, QStringLiteral("Info")));
    const QMap<QString, QString> stored = StoredRows();
    // The same number as in the log entry; the choices replaced values and added no rows.
    EXPECT_EQ(stored.size(), 14);
    for (const Choice& c : choices)
        EXPECT_EQ(stored.value(c.key), c.expected) << c.what;
    EXPECT_EQ(stored.value(QStringLiteral("DefaultRecordSeparatorLine")), QString(60, QLatin1Char('*')));

    // A new window shows what was saved, with nothing to save.
    w = OpenWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->PMDefaultFont->currentText(), font);
    EXPECT_EQ(w->PMDefaultFontSize->currentText(), QStringLiteral("24"));
    EXPECT_EQ(w->PMRecordSeparator->currentIndex(), 2);
    EXPECT_TRUE(w->CBUpdateAutoSearch->isChecked());
    EXPECT_TRUE(w->CBProjectBackup->isChecked());
    // Filling the widgets from stored values must not be taken for an edit.
    EXPECT_FALSE(w->BBSave->isEnabled());
}

TEST_F(WManageConfigurationTest, CancelledChoicesChangeNothing)
{
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    const QString home = LiveText(QStringLiteral("DefaultHomeDirectory"));
    // nullopt stands for a colour dialog that was cancelled.
    prompts.ExpectColor(std::nullopt);
    Click(w->BBDefaultTextColour);
    EXPECT_EQ(LiveText(QStringLiteral("DefaultTextColour")), QStringLiteral("0|0|0"));
    EXPECT_EQ(SampleColour(w->TAFontDemo), QColor(0, 0, 0));
    EXPECT_FALSE(w->BBSave->isEnabled());

    ShowPage(w, 1);
    // An empty path stands for a cancelled folder dialog, just as nullopt does for the colour.
    prompts.ExpectDirectory(QString());
    Click(w->BBSelectHomeDirectory);
    // It starts on the Desktop, not on the stored home folder.
    ASSERT_EQ(prompts.FileRequests().size(), 1);
    // Only the first request has been made so far, so index 0 is the dialog that was just
    // cancelled.
    EXPECT_NE(prompts.FileRequests()[0].startFolder, home);
    EXPECT_TRUE(QFileInfo(prompts.FileRequests()[0].startFolder).isDir());
    // A chosen folder that is gone counts as no choice.
    prompts.ExpectDirectory(folder->File(QStringLiteral("gone")));
    Click(w->BBSelectHomeDirectory);
    EXPECT_EQ(LiveText(QStringLiteral("DefaultHomeDirectory")), home);
    EXPECT_EQ(w->LHomeDirectoryInfo->text(), QStringLiteral("Path: ") + home);
    EXPECT_FALSE(w->BBSave->isEnabled());

    // The newsletter opens the vendor's page and is no edit.
    prompts.ExpectOpenUrl(QStringLiteral("/Newsletter/"));
    Click(w->BBNewsletter);
    ASSERT_EQ(prompts.OpenedUrls().size(), 1);
    // The announcement above names just a part of the address; here the whole of it is compared.
    EXPECT_EQ(prompts.OpenedUrls().first(), QUrl(QStringLiteral("https://www.ideabook-notes.example/Newsletter/")));
    EXPECT_FALSE(w->BBSave->isEnabled());

    // Clicking a check box twice: the value is as before, the edit flag set.
    QTest::mouseClick(w->CBProjectBackup, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
    QTest::mouseClick(w->CBProjectBackup, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
    // Two clicks bring back the value but not the state of the Save button: the window notes that
    // something was clicked and does not compare with the stored value.
    EXPECT_EQ(LiveText(QStringLiteral("AutoProjectBackup")), QStringLiteral("False"));
    EXPECT_TRUE(w->BBSave->isEnabled());
}

TEST_F(WManageConfigurationTest, SeparatorRowsStoreTheirLinesAndTheCustomFieldItsText)
{
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    // Row 0 stands last because the window opens with it selected and ChooseRow returns false for
    // the current row. Row 4 has 55 characters instead of 60, and row 5, shown as an empty line,
    // stores ten blanks.
    const struct {
        int row;
        QString line;
    } lines[] = {{1, QString(60, QLatin1Char('_'))}, {2, QString(60, QLatin1Char('*'))},
                 {3, QString(60, QLatin1Char('#'))}, {4, QString(55, QLatin1Char('='))},
                 {5, QString(10, QLatin1Char(' '))}, {0, QString(60, QLatin1Char('-'))}};
    for (const auto& l : lines) {
        ASSERT_TRUE(ChooseRow(w->PMRecordSeparator, w->PMRecordSeparator->itemText(l.row)));
        EXPECT_EQ(Live().Value(QStringLiteral("DefaultRecordSeparatorID")).toInt(), l.row);
        EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorLine")), l.line) << l.row;
        // The text field is open for the custom row alone; the fixed rows bring their own line.
        EXPECT_FALSE(w->TFCustomRecordSeparator->isEnabled());
    }
    const QString custom = QStringLiteral("Custom separator; use the following string:");
    // Row 2, then the custom row: the field starts with the stars.
    ASSERT_TRUE(ChooseRow(w->PMRecordSeparator, QStringLiteral("Stars (***), 60 chars")));
    ASSERT_TRUE(ChooseRow(w->PMRecordSeparator, custom));
    EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorID")), QStringLiteral("6"));
    EXPECT_TRUE(w->TFCustomRecordSeparator->isEnabled());
    // The custom row takes over the line of the row chosen before it, so the user starts from the
    // stars and not from an empty field.
    EXPECT_EQ(w->TFCustomRecordSeparator->text(), QString(60, QLatin1Char('*')));
    EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorLine")), QString(60, QLatin1Char('*')));

    // With everything selected the first key replaces the old text; without this the typing would
    // be added to the stars.
    w->TFCustomRecordSeparator->selectAll();
    QTest::keyClicks(w->TFCustomRecordSeparator, QStringLiteral("~ my line ~"));
    // No Enter and no change of focus is needed: the live line follows the field while it is typed
    // into.
    EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorLine")), QStringLiteral("~ my line ~"));
    // Another row and back: the custom text is gone.
    ASSERT_TRUE(ChooseRow(w->PMRecordSeparator, QStringLiteral("Solid line (___), 60 chars")));
    EXPECT_TRUE(w->TFCustomRecordSeparator->text().isEmpty());
    ASSERT_TRUE(ChooseRow(w->PMRecordSeparator, custom));
    // The field is filled from row 1 this time, so the underscores show that the earlier custom
    // text was not kept anywhere.
    EXPECT_EQ(w->TFCustomRecordSeparator->text(), QString(60, QLatin1Char('_')));
    // Emptying the field empties the line.
    w->TFCustomRecordSeparator->selectAll();
    QTest::keyClick(w->TFCustomRecordSeparator, Qt::Key_Backspace);
    // An empty custom line is a valid value and is not replaced by a default.
    EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorLine")), QString());
    EXPECT_TRUE(w->BBSave->isEnabled());

    // The field keeps to the bound of a stored text.
    const QString longest(65536, QLatin1Char('x'));
    QTest::keyClicks(w->TFCustomRecordSeparator, QStringLiteral("x"));
    w->TFCustomRecordSeparator->selectAll();
    // 65,540 characters of one byte each, four above the limit. The check accepts a shortened text
    // as well as a rejected one, as long as the live value stays within 65,536 bytes.
    w->TFCustomRecordSeparator->insert(longest + QStringLiteral("yyyy"));
    EXPECT_LE(LiveText(QStringLiteral("DefaultRecordSeparatorLine")).toUtf8().size(), 65536);
    w->TFCustomRecordSeparator->selectAll();
    // Each of these characters takes two bytes in UTF-8. 40,000 of them would pass a limit counted
    // in characters, so this case shows that the bound is on bytes.
    w->TFCustomRecordSeparator->insert(QString(40000, QChar(0x00E9)));   // 80,000 bytes
    EXPECT_LE(LiveText(QStringLiteral("DefaultRecordSeparatorLine")).toUtf8().size(), 65536);
}

TEST_F(WManageConfigurationTest, StoredValuesWithoutARowShowAndWriteTheFactoryChoice)
{
    // The field row is the expected selection and also, as text, the expected live ID once the
    // window is open.
    struct Case {
        QString id;
        QString line;
        int row;
        QString liveLine;
        bool fieldEnabled;
    };
    // ID 6 is the custom row, so its line is kept. 9 lies past the last row and "abc" is no
    // number; both fall back to row 0, and the line "x" gives way to 60 hyphens.
    const QList<Case> cases = {
        {QStringLiteral("6"), QStringLiteral("== mine =="), 6, QStringLiteral("== mine =="), true},
        {QStringLiteral("9"), QStringLiteral("x"), 0, QString(60, QLatin1Char('-')), false},
        {QStringLiteral("abc"), QStringLiteral("x"), 0, QString(60, QLatin1Char('-')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        Live().SetValue(QStringLiteral("DefaultRecordSeparatorID"), c.id);
        Live().SetValue(QStringLiteral("DefaultRecordSeparatorLine"), c.line);
        // Neither 500 nor "big" is a row of the size menus, so the two sizes return to their own
        // defaults, 12 and 11.
        Live().SetValue(QStringLiteral("DefaultFontSize"), QStringLiteral("500"));
        Live().SetValue(QStringLiteral("DefaultExportFontSize"), QStringLiteral("big"));
        Live().SetValue(QStringLiteral("DefaultFont"), QStringLiteral("No Such Font At All"));
        QPointer<WManageConfiguration> w = OpenWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->PMRecordSeparator->currentIndex(), c.row);
        EXPECT_EQ(w->TFCustomRecordSeparator->isEnabled(), c.fieldEnabled);
        // Opening writes the corrected ID back: "9" and "abc" both become "0" in the live
        // configuration.
        EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorID")), QString::number(c.row));
        EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorLine")), c.liveLine);
        if (c.fieldEnabled) {
            EXPECT_EQ(w->TFCustomRecordSeparator->text(), c.line);
        }
        EXPECT_EQ(w->PMDefaultFontSize->currentText(), QStringLiteral("12"));
        EXPECT_EQ(LiveText(QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
        EXPECT_EQ(LiveText(QStringLiteral("DefaultExportFontSize")), QStringLiteral("11"));
        // The replacement depends on the installed fonts, so the test asks only that the unknown
        // name is gone and that menu and live value agree.
        EXPECT_NE(LiveText(QStringLiteral("DefaultFont")), QStringLiteral("No Such Font At All"));
        EXPECT_EQ(LiveText(QStringLiteral("DefaultFont")), w->PMDefaultFont->currentText());
        // Corrections made while opening are not edits of the user, so closing asks no question.
        EXPECT_FALSE(w->BBSave->isEnabled());
        Click(w->BBClose);
        // The window has to be gone before the next round, which needs a new one that reads the
        // values set at its start.
        IB_TRY_VERIFY(!w);
    }
}

TEST_F(WManageConfigurationTest, CloseQuestionSavesOnlyOnItsFirstAnswer)
{
    // saved tells whether the chosen size must end up in the database; byCloseBox picks the route
    // by which the window is closed.
    struct Case {
        const char* what;
        PromptScript::Answer answer;
        bool saved;
        bool byCloseBox;
    };
    // The first answer is a function that checks the message of the dialog before it presses the
    // button. The last one closes the question without an answer, which counts as Ignore: the
    // window still closes and the edit is dropped.
    const QList<Case> cases = {
        {"Save settings", PromptScript::Do([](QDialog* d) {
             auto* message = d->findChild<QLabel*>(QStringLiteral("LMessage"));
             ASSERT_TRUE(message);
             EXPECT_EQ(message->text(),
                       QStringLiteral("Made changes to the configuration have not been saved yet."));
             PromptScript::PressButton(d, QStringLiteral("Save settings"));
         }),
         true, false},
        {"Ignore", PromptScript::Press(QStringLiteral("Ignore")), false, true},
        {"closed unanswered", PromptScript::Close(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round begins with the live configuration equal to the database, so nothing from the
        // round before can pass for a result.
        ASSERT_TRUE(MyIdentity::ConfigLoad());
        const QString storedSize = Stored(QStringLiteral("DefaultFontSize"));
        // The size must differ from the stored one, or ChooseRow would return false. The first
        // round goes from 12 to 30 and saves it; the other two find 30 stored and choose 31, which
        // must not be kept.
        const QString size = storedSize == QStringLiteral("30") ? QStringLiteral("31") : QStringLiteral("30");
        QPointer<WManageConfiguration> w = OpenWindow();
        ASSERT_TRUE(w);
        ASSERT_TRUE(ChooseRow(w->PMDefaultFontSize, size));
        // Announced before the window is closed, since the question appears during that call.
        prompts.ExpectDialog(kSaveQuestion, c.answer);
        if (c.byCloseBox)
            w->close();
        else
            Click(w->BBClose);
        IB_TRY_VERIFY(!w);
        EXPECT_EQ(Stored(QStringLiteral("DefaultFontSize")), c.saved ? size : storedSize);
        // Without a save the live value must return to the stored one as well. Choices take effect
        // at once, so dropping them means undoing them.
        EXPECT_EQ(LiveText(QStringLiteral("DefaultFontSize")), c.saved ? size : storedSize);
    }
}

TEST_F(WManageConfigurationTest, TheSettingsCommandAndTheStartWindowButtonShowTheOneWindow)
{
    ASSERT_TRUE(App::instance()->_MIAdminGeneralSettings_Action());
    QPointer<WManageConfiguration> w = WManageConfiguration::Existing();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    WMain* start = WMain::Instance();
    ASSERT_TRUE(start);
    Click(start->BBSettings);
    // With the window already open, the button must bring up the same object and not build a
    // second one.
    EXPECT_EQ(WManageConfiguration::Existing(), w.data());
    Click(w->BBClose);
    IB_TRY_VERIFY(!w);
    Click(start->BBSettings);
    // After the first window is gone, the same button has to create a new one.
    IB_TRY_VERIFY(WManageConfiguration::Existing());
    EXPECT_NE(WManageConfiguration::Existing(), w.data());
}

TEST_F(WManageConfigurationTest, AQuitWithUnsavedEditsAsksAndGoesOnAfterEitherAnswer)
{
    // The two sizes differ, so the stored value at the end tells which of the answers was written.
    const struct {
        const char* answer;
        const char* size;
    } cases[] = {{"Save settings", "50"}, {"Ignore", "60"}};
    for (const auto& c : cases) {
        const QString answer = QString::fromLatin1(c.answer);
        SCOPED_TRACE(c.answer);
        QPointer<WManageConfiguration> w = OpenWindow();
        ASSERT_TRUE(w);
        ASSERT_TRUE(ChooseRow(w->PMDefaultFontSize, QString::fromLatin1(c.size)));
        ASSERT_TRUE(w->BBSave->isEnabled());
        prompts.ExpectDialog(kSaveQuestion, PromptScript::Press(answer));
        // Quit returns true for both answers: the question decides about the edits, not about
        // whether the program ends.
        EXPECT_TRUE(App::instance()->Quit());
        IB_TRY_VERIFY(!w);
        EXPECT_TRUE(LogContains(QStringLiteral("Goodbye.")));
        // A fresh application object for the second answer.
        m_app.reset();
        // The old object is destroyed by the reset before this one is constructed. A plain
        // assignment would build the new App while the old one still existed.
        m_app = std::make_unique<App>();
        // The new object takes its configuration from the database, which holds 50 once the first
        // round is over.
        ASSERT_TRUE(MyIdentity::ConfigLoad());
    }
    // 60 was chosen last but answered with Ignore, so the 50 of the first round remains.
    EXPECT_EQ(Stored(QStringLiteral("DefaultFontSize")), QStringLiteral("50"));
}

TEST_F(WManageConfigurationTest, ATranslatedTwinTextChangesOnlyItsOwnLabel)
{
    // Two texts are translated: the label of the export font, whose counterpart in the other group
    // must stay English, and the Save text.
    Localized::LoadTranslations(Localized::CurrentLanguage(),
                                {{QStringLiteral("WManageConfiguration.SayLPMDefaultExportFont"), QStringLiteral("Schrift")},
                                 {QStringLiteral("SayConfiguration.SaveSettings"), QStringLiteral("Sichern")}});
    QPointer<WManageConfiguration> w = OpenWindow();
    // The window took its texts when it was built, so the translations can go now. Clearing them
    // ahead of the assertion means that a failure to open does not leave them set.
    Localized::ClearTranslations();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->LPMDefaultExportFont->text(), QStringLiteral("Schrift"));
    EXPECT_EQ(w->LPMDefaultFont->text(), QStringLiteral("Font type"));
    EXPECT_EQ(w->BBSave->text(), QStringLiteral("Sichern"));
    EXPECT_EQ(w->LExportLayoutHeadline->text(), QStringLiteral("Text styles used for \"pure text\" output (view, print)"));
    // From here on, texts that have no translation are expected in their built-in wording, first
    // on the second page and then on the first.
    ShowPage(w, 1);
    EXPECT_EQ(w->LFileAssociationsInfo->text(),
              QStringLiteral("*.qov project files are associated with PELLOR Mindloft, so you may open them by "
                             "double-clicking a project. If this is not working, please use above button to reassign "
                             "file associations (see documentation for details)."));
    EXPECT_EQ(w->LNewsletter->text(), QStringLiteral("Stay current about upcoming products and services. Subscribe to "
                                                     "our newsletter now... please visit our website for details !"));
    EXPECT_EQ(w->CBUpdateAutoSearch->text(), QStringLiteral("Searching automatically for software updates"));
    EXPECT_EQ(w->CBProjectBackup->text(), QStringLiteral("Automatically backup project files"));
    EXPECT_EQ(w->LTab0Section1->text(), QStringLiteral("Update Notifications"));
    EXPECT_EQ(w->LTab0Section2->text(), QStringLiteral("Default Home Directory"));
    EXPECT_EQ(w->LTab0Section3->text(), QStringLiteral("File Associations"));
    EXPECT_EQ(w->LTab0Section4->text(), QStringLiteral("Project Snapshots"));
    EXPECT_EQ(w->BBNewsletter->text(), QStringLiteral("Visit website..."));
    EXPECT_EQ(w->BBSelectHomeDirectory->text(), QStringLiteral("Select location..."));
    EXPECT_EQ(w->BBSetFileAssociations->text(), QStringLiteral("Set file associations"));
    EXPECT_EQ(w->BBDeleteFileAssociations->text(), QStringLiteral("Remove file associations"));
    ShowPage(w, 0);
    EXPECT_EQ(w->LTab1Section1->text(), QStringLiteral("Layout"));
    EXPECT_EQ(w->LTab1Section2->text(), QStringLiteral("Sharing Options"));
    EXPECT_EQ(w->LRecordSeparator->text(), QStringLiteral("Record separator (view, print, export)"));
    EXPECT_EQ(w->LPMDefaultFontSize->text(), QStringLiteral("Font size"));
    EXPECT_EQ(w->LPMDefaultExportFontSize->text(), QStringLiteral("Font size"));
    EXPECT_EQ(w->LPMDefaultTextColour->text(), QStringLiteral("Text colour"));
    EXPECT_EQ(w->LPMDefaultExportTextColour->text(), QStringLiteral("Text colour"));
    EXPECT_EQ(w->BBDefaultTextColour->text(), QStringLiteral("Select colour..."));
    EXPECT_EQ(w->BBDefaultExportTextColour->text(), QStringLiteral("Select colour..."));
}

TEST_F(WManageConfigurationTest, TheNextRecordWrittenUsesTheSavedDefaults)
{
    const QStringList fonts = FamilyRows();
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    // ChooseRow returns false for the row already selected, so the first family is taken when the
    // last one is current.
    const QString font = fonts.last() == w->PMDefaultFont->currentText() ? fonts.first() : fonts.last();
    ASSERT_TRUE(ChooseRow(w->PMDefaultFont, font));
    ASSERT_TRUE(ChooseRow(w->PMDefaultFontSize, QStringLiteral("24")));
    prompts.ExpectColor(QColor(255, 128, 0));
    Click(w->BBDefaultTextColour);
    Click(w->BBSave);
    // The new record is written after the window is gone, so it depends on the saved defaults and
    // not on an open settings window.
    IB_TRY_VERIFY(!w);

    const QString path = folder->File(QStringLiteral("defaults.qov"));
    QString error;
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error)) << error.toStdString();
    // The project is entered among the open files before its window is shown, so the view meets
    // the state of a project opened in the usual way.
    GeneralTasks::AddOpenProjectFile(path);
    QPointer<WProjectView> view = new WProjectView();
    ASSERT_TRUE(view->ShowMe(path));
    Click(view->BBRecordsAdd);
    // The text is read straight from the project database, so the check covers what was written
    // and not what an editor displays.
    const QStringList texts =
        DbReader::Column(path, ShippedSettings::DefaultProjectKey(), QStringLiteral("SELECT Text FROM Data"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(font)) << texts[0].toStdString();
    // RTF gives font sizes in half points, so 24 points appear as 48.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("\\fs48"))) << texts[0].toStdString();
    // The colour appears as an entry of the RTF colour table, with the three parts of the colour
    // chosen above.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("\\red255\\green128\\blue0"))) << texts[0].toStdString();
}

TEST_F(WManageConfigurationTest, EachFieldStatusSignIsABoxGreyOnItsTopAndLeftEdges)
{
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    const QColor grey(160, 160, 160);
    const QColor fill(178, 243, 226);
    // The casts give the list one element type, since the loop needs all signs as plain QWidget
    // pointers.
    for (QWidget* sign : {static_cast<QWidget*>(w->CSignDefaultLayout), static_cast<QWidget*>(w->CSignRecordSeparator),
                          static_cast<QWidget*>(w->CSignDefaultExportLayout),
                          static_cast<QWidget*>(w->CSignCBUpdateAutoSearch),
                          static_cast<QWidget*>(w->CSignCBProjectBackup)}) {
        SCOPED_TRACE(sign->objectName().toStdString());
        EXPECT_EQ(sign->size(), QSize(40, 20));
        EXPECT_EQ(sign->focusPolicy(), Qt::NoFocus);
        // grab draws the widget into a pixmap even when it is not visible, so no change of page is
        // needed for any of the signs.
        const QImage image = sign->grab().toImage();
        // The points below assume one image pixel per unit of size. On a screen scaled by two the
        // image would be 80 by 40 and they would hit other places, so the test stops here in that
        // case.
        ASSERT_EQ(image.size(), QSize(40, 20));
        // The corner, the middle of the top edge and the middle of the left edge are grey.
        EXPECT_EQ(QColor(image.pixel(0, 0)), grey);
        EXPECT_EQ(QColor(image.pixel(20, 0)), grey);
        EXPECT_EQ(QColor(image.pixel(0, 10)), grey);
        // One step inward the fill begins, so the grey edge is one pixel wide.
        EXPECT_EQ(QColor(image.pixel(1, 1)), fill);
        // The right edge, the bottom edge and the corner between them carry the fill colour, so no
        // line is drawn on those sides.
        EXPECT_EQ(QColor(image.pixel(39, 10)), fill);
        EXPECT_EQ(QColor(image.pixel(20, 19)), fill);
        EXPECT_EQ(QColor(image.pixel(39, 19)), fill);
    }
}
