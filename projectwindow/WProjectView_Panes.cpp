// The attachment and hyperlink panes: which buttons a selection enables, and
// which operation each button, double click and context-menu item starts.
// The operations keep the record's flags and report their own failures, so
// every handler makes its one call and ignores the result.
#include "projectwindow/WProjectView.h"

#include "attachments/AttachmentTasks.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace {
// Delete or Backspace in a pane's list: that pane's "-" button, when it can
// be pressed.
class PaneDeleteKeys : public QObject {
public:
    // The list is passed as parent, so Qt deletes the filter together with it. The button is only
    // borrowed and must exist for as long as the list can receive keys.
    PaneDeleteKeys(QObject* parent, QPushButton* button) : QObject(parent), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events and other keys go to the base class, which returns false and so lets the
        // list have them.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Delete && key->key() != Qt::Key_Backspace)
            return QObject::eventFilter(watched, event);
        // click() raises the button's own clicked signal, so key and mouse take the same path.
        // isEnabled also covers an empty selection, for which the panes' Change handlers switch
        // the button off.
        if (m_button->isEnabled())
            m_button->click();
        // The key is consumed even if the button is disabled, so the list does not act on it in
        // its own way.
        return true;
    }

private:
    QPushButton* m_button;
};
}  // namespace

// To be called once per view: a second call would connect the handlers again, and one click would
// then start its operation twice.
void WProjectView::connectPanes()
{
    connect(LBAttachments, &ListBox::Change, this, [this] { LBAttachments_Change(); });
    connect(LBAttachments, &ListBox::DoubleClick, this,
            [this](int row, int) { LBAttachments_DoubleClick(row); });
    connect(LBAttachments, &ListBox::ContextMenuRequested, this, [this](const QPoint& at, int) {
        QMenu menu(this);
        LBAttachments_ConstructContextualMenu(&menu);
        // LBAttachments_ConstructContextualMenu adds nothing without a selected attachment, and
        // then no menu opens.
        if (menu.isEmpty())
            return;
        if (QAction* chosen = menu.exec(at))
            LBAttachments_ContextualMenuAction(chosen);
    });
    connect(BBAttachmentsAdd, &QPushButton::clicked, this, [this] { BBAttachmentsAdd_Action(); });
    connect(BBAttachmentsDelete, &QPushButton::clicked, this,
            [this] { BBAttachmentsDelete_Action(); });
    connect(BBAttachmentsDownload, &QPushButton::clicked, this,
            [this] { BBAttachmentsDownload_Action(); });
    connect(BBAttachmentsExecute, &QPushButton::clicked, this,
            [this] { BBAttachmentsExecute_Action(); });

    connect(LBHyperlinks, &ListBox::Change, this, [this] { LBHyperlinks_Change(); });
    connect(LBHyperlinks, &ListBox::DoubleClick, this,
            [this](int row, int) { LBHyperlinks_DoubleClick(row); });
    connect(BBHyperlinksAdd, &QPushButton::clicked, this, [this] { BBHyperlinksAdd_Action(); });
    connect(BBHyperlinksDelete, &QPushButton::clicked, this,
            [this] { BBHyperlinksDelete_Action(); });
    connect(BBHyperlinkView, &QPushButton::clicked, this, [this] { BBHyperlinkView_Action(); });

    // The panes' hint promises that DEL removes an entry: Delete and
    // Backspace act as the pane's "-" button, question included.
    LBAttachments->installEventFilter(new PaneDeleteKeys(LBAttachments, BBAttachmentsDelete));
    LBHyperlinks->installEventFilter(new PaneDeleteKeys(LBHyperlinks, BBHyperlinksDelete));
}

void WProjectView::LBAttachments_Change()
{
    // ListIndex is -1 without a selection. The add button is left alone here, because it depends
    // on the selected record and is switched in LBRecordIndex_Change.
    const bool selected = LBAttachments->ListIndex() != -1;
    BBAttachmentsDelete->setEnabled(selected);
    BBAttachmentsDownload->setEnabled(selected);
    BBAttachmentsExecute->setEnabled(selected);
}

void WProjectView::LBAttachments_DoubleClick(int row)
{
    // Passes on the row that was double-clicked, while the button's handler passes -1 and names no
    // row.
    ProjectTasks::ExecuteAttachment(this, row);
}

bool WProjectView::LBAttachments_ConstructContextualMenu(QMenu* base)
{
    if (LBAttachments->ListIndex() == -1)
        return false;
    base->addAction(SayAttachmentsContextMenu1());
    base->addAction(SayAttachmentsContextMenu2());
    return true;
}

bool WProjectView::LBAttachments_ContextualMenuAction(QAction* item)
{
    if (!item)
        return false;
    const QString text = item->text();
    // The row is read from the selection when the command is chosen. A text that matches neither
    // command starts nothing.
    if (text.compare(SayAttachmentsContextMenu1(), Qt::CaseInsensitive) == 0)
        ProjectTasks::DownloadAttachment(this, LBAttachments->ListIndex());
    else if (text.compare(SayAttachmentsContextMenu2(), Qt::CaseInsensitive) == 0)
        ProjectTasks::ExecuteAttachment(this, LBAttachments->ListIndex());
    return true;
}

void WProjectView::BBAttachmentsAdd_Action() { ProjectTasks::AddAttachment(this); }
void WProjectView::BBAttachmentsDelete_Action() { ProjectTasks::DeleteSelectedAttachment(this); }
void WProjectView::BBAttachmentsDownload_Action() { ProjectTasks::DownloadAttachment(this, -1); }
void WProjectView::BBAttachmentsExecute_Action() { ProjectTasks::ExecuteAttachment(this, -1); }

void WProjectView::LBHyperlinks_Change()
{
    // Follows the rule of the attachment pane: without a selected hyperlink neither button can be
    // pressed, and so Delete and Backspace have no effect either.
    const bool selected = LBHyperlinks->ListIndex() != -1;
    BBHyperlinksDelete->setEnabled(selected);
    BBHyperlinkView->setEnabled(selected);
}

void WProjectView::LBHyperlinks_DoubleClick(int row)
{
    ProjectTasks::VisitHyperlink(this, row);
}

void WProjectView::BBHyperlinksAdd_Action() { ProjectTasks::AddHyperlink(this, QString()); }
void WProjectView::BBHyperlinksDelete_Action() { ProjectTasks::DeleteSelectedHyperlink(this); }
// Passes -1 in place of a row, unlike the double click, which names the row it hit.
void WProjectView::BBHyperlinkView_Action() { ProjectTasks::VisitHyperlink(this, -1); }
