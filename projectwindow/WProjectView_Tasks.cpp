// The Tasks menu of the index column and the seven project menu commands.
#include "projectwindow/WProjectView.h"
#include "core/ConfigKeys.h"
#include "store/OutputSettingsKeys.h"
#include "store/ProjectDataKeys.h"

#include "core/App.h"
#include "core/GenericDialogues.h"
#include "core/MenuBarMain.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "projectwindow/GUITasks.h"
#include "projectwindow/ProjectCommands.h"
#include "store/ProjectTasks.h"

#include <QMenu>

namespace {

// A Boolean setting of the configuration: a Boolean while it was set in
// this run, its stored text after a load.
bool configBool(const QString& key)
{
    App* app = App::instance();
    // Without an App object there is no configuration to read, and the setting counts as off.
    if (!app)
        return false;
    const QVariant v = app->ConfigDetails.Value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = v.toString().trimmed();
    // Text such as "TRUE" or " 1 " counts as on, because spaces are trimmed and case is ignored;
    // "yes" and an empty text count as off.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || text == QLatin1String("1");
}

// Holds the texts of one output command, so that show, print and export can share one question in
// BBRecordTasks_Action. It is filled by position there, so the order of the fields matters.
struct OutputTexts {
    QString headline, allMessage, someMessage, allCaption, someCaption;
};

}  // namespace

void WProjectView::connectTasks()
{
    // The menu itself is built by BBRecordTasks_Open; its rows report here.
}

// Settles unsaved edits before another task starts. Without project data or without the modified
// flag it asks nothing. It saves on the first answer, but only reports a discard and leaves it to
// the caller to carry that out.
WProjectView::UnsavedAnswer WProjectView::askAndSaveUnsaved()
{
    if (!ProjectData
        || !ProjectData->Lookup(ProjectDataKeys::CurrentRecordModifiedFlag, false).toBool())
        return UnsavedAnswer::Unmodified;
    const QString answer = WGenericThreeButtonDialogue::ShowMe(
        this, SayProject::WindowDiscardRecordModificationsHeadline(),
        SayProject::WindowDiscardRecordModificationsMessage(), Say1::Save(),
        SayProject::ButtonDiscardRecordModifications(), Say1::Cancel());
    // The dialogue returns the number of the pressed button as text, in the order of the captions
    // passed above: 1 saves, 2 discards, 3 cancels.
    if (answer == QLatin1String("1")) {
        BBUpdateRecord->setEnabled(false);
        BBUpdateRecord->setText(Say1::PleaseWait());
        BBResetRecord->setEnabled(false);
        // Paints the wait text at once. The save runs inside this same call, so a paint left to
        // the event loop would come only after it.
        repaint();
        // The save reports its own failure and leaves the record modified.
        return ProjectTasks::SaveCurrentRecord(this, QString()) ? UnsavedAnswer::Saved
                                                                : UnsavedAnswer::SaveFailed;
    }
    if (answer == QLatin1String("2"))
        return UnsavedAnswer::Discard;
    if (answer == QLatin1String("3"))
        return UnsavedAnswer::Cancel;
    // The question closed without one of its buttons.
    return UnsavedAnswer::NoAnswer;
}

// Reduces the answer to whether the caller may go on. stopOnFailedSave matters only after a failed
// save: true stops the caller, false lets it continue with the record still modified.
bool WProjectView::askUnsavedChanges(bool stopOnFailedSave)
{
    switch (askAndSaveUnsaved()) {
    case UnsavedAnswer::Unmodified:
    case UnsavedAnswer::Saved:
        return true;
    case UnsavedAnswer::SaveFailed:
        return !stopOnFailedSave;
    case UnsavedAnswer::Discard:
        // The final argument is true here and false in LBRecordIndex_Change: the row is the same
        // as before, and the edits are to give way to the record's contents.
        ProjectTasks::GetRecordContents(this, false, true);
        return true;
    case UnsavedAnswer::Cancel:
    case UnsavedAnswer::NoAnswer:
        // A question closed without one of its buttons is no go-ahead.
        return false;
    }
    return false;
}

// Returns true in silence if the index has enough rows. Otherwise it shows the message and returns
// false, so callers can use it directly as a condition.
bool WProjectView::recordGuard(int minimumRows, const QString& message)
{
    if (LBRecordIndex->ListCount() >= minimumRows)
        return true;
    WGenericOneButtonDialogue::ShowMe(this, SayProject::WindowNotificationCannotProceedHeadline(),
                                      message, Say1::Okay());
    return false;
}

// Returns true only after setting *all. On a cancelled or closed question it returns false and
// leaves *all as it was, so callers must test the result first.
bool WProjectView::askAllOrSelected(const QString& headline, const QString& allMessage,
                                    const QString& someMessage, const QString& allCaption,
                                    const QString& someCaption, bool* all)
{
    const int n = LBRecordIndex->ListCount();
    const int k = LBRecordIndex->SelCount();
    // With no row selected there is no choice between all and selected, so a plain question about
    // all records is asked, with 1 as the go-ahead.
    if (LBRecordIndex->ListIndex() == -1) {
        const QString answer = WGenericTwoButtonDialogue::ShowMe(this, headline, allMessage,
                                                                 Say1::Proceed(), Say1::Cancel());
        if (answer != QLatin1String("1"))
            return false;
        *all = true;
        return true;
    }
    // The captions show what each choice covers: with 12 records and 3 of them selected, the
    // buttons end in (12) and (3).
    const QString answer = WGenericThreeButtonDialogue::ShowMe(
        this, headline, someMessage,
        allCaption + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')'),
        someCaption + QStringLiteral(" (") + QString::number(k) + QLatin1Char(')'),
        Say1::Cancel());
    if (answer == QLatin1String("1"))
        *all = true;
    else if (answer == QLatin1String("2"))
        *all = false;
    else
        return false;
    return true;
}

// --- the Tasks menu ----------------------------------------------------------------

void WProjectView::BBRecordTasks_Open()
{
    auto* menu = new QMenu(BBRecordTasks);
    menu->setObjectName(QStringLiteral("BBRecordTasksMenu"));
    // A row's position is its command number in BBRecordTasks_Action, and blank rows count too: 0
    // show, 1 print, 2 export, 4 and 5 import, 7 sort, 8 project information. Inserting a row
    // shifts the numbers after it, so the switch must change with it.
    QStringList rows = {SayProject::ShowContextMenu1(),   SayProject::PrintContextMenu1(),
                        SayProject::ExportContextMenu1(), QStringLiteral(" "),
                        SayProject::ImportContextMenu1(), SayProject::ImportContextMenu2(),
                        QStringLiteral(" "),              SayProject::SortIndex(),
                        SayProject::EditProjectInfo()};
    // Read once, when the menu is built; a later change of the setting does not alter this menu.
    // The blank row becomes number 9 and the snapshot row number 10, which the switch expects.
    if (configBool(ConfigKeys::AutoProjectBackup)) {
        rows << QStringLiteral(" ") << SayProject::SnapshotContextMenu1();
    }
    for (int i = 0; i < rows.size(); ++i)
        menu->addAction(rows[i])->setData(i);
    connect(menu, &QMenu::triggered, this, [this](QAction* row) {
        // The row's task runs before the button's menu call returns, and
        // may ask a question of its own: the button is released first, so
        // that it is not drawn pressed behind the question nor left so.
        BBRecordTasks->setDown(false);
        BBRecordTasks_Action(row->data().toInt());
    });
    BBRecordTasks->setMenu(menu);
    BBRecordTasks->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 12px 0px 4px; }"));
}

// Runs one task by its row number. Unsaved edits are settled before the rows are counted, so a
// record can be saved even though the task then stops for lack of rows.
void WProjectView::BBRecordTasks_Action(int m)
{
    if (!ProjectData)
        return;
    // A task after a failed save would work on a project that lacks the
    // user's edits, so it stops there; the user has been told why.
    if (!askUnsavedChanges(true))
        return;
    if ((m == 0 || m == 1 || m == 2)
        && !recordGuard(1, SayProject::WindowNotificationAtLeastOneRecordRequiredMessage()))
        return;
    // Sorting needs at least two rows, since a single one has no order to change.
    if (m == 7 && !recordGuard(2, SayProject::WindowNotificationAtLeastTwoRecordsRequiredMessage()))
        return;

    switch (m) {
    case 0:
    case 1:
    case 2: {
        OutputTexts t;
        if (m == 0)
            t = {SayProject::WindowConfirmShowRecordsHeadline(),
                 SayProject::WindowConfirmShowAllMessage(),
                 SayProject::WindowConfirmShowRecordsMessage(), SayProject::ExportAllRecords(),
                 SayProject::ExportSelectedOnly()};
        else if (m == 1)
            t = {SayProject::WindowConfirmPrintHeadline(),
                 SayProject::WindowConfirmPrintAllMessage(),
                 SayProject::WindowConfirmPrintRecordsMessage(), SayProject::PrintAllRecords(),
                 SayProject::PrintSelectedOnly()};
        else
            t = {SayProject::WindowConfirmExportHeadline(),
                 SayProject::WindowConfirmExportAllMessage(),
                 SayProject::WindowConfirmExportRecordsMessage(), SayProject::ExportAllRecords(),
                 SayProject::ExportSelectedOnly()};
        // Only a starting value: askAllOrSelected sets it whenever it returns true, and otherwise
        // the task ends here.
        bool all = true;
        if (!askAllOrSelected(t.headline, t.allMessage, t.someMessage, t.allCaption,
                              t.someCaption, &all))
            return;
        // The options are asked for after the choice of records, and just for the command in hand.
        // Its settings may be used only once SuccessFlag has been found true.
        const Dictionary settings = m == 0   ? ProjectCommands::ShowRecordsOptions(this)
                                    : m == 1 ? ProjectCommands::PrintOptions(this)
                                             : ProjectCommands::ExportOptions(this);
        // A sheet that closed without its buttons counts as cancelled.
        if (!settings.Lookup(OutputSettingsKeys::SuccessFlag, false).toBool())
            return;
        if (m == 0)
            ProjectCommands::ShowRecords(this, settings, all);
        else if (m == 1)
            ProjectCommands::PrintRecords(this, settings, all);
        else
            ProjectCommands::ExportRecords(this, settings, all);
        return;
    }
    case 4:
        // The search is reset only if the import returns true, since new records can move the
        // found rows. Otherwise the rows and their highlight stay as they are.
        if (ProjectCommands::ImportInterfaceFile(this))
            GUITasks::ResetSearch(this);
        return;
    case 5:
        if (ProjectCommands::ImportInterfaceFolder(this))
            GUITasks::ResetSearch(this);
        return;
    case 7:
        // Sorting moves rows as well, so the found row numbers no longer fit after it succeeds.
        if (ProjectTasks::SortRecordIndex(this))
            GUITasks::ResetSearch(this);
        return;
    case 8:
        ProjectCommands::ProjectInformation(this);
        return;
    case 10:
        ProjectCommands::RestoreFromBackups(this);
        return;
    default:
        return;   // the blank rows
    }
}

// --- the project menu ------------------------------------------------------------------

void WProjectView::AddMenuHandlers()
{
    // Keeps each menu item's name beside its handler. A further command needs one more row here
    // and a member function with the same signature.
    const struct {
        const char* name;
        bool (WProjectView::*handler)();
    } items[] = {
        {"MIProjectTaskPrint", &WProjectView::MIProjectTaskPrint_Action},
        {"MIProjectTaskExport", &WProjectView::MIProjectTaskExport_Action},
        {"MIProjectTaskImport1", &WProjectView::MIProjectTaskImport1_Action},
        {"MIProjectTaskImport2", &WProjectView::MIProjectTaskImport2_Action},
        {"MIProjectTaskEditProjectInfo", &WProjectView::MIProjectTaskEditProjectInfo_Action},
        {"MIProjectTaskExtendedSearch", &WProjectView::MIProjectTaskExtendedSearch_Action},
        {"MIProjectTaskSearchAndReplace", &WProjectView::MIProjectTaskSearchAndReplace_Action},
    };
    for (const auto& item : items) {
        // The pointer is copied into the lambda because the table is local and gone by the time
        // the menu calls. The lambda also holds this, so it may run only while the view exists.
        auto handler = item.handler;
        MenuBarMain::AddWindowMenuHandler(this, QString::fromLatin1(item.name),
                                          [this, handler] { return (this->*handler)(); });
    }
}

// Like the other six menu handlers, it returns true on each path, a cancelled question included,
// so the result does not tell whether anything was printed.
bool WProjectView::MIProjectTaskPrint_Action()
{
    if (!ProjectData
        || !recordGuard(1, SayProject::WindowNotificationAtLeastOneRecordRequiredMessage()))
        return true;
    bool all = true;
    if (!askAllOrSelected(SayProject::WindowConfirmPrintHeadline(),
                          SayProject::WindowConfirmPrintAllMessage(),
                          SayProject::WindowConfirmPrintRecordsMessage(),
                          SayProject::PrintAllRecords(), SayProject::PrintSelectedOnly(), &all))
        return true;
    const Dictionary settings = ProjectCommands::PrintOptions(this);
    if (settings.Lookup(OutputSettingsKeys::SuccessFlag, false).toBool())
        ProjectCommands::PrintRecords(this, settings, all);
    return true;
}

bool WProjectView::MIProjectTaskExport_Action()
{
    if (!ProjectData
        || !recordGuard(1, SayProject::WindowNotificationAtLeastOneRecordRequiredMessage()))
        return true;
    bool all = true;
    if (!askAllOrSelected(SayProject::WindowConfirmExportHeadline(),
                          SayProject::WindowConfirmExportAllMessage(),
                          SayProject::WindowConfirmExportRecordsMessage(),
                          SayProject::ExportAllRecords(), SayProject::ExportSelectedOnly(), &all))
        return true;
    // The options sheet appears only after the user has chosen between all and selected records; a
    // cancelled choice has already returned above.
    const Dictionary settings = ProjectCommands::ExportOptions(this);
    if (settings.Lookup(OutputSettingsKeys::SuccessFlag, false).toBool())
        ProjectCommands::ExportRecords(this, settings, all);
    return true;
}

bool WProjectView::MIProjectTaskImport1_Action()
{
    // Unsaved edits are settled before the import begins. Cancelling that question ends the
    // command with nothing imported.
    if (!ProjectData || !askUnsavedChanges(false))
        return true;
    if (ProjectCommands::ImportInterfaceFile(this))
        GUITasks::ResetSearch(this);
    return true;
}

bool WProjectView::MIProjectTaskImport2_Action()
{
    if (!ProjectData || !askUnsavedChanges(false))
        return true;
    // As with a single file, the highlight is given up only after an import that returned true.
    if (ProjectCommands::ImportInterfaceFolder(this))
        GUITasks::ResetSearch(this);
    return true;
}

bool WProjectView::MIProjectTaskEditProjectInfo_Action()
{
    // Needs project data but no rows, so the project's information can be opened while the index
    // is still empty.
    if (ProjectData)
        ProjectCommands::ProjectInformation(this);
    return true;
}

bool WProjectView::MIProjectTaskExtendedSearch_Action()
{
    // The rows are checked before the question about unsaved edits, the reverse of
    // BBRecordTasks_Action, so an empty index ends the command without that question.
    if (!ProjectData
        || !recordGuard(1, SayProject::WindowNotificationAtLeastOneRecordRequiredMessage()))
        return true;
    if (!askUnsavedChanges(false))
        return true;
    ProjectCommands::ExtendedSearch(this);
    return true;
}

bool WProjectView::MIProjectTaskSearchAndReplace_Action()
{
    if (!ProjectData
        || !recordGuard(1, SayProject::WindowNotificationAtLeastOneRecordRequiredMessage()))
        return true;
    // Cancelling the question, or closing it without a button, ends the command before any text is
    // replaced.
    if (!askUnsavedChanges(false))
        return true;
    ProjectCommands::SearchAndReplace(this);
    return true;
}
