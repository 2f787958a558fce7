// The More tasks menu of the settings window: its rows, the confirmation
// before the tasks that replace the live configuration, the completion note
// only after a task that succeeded, and the new window after it.
#include "support/WaitFor.h"
#include "SettingsFixture.h"

#include "projectwindow/PopupMenus.h"
#include "support/DbReader.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>

using ibtest::PromptScript;

namespace {
// Drives the tasks menu with real clicks and compares three places afterwards: the live
// configuration, the settings file and the window on screen. An edit in the window reaches the
// live configuration at once but the file only on saving, and the tests use that gap, 33 live
// against 12 stored, to tell which side a task read or changed. Dialogue answers are queued before
// the click that raises them. A task that replaces the configuration also replaces the window, so
// tests wait for the old one to go before they look up the new one.
const QString kConfirm = QStringLiteral("Are you sure ?");
const QString kDone = QStringLiteral("Task completed...");
const QString kRefused = QStringLiteral("Authenticity check failed !");

// The position in this list is the row number the tests pass on: 0 restore, 1 reset, 3 print, 4
// save as text, 6 export, 7 import. Rows 2 and 5 are the blank ones, holding a single space.
const QStringList kRows = {QStringLiteral("Restore the current settings from the database..."),
                           QStringLiteral("Reset to factory default settings..."),
                           QStringLiteral(" "),
                           QStringLiteral("Print configuration sheet..."),
                           QStringLiteral("Save configuration sheet as text file..."),
                           QStringLiteral(" "),
                           QStringLiteral("Export configuration (save AppSettings.db)..."),
                           QStringLiteral("Import configuration (load AppSettings.db)...")};

// A missing label yields an empty string, so the text comparison fails instead of a null pointer
// being followed.
QString Label(QDialog* d, const char* name)
{
    auto* l = d->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}

// The confirmation, its texts checked, answered with the button caption.
PromptScript::Answer Confirmation(const QString& caption)
{
    // The caption is captured by value because the answer runs when the dialogue appears, after
    // this function has returned.
    return PromptScript::Do([caption](QDialog* d) {
        EXPECT_EQ(Label(d, "LMessage"), QStringLiteral("The current software configuration will become "
                                                       "overwritten. Please note that this action cannot be undone."));
        PromptScript::PressButton(d, caption);
    });
}

PromptScript::Answer CompletionNote()
{
    // The button must be pressed here as well as the text checked, so that the note is closed and
    // the task can go on.
    return PromptScript::Do([](QDialog* d) {
        EXPECT_EQ(Label(d, "LMessage"), QStringLiteral("The settings have been successfully loaded into memory and "
                                                       "are now active. Please ensure that anything is correct."));
        PromptScript::PressButton(d, QStringLiteral("Okay"));
    });
}
}  // namespace

// Adds the steps that the tests share: picking a task, confirming one that replaces the window,
// and making an edit that is not yet saved.
class MoreTasksTest : public SettingsTest {
protected:
    // The click that opens the menu is handed over as a callable, so the helper decides when the
    // menu opens and can then pick the row in it.
    static bool ChooseTask(WManageConfiguration* w, int row)
    {
        return popupmenus::ChooseFromMenu([w] { QTest::mouseClick(w->BBTasks, Qt::LeftButton); }, row);
    }
    // Row of the menu, confirmed, its completion note answered: the window
    // that takes the place of w, which is gone.
    WManageConfiguration* ConfirmedTaskReopens(QPointer<WManageConfiguration>& w, int row)
    {
        // Both answers are queued first, in the order the dialogues appear, because they come up
        // while the task chosen below is running.
        prompts.ExpectDialog(kConfirm, Confirmation(QStringLiteral("Proceed")));
        prompts.ExpectDialog(kDone, CompletionNote());
        EXPECT_TRUE(ChooseTask(w, row));
        // w is a reference to the caller's QPointer, which turns null once the window is
        // destroyed. The wait keeps events running for up to 5 seconds; looking up the existing
        // window before that could still find the old one.
        EXPECT_TRUE(QTest::qWaitFor([&w] { return w.isNull(); }, 5000));
        return WManageConfiguration::Existing();
    }
    // An unsaved edit: font size 33.
    static void Edit(WManageConfiguration* w) { ASSERT_TRUE(ChooseRow(w->PMDefaultFontSize, QStringLiteral("33"))); }
};

TEST_F(MoreTasksTest, RowsAndTheBlankRowsThatDoNothing)
{
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(popupmenus::MenuRows([&] { QTest::mouseClick(w->BBTasks, Qt::LeftButton); }), kRows);
    // With an edit pending, a blank row that reloaded or saved anything would show: the Save
    // button would go grey or the live size would leave 33.
    Edit(w);
    for (int row : {2, 5}) {
        ASSERT_TRUE(ChooseTask(w, row));
        EXPECT_EQ(WManageConfiguration::Existing(), w.data());
        EXPECT_TRUE(w->BBSave->isEnabled());
        EXPECT_EQ(LiveText(QStringLiteral("DefaultFontSize")), QStringLiteral("33"));
    }
}

TEST_F(MoreTasksTest, CancelledConfirmationChangesNothing)
{
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    Edit(w);
    // Taken after the edit, so the comparisons below show that a cancelled task does not write the
    // file.
    const QByteArray stored = Bytes(SettingsFile());
    // These are the three rows that ask first. For import no file choice is queued, since
    // cancelling must end the task before a file is asked for.
    for (int row : {0, 1, 7}) {
        SCOPED_TRACE(row);
        prompts.ExpectDialog(kConfirm, Confirmation(QStringLiteral("Cancel")));
        ASSERT_TRUE(ChooseTask(w, row));
        prompts.Verify();
        EXPECT_EQ(WManageConfiguration::Existing(), w.data());
        EXPECT_TRUE(w->BBSave->isEnabled());
        EXPECT_EQ(LiveText(QStringLiteral("DefaultFontSize")), QStringLiteral("33"));
        EXPECT_EQ(Bytes(SettingsFile()), stored);
    }
    // Closing the question without an answer is no confirmation either.
    prompts.ExpectDialog(kConfirm, PromptScript::Close());
    ASSERT_TRUE(ChooseTask(w, 1));
    EXPECT_EQ(WManageConfiguration::Existing(), w.data());
    EXPECT_EQ(LiveText(QStringLiteral("DefaultFontSize")), QStringLiteral("33"));
}

// Only the confirmation and the completion note are scripted, so no further question about the
// unsaved size is expected when the old window goes. The size returns from 33 to the stored 12
// both in the new window and in the live configuration.
TEST_F(MoreTasksTest, RestoreDropsUnsavedEditsAndShowsANewWindowWithoutAQuestion)
{
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    Edit(w);
    QPointer<WManageConfiguration> reopened = ConfirmedTaskReopens(w, 0);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(reopened->PMDefaultFontSize->currentText(), QStringLiteral("12"));
    EXPECT_EQ(LiveText(QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
    EXPECT_FALSE(reopened->BBSave->isEnabled());
    EXPECT_EQ(reopened->pos(), WindowPlacement::Standard(700, 600));

    // The new window's own menu works: a second restore.
    Edit(reopened);
    // The reopened window is now the one to be replaced, so its own pointer is passed and becomes
    // null in turn.
    ASSERT_TRUE(ConfirmedTaskReopens(reopened, 0));
    EXPECT_EQ(LiveText(QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
}

TEST_F(MoreTasksTest, FactoryResetShowsTheFactoryValuesAndKeepsTheIdRow)
{
    // Three values that differ from the factory ones are saved before the window opens, so the
    // checks below cannot pass merely because nothing was changed.
    Live().SetValue(QStringLiteral("DefaultFontSize"), QStringLiteral("40"));
    Live().SetValue(QStringLiteral("DefaultRecordSeparatorID"), QStringLiteral("3"));
    Live().SetValue(QStringLiteral("AutoProjectBackup"), QStringLiteral("True"));
    ASSERT_TRUE(MyIdentity::ConfigSave(true));
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    QPointer<WManageConfiguration> reopened = ConfirmedTaskReopens(w, 1);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->PMDefaultFontSize->currentText(), QStringLiteral("12"));
    EXPECT_EQ(reopened->PMRecordSeparator->currentIndex(), 0);
    EXPECT_FALSE(reopened->CBProjectBackup->isChecked());
    EXPECT_FALSE(reopened->BBSave->isEnabled());
    // The live line follows the separator row; the stored one is factory.
    EXPECT_EQ(LiveText(QStringLiteral("DefaultRecordSeparatorLine")), QString(60, QLatin1Char('-')));
    const QMap<QString, QString> stored = StoredRows();
    EXPECT_EQ(stored.size(), 14);
    EXPECT_EQ(stored.value(QStringLiteral("ID")), QStringLiteral("PELLOR Mindloft"));
    EXPECT_EQ(stored.value(QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
    EXPECT_EQ(stored.value(QStringLiteral("DefaultRecordSeparatorLine")), QString(70, QLatin1Char('-')));
    EXPECT_TRUE(LogContains(QStringLiteral("Software configuration saved successfully (14 records).")));
    EXPECT_TRUE(LogContains(QStringLiteral("Software configuration has been set back to factory defaults.")));
}

// Neither failure may lose what is live: the old window is still replaced, but the new one shows
// the edited size. No completion note is queued, and one error message is expected instead.
TEST_F(MoreTasksTest, AFailedRestoreOrResetShowsItsErrorAndNoCompletionNote)
{
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        // 33 in the first round and 34 in the second. The edit of the first round stays live, so
        // the same size again would not be a change.
        const QString size = QString::number(33 + row);
        QPointer<WManageConfiguration> w = OpenWindow();
        ASSERT_TRUE(w);
        ASSERT_TRUE(ChooseRow(w->PMDefaultFontSize, size));
        // A settings file that no longer opens with the settings key.
        ASSERT_TRUE(QFile::remove(SettingsFile()));
        ASSERT_TRUE(DbReader::MakeFile(SettingsFile(), QStringLiteral("Xy7Zq2Lm9Pw4Rt6Vb1"),
                                       QStringLiteral("CREATE TABLE Configuration (Label VARCHAR, Value VARCHAR)")));
        // The first round leaves its error in this list, and the size check below counts only this
        // round's.
        shown.clear();
        prompts.ExpectDialog(kConfirm, Confirmation(QStringLiteral("Proceed")));
        ASSERT_TRUE(ChooseTask(w, row));
        IB_TRY_VERIFY(!w);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("DB engine error"))) << shown[0].toStdString();
        // The new window shows what is live: the edit stays.
        QPointer<WManageConfiguration> reopened = WManageConfiguration::Existing();
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->PMDefaultFontSize->currentText(), size);
        Click(reopened->BBClose);
        // The window must be gone before the next round opens its own, and the unreadable file is
        // then replaced by a new one that the next round can start from.
        IB_TRY_VERIFY(!reopened);
        ASSERT_TRUE(QFile::remove(SettingsFile()));
        ASSERT_TRUE(MyIdentity::DatabaseCreate());
    }
}

// Follows one size through both directions: 12 is exported while 33 is only live, 33 is then
// saved, and the import brings 12 back.
TEST_F(MoreTasksTest, ExportAndImportThroughTheMenu)
{
    const QString exported = folder->File(QStringLiteral("QOV.AppSettings.db"));
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    Edit(w);
    // Export: the stored file, not the unsaved edit; the window stays as it is.
    prompts.ExpectSaveFile(exported, QStringLiteral("Export configuration (save AppSettings.db)..."));
    ASSERT_TRUE(ChooseTask(w, 6));
    ASSERT_EQ(prompts.FileRequests().size(), 1);
    EXPECT_EQ(prompts.FileRequests()[0].suggestedName, QStringLiteral("QOV.AppSettings.db"));
    EXPECT_TRUE(QFileInfo(prompts.FileRequests()[0].startFolder).isDir());
    EXPECT_TRUE(prompts.FileRequests()[0].filter.isEmpty());
    // Byte equality shows that the export is a copy of the stored file, which still holds 12 at
    // this point.
    EXPECT_EQ(Bytes(exported), Bytes(SettingsFile()));
    EXPECT_EQ(WManageConfiguration::Existing(), w.data());
    EXPECT_TRUE(w->BBSave->isEnabled());

    // Save another size, then import the export: its values come back.
    Click(w->BBSave);
    // Saving closes the window, so a new one has to be opened for the import.
    IB_TRY_VERIFY(!w);
    EXPECT_EQ(Stored(QStringLiteral("DefaultFontSize")), QStringLiteral("33"));
    w = OpenWindow();
    ASSERT_TRUE(w);
    prompts.ExpectDialog(kConfirm, Confirmation(QStringLiteral("Proceed")));
    // The file choice comes between the confirmation and the note, and the answers are queued in
    // that order.
    prompts.ExpectOpenFile(exported, QStringLiteral("Import configuration (load AppSettings.db)..."));
    prompts.ExpectDialog(kDone, CompletionNote());
    ASSERT_TRUE(ChooseTask(w, 7));
    IB_TRY_VERIFY(!w);
    QPointer<WManageConfiguration> reopened = WManageConfiguration::Existing();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->PMDefaultFontSize->currentText(), QStringLiteral("12"));
    // Import replaces the stored value too, not just the live one, which is why the new window has
    // nothing to save.
    EXPECT_EQ(Stored(QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
    EXPECT_FALSE(reopened->BBSave->isEnabled());
}

TEST_F(MoreTasksTest, ARefusedOrCancelledImportLeavesTheWindowAsItWas)
{
    const QString text = folder->File(QStringLiteral("notes.txt"));
    {
        // The inner block closes the file at its end, so the text is on disk before the import
        // reads it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a settings file\n");
    }
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    Edit(w);
    const QByteArray stored = Bytes(SettingsFile());
    prompts.ExpectDialog(kConfirm, Confirmation(QStringLiteral("Proceed")));
    prompts.ExpectOpenFile(text);
    // The refusal takes the place of the completion note, after the confirmation and the file
    // choice.
    prompts.ExpectDialog(kRefused, PromptScript::Do([](QDialog* d) {
        EXPECT_EQ(Label(d, "LMessage"),
                  QStringLiteral("The \"app settings\" database file may be broken or invalid. Import has been cancelled."));
        PromptScript::PressButton(d, QStringLiteral("Okay"));
    }));
    ASSERT_TRUE(ChooseTask(w, 7));
    prompts.Verify();
    EXPECT_EQ(WManageConfiguration::Existing(), w.data());
    EXPECT_TRUE(w->BBSave->isEnabled());
    EXPECT_EQ(LiveText(QStringLiteral("DefaultFontSize")), QStringLiteral("33"));
    EXPECT_EQ(Bytes(SettingsFile()), stored);

    // A cancelled file choice: no note at all.
    prompts.ExpectDialog(kConfirm, Confirmation(QStringLiteral("Proceed")));
    // An empty path stands for a cancelled file dialogue.
    prompts.ExpectOpenFile(QString());
    ASSERT_TRUE(ChooseTask(w, 7));
    EXPECT_EQ(WManageConfiguration::Existing(), w.data());
    EXPECT_EQ(Bytes(SettingsFile()), stored);
}
