/*
 * Builds the project window in code, opens a project file in it and closes it again. The
 * constructor creates the controls at fixed coordinates, connects them and attaches their anchors;
 * ShowMe then connects the database, has it checked and fills the record index. UpdateGUI does
 * nothing while ProjectData, which ShowMe creates, is missing. Edits set a modified flag in
 * ProjectData, and the Save and Reload buttons follow it. Closing runs through closeEvent, where
 * Event_CancelClose settles unsaved edits before Event_Close gives up the folders, the path and
 * the database.
 */
#include "projectwindow/WProjectView.h"
#include "core/DataExchangeKeys.h"
#include "store/ProjectDataKeys.h"

#include "core/App.h"
#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Pictures.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "core/ShippedSettings.h"
#include "core/WMain.h"
#include "framework/Anchors.h"
#include "projectwindow/GUITasks.h"
#include "projectwindow/ProjectCommands.h"
#include "store/GeneralTasks.h"
#include "store/ProjectTasks.h"

#include <limits>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

namespace {

// The content size that the coordinates in createControls are given for. The visible controls end
// at x 830 and y 571, which leaves 20 pixels at the right and 9 at the bottom.
constexpr int kBaseWidth = 850;
constexpr int kBaseHeight = 580;
// Equal to the base width, so the minimum given to MakeFramedContent lets only the height go below
// the base size, from 580 down to 350.
constexpr int kMinWidth = 850;
constexpr int kMinHeight = 350;

// The status lamp: its picture comes from the window's paint handler.
class StatusLamp : public QWidget {
public:
    StatusLamp(WProjectView* window, QWidget* parent) : QWidget(parent), m_window(window)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The painter works in the lamp's own coordinates, so CStatus_Paint draws from 0, 0 and
        // not from the lamp's place in the window.
        QPainter g(this);
        m_window->CStatus_Paint(g);
    }

private:
    // Not owned. The lamp is a descendant of this window and is deleted along with it.
    WProjectView* m_window;
};

// Changes a copy of the widget's font, so family and style stay. A size in pixels does not follow
// the screen's text resolution, which suits controls with fixed heights.
void setPixelSize(QWidget* w, int pixels)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

// Decides what Event_CancelClose counts as an open window: visible top-level widgets, dialogues
// included, but no pop-up menus, tool tips or splash screens. A minimised window still counts,
// because Qt keeps it marked as visible.
bool isOrdinaryWindow(const QWidget* w)
{
    if (!w->isWindow() || !w->isVisible())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen
        && type != Qt::Desktop;
}

}  // namespace

WProjectView::WProjectView(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Qt deletes the window after an accepted close, so it must be created with new and no pointer
    // to it may be used once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WProjectView"));
    // Layout: the menu bar first, then the window's frame and sizes.
    m_content = CoreWindowKit::MakeFramedContent(this, kMinWidth, kMinHeight, false);
    setMaximumSize(32000, 32000);
    // The controls must exist before the connect functions below use them, and they need m_content
    // as their parent.
    createControls();
    connectIndex();
    connectEditor();
    connectTasks();
    connectHints();
    connectPanes();
    setupBackup();
    AddMenuHandlers();
    // The content gets its base size before applyAnchors, so that the anchors are attached while
    // the controls stand at the coordinates meant for that size.
    SetContentSize(kBaseWidth, kBaseHeight);
    applyAnchors();
    // From here on a resize of the content runs the anchors and Event_Resized through eventFilter.
    m_content->installEventFilter(this);
    // Showing the window triggers showEvent and thus the centring in Event_Open, before ShowMe has
    // any project to show.
    show();
}

// A window that goes without its close still leaves no working copies, and
// no claim that a later window at the same address would inherit.
WProjectView::~WProjectView()
{
    // The cast matters: QWidget is a base as well, so the ProjectWindow part can lie at another
    // address. The claims are released with the same kind of pointer in Event_Close.
    GeneralTasks::ReleaseRecordFolders(static_cast<const ProjectWindow*>(this));
    // The editor and its document outlive the window's own members: what
    // they announce while they go must not reach the window.
    if (m_editorDocument)
        disconnect(m_editorDocument, nullptr, this, nullptr);
}

QSize WProjectView::ContentSize() const { return m_content->size(); }

// Sizes the window so that the content, without the menu bar, gets the given size. The surplus of
// the window over the content is measured and added to the request: with a window 602 high around
// a content 580 high, asking for 350 resizes the window to 372.
void WProjectView::SetContentSize(int width, int height)
{
    // Pending layout changes are applied first, otherwise the surplus below would be measured from
    // outdated sizes.
    if (layout())
        layout()->activate();
    const int extraW = this->width() - m_content->width();
    const int extraH = this->height() - m_content->height();
    // Before the first layout pass the content has no size yet: count only
    // the menu bar.
    int menuH = 0;
    if (layout() && layout()->menuBar())
        menuH = layout()->menuBar()->sizeHint().height();
    // A negative surplus means that the content still has a size from before the layout placed it,
    // so that measurement is not used either.
    const bool laidOut = m_content->height() > 0 && extraH >= 0 && extraW >= 0;
    resize(width + (laidOut ? extraW : 0), height + (laidOut ? extraH : menuH));
    if (layout())
        layout()->activate();
    // If the layout did not give exactly the requested size, the content is set directly; a later
    // layout pass may change it again.
    if (m_content->size() != QSize(width, height))
        m_content->resize(width, height);
}

// Finds a menu entry by its object name, not its caption, so translated texts do not matter. Plain
// actions are searched before menus; a menu is answered with the action that opens it, so callers
// can enable or disable both alike. Null without a menu bar or a match.
QAction* WProjectView::MenuItem(const QString& name) const
{
    QMenuBar* bar = layout() ? qobject_cast<QMenuBar*>(layout()->menuBar()) : nullptr;
    if (!bar)
        return nullptr;
    const auto actions = bar->findChildren<QAction*>(name);
    if (!actions.isEmpty())
        return actions.first();
    const auto menus = bar->findChildren<QMenu*>(name);
    if (!menus.isEmpty())
        return menus.first()->menuAction();
    return nullptr;
}

void WProjectView::createControls()
{
    QWidget* c = m_content;
    // Sets the geometry and also records it with its anchor letters (L, T, R, B) in m_placements,
    // which applyAnchors turns into edges. A control positioned without this helper gets no anchor
    // there.
    auto place = [this](QWidget* w, int x, int y, int width, int height, const char* anchors) {
        const QByteArray a(anchors);
        m_placements.append({w, QRect(x, y, width, height), a.contains('L'), a.contains('T'),
                             a.contains('R'), a.contains('B')});
        w->setGeometry(x, y, width, height);
    };
    // Takes the member pointer by reference and fills it. The parent is a parameter because the
    // pane buttons sit on a heading instead of the content.
    auto button = [](QPushButton*& b, QWidget* parent, const char* name, const QString& caption,
                     int pixelSize) {
        b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        // Size 0 keeps the default font, as the larger buttons such as Search and Save do.
        if (pixelSize > 0)
            setPixelSize(b, pixelSize);
    };

    // 1, 2: the font pop-ups.
    PMFont = new QComboBox(c);
    PMFont->setObjectName(QStringLiteral("PMFont"));
    setPixelSize(PMFont, 10);
    place(PMFont, 609, 14, 221, 18, "TR");
    PMFontSize = new QComboBox(c);
    PMFontSize->setObjectName(QStringLiteral("PMFontSize"));
    setPixelSize(PMFontSize, 10);
    place(PMFontSize, 549, 14, 50, 20, "TR");

    // 3: the record index.
    LBRecordIndex = new ListBox(c);
    LBRecordIndex->setObjectName(QStringLiteral("LBRecordIndex"));
    place(LBRecordIndex, 20, 35, 269, 476, "LTB");

    // 4: the info line.
    LInformation = new QLabel(c);
    LInformation->setObjectName(QStringLiteral("LInformation"));
    LInformation->setTextFormat(Qt::PlainText);
    LInformation->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setPixelSize(LInformation, 11);
    {
        QPalette p = LInformation->palette();
        p.setColor(QPalette::WindowText, QColor(96, 96, 96));
        LInformation->setPalette(p);
    }
    place(LInformation, 20, 551, 810, 20, "LRB");

    // 5, 6: add and delete.
    button(BBRecordsAdd, c, "BBRecordsAdd", QStringLiteral("+"), 10);
    // The first of the left row of small buttons, which are anchored left and top like the index
    // below them; the style buttons over the editor are anchored right instead.
    place(BBRecordsAdd, 20, 14, 20, 18, "LT");
    button(BBRecordsDelete, c, "BBRecordsDelete", QStringLiteral("-"), 10);
    place(BBRecordsDelete, 42, 14, 20, 18, "LT");
    BBRecordsDelete->setEnabled(false);

    // 7, 8, 9: the quick search row.
    TFSearch = new QLineEdit(c);
    TFSearch->setObjectName(QStringLiteral("TFSearch"));
    // A line field keeps only 32767 characters unless told otherwise.
    TFSearch->setMaxLength(std::numeric_limits<int>::max());
    {
        // Fixed colours for both the background and the text: setting just one of them could leave
        // dark on dark or light on light under a dark system theme.
        QPalette p = TFSearch->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        TFSearch->setPalette(p);
    }
    place(TFSearch, 301, 523, 388, 22, "LRB");
    button(BBSearchClear, c, "BBSearchClear", QStringLiteral("X"), 0);
    // Starts at 800 while the Search button ends at 801, so the borders of the two buttons overlap
    // by one pixel.
    place(BBSearchClear, 800, 523, 30, 22, "RB");
    BBSearchClear->setEnabled(false);
    button(BBSearch, c, "BBSearch", Say1::Search(), 0);
    place(BBSearch, 701, 523, 100, 22, "RB");

    // 10: the record counter, in the platform's own text unit.
    LTotalRecords = new QLabel(c);
    LTotalRecords->setObjectName(QStringLiteral("LTotalRecords"));
    LTotalRecords->setTextFormat(Qt::PlainText);
    LTotalRecords->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        QFont f = LTotalRecords->font();
        f.setPointSize(11);
        LTotalRecords->setFont(f);
        QPalette p = LTotalRecords->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        LTotalRecords->setPalette(p);
    }
    place(LTotalRecords, 116, 14, 173, 20, "LT");

    // 11: clone.
    button(BBRecordClone, c, "BBRecordClone", QStringLiteral("||"), 10);
    place(BBRecordClone, 68, 14, 20, 18, "LT");
    // Disabled until UpdateGUI finds exactly one selected row; delete and colour accept several.
    BBRecordClone->setEnabled(false);

    // 12, 13, 14, 15: the style buttons and the colour picker.
    button(BBToggleUnderline, c, "BBToggleUnderline", SayShortcutUnderline(), 10);
    {
        QFont f = BBToggleUnderline->font();
        f.setUnderline(true);
        BBToggleUnderline->setFont(f);
    }
    place(BBToggleUnderline, 366, 14, 25, 18, "TR");
    button(BBToggleItalic, c, "BBToggleItalic", SayShortcutItalic(), 10);
    {
        QFont f = BBToggleItalic->font();
        f.setItalic(true);
        BBToggleItalic->setFont(f);
    }
    place(BBToggleItalic, 338, 14, 25, 18, "TR");
    button(BBToggleBold, c, "BBToggleBold", SayShortcutBold(), 10);
    {
        QFont f = BBToggleBold->font();
        f.setBold(true);
        BBToggleBold->setFont(f);
    }
    place(BBToggleBold, 310, 14, 25, 18, "TR");
    button(BBTextColour, c, "BBTextColour", SayTextColour(), 10);
    place(BBTextColour, 468, 14, 50, 18, "TR");

    // 16: the editor.
    TARecordContents = new QTextEdit(c);
    TARecordContents->setObjectName(QStringLiteral("TARecordContents"));
    TARecordContents->setAcceptRichText(true);
    TARecordContents->setTabChangesFocus(false);
    // No horizontal scroll bar is needed, since the text wraps at the widget's width. The vertical
    // one is permanent, so the wrapping width does not jump when the text outgrows the area.
    TARecordContents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TARecordContents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TARecordContents->setLineWrapMode(QTextEdit::WidgetWidth);
    {
        QPalette p = TARecordContents->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        // The selection stays visible while the editor has no focus.
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
        TARecordContents->setPalette(p);
    }
    place(TARecordContents, 301, 35, 529, 327, "LTRB");

    // 17: the status lamp.
    CStatus = new StatusLamp(this, c);
    CStatus->setObjectName(QStringLiteral("CStatus"));
    place(CStatus, 484, 477, 42, 22, "RB");

    // 18 - 21: the arrow buttons; a picture that cannot be read leaves them blank.
    const struct {
        // The address of the member pointer, so that the loop can store each new button in its own
        // member. The x values advance by 39, a width of 35 and a gap of 4.
        QPushButton** b;
        const char* name;
        QPixmap (*picture)();
        int x;
    } arrows[] = {
        {&BBNavigateRecordsUp, "BBNavigateRecordsUp", &ArrowUp, 20},
        {&BBNavigateRecordsDown, "BBNavigateRecordsDown", &ArrowDown, 59},
        {&BBNavigateRecordsLeft, "BBNavigateRecordsLeft", &ArrowLeft, 98},
        {&BBNavigateRecordsRight, "BBNavigateRecordsRight", &ArrowRight, 137},
    };
    for (const auto& a : arrows) {
        button(*a.b, c, a.name, QString(), 0);
        const QPixmap picture = a.picture();
        // An icon is limited to 31 by 18 inside the 35 by 22 button; a smaller picture keeps its
        // own size.
        if (!picture.isNull()) {
            (*a.b)->setIcon(QIcon(picture));
            (*a.b)->setIconSize(picture.size().boundedTo(QSize(31, 18)));
        }
        place(*a.b, a.x, 523, 35, 22, "LB");
        (*a.b)->setEnabled(false);
    }

    // 22, 23, 24: Tasks, Reload and Save.
    button(BBRecordTasks, c, "BBRecordTasks", SayButtonRecordTasks(), 0);
    place(BBRecordTasks, 184, 523, 105, 22, "LB");
    button(BBResetRecord, c, "BBResetRecord", Say1::Reload(), 0);
    place(BBResetRecord, 690, 477, 140, 22, "RB");
    BBResetRecord->setEnabled(false);
    button(BBUpdateRecord, c, "BBUpdateRecord", Say1::Save(), 0);
    {
        QFont f = BBUpdateRecord->font();
        f.setBold(true);
        BBUpdateRecord->setFont(f);
    }
    place(BBUpdateRecord, 538, 477, 140, 22, "RB");
    BBUpdateRecord->setEnabled(false);

    // 25: the separator line, placed by the resize rule.
    Line1 = new QFrame(c);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    {
        QPalette p = Line1->palette();
        p.setColor(QPalette::Window, QColor(160, 160, 160));
        Line1->setPalette(p);
    }
    // From x 301 to x 830, both ends drawn.
    Line1->setGeometry(301, 511, 830 - 301 + 1, 1);

    // 26 - 36: the attachment and hyperlink panes; the buttons live on
    // their pane heading.
    auto paneList = [c](ListBox*& list, const char* name) {
        list = new ListBox(c);
        list->setObjectName(QString::fromLatin1(name));
        list->SetColumnCount(1);
        list->SetHeadingsVisible(false);
        list->SetMultipleSelection(false);
        list->SetSelectionRequired(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setPixelSize(list, 11);
    };
    auto heading = [c](QLabel*& label, const char* name, const QString& text) {
        label = new QLabel(text, c);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
    };
    paneList(LBAttachments, "LBAttachments");
    // Its context menu acts on the selected file, wherever the pointer is.
    LBAttachments->SetRightButtonSelects(false);
    place(LBAttachments, 301, 396, 257, 69, "LRB");
    heading(STHyperlinks, "STHyperlinks", SayHyperlinks());
    place(STHyperlinks, 573, 374, 257, 20, "LRB");
    // The parent is the heading, so x is relative to it: 766 - 573 = 193. The heading has to be
    // created before its buttons. The last one starts at 237 and ends at 257, the heading's right
    // edge.
    button(BBHyperlinksAdd, STHyperlinks, "BBHyperlinksAdd", QStringLiteral("+"), 10);
    place(BBHyperlinksAdd, 766 - 573, 0, 20, 18, "RB");
    button(BBHyperlinksDelete, STHyperlinks, "BBHyperlinksDelete", QStringLiteral("-"), 10);
    place(BBHyperlinksDelete, 788 - 573, 0, 20, 18, "RB");
    button(BBHyperlinkView, STHyperlinks, "BBHyperlinkView", QStringLiteral(">"), 10);
    place(BBHyperlinkView, 810 - 573, 0, 20, 18, "RB");
    paneList(LBHyperlinks, "LBHyperlinks");
    place(LBHyperlinks, 573, 396, 257, 69, "LRB");
    heading(STAttachments, "STAttachments", SayAttachments());
    place(STAttachments, 301, 374, 257, 20, "LRB");
    button(BBAttachmentsAdd, STAttachments, "BBAttachmentsAdd", QStringLiteral("+"), 10);
    place(BBAttachmentsAdd, 472 - 301, 0, 20, 18, "RB");
    button(BBAttachmentsDelete, STAttachments, "BBAttachmentsDelete", QStringLiteral("-"), 10);
    place(BBAttachmentsDelete, 494 - 301, 0, 20, 18, "RB");
    button(BBAttachmentsDownload, STAttachments, "BBAttachmentsDownload", QStringLiteral(">"), 10);
    place(BBAttachmentsDownload, 516 - 301, 0, 20, 18, "RB");
    button(BBAttachmentsExecute, STAttachments, "BBAttachmentsExecute", QStringLiteral("#"), 10);
    place(BBAttachmentsExecute, 538 - 301, 0, 20, 18, "RB");
    // These start disabled because no record is loaded yet. UpdateGUI switches the two Add buttons
    // on once a record is selected and its text is in.
    for (QPushButton* b : {BBHyperlinksAdd, BBHyperlinksDelete, BBHyperlinkView, BBAttachmentsAdd,
                           BBAttachmentsDelete, BBAttachmentsDownload, BBAttachmentsExecute})
        b->setEnabled(false);

    // 37: the deferred save.
    TimerSaveRecord = new QTimer(this);
    TimerSaveRecord->setObjectName(QStringLiteral("TimerSaveRecord"));
    // Single shot: one start gives one save, 100 ms later. An active timer therefore means a save
    // that is still due, which is what Event_CancelClose tests.
    TimerSaveRecord->setInterval(100);
    TimerSaveRecord->setSingleShot(true);

    // 38, 42: the scratch areas for printing and replacing; never shown.
    auto scratch = [c](QTextEdit*& area, const char* name, int x) {
        area = new QTextEdit(c);
        area->setObjectName(QString::fromLatin1(name));
        area->setAcceptRichText(true);
        area->setFocusPolicy(Qt::NoFocus);
        area->setGeometry(x, 88, 100, 100);
        area->setVisible(false);
    };
    scratch(TAPrintHelper, "TAPrintHelper", 868);

    // 39, 40, 41: plain style, TAB and colour reset.
    button(BBToggleNormal, c, "BBToggleNormal", SayShortcutNormal(), 10);
    place(BBToggleNormal, 394, 14, 25, 18, "TR");
    button(BBInsertTextTab, c, "BBInsertTextTab", QStringLiteral("->"), 10);
    place(BBInsertTextTab, 431, 14, 25, 18, "TR");
    button(BBTextColourReset, c, "BBTextColourReset", QStringLiteral("X"), 10);
    place(BBTextColourReset, 517, 14, 20, 18, "TR");

    scratch(TAReplacementHelper, "TAReplacementHelper", 980);

    // 43: the backup timer, running from creation.
    TimerCreateProjectBackup = new QTimer(this);
    TimerCreateProjectBackup->setObjectName(QStringLiteral("TimerCreateProjectBackup"));
    // In milliseconds, so the timer fires every ten seconds until Event_Close stops it.
    TimerCreateProjectBackup->setInterval(10000);
    TimerCreateProjectBackup->setSingleShot(false);
    TimerCreateProjectBackup->start();

    // 45: the index colour button.
    button(BBRecordsTextColour, c, "BBRecordsTextColour", SayShortcutColour(), 10);
    place(BBRecordsTextColour, 94, 14, 20, 18, "LT");
    BBRecordsTextColour->setEnabled(false);

    // Small bevel buttons: no padding that would hide their one-letter captions.
    for (QPushButton* b : c->findChildren<QPushButton*>())
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));

    // Keyboard order.
    const QList<QWidget*> order = {
        LBRecordIndex, BBNavigateRecordsUp, BBNavigateRecordsDown, BBNavigateRecordsLeft,
        BBNavigateRecordsRight, BBRecordsAdd, BBRecordsDelete, BBRecordClone,
        BBRecordsTextColour, BBRecordTasks, TARecordContents, BBToggleBold, BBToggleItalic,
        BBToggleUnderline, BBToggleNormal, BBInsertTextTab, BBTextColour, BBTextColourReset,
        PMFontSize, PMFont, LBAttachments, BBAttachmentsAdd, BBAttachmentsDelete,
        BBAttachmentsDownload, BBAttachmentsExecute, LBHyperlinks, BBHyperlinksAdd,
        BBHyperlinksDelete, BBHyperlinkView, BBUpdateRecord, BBResetRecord, TFSearch, BBSearch,
        BBSearchClear};
    // Links each control to the one after it. The pairs must be set from first to last, because
    // each call moves its second widget to directly behind the first and would break links made
    // out of order.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    LTotalRecords->setFocusPolicy(Qt::NoFocus);
    LInformation->setFocusPolicy(Qt::NoFocus);

    // Open events of the controls that fill themselves.
    PMFont_Open();
    PMFontSize_Open();
    LBRecordIndex_Open();
    BBRecordTasks_Open();
    BBRecordsTextColour_Open();
}

// Turns the recorded placements into anchors. The editor with LTRB is held at all four edges and
// grows with the window; the index with LTB grows only in height; LBAttachments with LRB keeps
// just its bottom edge.
void WProjectView::applyAnchors()
{
    // The pane headings and lists are anchored to the bottom only: their
    // places across are the resize rule's (Event_Resized).
    for (const Placement& p : m_placements) {
        Qt::Edges edges;
        // Left and right are dropped for these four, as anchors across would compete with the
        // widths that Event_Resized computes.
        const bool pane = p.widget == STAttachments || p.widget == LBAttachments
            || p.widget == STHyperlinks || p.widget == LBHyperlinks;
        if (p.left && !pane)
            edges |= Qt::LeftEdge;
        if (p.right && !pane)
            edges |= Qt::RightEdge;
        if (p.top)
            edges |= Qt::TopEdge;
        if (p.bottom)
            edges |= Qt::BottomEdge;
        Anchors::Attach(p.widget, edges);
    }
}

// Places what anchors cannot express: two panes that share the width right of the index. It runs
// after Anchors::Apply, since it keeps the heights and y positions found there and reads the width
// of the index.
void WProjectView::Event_Resized()
{
    const int W = m_content->width();
    const int H = m_content->height();
    // At the base height this gives 580 - 69 = 511, the line's position in createControls, and a
    // width of 830 - 301 + 1 = 530.
    Line1->setGeometry(301, H - 69, (W - 20) - 301 + 1, 1);
    // 336 is what the panes cannot use: margin 20, index 269, gap 12, gap 15 between the panes and
    // margin 20. At width 850 each pane gets 514 / 2 = 257. An odd remainder is cut, so at 851 it
    // is still 257 and one pixel stays free at the right.
    const int d = static_cast<int>(static_cast<double>(W - 336) * 50.0 / 100.0);
    STAttachments->setGeometry(20 + LBRecordIndex->width() + 12, STAttachments->y(), d,
                               STAttachments->height());
    LBAttachments->setGeometry(STAttachments->x(), LBAttachments->y(), STAttachments->width(),
                               LBAttachments->height());
    // With the base sizes 20 + 269 + 12 + 257 + 15 = 573. The first pane must already have its new
    // width, as it is part of this sum.
    STHyperlinks->setGeometry(20 + LBRecordIndex->width() + 12 + STAttachments->width() + 15,
                              STHyperlinks->y(), d, STHyperlinks->height());
    LBHyperlinks->setGeometry(STHyperlinks->x(), LBHyperlinks->y(), STHyperlinks->width(),
                              LBHyperlinks->height());
}

// Handles a resize of the content itself and offers the other events to the hints first, then to
// the index. The first filter that returns true ends the chain and swallows the event.
bool WProjectView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize) {
        Anchors::Apply(m_content);
        Event_Resized();
        // False lets the content widget process its own resize as well.
        return false;
    }
    return hintsEventFilter(watched, event) || indexEventFilter(watched, event)
        || QWidget::eventFilter(watched, event);
}

void WProjectView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show centres the window; after being hidden and shown again it stays where
    // the user put it.
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
}

// Centres the window on the primary screen, measured over the whole screen and not the part free
// of task bars. A window 600 high on a screen 1080 high gets its top at 540 - 300 = 240.
void WProjectView::Event_Open()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const int top = static_cast<int>(s.height() / 2.0 - height() / 2.0);
    const int left = static_cast<int>(s.width() / 2.0 - width() / 2.0);
    // The screen's own origin is added, because it need not be 0, 0 on a desktop with several
    // screens.
    move(s.x() + left, s.y() + top);
}

// Opens the project file in the window; true once the index is loaded. False has two outcomes:
// after a failed open or check the window is closed, but when ProjectInfo cannot be read it stays
// open with an empty list. A caller must not assume after false that the window is gone.
bool WProjectView::ShowMe(const QString& path)
{
    // Kept before anything can fail: Event_Close withdraws this path when the open ends before
    // FilePath is stored in ProjectData.
    m_showMePath = path;
    ProjectData = std::make_unique<Dictionary>();
    ProjectSearch = std::make_unique<Dictionary>();
    ProjectDatabase = std::make_unique<Database>();
    const QFileInfo file(path);
    ProjectDatabase->DatabaseFile = path;
    // The default key is tried first, so a project without its own password opens without a
    // prompt.
    ProjectDatabase->EncryptionKey = ShippedSettings::DefaultProjectKey();
    QString problem;
    if (!ProjectDatabase->Connect()) {
        // A password helps only where the key was refused; a schema that
        // does not even load is no project file whatever the key.
        if (!ProjectDatabase->KeyRefused()) {
            // Recorded, not shown yet: the common branch below reports it and closes. A filled
            // problem also skips the check of the file, which needs a connected database.
            problem = QStringLiteral("DB engine error... %1: %2")
                          .arg(ProjectDatabase->ErrorCode())
                          .arg(ProjectDatabase->ErrorMessage().left(300));
        } else if (!ProjectCommands::GetPassword(this)) {
            // The user cancelled the prompt, so no further message is added. The window is deleted
            // later by the event loop, so returning from here is still in order.
            close();
            return false;
        }
    }
    // The file comes from outside: SQL of its own must never run here.
    if (problem.isEmpty())
        problem = GeneralTasks::ProjectFileProblem(*ProjectDatabase);
    if (!problem.isEmpty()) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("WProjectView.ShowMe: The file is not opened and is left unchanged: ") +
                            problem + QLatin1Char('.'),
                        true);
        // Closed before the window, so that nothing done while it closes can write to the refused
        // file.
        ProjectDatabase->Close();
        close();
        return false;
    }
    // Set only after the file has passed the check; from here on Event_Close takes the path from
    // FilePath.
    ProjectData->SetValue(ProjectDataKeys::FileName, file.fileName());
    ProjectData->SetValue(ProjectDataKeys::FilePath, path);

    std::unique_ptr<RecordSet> rs =
        ProjectDatabase->SQLSelect(QStringLiteral("SELECT ProjectDescription FROM ProjectInfo"));
    if (!rs) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("WProjectView.ShowMe: Error in project file; cannot read "
                                       "data from table 'ProjectInfo'."),
                        true);
        // The window stays, with an empty list that is not the stored
        // index: the failed read must not stand against its next change.
        ProjectDatabase->Rollback();
        return false;
    }
    // A table without rows is no error and gives an empty description; a missing record set was
    // dealt with above.
    ProjectData->SetValue(ProjectDataKeys::Description,
                          rs->EOF_() ? QString()
                                     : rs->Field(QStringLiteral("ProjectDescription")).StringValue());
    GUITasks::GUIInfoRefresh(this, QString());
    setWindowTitle(file.fileName());
    // The query is finished before GetRecordIndex starts reading from the same database.
    rs->Close();
    ProjectTasks::GetRecordIndex(this, false);
    GUITasks::GUICounterRefresh(this);
    return true;
}

// Decides whether the window may go. An ignored event keeps it open with everything intact;
// m_closed is set just before Event_Close, so the cleanup runs once and a repeated close is
// accepted without a new question.
void WProjectView::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // The window waits for a save that a worker writes; it closes after it.
    if (m_session.SaveInBackground) {
        event->ignore();
        return;
    }
    // A headline still being edited in place is stored now, while the
    // project is open; left to the closing window it would end after the
    // database is closed, lost and reported as a broken project file.
    LBRecordIndex->FinishEditing();
    if (Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    m_closed = true;
    Event_Close();
    event->accept();
}

// True means that the window must stay open. Despite its name it also saves: a due save is carried
// out and the user's answer about unsaved edits is acted on before it returns.
bool WProjectView::Event_CancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    if (App* app = App::instance()) {
        // A forced quit goes ahead of everything else: the window may close without the due save
        // and without a question.
        if (app->DataExchange.Lookup(DataExchangeKeys::ForcedQuit, false).toBool())
            return false;
    }
    // A Save the user pressed that still waits for its timer is done now:
    // the question below is then about what is really unsaved, and a
    // Discard answered to it cannot be overtaken by that save.
    if (TimerSaveRecord->isActive()) {
        // Stopped before the action is called directly, or the timer would fire later and run the
        // same save again.
        TimerSaveRecord->stop();
        TimerSaveRecord_Action();
    }
    // Discarding closes the window with the edits; a save that fails keeps
    // it open with them: the user has been told why and can try again or
    // discard.
    switch (askAndSaveUnsaved()) {
    case UnsavedAnswer::SaveFailed:
    case UnsavedAnswer::Cancel:
    case UnsavedAnswer::NoAnswer:
        return true;
    case UnsavedAnswer::Unmodified:
    case UnsavedAnswer::Saved:
    case UnsavedAnswer::Discard:
        break;
    }
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isOrdinaryWindow(w))
            ++open;
    // This window is still visible here and is counted, so 1 means that no other ordinary window
    // would remain after it; only then is WMain asked for its instance.
    if (open == 1)
        WMain::Instance();
    return false;
}

// Takes the window's work down in order: first the running record load and the timers, so nothing
// new starts, then the record folders and the path, and the database last. It also copes with a
// window that never got its ProjectData or database.
void WProjectView::Event_Close()
{
    ProjectTasks::AbandonRecordLoad(this);
    TimerSaveRecord->stop();
    TimerCreateProjectBackup->stop();
    // Empty when no record is loaded or ShowMe never ran; the cleanup is called in either case.
    const QString idTag =
        ProjectData ? ProjectData->Lookup(ProjectDataKeys::CurrentRecordIDTag, QString()).toString()
                    : QString();
    GeneralTasks::CleanupRecordFolderStructure(idTag, static_cast<const ProjectWindow*>(this));
    GeneralTasks::ReleaseRecordFolders(static_cast<const ProjectWindow*>(this));
    QString path = m_showMePath;
    if (ProjectData && ProjectData->HasKey(ProjectDataKeys::FilePath))
        path = ProjectData->Value(ProjectDataKeys::FilePath).toString();
    if (!path.isEmpty())
        GeneralTasks::WithdrawOpenProjectFile(path);
    if (ProjectDatabase)
        ProjectDatabase->Close();
}

// Brings the controls in line with the current state: the modified flag drives Save and Reload,
// the selection drives the editor and panes, and the number of rows drives the search. It can be
// called again at any time, as it derives everything anew.
void WProjectView::UpdateGUI()
{
    if (!ProjectData)
        return;
    BBUpdateRecord->setText(Say1::Save());
    const bool modified =
        ProjectData->Lookup(ProjectDataKeys::CurrentRecordModifiedFlag, false).toBool();
    BBUpdateRecord->setEnabled(modified);
    BBResetRecord->setEnabled(modified);

    const bool selected = LBRecordIndex->ListIndex() != -1;
    for (QWidget* w : std::initializer_list<QWidget*>{TARecordContents, LBAttachments, LBHyperlinks})
        w->setEnabled(selected);
    // While the record's text is still being read, nothing may change the
    // record: the editor is read-only and its tools are off.
    const bool editable = selected && !ProjectTasks::RecordTextLoading(this);
    for (QWidget* w : std::initializer_list<QWidget*>{
             BBToggleNormal, BBToggleBold, BBToggleItalic, BBToggleUnderline, BBInsertTextTab,
             BBTextColour, BBTextColourReset, PMFontSize, PMFont, BBAttachmentsAdd,
             BBHyperlinksAdd})
        w->setEnabled(editable);
    if (!selected && !modified) {
        // Unsaved edits are never emptied away: they stay (disabled) until
        // they are saved or discarded.
        ++m_programTextChange;
        TARecordContents->clear();
        --m_programTextChange;
        LBAttachments->DeleteAllRows();
        LBHyperlinks->DeleteAllRows();
    }

    const int count = LBRecordIndex->SelCount();
    // With three selected rows delete and colour are on and clone is off; with none all three are
    // off.
    BBRecordsDelete->setEnabled(count >= 1);
    BBRecordClone->setEnabled(count == 1);
    BBRecordsTextColour->setEnabled(count >= 1);

    if (LBRecordIndex->ListCount() == 0) {
        TFSearch->setEnabled(false);
        BBSearch->setEnabled(false);
    } else {
        TFSearch->setEnabled(true);
        // An empty search field leaves nothing to look for, so the button waits for text.
        BBSearch->setEnabled(!TFSearch->text().isEmpty());
    }
    CStatus->repaint();
}

// Marks the loaded record as changed and switches Save and Reload on directly, without the full
// pass through UpdateGUI, which would be much work for each keystroke.
void WProjectView::UpdateGUIRecordModified()
{
    if (!ProjectData)
        return;
    const QString current =
        ProjectData->Lookup(ProjectDataKeys::CurrentRecordIDTag, QString()).toString();
    // Only a loaded record can carry changes; without one there is nothing
    // that a save could write them into. Nor before its text is in.
    if (current.isEmpty() || ProjectTasks::RecordTextLoading(this))
        return;
    ProjectData->SetValue(ProjectDataKeys::CurrentRecordModifiedFlag, true);
    // The tag is stored beside the flag, so the edits stay tied to the record they were made in.
    ProjectData->SetValue(ProjectDataKeys::SaveRecordIDTag, current);
    BBUpdateRecord->setEnabled(true);
    BBResetRecord->setEnabled(true);
    CStatus->repaint();
}

// Tells whether a change of the editor's text comes from the program. The counter covers short
// changes like the one in UpdateGUI, and as a counter it may be nested; each increment needs its
// decrement. LoadingInProgress covers a whole load.
bool WProjectView::programTextChange() const
{
    if (m_programTextChange > 0)
        return true;
    return ProjectData
        && ProjectData->Lookup(ProjectDataKeys::LoadingInProgress, false).toBool();
}

void WProjectView::RefreshCounter() { GUITasks::GUICounterRefresh(this); }

void WProjectView::RefreshArrowButtons() { GUITasks::ControlArrowButtons(this); }

void WProjectView::ResetSearch() { GUITasks::ResetSearch(this); }

void WProjectView::RepaintStatus()
{
    // The lamp may be asked for before createControls has made it. The repaint happens at once and
    // does not wait for the event loop, so the lamp is current even before a long operation.
    if (CStatus)
        CStatus->repaint();
}

void WProjectView::RefreshInfoLine()
{
    GUITasks::GUIInfoRefresh(this, QString());
}
