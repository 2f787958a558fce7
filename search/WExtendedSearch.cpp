/*
 * Runs the advanced search of one project window, from filling the controls to starting the search
 * and closing on success. For creates and shows the sheet, then ShowMe binds it to the window and
 * loads the session's ProjectSearch, which the handlers write back to as the user changes options.
 * StartSearch writes the mode and areas once more and hands the term to
 * ProjectTasks::SearchProject. While controls are filled, m_filling is above zero, so their change
 * signals store nothing.
 */
#include "search/WExtendedSearch.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "framework/ListBox.h"
#include "search/ProjectTasksSearch.h"
#include "search/SearchEngine.h"
#include "store/ProjectSearchKeys.h"
#include "store/ProjectWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

WExtendedSearch* WExtendedSearch::For(ProjectWindow* window, bool create)
{
    // Over passes by hidden sheets, so one that was closed but still awaits its deletion is not
    // handed out again.
    return SearchSheet::Over<WExtendedSearch>(window, create);
}

WExtendedSearch::WExtendedSearch(QWidget* parent) : SearchSheet(parent)
{
    setObjectName(QStringLiteral("WExtendedSearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayTitle());
    setFixedSize(650, 250);
    CoreWindowKit::ApplyDialogueBackground(this);

    // The group box is only a frame: the other controls are children of the dialogue, so their
    // coordinates are the dialogue's own. It is created first because later siblings are stacked
    // above it.
    GB1 = new QGroupBox(this);
    GB1->setObjectName(QStringLiteral("GB1"));
    GB1->setGeometry(10, 10, 630, 220);
    LSearchQuery = CoreWindowKit::MakeLabel(this, QStringLiteral("LSearchQuery"), QRect(24, 22, 601, 20), false,
                                            false, false);
    LSearchQuery->setText(SayLSearchQuery());
    CBSearchQuery = MakePopup(this, "CBSearchQuery", QRect(24, 43, 440, 20), true);
    PMSearchType = MakePopup(this, "PMSearchType", QRect(476, 43, 149, 20), false);
    PMSearchType->addItem(SaySearchTypeRegEx());
    PMSearchType->addItem(SaySearchTypeString());
    PMSearchType->setCurrentIndex(0);
    LSource = CoreWindowKit::MakeLabel(this, QStringLiteral("LSource"), QRect(24, 77, 294, 20), false, false, false);
    LSource->setText(SayLSource());
    LBProjectAreas = new ListBox(this);
    LBProjectAreas->setObjectName(QStringLiteral("LBProjectAreas"));
    LBProjectAreas->setGeometry(24, 99, 294, 81);
    LBProjectAreas->SetColumnCount(1);
    LBProjectAreas->SetHeadingsVisible(false);
    LBProjectAreas->SetMultipleSelection(true);
    LBProjectAreas->SetSelectionRequired(true);
    LBProjectAreas->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    UseSmallText(LBProjectAreas);
    // The order of these rows is a contract: ShowMe and writeFilters address them as 0 index, 1
    // contents, 2 attachments and 3 hyperlinks. A row added or moved here must be changed in both.
    for (const QString& row : {SayFilterIndex(), SayFilterRecordContents(), SayFilterAttachments(),
                               SayFilterHyperlinks()})
        LBProjectAreas->AddRow(row);
    LOptions = CoreWindowKit::MakeLabel(this, QStringLiteral("LOptions"), QRect(331, 77, 294, 20), false, false,
                                        false);
    LOptions->setText(SayLOptions());
    CBCaseSensitivity = MakeCheckBox(this, "CBCaseSensitivity", QRect(331, 99, 294, 20), SayCBCaseSensitivity());
    CBWholeWordSearch = MakeCheckBox(this, "CBWholeWordSearch", QRect(331, 121, 294, 20), SayCBWholeWordSearch());
    CBSelectFoundRecords =
        MakeCheckBox(this, "CBSelectFoundRecords", QRect(331, 143, 294, 20), SayCBSelectFoundRecords());
    BBSearch = CoreWindowKit::MakeButton(this, QStringLiteral("BBSearch"), QRect(340, 192, 140, 22), Say1::Search(),
                                         true);
    BBSearch->setEnabled(false);
    BBCancel = CoreWindowKit::MakeButton(this, QStringLiteral("BBCancel"), QRect(492, 192, 133, 22), Say1::Cancel());
    LStatus = CoreWindowKit::MakeLabel(this, QStringLiteral("LStatus"), QRect(24, 192, 304, 20), false, false, false);
    UseSmallText(LStatus);

    // The signals are connected after the controls have their first rows and values, so building
    // the sheet runs none of the handlers.
    connect(BBSearch, &QPushButton::clicked, this, &WExtendedSearch::BBSearch_Action);
    connect(BBCancel, &QPushButton::clicked, this, &WExtendedSearch::BBCancel_Action);
    connect(CBCaseSensitivity, &QCheckBox::toggled, this, &WExtendedSearch::CBCaseSensitivity_Action);
    connect(CBWholeWordSearch, &QCheckBox::toggled, this, &WExtendedSearch::CBWholeWordSearch_Action);
    connect(CBSelectFoundRecords, &QCheckBox::toggled, this, &WExtendedSearch::CBSelectFoundRecords_Action);
    connect(LBProjectAreas, &ListBox::Change, this, &WExtendedSearch::LBProjectAreas_CellClick);
    connect(CBSearchQuery, &QComboBox::activated, this, &WExtendedSearch::CBSearchQuery_Change);
    connect(CBSearchQuery, &QComboBox::editTextChanged, this, &WExtendedSearch::CBSearchQuery_TextChanged);
    connect(PMSearchType, &QComboBox::currentIndexChanged, this, &WExtendedSearch::PMSearchType_Change);
    // lineEdit() exists only because the combo box was made editable; for a plain pop-up it would
    // be null.
    CBSearchQuery->lineEdit()->installEventFilter(this);
}

bool WExtendedSearch::eventFilter(QObject* watched, QEvent* event)
{
    // On release the field has already handled the press, so currentText() includes the key just
    // typed. The event is then passed on, so normal editing is unaffected.
    if (watched == CBSearchQuery->lineEdit() && event->type() == QEvent::KeyRelease)
        CBSearchQuery_KeyUp(static_cast<QKeyEvent*>(event)->key());
    return SearchSheet::eventFilter(watched, event);
}

bool WExtendedSearch::ShowMe(ProjectWindow* view)
{
    // A sheet bound to another window keeps its contents, and the caller still gets true. Asking
    // again for the same window refills it from the session. The view must not be null, as it is
    // used directly below.
    if (MyParentWindow && MyParentWindow != view)
        return true;
    MyParentWindow = view;
    // Held until all controls are set, or each setChecked and SetSelected could write a
    // half-loaded state back to ProjectSearch. ReadSearchHistory raises the counter too: it goes
    // from 1 to 2 and back to 1, so the handlers stay quiet here.
    ++m_filling;
    ReadSearchHistory();
    CBSearchQuery->setEditText(view->TFSearch ? view->TFSearch->text() : QString());
    ProjectSession& session = view->Session();
    if (!session.ProjectSearch)
        session.ProjectSearch = std::make_unique<Dictionary>();
    const Dictionary& search = *session.ProjectSearch;
    const QString filters[] = {ProjectSearchKeys::FilterIndex, ProjectSearchKeys::FilterRecordContents,
                               ProjectSearchKeys::FilterAttachments, ProjectSearchKeys::FilterHyperlinks};
    // The default depends on the row: with an empty ProjectSearch, rows 0 and 1 (index and
    // contents) are selected while rows 2 and 3 (attachments and hyperlinks) are not. A stored
    // value takes precedence over it.
    for (int row = 0; row < 4; ++row)
        LBProjectAreas->SetSelected(row, search.Lookup(filters[row], row < 2).toBool());
    CBCaseSensitivity->setChecked(search.Lookup(ProjectSearchKeys::CaseSensitive, false).toBool());
    CBWholeWordSearch->setChecked(search.Lookup(ProjectSearchKeys::WholeWord, false).toBool());
    CBSelectFoundRecords->setChecked(search.Lookup(ProjectSearchKeys::SelectRecords, false).toBool());
    ShowSearchType(PMSearchType, search);
    applyModeControls();
    --m_filling;
    return true;
}

bool WExtendedSearch::keywordMode() const
{
    // The mode is told by the visible text, not the row number, so the keyword row must be filled
    // from this same SaySearchTypeString().
    return PMSearchType->currentText() == SaySearchTypeString();
}

void WExtendedSearch::applyEnableRule()
{
    BBSearch->setEnabled(LBProjectAreas->ListIndex() != -1 && !CBSearchQuery->currentText().isEmpty());
}

void WExtendedSearch::applyModeControls()
{
    // The word-boundary box keeps its tick in RegEx mode, where the search
    // ignores it.
    CBCaseSensitivity->setEnabled(true);
    CBSelectFoundRecords->setEnabled(true);
    CBWholeWordSearch->setEnabled(keywordMode());
}

void WExtendedSearch::writeFilters()
{
    // Needs a bound window whose ProjectSearch exists; ShowMe provides both.
    Dictionary& search = *MyParentWindow->Session().ProjectSearch;
    search.SetValue(ProjectSearchKeys::FilterIndex, LBProjectAreas->Selected(0));
    search.SetValue(ProjectSearchKeys::FilterRecordContents, LBProjectAreas->Selected(1));
    search.SetValue(ProjectSearchKeys::FilterAttachments, LBProjectAreas->Selected(2));
    search.SetValue(ProjectSearchKeys::FilterHyperlinks, LBProjectAreas->Selected(3));
}

void WExtendedSearch::BBSearch_Action() { StartSearch(); }

void WExtendedSearch::BBCancel_Action() { close(); }

void WExtendedSearch::CBCaseSensitivity_Action()
{
    StoreOption(ProjectSearchKeys::CaseSensitive, CBCaseSensitivity->isChecked());
}

void WExtendedSearch::CBWholeWordSearch_Action()
{
    StoreOption(ProjectSearchKeys::WholeWord, CBWholeWordSearch->isChecked());
}

void WExtendedSearch::CBSelectFoundRecords_Action()
{
    StoreOption(ProjectSearchKeys::SelectRecords, CBSelectFoundRecords->isChecked());
}

void WExtendedSearch::LBProjectAreas_CellClick()
{
    if (m_filling || !MyParentWindow)
        return;
    writeFilters();
    applyEnableRule();
    ResetStatus();
}

void WExtendedSearch::CBSearchQuery_Change()
{
    // Picking a history row can also change the edit text and so run the handler below as well;
    // the rule is computed afresh from the controls, so running it twice gives the same result.
    if (m_filling)
        return;
    applyEnableRule();
}

void WExtendedSearch::CBSearchQuery_TextChanged()
{
    if (m_filling)
        return;
    applyEnableRule();
}

void WExtendedSearch::CBSearchQuery_KeyUp(int key)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && LBProjectAreas->ListIndex() != -1
        && !CBSearchQuery->currentText().isEmpty()) {
        // Returning straight after the search matters: a search that found nothing may have just
        // written its text into LStatus, and the clearing below would wipe it at once.
        StartSearch();
        return;
    }
    if (!LStatus->text().isEmpty())
        LStatus->setText(QString());
}

void WExtendedSearch::PMSearchType_Change()
{
    // StoreOption makes the same test, but here it also holds back applyModeControls, which ShowMe
    // calls itself once the stored type is shown.
    if (m_filling || !MyParentWindow)
        return;
    StoreOption(ProjectSearchKeys::SearchType, SearchTypeValue(keywordMode()));
    applyModeControls();
}

bool WExtendedSearch::ReadSearchHistory()
{
    if (!MyParentWindow || !MyParentWindow->Session().ProjectDatabase)
        return false;
    bool ok = false;
    const QStringList terms = SearchEngine::ReadHistory(*MyParentWindow->Session().ProjectDatabase, &ok);
    // On a read error the list is left as it was, since it is cleared only further down.
    if (!ok) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("WExtendedSearch.ReadSearchHistory: Error in project file; cannot read "
                                       "data from table 'ProjectInfo'."),
                        true);
        return false;
    }
    ++m_filling;
    // Clearing the list and adding the first row to an empty combo box both change the edit text.
    // The user's text is therefore saved here and put back last, after index -1 has dropped the
    // row selection.
    const QString typed = CBSearchQuery->currentText();
    CBSearchQuery->clear();
    // Added from the end, so the terms a, b, c appear as c, b, a.
    for (auto it = terms.crbegin(); it != terms.crend(); ++it)
        CBSearchQuery->addItem(*it);
    CBSearchQuery->setCurrentIndex(-1);
    CBSearchQuery->setEditText(typed);
    --m_filling;
    return true;
}

bool WExtendedSearch::StartSearch()
{
    if (!MyParentWindow)
        return true;
    BBSearch->setEnabled(false);
    BBSearch->setText(Say1::PleaseWait());
    BBCancel->setEnabled(false);
    Dictionary& search = *MyParentWindow->Session().ProjectSearch;
    // These values are written even if the user touched nothing, because the handlers store only
    // changes. Without this, the defaults merely shown in the sheet would be absent from
    // ProjectSearch.
    search.SetValue(ProjectSearchKeys::QuickSearch, false);
    search.SetValue(ProjectSearchKeys::SearchType,
                    keywordMode() ? ProjectSearchKeys::SearchTypeString : ProjectSearchKeys::SearchTypeRegEx);
    writeFilters();
    // Paints at once; a normal update would wait for the event loop, which this function does not
    // return to until the search call is over.
    repaint();
    if (ProjectTasks::SearchProject(MyParentWindow, CBSearchQuery->currentText(), this)) {
        // WA_DeleteOnClose defers the deletion to the event loop, so the callers up to eventFilter
        // still return through a live object.
        close();
        return true;
    }
    // The sheet stays open for another try. The history is read again to bring the list up to
    // date, and the typed term survives that.
    BBSearch->setEnabled(true);
    BBSearch->setText(Say1::Search());
    BBCancel->setEnabled(true);
    ReadSearchHistory();
    return true;
}
