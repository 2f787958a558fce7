// Hover hints: the info line explains the control under the pointer and
// otherwise shows the project description. Enter and leave events reach
// disabled controls too, so a disabled button still explains itself.
#include "projectwindow/WProjectView.h"

#include "projectwindow/GUITasks.h"

#include <QEvent>

namespace {

// Pairs the object names of controls with functions that return a hint text, and uses that one
// table both to choose which controls to watch and to find their hints. connectHints installs the
// view as event filter on the listed controls it finds under m_content. hintsEventFilter then
// turns their enter and leave events into refreshes of the info line and keeps the control under
// the pointer in m_hovered. It returns false on each path, so the controls still get their events.
struct Hint {
    const char* control;
    QString (*text)(const QString&);
};

// A name must equal the control's objectName exactly, capitals included; connectHints skips an
// entry without a matching control and gives no message.
const Hint kHints[] = {
    {"LBRecordIndex", &WProjectView::SayInfoProjectRecordsArea},
    {"BBRecordsAdd", &WProjectView::SayInfoAddRecord},
    {"BBRecordsDelete", &WProjectView::SayInfoDeleteRecord},
    {"TFSearch", &WProjectView::SayInfoSearch},
    {"BBSearchClear", &WProjectView::SayInfoSearchReset},
    {"BBSearch", &WProjectView::SayInfoSearch},
    {"BBRecordClone", &WProjectView::SayInfoCloneRecord},
    {"TARecordContents", &WProjectView::SayInfoRecordContentsArea},
    {"BBNavigateRecordsUp", &WProjectView::SayInfoMoveRecordUp},
    {"BBNavigateRecordsDown", &WProjectView::SayInfoMoveRecordDown},
    {"BBNavigateRecordsLeft", &WProjectView::SayInfoMoveRecordLeft},
    {"BBNavigateRecordsRight", &WProjectView::SayInfoMoveRecordRight},
    {"BBRecordTasks", &WProjectView::SayInfoRecordTasks},
    {"BBResetRecord", &WProjectView::SayInfoRecordReset},
    {"BBUpdateRecord", &WProjectView::SayInfoRecordSave},
    {"LBAttachments", &WProjectView::SayInfoRecordAttachmentsArea},
    {"BBHyperlinksAdd", &WProjectView::SayInfoAddHyperlink},
    {"BBHyperlinksDelete", &WProjectView::SayInfoDeleteHyperlinks},
    {"BBHyperlinkView", &WProjectView::SayInfoVisitHyperlinks},
    {"LBHyperlinks", &WProjectView::SayInfoRecordHyperlinksArea},
    {"BBAttachmentsAdd", &WProjectView::SayInfoAddAttachment},
    {"BBAttachmentsDelete", &WProjectView::SayInfoDeleteAttachments},
    {"BBAttachmentsDownload", &WProjectView::SayInfoAttachmentsSaveFile},
    {"BBAttachmentsExecute", &WProjectView::SayInfoAttachmentsExecuteFile},
    {"BBRecordsTextColour", &WProjectView::SayInfoIndexColour},
};

}  // namespace

// A null control and a name outside the table both give an empty string, which hintsEventFilter
// takes as no hint.
QString WProjectView::HintFor(const QWidget* control)
{
    if (!control)
        return QString();
    const QString name = control->objectName();
    for (const Hint& h : kHints)
        if (name == QLatin1String(h.control))
            return h.text(QString());
    return QString();
}

void WProjectView::connectHints()
{
    for (const Hint& h : kHints) {
        if (QWidget* w = m_content->findChild<QWidget*>(QString::fromLatin1(h.control)))
            w->installEventFilter(this);
    }
}

bool WProjectView::hintsEventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Enter && event->type() != QEvent::Leave)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    // Controls that sit in another window, such as a dialogue, do not change this window's info
    // line.
    if (!control || control->window() != this)
        return false;
    const QString hint = HintFor(control);
    if (hint.isEmpty())
        return false;
    if (event->type() == QEvent::Enter) {
        m_hovered = control;
        GUITasks::GUIInfoRefresh(this, hint);
    } else {
        // Clears m_hovered only if it still names this control: if another control was entered
        // first, the newer value stays.
        if (m_hovered == control)
            m_hovered = nullptr;
        GUITasks::GUIInfoRefresh(this, QString());
    }
    return false;
}
