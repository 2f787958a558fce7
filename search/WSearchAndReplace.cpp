/*
 * Replaces text in the records of one project window, with the current, the selected or all
 * records as target. ShowMe binds the sheet, offers the targets that the index selection allows,
 * proposes a search text and loads the options from the session's ProjectSearch. Option changes
 * are stored at once, but the target is stored only when StartSearchReplace runs, just before it
 * calls ProjectTasks::SearchReplaceRecords. The sheet closes if that call returns true and
 * otherwise becomes usable again.
 */
#include "search/WSearchAndReplace.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/Say1.h"
#include "framework/ListBox.h"
#include "framework/SpellCheck.h"
#include "search/ProjectTasksSearch.h"
#include "store/ProjectSearchKeys.h"
#include "store/ProjectWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <memory>

namespace {

QLineEdit* makeField(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(geometry);
    // QLineEdit stops at 32767 characters by default; the limit is raised so that a long editor
    // selection or replacement text is not cut.
    field->setMaxLength(std::numeric_limits<int>::max());
    SpellCheck::Attach(field);
    return field;
}

}  // namespace

WSearchAndReplace* WSearchAndReplace::For(ProjectWindow* window, bool create)
{
    return SearchSheet::Over<WSearchAndReplace>(window, create);
}

WSearchAndReplace::WSearchAndReplace(QWidget* parent) : SearchSheet(parent)
{
    setObjectName(QStringLiteral("WSearchAndReplace"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayTitle());
    setFixedSize(650, 262);
    CoreWindowKit::ApplyDialogueBackground(this);

    GB1 = new QGroupBox(this);
    GB1->setObjectName(QStringLiteral("GB1"));
    GB1->setGeometry(10, 10, 630, 232);
    const auto label = [this](const char* name, const QRect& geometry, const QString& text) {
        QLabel* l = CoreWindowKit::MakeLabel(this, QString::fromLatin1(name), geometry, false, false, false);
        l->setText(text);
        return l;
    };
    LSearchQuery = label("LSearchQuery", QRect(24, 22, 601, 20), SayLSearchQuery());
    TFSearchQuery = makeField(this, "TFSearchQuery", QRect(24, 43, 440, 20));
    PMSearchType = MakePopup(this, "PMSearchType", QRect(476, 43, 149, 20));
    PMSearchType->addItem(SaySearchTypeRegEx());
    PMSearchType->addItem(SaySearchTypeString());
    PMSearchType->setCurrentIndex(0);
    LReplacementString = label("LReplacementString", QRect(24, 75, 323, 20), SayLReplacementString());
    TFReplacementString = makeField(this, "TFReplacementString", QRect(24, 96, 323, 20));
    LReplacementLocations = label("LReplacementLocations", QRect(359, 75, 266, 20), SayLReplacementLocations());
    PMReplacementLocations = MakePopup(this, "PMReplacementLocations", QRect(359, 96, 266, 20));
    LOptions = label("LOptions", QRect(24, 128, 294, 20), SayLOptions());
    CBCaseSensitivity = MakeCheckBox(this, "CBCaseSensitivity", QRect(24, 150, 294, 20), SayCBCaseSensitivity());
    CBWholeWordSearch = MakeCheckBox(this, "CBWholeWordSearch", QRect(24, 172, 294, 20), SayCBWholeWordSearch());
    BBReplace = CoreWindowKit::MakeButton(this, QStringLiteral("BBReplace"), QRect(340, 204, 140, 22),
                                          Say1::Replace(), true);
    BBReplace->setEnabled(false);
    BBCancel = CoreWindowKit::MakeButton(this, QStringLiteral("BBCancel"), QRect(492, 204, 133, 22), Say1::Cancel());
    LStatus = CoreWindowKit::MakeLabel(this, QStringLiteral("LStatus"), QRect(24, 204, 304, 20), false, false, false);
    UseSmallText(LStatus);

    // Connected only now, so that adding the rows and setting index 0 above run no handler.
    connect(BBReplace, &QPushButton::clicked, this, &WSearchAndReplace::BBReplace_Action);
    connect(BBCancel, &QPushButton::clicked, this, &WSearchAndReplace::BBCancel_Action);
    connect(TFSearchQuery, &QLineEdit::textChanged, this, &WSearchAndReplace::TFSearchQuery_TextChange);
    connect(PMSearchType, &QComboBox::currentIndexChanged, this, &WSearchAndReplace::PMSearchType_Change);
    connect(CBWholeWordSearch, &QCheckBox::toggled, this, &WSearchAndReplace::CBWholeWordSearch_Action);
    connect(CBCaseSensitivity, &QCheckBox::toggled, this, &WSearchAndReplace::CBCaseSensitivity_Action);
    connect(PMReplacementLocations, &QComboBox::currentIndexChanged, this,
            &WSearchAndReplace::PMReplacementLocations_Change);
    TFSearchQuery->installEventFilter(this);
}

bool WSearchAndReplace::eventFilter(QObject* watched, QEvent* event)
{
    // Only the search field is watched, so Return released in the replacement field does not start
    // a replace from here.
    if (watched == TFSearchQuery && event->type() == QEvent::KeyRelease)
        TFSearchQuery_KeyUp(static_cast<QKeyEvent*>(event)->key());
    return SearchSheet::eventFilter(watched, event);
}

bool WSearchAndReplace::ShowMe(ProjectWindow* view)
{
    if (MyParentWindow && MyParentWindow != view)
        return true;
    if (MyParentWindow == view && PMReplacementLocations->count() > 0)
        return true;   // already filled: a second request adds no rows
    MyParentWindow = view;
    // The first row added makes itself current and emits currentIndexChanged; the counter keeps
    // the handler from taking that for a user's choice.
    ++m_filling;
    ListBox* list = view->LBRecordIndex;
    // With 12 rows of which 3 are selected, the pop-up offers the current record, the selected
    // records with "(3)" and all records with "(12)". With none selected only the last is offered,
    // and an empty index gives no rows at all. The counts are taken once, at this moment.
    const int n = list->ListCount();
    int k = 0;
    for (int row = 0; row < n; ++row)
        if (list->Selected(row))
            ++k;
    if (k >= 1) {
        PMReplacementLocations->addItem(SayCurrentRecord(), ProjectSearchKeys::TargetCurrent);
        PMReplacementLocations->addItem(SaySelectedRecords() + QStringLiteral(" (") + QString::number(k)
                                            + QLatin1Char(')'),
                                        ProjectSearchKeys::TargetMarked);
    }
    if (n >= 1)
        PMReplacementLocations->addItem(SayAllRecords() + QStringLiteral(" (") + QString::number(n)
                                            + QLatin1Char(')'),
                                        ProjectSearchKeys::TargetAll);
    // The first row is the narrowest target on offer: the current record if index rows are
    // selected, else all records. Without rows the index is -1.
    PMReplacementLocations->setCurrentIndex(PMReplacementLocations->count() > 0 ? 0 : -1);
    --m_filling;

    // The search text: the editor's selection while index rows are
    // selected, else the window's search field. Its change handler sets
    // the Replace button.
    const QString selected = view->TARecordContents
        ? view->TARecordContents->textCursor().selection().toPlainText()
        : QString();
    // An editor selection counts only if an index row is selected too; an empty selection falls
    // back to the window's search field, and a missing field to an empty text.
    TFSearchQuery->setText(k >= 1 && !selected.isEmpty() ? selected
                                                         : (view->TFSearch ? view->TFSearch->text() : QString()));
    // Called directly because setText emits no textChanged when the text stays the same, as with
    // an empty text in a new sheet.
    TFSearchQuery_TextChange();

    ProjectSession& session = view->Session();
    if (!session.ProjectSearch)
        session.ProjectSearch = std::make_unique<Dictionary>();
    const Dictionary& search = *session.ProjectSearch;
    // Without the counter, ticking a box from a stored true would go through its handler and store
    // the value again.
    ++m_filling;
    CBCaseSensitivity->setChecked(search.Lookup(ProjectSearchKeys::CaseSensitive, false).toBool());
    CBWholeWordSearch->setChecked(search.Lookup(ProjectSearchKeys::WholeWord, false).toBool());
    --m_filling;
    // The counter is down here, so a move from row 0 to the keyword row runs PMSearchType_Change,
    // which stores that mode again. ProjectSearch must therefore exist by now. If the row does not
    // change, no signal comes, which is why applyModeControls is called explicitly below.
    ShowSearchType(PMSearchType, search);
    applyModeControls();
    return true;
}

bool WSearchAndReplace::keywordMode() const
{
    // Compares the visible text, so the keyword row has to come from the same
    // SaySearchTypeString().
    return PMSearchType->currentText() == SaySearchTypeString();
}

void WSearchAndReplace::applyModeControls()
{
    // The word-boundary box keeps its tick in RegEx mode, where the replace
    // ignores it.
    CBCaseSensitivity->setEnabled(true);
    CBWholeWordSearch->setEnabled(keywordMode());
}

void WSearchAndReplace::BBReplace_Action() { StartSearchReplace(); }

void WSearchAndReplace::BBCancel_Action() { close(); }

void WSearchAndReplace::TFSearchQuery_KeyUp(int key)
{
    // The button is disabled while a replace runs, so testing it also keeps Return from starting a
    // second one during that time.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !TFSearchQuery->text().isEmpty()
        && BBReplace->isEnabled())
        StartSearchReplace();
}

void WSearchAndReplace::TFSearchQuery_TextChange()
{
    BBReplace->setEnabled(!TFSearchQuery->text().isEmpty());
}

void WSearchAndReplace::PMSearchType_Change()
{
    if (!MyParentWindow)
        return;
    StoreOption(ProjectSearchKeys::SearchType, SearchTypeValue(keywordMode()));
    applyModeControls();
}

void WSearchAndReplace::CBWholeWordSearch_Action()
{
    StoreOption(ProjectSearchKeys::WholeWord, CBWholeWordSearch->isChecked());
}

void WSearchAndReplace::CBCaseSensitivity_Action()
{
    StoreOption(ProjectSearchKeys::CaseSensitive, CBCaseSensitivity->isChecked());
}

void WSearchAndReplace::PMReplacementLocations_Change()
{
    if (m_filling)
        return;
    // The new target is not stored yet; only a status text that belonged to the previous choice is
    // removed.
    ResetStatus();
}

bool WSearchAndReplace::StartSearchReplace()
{
    // An unbound sheet has no session to work on. The result is true on every path, so it does not
    // tell whether anything was replaced.
    if (!MyParentWindow)
        return true;
    BBReplace->setEnabled(false);
    BBReplace->setText(Say1::PleaseWait());
    BBCancel->setEnabled(false);
    Dictionary& search = *MyParentWindow->Session().ProjectSearch;
    search.SetValue(ProjectSearchKeys::SearchType, SearchTypeValue(keywordMode()));
    // Each row carries its target key as item data, so the translated row text and its count play
    // no part. Without rows currentData() is invalid and gives an empty string; it matches none of
    // the keys unless one were empty, and ReplacementTarget then keeps its earlier value.
    const QString target = PMReplacementLocations->currentData().toString();
    if (target == ProjectSearchKeys::TargetCurrent || target == ProjectSearchKeys::TargetMarked
        || target == ProjectSearchKeys::TargetAll)
        search.SetValue(ProjectSearchKeys::ReplacementTarget, target);
    // Shows the waiting text and the disabled buttons immediately, as the event loop gets no turn
    // before the call below returns.
    repaint();
    if (ProjectTasks::SearchReplaceRecords(MyParentWindow, this, TFSearchQuery->text(),
                                           TFReplacementString->text())) {
        // Closing leads to deletion, but only once control is back in the event loop, so returning
        // from here is still fine for the caller.
        close();
        return true;
    }
    // Enabling without a test is consistent with TFSearchQuery_TextChange, because both ways into
    // this function require a search text that is not empty. The sheet stays open so the user can
    // read the status and change the input.
    BBReplace->setEnabled(true);
    BBReplace->setText(Say1::Replace());
    BBCancel->setEnabled(true);
    return true;
}
