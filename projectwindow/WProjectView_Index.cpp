// The record index list, the index buttons and the quick search controls.
#include "projectwindow/WProjectView.h"
#include "store/ProjectDataKeys.h"
#include "store/ProjectSearchKeys.h"

#include "core/Say1.h"
#include "core/SayProject.h"
#include "framework/SqlDate.h"
#include "projectwindow/GUITasks.h"
#include "projectwindow/ProjectCommands.h"
#include "store/GeneralTasks.h"
#include "store/ProjectSearchKeys.h"
#include "store/ProjectTasks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Turns user actions on the record list, its buttons and the search field into calls to
// ProjectTasks, ProjectCommands and GUITasks, which do the work on the records. ProjectData
// carries the state the handlers share: the loaded record's ID and row, a flag for unsaved edits
// and a flag for a headline being edited in place. A selection change first saves a modified
// record and only then loads the newly chosen one. The add, delete, clone and move buttons reset
// the search before they act, because its results are tied to row numbers.
const QString& kModified = ProjectDataKeys::CurrentRecordModifiedFlag;
const QString& kCurrentId = ProjectDataKeys::CurrentRecordIDTag;
const QString& kPosition = ProjectDataKeys::CurrentRecordIndexPosition;
const QString& kEditing = ProjectDataKeys::RecordEditFlag;

struct IndexColour {
    QString (*text)(const QString&);
    const char* colour;
};

// Colours are written as red|green|blue in decimal. The position in this table is the number the
// colour menu hands to BBRecordsTextColour_Action, so a text and its colour must stay in the same
// entry, while the entries themselves can change order.
const IndexColour kIndexColours[] = {
    {&SayProject::BlackDefault, "0|0|0"}, {&SayProject::Red, "255|0|0"},
    {&SayProject::Orange, "255|100|0"},   {&SayProject::Green, "0|194|144"},
    {&SayProject::Blue, "22|62|255"},     {&SayProject::Magenta, "255|0|255"},
    {&SayProject::Grey, "96|96|96"},
};

// Walks up the chain of parents. The widget counts as being within itself, and a null widget gives
// false.
bool isWithin(const QWidget* widget, const QWidget* ancestor)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

}  // namespace

void WProjectView::connectIndex()
{
    ListBox* list = LBRecordIndex;
    connect(list, &ListBox::Change, this, &WProjectView::LBRecordIndex_Change);
    connect(list, &ListBox::CellAction, this, &WProjectView::LBRecordIndex_CellAction);
    connect(list, &ListBox::CellGotFocus, this, &WProjectView::LBRecordIndex_CellGotFocus);
    connect(list, &ListBox::DoubleClick, this,
            [this](int row, int) { LBRecordIndex_DoubleClick(row); });
    connect(list, &ListBox::RowsDropped, this, &WProjectView::LBRecordIndex_DropObject);
    connect(list, &ListBox::KeyReleased, this,
            [this](int key, Qt::KeyboardModifiers) { LBRecordIndex_KeyUp(key); });
    connect(list, &ListBox::ContextMenuRequested, this, [this](const QPoint& globalPos, int) {
        // The menu lives on the stack and exec blocks until it closes, so the chosen action still
        // exists when it is handled below.
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("LBRecordIndexContextMenu"));
        LBRecordIndex_ConstructContextualMenu(&menu);
        if (menu.actions().isEmpty())
            return;
        if (QAction* chosen = menu.exec(globalPos))
            LBRecordIndex_ContextualMenuAction(chosen);
    });
    // An item view receives mouse presses on its viewport, not on the list widget itself, so the
    // filter has to sit there; indexEventFilter compares with the same object.
    list->viewport()->installEventFilter(this);

    // Even rows are grey and odd rows white, and a row listed in LastSearchResults takes the
    // colour of SearchNumber instead. With row 4 found and SearchNumber 2, the grey 232, 232, 232
    // gives way to 178, 243, 226. A number other than 1, 2 or 3 keeps the stripe.
    list->CellBackgroundColour = [this](int row, int) -> std::optional<QColor> {
        QColor fill = row % 2 == 0 ? QColor(232, 232, 232) : QColor(255, 255, 255);
        for (int found : LastSearchResults) {
            if (found != row)
                continue;
            switch (SearchNumber) {
            case 1: fill = QColor(255, 232, 64); break;
            case 2: fill = QColor(178, 243, 226); break;
            case 3: fill = QColor(200, 208, 255); break;
            default: break;
            }
        }
        return fill;
    };
    // The colour comes from the tag of column 1 whichever column is being painted, so the headline
    // and the check box column agree.
    list->CellTextColour = [this](int row, int) -> std::optional<QColor> {
        return GeneralTasks::GetColourFromConfigDetails(LBRecordIndex->CellTag(row, 1).toString());
    };
    // A headline is shown up to its first 1,000 characters (behind its
    // indentation): laying out and painting one of megabytes would hold the
    // window. The row keeps the whole headline, and so does the index saved
    // from it.
    list->CellShownText = [](int, int column, const QString& text) {
        constexpr qsizetype kShownHeadline = 1000;
        if (column != 0 || text.size() <= kShownHeadline)
            return text;
        // The indentation does not count towards the limit. A headline of 1,500 characters behind
        // 8 spaces is cut to 1,008 characters in all; one of 995 behind 8 spaces makes 1,003, gets
        // past the test above and is still shown whole.
        qsizetype indent = 0;
        while (indent < text.size() && text.at(indent) == QLatin1Char(' '))
            ++indent;
        return text.size() - indent <= kShownHeadline ? text : text.left(indent + kShownHeadline);
    };

    connect(BBRecordsAdd, &QPushButton::clicked, this, &WProjectView::BBRecordsAdd_Action);
    connect(BBRecordsDelete, &QPushButton::clicked, this, &WProjectView::BBRecordsDelete_Action);
    connect(BBRecordClone, &QPushButton::clicked, this, &WProjectView::BBRecordClone_Action);
    connect(BBNavigateRecordsUp, &QPushButton::clicked, this,
            &WProjectView::BBNavigateRecordsUp_Action);
    connect(BBNavigateRecordsDown, &QPushButton::clicked, this,
            &WProjectView::BBNavigateRecordsDown_Action);
    connect(BBNavigateRecordsLeft, &QPushButton::clicked, this,
            &WProjectView::BBNavigateRecordsLeft_Action);
    connect(BBNavigateRecordsRight, &QPushButton::clicked, this,
            &WProjectView::BBNavigateRecordsRight_Action);

    TFSearch->installEventFilter(this);
    connect(BBSearch, &QPushButton::clicked, this, &WProjectView::BBSearch_Action);
    connect(BBSearchClear, &QPushButton::clicked, this, &WProjectView::BBSearchClear_Action);
}

bool WProjectView::indexEventFilter(QObject* watched, QEvent* event)
{
    // The press is only observed: returning false lets the list handle it and change its selection
    // as usual.
    if (watched == LBRecordIndex->viewport() && event->type() == QEvent::MouseButtonPress) {
        LBRecordIndex_MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    }
    // On key release the field already holds the typed character, so TFSearch_KeyUp reads the new
    // text; on key press it would still see the old one.
    if (watched == TFSearch && event->type() == QEvent::KeyRelease) {
        TFSearch_KeyUp(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    return false;
}

// --- the list ---------------------------------------------------------------

void WProjectView::LBRecordIndex_Open()
{
    ListBox* list = LBRecordIndex;
    // Column 0 holds the indented headline, with the indentation level in its cell tag. Column 1
    // is a check box, and its cell tag holds the details from which the text colour is read.
    list->SetColumnCount(2);
    list->SetHeadingsVisible(false);
    list->SetMultipleSelection(true);
    list->SetDragReorderRows(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setRootIsDecorated(false);
    list->SetColumnWidthSpec(QStringLiteral("85%,15%"));
    list->header()->setSectionsMovable(false);
    list->header()->setSectionResizeMode(QHeaderView::Fixed);
    list->SetColumnType(1, ListBox::TypeCheckbox);
    list->SetVerticalGridLines(true);
}

// Handles a changed selection in a fixed order: button states, saving the modified record, then
// loading the new row. The save must come before the load, so that the edits are stored before
// another record takes over the editor.
void WProjectView::LBRecordIndex_Change()
{
    if (!ProjectData)
        return;
    ListBox* list = LBRecordIndex;
    // Without a selected row there is no record to delete, to colour or to attach anything to, so
    // these four buttons are switched off together.
    const bool none = list->LastIndex() == -1 || list->ListIndex() == -1;
    for (QWidget* w : std::initializer_list<QWidget*>{BBRecordsDelete, BBRecordsTextColour,
                                                     BBAttachmentsAdd, BBHyperlinksAdd})
        w->setEnabled(!none);
    GUITasks::ControlArrowButtons(this);
    // Restoring the selection further down can raise Change again from within this method. The
    // nested call stops here; otherwise it would try the failed save a second time.
    if (m_restoringSelection) {
        UpdateGUI();
        return;
    }

    if (ProjectData->Lookup(kModified, false).toBool()) {
        BBUpdateRecord->setEnabled(false);
        BBUpdateRecord->setText(Say1::PleaseWait());
        BBResetRecord->setEnabled(false);
        const QString current = ProjectData->Lookup(kCurrentId, QString()).toString();
        // The record to save is the one named by SaveRecordIDTag if that entry exists; if not, it
        // is the current record.
        const QString id =
            ProjectData->Lookup(ProjectDataKeys::SaveRecordIDTag, current).toString();
        if (!ProjectTasks::SaveCurrentRecord(this, id)) {
            // The save has been reported; the edits stay in the editor and
            // the selection returns to their record, so nothing is lost.
            int row = -1;
            // The row is found by the record's ID, ignoring case, and not by the stored position.
            // If no row carries the ID, row stays -1 and the list is told to select nothing.
            for (int r = 0; r < list->ListCount(); ++r) {
                if (list->RowTag(r).toString().compare(current, Qt::CaseInsensitive) == 0) {
                    row = r;
                    break;
                }
            }
            m_restoringSelection = true;
            list->SetListIndex(row);
            m_restoringSelection = false;
            // Position and selection are set to the same row, so that a later Change on this row
            // takes the branch without a load and leaves the edits in the editor.
            ProjectData->SetValue(kPosition, row);
            UpdateGUI();
            return;
        }
    }

    if (list->ListIndex() == -1) {
        ProjectTasks::AbandonRecordLoad(this);
        ProjectData->SetValue(kPosition, -1);
        // The saved record leaves the editor, so that nothing can later be
        // saved into it from an editor that no longer shows it.
        const QString current = ProjectData->Lookup(kCurrentId, QString()).toString();
        // The ID is given up only while the record is unmodified. With edits still flagged it
        // stays, so that they keep the record they belong to.
        if (!current.isEmpty() && !ProjectData->Lookup(kModified, false).toBool()) {
            GeneralTasks::CleanupRecordFolderStructure(current, static_cast<const ProjectWindow*>(this));
            ProjectData->SetValue(kCurrentId, QString());
        }
        UpdateGUI();
        return;
    }
    if (ProjectData->Lookup(kPosition, -1).toInt() != list->ListIndex())
        ProjectTasks::GetRecordContents(this, false, false);
    else
        // Nothing to load (a row added to or taken from the selection, or
        // the loaded row chosen again), but the record buttons follow the
        // new selection all the same: Clone only for exactly one row.
        UpdateGUI();
}

bool WProjectView::LBRecordIndex_ConstructContextualMenu(QMenu* base)
{
    const int row = LBRecordIndex->ListIndex();
    // While a headline is open in its editor, the menu stays empty: its commands would rewrite the
    // same cell underneath the edit. connectIndex shows no menu that has no actions.
    if (row == -1 || (ProjectData && ProjectData->Lookup(kEditing, false).toBool()))
        return false;
    base->addAction(SayRecordsContextMenu1());
    base->addAction(SayRecordsContextMenu2());
    base->addAction(SayRecordsContextMenu3());
    base->addAction(QStringLiteral(" "));
    // One row serves both directions. A checked record is offered text 42, which unchecks it, and
    // an unchecked one text 41, which checks it.
    base->addAction(LBRecordIndex->CellCheck(row, 1) ? SayRecordsContextMenu42()
                                                     : SayRecordsContextMenu41());
    return false;
}

// Recognises the command by comparing the row's text with the texts the menu was built from. The
// first three append to the headline of the selected row, and the last two set its check box.
bool WProjectView::LBRecordIndex_ContextualMenuAction(QAction* item)
{
    ListBox* list = LBRecordIndex;
    const int r = list->ListIndex();
    if (r == -1 || !item)
        return false;
    const QString text = item->text();
    auto is = [&text](const QString& candidate) {
        return text.compare(candidate, Qt::CaseInsensitive) == 0;
    };
    // The clock is read once, so that the date and the time appended by the third command belong
    // to the same moment, even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    if (is(SayRecordsContextMenu1()))
        list->SetCell(r, 0, list->Cell(r, 0) + QLatin1Char(' ') + SqlDate::LongDate(now));
    else if (is(SayRecordsContextMenu2()))
        list->SetCell(r, 0, list->Cell(r, 0) + QLatin1Char(' ') + SqlDate::LongTime(now));
    else if (is(SayRecordsContextMenu3()))
        list->SetCell(r, 0, list->Cell(r, 0) + QLatin1Char(' ') + SqlDate::ShortDate(now)
                                + QLatin1Char(' ') + SqlDate::ShortTime(now));
    else if (is(SayRecordsContextMenu41()))
        list->SetCellCheck(r, 1, true);
    else if (is(SayRecordsContextMenu42()))
        list->SetCellCheck(r, 1, false);
    // The commands above change only the list; this call carries the change into the saved index.
    ProjectTasks::SaveRecordIndex(this);
    return false;
}

void WProjectView::LBRecordIndex_DoubleClick(int row)
{
    // A double click beside the rows edits nothing.
    if (row < 0 || row >= LBRecordIndex->ListCount())
        return;
    // Keeps the old headline for LBRecordIndex_CellAction, which needs it if the edit leaves
    // nothing. The indentation is stripped so that the user edits the bare text; it is put back
    // when the edit ends.
    m_editHeadline = LBRecordIndex->Cell(row, 0).trimmed();
    LBRecordIndex->SetCell(row, 0, m_editHeadline);
    LBRecordIndex->EditCell(row, 0);
}

// Marks an edit in place as begun. Until LBRecordIndex_CellAction clears the flag, the context
// menu stays closed and Delete or Backspace removes no records.
void WProjectView::LBRecordIndex_CellGotFocus(int, int)
{
    if (ProjectData)
        ProjectData->SetValue(kEditing, true);
}

void WProjectView::LBRecordIndex_CellAction(int row, int column)
{
    Q_UNUSED(column);
    ListBox* list = LBRecordIndex;
    if (row < 0 || row >= list->ListCount())
        return;
    // The level is taken from the cell tag and not counted from the text, so the headline gets its
    // proper indentation back whatever spaces the user typed or removed.
    const int level = list->CellTag(row, 0).toInt();
    QString headline = ProjectTasks::CleanHeadline(list->Cell(row, 0));
    // The index cannot hold an empty headline: an edit that empties it
    // gives the old one back.
    if (headline.isEmpty())
        headline = ProjectTasks::CleanHeadline(m_editHeadline);
    // It is that edit's alone: a later action on another row never gets it.
    m_editHeadline.clear();
    // Reached when neither the new text nor the remembered one leaves anything after cleaning.
    if (headline.isEmpty())
        headline = SayProject::NewRecord();
    list->SetCell(row, 0, ProjectTasks::IndentPrefix(level) + headline);
    if (ProjectData)
        ProjectData->SetValue(kEditing, false);
    ProjectTasks::SaveRecordIndex(this);
}

void WProjectView::LBRecordIndex_KeyUp(int key)
{
    if (key != Qt::Key_Delete && key != Qt::Key_Backspace)
        return;
    // While a headline is edited in place, the keys belong to its editor.
    if (ProjectData && ProjectData->Lookup(kEditing, false).toBool())
        return;
    // A second test beside the flag: focus on a widget inside the list means that the key was
    // typed there. Focus on the list itself goes on to the deletion.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != LBRecordIndex && isWithin(focus, LBRecordIndex))
        return;
    ProjectTasks::DeleteSelectedRecords(this);
    GUITasks::GUICounterRefresh(this);
}

bool WProjectView::LBRecordIndex_MouseDown(const QPoint& pos)
{
    const QModelIndex index = LBRecordIndex->indexAt(pos);
    // A press on a row refreshes the controls even if the selection stays as it is; a press on the
    // empty area below the rows does nothing.
    if (index.isValid())
        UpdateGUI();
    return false;
}

void WProjectView::LBRecordIndex_DropObject()
{
    // The loaded record may have moved with the dragged rows: its position
    // follows it, so that the selection change after the drop does not take
    // it for another record and save and load it again.
    if (ProjectData) {
        const QString loaded = ProjectData->Lookup(kCurrentId, QString()).toString();
        if (!loaded.isEmpty() && ProjectData->Lookup(kPosition, -1).toInt() >= 0) {
            int row = -1;
            // Stops at the first row with the loaded ID. If the loaded record was dragged from row
            // 0 to row 3, the position changes from 0 to 3, and LBRecordIndex_Change then finds
            // list and position in agreement.
            for (int r = 0; r < LBRecordIndex->ListCount() && row < 0; ++r)
                if (LBRecordIndex->RowTag(r).toString().compare(loaded, Qt::CaseInsensitive) == 0)
                    row = r;
            ProjectData->SetValue(kPosition, row);
        }
    }
    ProjectTasks::SaveRecordIndex(this);
    // Found entries are kept as row numbers, which the drop has moved: the
    // highlight would sit on other entries. The move buttons reset it too.
    GUITasks::ResetSearch(this);
    // A drop may keep the first selected row and move the last one, which
    // raises no selection change: the arrow buttons follow here.
    GUITasks::ControlArrowButtons(this);
}

// --- the index buttons -----------------------------------------------------

void WProjectView::BBRecordsAdd_Action()
{
    // The reset comes before the new row, which could otherwise shift the rows that the highlight
    // refers to.
    GUITasks::ResetSearch(this);
    ProjectTasks::AddNewRecord(this, QString());
    GUITasks::ControlArrowButtons(this);
    GUITasks::GUICounterRefresh(this);
}

void WProjectView::BBRecordsDelete_Action()
{
    GUITasks::ResetSearch(this);
    ProjectTasks::DeleteSelectedRecords(this);
    GUITasks::ControlArrowButtons(this);
    GUITasks::GUICounterRefresh(this);
}

void WProjectView::BBRecordClone_Action()
{
    GUITasks::ResetSearch(this);
    ProjectTasks::CloneRecord(this);
    GUITasks::ControlArrowButtons(this);
    GUITasks::GUICounterRefresh(this);
}

void WProjectView::BBNavigateRecordsUp_Action()
{
    GUITasks::ResetSearch(this);
    ProjectTasks::MoveSelectedRecordsUp(this);
}

void WProjectView::BBNavigateRecordsDown_Action()
{
    GUITasks::ResetSearch(this);
    ProjectTasks::MoveSelectedRecordsDown(this);
}

void WProjectView::BBNavigateRecordsLeft_Action()
{
    GUITasks::ResetSearch(this);
    ProjectTasks::MoveSelectedRecordsLeft(this);
}

void WProjectView::BBNavigateRecordsRight_Action()
{
    GUITasks::ResetSearch(this);
    ProjectTasks::MoveSelectedRecordsRight(this);
}

void WProjectView::BBRecordsTextColour_Open()
{
    // The button owns the menu, so both are destroyed together. Each action stores its table
    // index, which spares the handler from comparing translated texts.
    auto* menu = new QMenu(BBRecordsTextColour);
    menu->setObjectName(QStringLiteral("BBRecordsTextColourMenu"));
    for (int i = 0; i < int(std::size(kIndexColours)); ++i) {
        QAction* row = menu->addAction(kIndexColours[i].text(QString()));
        row->setData(i);
    }
    connect(menu, &QMenu::triggered, this,
            [this](QAction* row) { BBRecordsTextColour_Action(row->data().toInt()); });
    BBRecordsTextColour->setMenu(menu);
    BBRecordsTextColour->setStyleSheet(QStringLiteral(
        "QPushButton { padding: 0px; color: rgb(255, 0, 0); }"
        "QPushButton:disabled { color: rgb(255, 170, 170); }"
        "QPushButton::menu-indicator { image: none; width: 0px; }"));
}

void WProjectView::BBRecordsTextColour_Action(int menuValue)
{
    // Only the seven rows carry a colour; anything else changes no entry.
    if (menuValue < 0 || menuValue >= int(std::size(kIndexColours)))
        return;
    // The colour is applied first and the index saved afterwards, so that the saved index includes
    // it.
    ProjectTasks::ChangeIndexColour(this, QString::fromLatin1(kIndexColours[menuValue].colour));
    ProjectTasks::SaveRecordIndex(this);
}

// --- the quick search --------------------------------------------------------

void WProjectView::TFSearch_KeyUp(int key)
{
    // Runs on each key release in the field, so the button follows the text as it is typed or
    // deleted. Return and the keypad's Enter start a search only if there is text.
    BBSearch->setEnabled(!TFSearch->text().isEmpty());
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !TFSearch->text().isEmpty())
        BBSearch_Action();
}

void WProjectView::BBSearch_Action()
{
    if (!ProjectSearch)
        return;
    BBSearch->setEnabled(false);
    BBSearch->setText(SayProject::Wait());
    // Cleared first, so that criteria left by an earlier search cannot mix with this one; the flag
    // then marks the request as a quick search.
    ProjectSearch->Clear();
    ProjectSearch->SetValue(ProjectSearchKeys::QuickSearch, true);
    ProjectCommands::SearchProject(this, QString());
}

void WProjectView::BBSearchClear_Action()
{
    GUITasks::ResetSearch(this);
}
