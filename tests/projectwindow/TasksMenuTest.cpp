// The Tasks menu of the project window: its rows, the unsaved-changes
// question before every row, the guards, the all-or-selected choice of the
// output tasks, and the door each row reaches.
#include "ProjectWindowFixture.h"

#include "DoorRecorder.h"
#include "PopupMenus.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

using namespace popupmenus;
using ibtest::PromptScript;

namespace {

// A row's place in this list is the number given to ChooseTask. The blank rows 3 and 6 count as
// well, so the imports are 4 and 5, sorting is 7 and the project information is 8.
const QStringList kRows = {QStringLiteral("Show marked/all records"),
                           QStringLiteral("Print marked/all records"),
                           QStringLiteral("Export marked/all records"),
                           QStringLiteral(" "),
                           QStringLiteral("Import text file as new record"),
                           QStringLiteral("Batch import of text files"),
                           QStringLiteral(" "),
                           QStringLiteral("Sort records index..."),
                           QStringLiteral("Edit project information")};

// Chooses row m of the Tasks menu by clicking the button and picking the row.
bool ChooseTask(WProjectView* v, int m)
{
    // The row's questions and notices come up while this call runs, so a test queues its answers
    // with ExpectDialog beforehand.
    return popupmenus::ChooseFromMenu(
        [v] { QTest::mouseClick(v->BBRecordTasks, Qt::LeftButton); }, m);
}

// A missing label gives an empty string, so a comparison with the expected message fails instead
// of the test crashing on a null pointer.
QString LabelText(QDialog* d, const char* name)
{
    auto* l = d->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}


// The guard's notice, checked for its message and closed with its button.
PromptScript::Answer Notice(const QString& message)
{
    // The message is captured by value because the lambda runs after Notice has returned.
    // EXPECT_EQ does not end the lambda, so the button is pressed and the dialog closed even when
    // the message is wrong.
    return PromptScript::Do([message](QDialog* d) {
        EXPECT_EQ(LabelText(d, "LMessage"), message);
        PromptScript::PressButton(d, QStringLiteral("BBAction"));
    });
}

// kCannot and kUnsaved are what ExpectDialog is given to match a dialog by; kOneRecord and
// kTwoRecords are compared with the text of its LMessage label.
const QString kCannot = QStringLiteral("This task cannot be completed !");
const QString kOneRecord = QStringLiteral("It is at least one record required to perform this task.");
const QString kTwoRecords =
    QStringLiteral("There are at least two records required to perform this task.");
const QString kUnsaved = QStringLiteral("Do you want to discard your changes ?");


}  // namespace

class TasksMenuTest : public ProjectWindowTest {
protected:
    // The setting belongs to the application, not to a window, and a window takes its menu rows
    // from it when it opens. Call this before Open; a later call leaves an open window's menu as
    // it was.
    void SetBackups(bool on)
    {
        App::instance()->ConfigDetails.SetValue(QStringLiteral("AutoProjectBackup"), on);
    }
};

TEST_F(TasksMenuTest, RowsAndTheBackupRowsOfWindowsOpenedWithTheSetting)
{
    SetBackups(false);
    // The three windows of this test are open side by side, so each gets a project file of its
    // own.
    WProjectView* before = Open(MakeProject(ThreeRecords(), QStringLiteral("d"), QStringLiteral("a.qov")));
    EXPECT_EQ(MenuRows([before] { QTest::mouseClick(before->BBRecordTasks, Qt::LeftButton); }), kRows);
    EXPECT_EQ(before->BBRecordTasks->text(), QStringLiteral("Tasks..."));

    SetBackups(true);
    // The open window keeps its rows; a window opened now has the backup rows.
    EXPECT_EQ(MenuRows([before] { QTest::mouseClick(before->BBRecordTasks, Qt::LeftButton); }), kRows);
    WProjectView* after = Open(MakeProject(ThreeRecords(), QStringLiteral("d"), QStringLiteral("b.qov")));
    EXPECT_EQ(MenuRows([after] { QTest::mouseClick(after->BBRecordTasks, Qt::LeftButton); }),
              (kRows + QStringList{QStringLiteral(" "), QStringLiteral("Restore project from backup")}));
    // The stored form of the setting counts as on too.
    App::instance()->ConfigDetails.SetValue(QStringLiteral("AutoProjectBackup"), QStringLiteral("True"));
    WProjectView* stored = Open(MakeProject(ThreeRecords(), QStringLiteral("d"), QStringLiteral("c.qov")));
    // The 9 rows of kRows plus a blank row and the restore row make 11.
    EXPECT_EQ(MenuRows([stored] { QTest::mouseClick(stored->BBRecordTasks, Qt::LeftButton); }).size(), 11);
}

TEST_F(TasksMenuTest, GuardsOfAnEmptyAndAOneRecordIndex)
{
    // Needed before the window opens, because rows 9 and 10 used below exist only with backups on.
    SetBackups(true);
    DoorRecorder doors;
    WProjectView* empty = Open(MakeProject({}, QStringLiteral("d"), QStringLiteral("empty.qov")));
    // Viewing, printing and exporting share one guard message, which asks for at least one record.
    for (int m : {0, 1, 2}) {
        SCOPED_TRACE(m);
        prompts.ExpectDialog(kCannot, Notice(kOneRecord));
        ASSERT_TRUE(ChooseTask(empty, m));
    }
    // Sorting names its own minimum of two even when the index is empty, not the one-record
    // message.
    prompts.ExpectDialog(kCannot, Notice(kTwoRecords));
    ASSERT_TRUE(ChooseTask(empty, 7));
    EXPECT_TRUE(doors.doors.isEmpty()) << doors.doors.join(QLatin1Char(',')).toStdString();

    // The imports, the project information and the backups need no record.
    for (int m : {4, 5, 8, 10})
        ASSERT_TRUE(ChooseTask(empty, m));
    // The whole list is compared, so the order of the calls counts and a door reached twice would
    // fail as well.
    EXPECT_EQ(doors.doors, (QStringList{QStringLiteral("ImportInterfaceFile"),
                                        QStringLiteral("ImportInterfaceFolder"),
                                        QStringLiteral("ProjectInformation"),
                                        QStringLiteral("RestoreFromBackups")}));
    // The blank rows do nothing.
    doors.doors.clear();
    for (int m : {3, 6, 9})
        ASSERT_TRUE(ChooseTask(empty, m));
    EXPECT_TRUE(doors.doors.isEmpty());

    // One record: sorting needs two.
    WProjectView* one = Open(MakeProject({ThreeRecords().first()}, QStringLiteral("d"),
                                         QStringLiteral("one.qov")));
    prompts.ExpectDialog(kCannot, Notice(kTwoRecords));
    ASSERT_TRUE(ChooseTask(one, 7));
}

TEST_F(TasksMenuTest, OutputTasksAskAllOrSelectedThenTheSheetThenRun)
{
    DoorRecorder doors;
    // Lets the option sheets give the go-ahead, so that the run behind each sheet is reached.
    doors.SheetsStart(true);
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    // Clears any selection left by opening the project; with rows selected the question would
    // offer other choices.
    v->LBRecordIndex->SetListIndex(-1);

    // No row selected: all records or nothing.
    prompts.ExpectDialog(QStringLiteral("Print records"), PromptScript::Do([](QDialog* d) {
        EXPECT_EQ(LabelText(d, "LMessage"),
                  QStringLiteral("Do you want to print all records of this project file ?"));
        EXPECT_EQ(Captions(d), (QStringList{QStringLiteral("Proceed"), QStringLiteral("Cancel")}));
        // The action buttons are numbered by position, so BBAction2 is Cancel in this two-button
        // question but "Selected (2)" in the three-button one further down.
        PromptScript::PressButton(d, QStringLiteral("BBAction2"));
    }));
    ASSERT_TRUE(ChooseTask(v, 1));
    EXPECT_TRUE(doors.doors.isEmpty());
    prompts.ExpectDialog(QStringLiteral("View records"), PromptScript::Press(QStringLiteral("Proceed")));
    ASSERT_TRUE(ChooseTask(v, 0));
    EXPECT_EQ(doors.doors, (QStringList{QStringLiteral("ShowRecordsOptions"),
                                        QStringLiteral("ShowRecords(all)")}));
    // The run is handed settings with SuccessFlag true, the value without which a task stops after
    // its sheet.
    EXPECT_TRUE(doors.calls.last().settings.Value(QStringLiteral("SuccessFlag")).toBool());

    // Two of three rows selected.
    doors.doors.clear();
    ClickRow(v->LBRecordIndex, 0);
    // The Control key adds row 2 to the selection instead of replacing row 0, so two separate rows
    // are selected.
    ClickRow(v->LBRecordIndex, 2, Qt::ControlModifier);
    prompts.ExpectDialog(QStringLiteral("Export records"), PromptScript::Do([](QDialog* d) {
        EXPECT_EQ(LabelText(d, "LMessage"), QStringLiteral("Which records do you want to export ?"));
        EXPECT_EQ(Captions(d), (QStringList{QStringLiteral("All (3)"), QStringLiteral("Selected (2)"),
                                            QStringLiteral("Cancel")}));
        PromptScript::PressButton(d, QStringLiteral("BBAction2"));
    }));
    ASSERT_TRUE(ChooseTask(v, 2));
    // The two rows are still selected here; choosing "All (3)" has to override them, as
    // "PrintRecords(all)" in the list below confirms.
    prompts.ExpectDialog(QStringLiteral("Print records"), PromptScript::Press(QStringLiteral("All (3)")));
    ASSERT_TRUE(ChooseTask(v, 1));
    EXPECT_EQ(doors.doors, (QStringList{QStringLiteral("ExportOptions"),
                                        QStringLiteral("ExportRecords(selected)"),
                                        QStringLiteral("PrintOptions"),
                                        QStringLiteral("PrintRecords(all)")}));

    // A cancelled sheet, or one without SuccessFlag, runs nothing.
    doors.doors.clear();
    doors.SheetsStart(false);
    prompts.ExpectDialog(QStringLiteral("Print records"), PromptScript::Press(QStringLiteral("BBAction1")));
    ASSERT_TRUE(ChooseTask(v, 1));
    // With its prepared result removed, the sheet hands back no SuccessFlag at all, which has to
    // stop the task just as a refusal does.
    doors.results.erase(QStringLiteral("PrintOptions"));
    prompts.ExpectDialog(QStringLiteral("Print records"), PromptScript::Press(QStringLiteral("BBAction1")));
    ASSERT_TRUE(ChooseTask(v, 1));
    prompts.ExpectDialog(QStringLiteral("Print records"), PromptScript::Press(QStringLiteral("Cancel")));
    ASSERT_TRUE(ChooseTask(v, 1));
    // Three tries leave two entries: the first two get as far as the sheet, the third is cancelled
    // at the question before it. No PrintRecords entry may appear.
    EXPECT_EQ(doors.doors, (QStringList{QStringLiteral("PrintOptions"), QStringLiteral("PrintOptions")}));
}

TEST_F(TasksMenuTest, UnsavedChangesAreAskedAboutBeforeEveryRow)
{
    DoorRecorder doors;
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    // Puts "edit " before the text of the first record, so "one" becomes "edit one".
    Modify(v);

    // Cancel: nothing else happens, also for a blank row.
    prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Cancel")));
    // Row 3 is blank and has no task, yet the question comes first, which shows that it is asked
    // before the row is looked at.
    ASSERT_TRUE(ChooseTask(v, 3));
    prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Cancel")));
    ASSERT_TRUE(ChooseTask(v, 8));
    EXPECT_TRUE(doors.doors.isEmpty());
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));

    // Discard: the stored record comes back without a further question.
    prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Discard")));
    // Discarding lets the chosen task go on, so both the restored text and the door reached are
    // checked.
    ASSERT_TRUE(ChooseTask(v, 8));
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("one"));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(doors.doors, QStringList{QStringLiteral("ProjectInformation")});

    // Save: saved first, then the task (here: its guard) goes on.
    Modify(v);
    prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Save")));
    // Queued second because it appears only once the save has succeeded. Cancelling it ends the
    // task without undoing the save.
    prompts.ExpectDialog(QStringLiteral("View records"), PromptScript::Press(QStringLiteral("Cancel")));
    ASSERT_TRUE(ChooseTask(v, 0));
    // Read from the project file, not from the editor, so it proves that the text was written.
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("edit one"));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(v->BBUpdateRecord->text(), QStringLiteral("Save"));

    // A question closed without a button is no go-ahead: the task stops and
    // the edits stay.
    doors.doors.clear();
    // The record now holds the saved "edit one", so this second change makes it "edit edit one",
    // the text expected at the end.
    Modify(v);
    prompts.ExpectDialog(kUnsaved, PromptScript::Close());
    ASSERT_TRUE(ChooseTask(v, 8));
    EXPECT_TRUE(doors.doors.isEmpty());
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("edit edit one"));
}

TEST_F(TasksMenuTest, SaveThenGuardWithASingleRecord)
{
    const QString path = MakeProject({ThreeRecords().first()});
    WProjectView* v = Open(path);
    Modify(v);
    prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Save")));
    // The guard comes after the save, so the task is refused but the edit is already stored, as
    // the last check shows.
    prompts.ExpectDialog(kCannot, Notice(kTwoRecords));
    ASSERT_TRUE(ChooseTask(v, 7));
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("edit one"));
}

TEST_F(TasksMenuTest, AFailedSaveStopsTheTask)
{
    DoorRecorder doors;
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    Modify(v);
    // Done after opening and editing, so that loading works and only the save fails.
    HideDataTable(path, true);
    prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Save")));
    // One dialog is queued, the unsaved-changes question; the failed save ends the task before its
    // door.
    ASSERT_TRUE(ChooseTask(v, 8));
    EXPECT_TRUE(doors.doors.isEmpty());
    // The edit stays marked as unsaved and the button stays usable under its usual caption, so the
    // user can try again.
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
    EXPECT_EQ(v->BBUpdateRecord->text(), QStringLiteral("Save"));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.SaveCurrentRecord"), QStringLiteral("Error")));
}

TEST_F(TasksMenuTest, OnlyASuccessfulImportEndsTheSearchDisplay)
{
    DoorRecorder doors;
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    // Builds the state of a finished search by hand: the text, the clear button, the list of hits
    // and their count. A successful import has to reset all four.
    auto showSearch = [v] {
        v->TFSearch->setText(QStringLiteral("two"));
        v->BBSearchClear->setEnabled(true);
        v->LastSearchResults = {1};
        v->ProjectData->SetValue(QStringLiteral("LastSearchFoundRecords"), 1);
    };
    for (int m : {4, 5}) {
        SCOPED_TRACE(m);
        // Set up again in each round because the successful import at the end of the first round
        // has cleared it.
        showSearch();
        // Row 4 goes through the file import and row 5 through the folder import. The door's
        // result is first false, then true, with nothing else changed between the two tries.
        doors.Returns(m == 4 ? QStringLiteral("ImportInterfaceFile") : QStringLiteral("ImportInterfaceFolder"),
                      false);
        ASSERT_TRUE(ChooseTask(v, m));
        EXPECT_EQ(v->TFSearch->text(), QStringLiteral("two"));
        EXPECT_EQ(v->LastSearchResults, QList<int>{1});

        doors.Returns(m == 4 ? QStringLiteral("ImportInterfaceFile") : QStringLiteral("ImportInterfaceFolder"),
                      true);
        ASSERT_TRUE(ChooseTask(v, m));
        EXPECT_EQ(v->TFSearch->text(), QString());
        EXPECT_FALSE(v->BBSearchClear->isEnabled());
        EXPECT_TRUE(v->LastSearchResults.isEmpty());
        // The fallback of -1 tells a missing entry apart from a count that was set to 0.
        EXPECT_EQ(v->ProjectData->Lookup(QStringLiteral("LastSearchFoundRecords"), -1).toInt(), 0);
    }
    // A cancelled sort leaves the search display.
    showSearch();
    // Three records pass the guard for sorting, so the sort dialog itself comes up and is
    // rejected.
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Reject());
    ASSERT_TRUE(ChooseTask(v, 7));
    EXPECT_EQ(v->TFSearch->text(), QStringLiteral("two"));
}

// However its menu ends (closed unchosen, Escape, a row, a row whose task
// asks a question of its own), the Tasks button is not left drawn pressed.
TEST_F(TasksMenuTest, TheButtonIsNotLeftPressedAfterItsMenu)
{
    DoorRecorder doors;
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    // The rows differ in what follows the menu: nothing, a task without a question, or a task that
    // opens a dialog while the click is still being handled.
    const struct {
        const char* how;
        int row;   // -1: no row chosen
        bool escape;
        bool asks;
    } cases[] = {
        {"closed unchosen", -1, false, false},
        {"Escape", -1, true, false},
        {"Edit project information", 8, false, false},
        {"Sort records index...", 7, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Both flags start at the value that fails the test, so a callback that never runs cannot
        // pass unnoticed.
        bool downDuringMenu = false;
        bool downDuringQuestion = true;
        if (c.asks) {
            prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([&](QDialog* d) {
                // Looked at while the dialog is open, since a button released only after the task
                // would pass a check made at the end.
                downDuringQuestion = v->BBRecordTasks->isDown();
                d->reject();
            }));
        }
        popupmenus::OnPopup([v] { QTest::mouseClick(v->BBRecordTasks, Qt::LeftButton); },
                            [&](QMenu* menu) {
                                downDuringMenu = v->BBRecordTasks->isDown();
                                // When the menu closes unchosen, neither branch runs and the
                                // callback leaves the menu as it is.
                                if (c.escape)
                                    QTest::keyClick(menu, Qt::Key_Escape);
                                if (c.row >= 0) {
                                    // Return triggers the active row, so the row is made active
                                    // first. The blank rows are actions too, which keeps the
                                    // numbering of kRows.
                                    menu->setActiveAction(menu->actions().at(c.row));
                                    QTest::keyClick(menu, Qt::Key_Return);
                                }
                            });
        EXPECT_TRUE(downDuringMenu);
        EXPECT_FALSE(v->BBRecordTasks->isDown());
        if (c.asks) {
            EXPECT_FALSE(downDuringQuestion);
        }
        // Checked within the round, while the local flags that the dialog's lambda captured by
        // reference still exist.
        prompts.Verify();
    }
    // One entry for all four cases: only row 8 reaches a door, as the first two choose nothing and
    // the sort is rejected in its dialog.
    EXPECT_EQ(doors.doors, QStringList{QStringLiteral("ProjectInformation")});
}
