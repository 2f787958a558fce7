// The record editor: style toolbar, font and size pop-ups, marking the
// record, the context menu, the status lamp, Save with its deferred timer,
// and Reload.
#include "ProjectWindowFixture.h"

#include "DoorRecorder.h"
#include "PopupMenus.h"
#include "framework/SqlDate.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QSet>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QWheelEvent>
#include <algorithm>

using namespace popupmenus;

namespace {

void Select(QTextEdit* e, int from, int to)
{
    QTextCursor c(e->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
}

// The format of the character at position p.
QTextCharFormat FormatAt(QTextEdit* e, int p)
{
    QTextCursor c(e->document());
    c.setPosition(p + 1);
    return c.charFormat();
}

QColor LampColour(WProjectView* v)
{
    return v->CStatus->grab().toImage().pixelColor(10, 10);
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

bool WaitSaved(WProjectView* v)
{
    return QTest::qWaitFor([v] { return v->BBUpdateRecord->text() == QStringLiteral("Save"); },
                           5000);
}

void StoreText(const QString& path, const QString& idTag, const QTextDocument& doc)
{
    auto db = DbReader::Open(path, ShippedSettings::DefaultProjectKey());
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE Data SET Text = ? WHERE IDTag = ?"),
                               {Rtf::Write(doc), idTag}));
    db->Commit();
}


// The first family that the font database names with its foundry
// ("Nimbus Sans [urw]"); empty when there is none.
QString FamilyNamedWithItsFoundry()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : installed) {
        if (family.endsWith(QLatin1Char(']')))
            return family;
    }
    return QString();
}

const QColor kMint(178, 243, 226);
const QColor kBlue(120, 152, 255);

}  // namespace

class EditorTest : public ProjectWindowTest {
protected:
    QList<FixtureRecord> Records(const QString& firstText, int count = 2)
    {
        QList<FixtureRecord> r;
        for (int i = 0; i < count; ++i)
            r.append({QStringLiteral("R%1").arg(i), 0, false, QStringLiteral("0|0|0"),
                      i == 0 ? firstText : QStringLiteral("other %1").arg(i)});
        return r;
    }

    // Puts the keyboard focus into the editor, as a click into the text does.
    static bool FocusTheEditor(WProjectView* v)
    {
        QTextEdit* e = v->TARecordContents;
        v->activateWindow();
        e->setFocus();
        return QTest::qWaitFor([e] { return QApplication::focusWidget() == e; }, 5000);
    }
};

TEST_F(EditorTest, StylesColourFontAndSizeActOnSelectionAndSurviveSaveAndReload)
{
    const QString path = MakeProject(Records(QStringLiteral("alpha beta gamma delta epsilon")));
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    ASSERT_TRUE(e->toPlainText().startsWith(QStringLiteral("alpha beta")));
    ASSERT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));

    Select(e, 0, 5);
    Click(v->BBToggleBold);
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
    Select(e, 6, 10);
    Click(v->BBToggleItalic);
    Select(e, 11, 16);
    Click(v->BBToggleUnderline);
    Select(e, 17, 22);
    prompts.ExpectColor(QColor(200, 0, 0));
    Click(v->BBTextColour);
    Select(e, 23, 30);
    const int serif = v->PMFont->findText(QStringLiteral("DejaVu Serif"));
    ASSERT_NE(serif, -1);
    v->PMFont->setCurrentIndex(serif);
    v->PMFontSize->setCurrentIndex(20 - 8);
    // Bold switched off again on part of its run.
    Select(e, 3, 5);
    Click(v->BBToggleBold);

    Click(v->BBUpdateRecord);
    ASSERT_TRUE(WaitSaved(v));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));

    // Load another record and this one again, from the project file.
    ClickRow(v->LBRecordIndex, 1);
    ClickRow(v->LBRecordIndex, 0);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), Tag(0));
    EXPECT_EQ(FormatAt(e, 1).fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(e, 4).fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(e, 7).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(e, 7).fontItalic());
    EXPECT_FALSE(FormatAt(e, 1).fontItalic());
    EXPECT_TRUE(FormatAt(e, 12).fontUnderline());
    EXPECT_FALSE(FormatAt(e, 7).fontUnderline());
    EXPECT_EQ(FormatAt(e, 18).foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(FormatAt(e, 25).font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(FormatAt(e, 25).font().pointSizeF(), 20.0);
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
}

TEST_F(EditorTest, PopupsFollowTheSelectionByExactNameWithoutMarking)
{
    const QString path = MakeProject(Records(QString()));
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat mono;
    mono.setFontFamilies({QStringLiteral("dejavu sans mono")});   // other letter case
    mono.setFontPointSize(12);
    c.insertText(QStringLiteral("mono text "), mono);
    QTextCharFormat sans;
    sans.setFontFamilies({QStringLiteral("DejaVu Sans")});
    sans.setFontPointSize(14);
    c.insertText(QStringLiteral("sans text"), sans);
    StoreText(path, Tag(0), doc);

    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    ASSERT_TRUE(e->toPlainText().startsWith(QStringLiteral("mono text")));

    Select(e, 2, 2);
    EXPECT_EQ(v->PMFont->currentText(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(v->PMFontSize->currentText(), QStringLiteral("12"));
    EXPECT_EQ(v->PMFontSize->currentIndex(), 4);
    Select(e, 13, 15);
    // "DejaVu Sans" is found as itself, not in "DejaVu Sans Mono".
    EXPECT_EQ(v->PMFont->currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(v->PMFontSize->currentText(), QStringLiteral("14"));
    EXPECT_FALSE(v->FontSizeAutoChangeFlag);
    // The moves the program made applied nothing.
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(FormatAt(e, 2).font().family(), QStringLiteral("dejavu sans mono"));

    // A size the selection already has changes nothing...
    v->PMFontSize->setCurrentIndex(v->PMFontSize->findText(QStringLiteral("14")));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    // ...another one is applied at once, to the selection only.
    v->PMFontSize->setCurrentIndex(v->PMFontSize->findText(QStringLiteral("30")));
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_DOUBLE_EQ(FormatAt(e, 13).font().pointSizeF(), 30.0);
    EXPECT_DOUBLE_EQ(FormatAt(e, 16).font().pointSizeF(), 14.0);
}

// The font pop-up names each family once, without the foundry that the font
// database adds where several foundries supply one ("Nimbus Sans [urw]",
// "Nimbus Sans [UKWN]"); a family offered by its plain name still gives
// the text that font.
TEST_F(EditorTest, TheFontPopupListsEachFamilyOnceByItsPlainName)
{
    WProjectView* v = Open(MakeProject(Records(QStringLiteral("alpha beta"))));
    QStringList rows;
    for (int i = 0; i < v->PMFont->count(); ++i)
        rows << v->PMFont->itemText(i);
    ASSERT_FALSE(rows.isEmpty());
    const QStringList installed = QFontDatabase::families();
    // Each row is a family of the database, itself or without its foundry.
    const auto isInstalled = [&installed](const QString& family) {
        return std::any_of(installed.begin(), installed.end(), [&family](const QString& f) {
            return f == family || f.startsWith(family + QStringLiteral(" ["));
        });
    };
    for (const QString& row : rows) {
        EXPECT_FALSE(row.endsWith(QLatin1Char(']'))) << row.toStdString();
        EXPECT_TRUE(isInstalled(row)) << row.toStdString();
    }
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), rows.size());
    if (installed.contains(QStringLiteral("Nimbus Sans [urw]"))) {
        EXPECT_EQ(rows.count(QStringLiteral("Nimbus Sans")), 1);
    }

    // A family the database names only with a foundry, chosen by its plain name.
    const QString withFoundry = FamilyNamedWithItsFoundry();
    const QString plain =
        withFoundry.isEmpty() ? rows.first() : withFoundry.left(withFoundry.lastIndexOf(QStringLiteral(" [")));
    const int row = v->PMFont->findText(plain, Qt::MatchExactly);
    ASSERT_NE(row, -1) << plain.toStdString();
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    Select(e, 0, 5);
    v->PMFont->setCurrentIndex(row);
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(FormatAt(e, 1).font().family(), plain);
    // The font the text is drawn in is that family, from one of its foundries.
    const QString drawn = QFontInfo(FormatAt(e, 1).font()).family();
    EXPECT_TRUE(drawn == plain || drawn.startsWith(plain + QStringLiteral(" ["))) << drawn.toStdString();
    EXPECT_TRUE(installed.contains(drawn)) << drawn.toStdString();
}

// A text whose font is named with its foundry, as an older font list wrote
// it, brings the pop-up to the row of its family.
TEST_F(EditorTest, AFontNamedWithItsFoundryFindsTheRowOfItsFamily)
{
    const QString withFoundry = FamilyNamedWithItsFoundry();
    if (withFoundry.isEmpty())
        GTEST_SKIP() << "no font family here is named with its foundry";
    const QString plain = withFoundry.left(withFoundry.lastIndexOf(QStringLiteral(" [")));

    const QString path = MakeProject(Records(QString()));
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat named;
    named.setFontFamilies({withFoundry});
    c.insertText(QStringLiteral("named text"), named);
    StoreText(path, Tag(0), doc);
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    ASSERT_EQ(FormatAt(v->TARecordContents, 2).font().family(), withFoundry);
    Select(v->TARecordContents, 2, 4);
    EXPECT_EQ(v->PMFont->currentText(), plain);
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
}

TEST_F(EditorTest, EditMenuPasteAndCutMarkTheRecordAndSwitchingSavesIt)
{
    const struct {
        const char* item;
        const char* expectedStart;
    } cases[] = {{"EditPaste", "PASTEDone"}, {"EditCut", "ne"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QString path = MakeProject(Records(QStringLiteral("one")), QStringLiteral("d"),
                                         QString::fromLatin1(c.item) + QStringLiteral(".qov"));
        WProjectView* v = Open(path);
        ClickRow(v->LBRecordIndex, 0);
        QTextEdit* e = v->TARecordContents;
        QApplication::clipboard()->setText(QStringLiteral("PASTED"));
        Select(e, 0, QString::fromLatin1(c.item) == QLatin1String("EditCut") ? 1 : 0);
        v->activateWindow();
        e->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([e] { return QApplication::focusWidget() == e; }, 2000));
        ASSERT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
        QAction* item = v->MenuItem(QString::fromLatin1(c.item));
        ASSERT_TRUE(item);
        item->trigger();
        EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
        EXPECT_EQ(Text(v, "SaveRecordIDTag"), Tag(0));
        ClickRow(v->LBRecordIndex, 1);
        EXPECT_EQ(StoredPlainText(path, Tag(0)), QString::fromLatin1(c.expectedStart));
        v->close();
    }
}

// Closed while a pressed Save still waits: the save is done first, so no
// question comes about edits that are being saved (a Discard answered to
// it would have been overtaken by the save behind it).
TEST_F(EditorTest, ClosingWhileASaveWaitsSavesFirstAndAsksNothing)
{
    const QString path = MakeProject(Records(QStringLiteral("one")));
    QPointer<WProjectView> v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    Select(v->TARecordContents, 0, 0);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("x"));
    Click(v->BBUpdateRecord);
    ASSERT_TRUE(v->TimerSaveRecord->isActive());
    EXPECT_TRUE(v->close());   // no prompt is expected
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("xone"));
}

TEST_F(EditorTest, SaveWaitsOneHundredMillisecondsAndAFailedSaveLeavesItUsable)
{
    const QString path = MakeProject(Records(QStringLiteral("one")));
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    EXPECT_EQ(LampColour(v), kBlue);
    Select(v->TARecordContents, 0, 0);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("x"));
    ASSERT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(LampColour(v), kMint);

    Click(v->BBUpdateRecord);
    EXPECT_EQ(v->BBUpdateRecord->text(), QStringLiteral("Please wait..."));
    EXPECT_FALSE(v->BBUpdateRecord->isEnabled());
    EXPECT_FALSE(v->BBResetRecord->isEnabled());
    EXPECT_TRUE(v->TimerSaveRecord->isActive());
    EXPECT_TRUE(v->TimerSaveRecord->isSingleShot());
    EXPECT_EQ(v->TimerSaveRecord->interval(), 100);
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("one"));   // not yet
    ASSERT_TRUE(WaitSaved(v));
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("xone"));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_FALSE(v->BBUpdateRecord->isEnabled());
    EXPECT_FALSE(v->BBResetRecord->isEnabled());
    EXPECT_FALSE(v->TimerSaveRecord->isActive());
    EXPECT_EQ(LampColour(v), kBlue);

    Select(v->TARecordContents, 1, 1);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("y"));
    HideDataTable(path, true);
    Click(v->BBUpdateRecord);
    ASSERT_TRUE(WaitSaved(v));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
    EXPECT_TRUE(v->BBResetRecord->isEnabled());
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(LampColour(v), kMint);
    EXPECT_TRUE(v->TARecordContents->toPlainText().startsWith(QStringLiteral("xy")));
    HideDataTable(path, false);
    Click(v->BBUpdateRecord);
    ASSERT_TRUE(WaitSaved(v));
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("xyone"));
}

// Undo reaches back past a save: the text differs from the stored one
// again, so the record must be marked again. The press alone must do it
// (the text changes then; the release is the key rule's, not this one's).
TEST_F(EditorTest, UndoAfterASaveMarksTheRecordAgain)
{
    const QString path = MakeProject(Records(QStringLiteral("one")));
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    Select(e, 0, 0);
    QTest::keyClicks(e, QStringLiteral("x"));
    Click(v->BBUpdateRecord);
    ASSERT_TRUE(WaitSaved(v));
    ASSERT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("xone"));
    ASSERT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));

    ASSERT_TRUE(FocusTheEditor(v));
    QTest::keyPress(e, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e->toPlainText(), QStringLiteral("one"));
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(Text(v, "SaveRecordIDTag"), Tag(0));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
    EXPECT_TRUE(v->BBResetRecord->isEnabled());
    EXPECT_EQ(LampColour(v), kMint);
    QTest::keyRelease(e, Qt::Key_Z, Qt::ControlModifier);

    // Saved, the undone text is what the project holds.
    Click(v->BBUpdateRecord);
    ASSERT_TRUE(WaitSaved(v));
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("one"));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
}

TEST_F(EditorTest, ArrowKeysNeverMarkOtherKeysDo)
{
    WProjectView* v = Open(MakeProject(Records(QStringLiteral("one two"))));
    ClickRow(v->LBRecordIndex, 0);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Shift})
        QTest::keyClick(v->TARecordContents, key);
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    // A key that changes nothing still marks the record.
    QTest::keyClick(v->TARecordContents, Qt::Key_End);
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
}

TEST_F(EditorTest, EveryToolbarButtonMarksAlsoWithoutSelectionColourPickerOnlyWhenConfirmed)
{
    const QString path = MakeProject(Records(QStringLiteral("one"), 7));
    WProjectView* v = Open(path);
    const struct {
        QPushButton* button;
        const char* name;
    } buttons[] = {{v->BBToggleBold, "bold"},      {v->BBToggleItalic, "italic"},
                   {v->BBToggleUnderline, "underline"}, {v->BBToggleNormal, "plain"},
                   {v->BBInsertTextTab, "tab"},    {v->BBTextColourReset, "reset"}};
    int row = 0;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        ClickRow(v->LBRecordIndex, row++);   // saves the one before without asking
        ASSERT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
        Click(b.button);
        EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    }
    ClickRow(v->LBRecordIndex, row);
    prompts.ExpectColor(std::nullopt);
    Click(v->BBTextColour);
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
}

TEST_F(EditorTest, InsertTabKeepsTheSelectionAndColourResetReadsTheSettingAtTheClick)
{
    WProjectView* v = Open(MakeProject(Records(QStringLiteral("onetwo"))));
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    Select(e, 0, 3);
    Click(v->BBInsertTextTab);
    EXPECT_EQ(e->toPlainText(), QStringLiteral("one\ttwo"));

    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultTextColour"),
                                            QStringLiteral("0|128|0"));
    Select(e, 4, 7);
    Click(v->BBTextColourReset);
    EXPECT_EQ(FormatAt(e, 5).foreground().color(), QColor(0, 128, 0));
    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultTextColour"),
                                            QStringLiteral("10|20|30"));
    Click(v->BBTextColourReset);
    EXPECT_EQ(FormatAt(e, 5).foreground().color(), QColor(10, 20, 30));
}

TEST_F(EditorTest, ContextMenuRowsAndTheirActions)
{
    DoorRecorder doors;
    WProjectView* v = Open(MakeProject(Records(QStringLiteral("see https://example.org/x"))));
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    QWidget* area = e->viewport();
    const QPoint at(20, 10);
    auto open = [&] { ContextMenuOn(area, at); };

    Select(e, 0, 0);
    EXPECT_EQ(MenuRows(open), (QStringList{QStringLiteral("Insert today's date"),
                                            QStringLiteral("Insert current time"),
                                            QStringLiteral("Insert current date/time"),
                                            QStringLiteral(" "),
                                            QStringLiteral("Show password generator")}));
    Select(e, 4, 25);
    EXPECT_EQ(MenuRows(open).size(), 7);
    EXPECT_EQ(MenuRows(open).at(4), QStringLiteral("Add as new hyperlink"));

    // A blank row and the password generator mark nothing.
    EXPECT_TRUE(Choose(open, QStringLiteral(" ")));
    EXPECT_TRUE(Choose(open, QStringLiteral("Show password generator")));
    EXPECT_EQ(doors.doors, QStringList{QStringLiteral("ShowPasswordTool")});
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));

    // The selected text itself is the preset of the add-hyperlink dialogue.
    prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), ibtest::PromptScript::Do([](QDialog* d) {
                             auto* link = d->findChild<QLineEdit*>(QStringLiteral("TFLink"));
                             EXPECT_TRUE(link);
                             if (link) {
                                 EXPECT_EQ(link->text(), QStringLiteral("https://example.org/x"));
                             }
                             d->reject();
                         }));
    EXPECT_TRUE(Choose(open, QStringLiteral("Add as new hyperlink")));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(v->LBHyperlinks->ListCount(), 0);

    Select(e, 0, 3);
    const QString today = SqlDate::LongDate(QDateTime::currentDateTime());
    EXPECT_TRUE(Choose(open, QStringLiteral("Insert today's date")));
    EXPECT_TRUE(e->toPlainText().startsWith(today)) << e->toPlainText().toStdString();
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
}

TEST_F(EditorTest, ReloadAsksAndDropsTheEditsOnlyWhenTheUserProceeds)
{
    WProjectView* v = Open(MakeProject(Records(QStringLiteral("one"))));
    ClickRow(v->LBRecordIndex, 0);
    Select(v->TARecordContents, 0, 0);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("zz"));
    prompts.ExpectDialog(QStringLiteral("Do you want to reload the record ?"),
                         ibtest::PromptScript::Press(QStringLiteral("BBAction2")));
    Click(v->BBResetRecord);
    EXPECT_EQ(v->TARecordContents->toPlainText(), QStringLiteral("zzone"));
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));

    prompts.ExpectDialog(QStringLiteral("Do you want to reload the record ?"),
                         ibtest::PromptScript::Press(QStringLiteral("BBAction1")));
    Click(v->BBResetRecord);
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("one"));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_FALSE(v->BBUpdateRecord->isEnabled());
    EXPECT_FALSE(v->BBResetRecord->isEnabled());
}

TEST_F(EditorTest, ASaveStillPendingWhenTheRecordIsUnloadedEndsQuietly)
{
    const QString path = MakeProject(Records(QStringLiteral("one")));
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    Select(v->TARecordContents, 0, 0);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("x"));
    Click(v->BBUpdateRecord);
    // Deselected before the deferred save runs: the switch saves and unloads.
    ClickRow(v->LBRecordIndex, 0, Qt::ControlModifier);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), QString());
    ASSERT_TRUE(WaitSaved(v));
    // The deferred save has had its turn.
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->TimerSaveRecord->isActive(); }, 5000));
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("xone"));
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT count(*) FROM Data")).toInt(), 2);
    EXPECT_FALSE(v->BBUpdateRecord->isEnabled());
    EXPECT_EQ(v->BBUpdateRecord->text(), QStringLiteral("Save"));
    // The record was saved by the switch; nothing is left to report.
    EXPECT_FALSE(LogContains(QStringLiteral("ProjectTasks.SaveCurrentRecord"), QStringLiteral("Error")));
}

TEST_F(EditorTest, StyleButtonsReadTheStateOfTheSelectedTextWhateverWayItWasSelected)
{
    const QString path = MakeProject(Records(QString()));
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontItalic(true);
    bold.setFontFamilies({QStringLiteral("DejaVu Serif")});
    bold.setFontPointSize(20);
    c.insertText(QStringLiteral("plain "), plain);
    c.insertText(QStringLiteral("BOLD"), bold);
    c.insertBlock();
    c.insertText(QStringLiteral("next"), bold);
    c.insertBlock();
    c.insertText(QStringLiteral("last"), plain);
    StoreText(path, Tag(0), doc);

    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    ASSERT_TRUE(e->toPlainText().startsWith(QStringLiteral("plain BOLD")));

    // "BOLD" selected from its end back to its start: the pop-ups show its
    // own font and size, and B and I switch its styles off.
    Select(e, 10, 6);
    EXPECT_EQ(v->PMFont->currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(v->PMFontSize->currentText(), QStringLiteral("20"));
    Click(v->BBToggleBold);
    Click(v->BBToggleItalic);
    EXPECT_NE(FormatAt(e, 6).fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(e, 9).fontWeight(), QFont::Bold);
    EXPECT_FALSE(FormatAt(e, 7).fontItalic());
    EXPECT_FALSE(FormatAt(e, 5).fontItalic());

    // The bold line selected up to the start of the plain line below it, as
    // Shift+Down selects a line: B makes that line plain.
    const int next = 11;
    Select(e, next, next + 5);
    ASSERT_EQ(e->textCursor().selectedText(), QStringLiteral("next") + QChar(QChar::ParagraphSeparator));
    Click(v->BBToggleBold);
    EXPECT_NE(FormatAt(e, next).fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(e, next + 3).fontWeight(), QFont::Bold);
}

TEST_F(EditorTest, ASaveStillPendingWhenAnotherRecordIsLoadedLeavesThatRecordAlone)
{
    const QString path = MakeProject(Records(QStringLiteral("one")));
    WProjectView* v = Open(path);
    const QString updateOfSecond = QStringLiteral("SELECT UpdateDate FROM Data WHERE IDTag = ?");
    const std::string before = DbReader::Value(path, Key(), updateOfSecond, {Tag(1)}).toString().toStdString();
    ClickRow(v->LBRecordIndex, 0);
    Select(v->TARecordContents, 0, 0);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("x"));
    Click(v->BBUpdateRecord);
    // The switch saves the first record and loads the second before the
    // deferred save runs.
    ClickRow(v->LBRecordIndex, 1);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("xone"));
    ASSERT_TRUE(WaitSaved(v));
    // The deferred save has had its turn.
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->TimerSaveRecord->isActive(); }, 5000));
    EXPECT_FALSE(v->TimerSaveRecord->isActive());
    EXPECT_EQ(DbReader::Value(path, Key(), updateOfSecond, {Tag(1)}).toString().toStdString(), before);
    EXPECT_FALSE(v->BBUpdateRecord->isEnabled());
    EXPECT_EQ(v->BBUpdateRecord->text(), QStringLiteral("Save"));
}

TEST_F(EditorTest, AKeyPressedOutsideTheEditorAndReleasedInItMarksNothing)
{
    // Escape closing the context menu, Return choosing a row of it: the menu
    // takes the press, the editor has the focus again at the release.
    const struct {
        Qt::Key key;
        const char* row;   // the row made active before the key, or none
    } cases[] = {{Qt::Key_Escape, nullptr}, {Qt::Key_Return, "Show password generator"}};
    DoorRecorder doors;
    WProjectView* v = Open(MakeProject(Records(QStringLiteral("one two"))));
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(FocusTheEditor(v));
        OnPopup([&] { ContextMenuOn(e->viewport(), QPoint(20, 10)); },
                [&](QMenu* menu) {
                    for (QAction* a : menu->actions())
                        if (c.row && a->text() == QString::fromLatin1(c.row))
                            menu->setActiveAction(a);
                    QTest::keyPress(menu, c.key);
                });
        // The focus back in the editor (as closing the menu gives it back)
        // before the key comes up.
        ASSERT_TRUE(FocusTheEditor(v));
        QTest::keyRelease(e, c.key);
        EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
        EXPECT_FALSE(v->BBUpdateRecord->isEnabled());
    }
    EXPECT_EQ(doors.doors, QStringList{QStringLiteral("ShowPasswordTool")});
    // A key pressed and released in the editor still marks it.
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
}

namespace {
// Opens the pop-up with the mouse and chooses a row in its list, as a user does.
void ChooseWithTheMouse(QComboBox* box, int row)
{
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->view()->isVisible(); }, 2000));
    box->view()->setCurrentIndex(box->model()->index(row, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([box] { return !box->view()->isVisible(); }, 2000));
}
}  // namespace

// After a click on a toolbar button the user goes on typing: the keys go
// into the text, and a blank does not press the button once more.
TEST_F(EditorTest, TypingAfterAToolbarClickGoesIntoTheText)
{
    WProjectView* v = Open(MakeProject(Records(QStringLiteral("alpha beta"))));
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    const struct {
        QPushButton* button;
        const char* expected;
    } cases[] = {{v->BBToggleBold, "alpha x beta"},     {v->BBToggleItalic, "alpha x beta"},
                 {v->BBToggleUnderline, "alpha x beta"}, {v->BBToggleNormal, "alpha x beta"},
                 {v->BBInsertTextTab, "alpha\t x beta"}, {v->BBTextColourReset, "alpha x beta"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        e->setPlainText(QStringLiteral("alpha beta"));
        ASSERT_TRUE(FocusTheEditor(v));
        Select(e, 5, 5);
        Click(c.button);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" x"));
        EXPECT_EQ(e->toPlainText(), QString::fromLatin1(c.expected));
        if (c.button == v->BBToggleBold) {
            EXPECT_EQ(FormatAt(e, 6).fontWeight(), QFont::Bold);   // not switched back by the blank
        }
    }
}

// After a choice in the font or size pop-up the user moves on in the text
// and types: the chosen font and size stay, and the keys reach the text.
TEST_F(EditorTest, KeysAfterAPopupChoiceReachTheTextAndLeaveTheChoice)
{
    WProjectView* v = Open(MakeProject(Records(QStringLiteral("alpha beta"))));
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    ASSERT_TRUE(FocusTheEditor(v));
    Select(e, 0, 5);
    const int serif = v->PMFont->findText(QStringLiteral("DejaVu Serif"));
    ASSERT_NE(serif, -1);
    ChooseWithTheMouse(v->PMFont, serif);
    ChooseWithTheMouse(v->PMFontSize, 20 - 8);
    ASSERT_EQ(FormatAt(e, 1).font().family(), QStringLiteral("DejaVu Serif"));
    ASSERT_DOUBLE_EQ(FormatAt(e, 1).font().pointSizeF(), 20.0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);   // to the end of the selection
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(e->toPlainText(), QStringLiteral("alphax beta"));
    EXPECT_EQ(FormatAt(e, 1).font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(FormatAt(e, 1).font().pointSizeF(), 20.0);
}

// The pointer passes over the pop-ups while the user scrolls with the wheel
// and the focus is in the editor: no font or size is applied.
TEST_F(EditorTest, AWheelTurnedOverAPopupAppliesNothing)
{
    WProjectView* v = Open(MakeProject(Records(QStringLiteral("alpha beta"))));
    ClickRow(v->LBRecordIndex, 0);
    QTextEdit* e = v->TARecordContents;
    ASSERT_TRUE(FocusTheEditor(v));
    Select(e, 0, 5);
    const QString family = FormatAt(e, 1).font().family();
    const double size = FormatAt(e, 1).font().pointSizeF();
    for (QComboBox* box : {v->PMFont, v->PMFontSize}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const int row = box->currentIndex();
        for (int delta : {-120, 120, -120}) {
            const QPoint at = box->rect().center();
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        }
        EXPECT_EQ(box->currentIndex(), row);
    }
    EXPECT_EQ(FormatAt(e, 1).font().family(), family);
    EXPECT_DOUBLE_EQ(FormatAt(e, 1).font().pointSizeF(), size);
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
}
