/*
 * Builds the shared parts of the program's windows and dialogues and steers how those windows take
 * keys and close. A window first gets its content widget from MakeFramedContent or
 * MakeDialogueContent, which both go through makeContent; labels, rules and buttons are then put
 * on that widget at fixed coordinates, not by a layout. Whatever is created here gets a Qt parent,
 * so it goes away with its window and callers need not delete it. InstallDialogueKeys and
 * KeepAWindowOpen do their work later, when keys arrive and when a window closes.
 */
#include "core/CoreWindowKit.h"

#include "core/MenuBarMain.h"
#include "core/QuitRequest.h"
#include "core/WMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

namespace CoreWindowKit {
void ApplyDialogueBackground(QWidget* widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, QColor(232, 232, 232));
    widget->setPalette(pal);
    // A child widget does not paint its Window colour by itself; auto-fill makes the palette
    // change show there too.
    widget->setAutoFillBackground(true);
}

QFrame* MakeLine(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    // The frame draws no line of its own: the rule is the filled background of a flat widget, so
    // its colour comes from the palette and not from the style.
    line->setFrameShape(QFrame::NoFrame);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, QColor(160, 160, 160));
    line->setPalette(pal);
    line->setAutoFillBackground(true);
    // The height asked for is ignored: a geometry 412 wide and 5 high still gives a rule of 412 x
    // 1.
    line->setGeometry(geometry.x(), geometry.y(), geometry.width(), 1);
    return line;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& geometry, bool bold,
                  bool selectable, bool wrap)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // QLabel would otherwise guess from the text whether it is rich text; this way a message that
    // contains "<b>" shows those three characters.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setWordWrap(wrap);
    label->setAlignment(wrap ? (Qt::AlignLeft | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignVCenter));
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    else
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// The heights build on each other: the headline takes 13 to 33, the rule sits at 34 and the
// message starts at 46. With a messageHeight of 67 the message ends at 113, so buttons on the same
// content have to start below that.
NoticeHead MakeNoticeHead(QWidget* content, int width, int messageHeight)
{
    constexpr int kMargin = 18;
    NoticeHead head;
    head.headline = MakeLabel(content, QStringLiteral("LHeadline"), QRect(kMargin, 13, width, 20), true,
                              false, false);
    head.line = MakeLine(content, QStringLiteral("Line1"), QRect(kMargin, 34, width, 1));
    head.message = MakeLabel(content, QStringLiteral("LMessage"), QRect(kMargin, 46, width, messageHeight),
                             false, true, true);
    return head;
}

Qt::WindowFlags DialogueFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

namespace {
// Watches the key presses that reach the window itself: those its focused
// control left alone.
class DialogueKeys : public QObject {
public:
    // The window is also the filter's parent, so the filter is deleted with it and m_window needs
    // no check for null.
    explicit DialogueKeys(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The Enter key of the number pad carries KeypadModifier, so that one is masked out; with
        // Shift, Ctrl or Alt held, the key is left to the window's own handling.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Escape:
            key->accept();
            // close() sends a close event, which the window can still refuse; hiding it would skip
            // that step.
            m_window->close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            key->accept();
            auto* button = qobject_cast<QAbstractButton*>(m_window->focusWidget());
            if (button && m_window->isAncestorOf(button) && button->isVisible() && button->isEnabled())
                button->click();
            // Consumed even when no button was clicked, so that QDialog's own handling of Return
            // does not run as well.
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget* m_window;
};
}  // namespace

void InstallDialogueKeys(QWidget* window)
{
    window->installEventFilter(new DialogueKeys(window));
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QRect& geometry,
                        const QString& caption, bool bold)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // A push button in a QDialog is auto-default unless told otherwise, and Return could then
    // press it without the filter above.
    button->setAutoDefault(false);
    button->setDefault(false);
    if (bold) {
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
    }
    return button;
}

namespace {
QWidget* makeContent(QWidget* window, int contentWidth, int contentHeight, bool fixedSize,
                     bool menuBar)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar is given to the layout as its menu bar, so it takes its room above the content and
    // contentHeight does not include it.
    if (menuBar)
        layout->setMenuBar(MenuBarMain::BuildFor(window));
    auto* content = new QWidget(window);
    content->setObjectName(QStringLiteral("Content"));
    if (fixedSize) {
        content->setFixedSize(contentWidth, contentHeight);
        // Ties the window to the size its layout asks for, which is the fixed content plus the
        // menu bar if there is one. In the other branch the given size is only a lower limit and
        // the content grows with the window.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        content->setMinimumSize(contentWidth, contentHeight);
    }
    layout->addWidget(content);
    return content;
}
}  // namespace

QWidget* MakeFramedContent(QWidget* window, int contentWidth, int contentHeight, bool fixedSize)
{
    return makeContent(window, contentWidth, contentHeight, fixedSize, true);
}

QWidget* MakeDialogueContent(QWidget* window, int contentWidth, int contentHeight)
{
    return makeContent(window, contentWidth, contentHeight, true, false);
}
void KeepAWindowOpen(const QWidget* closing)
{
    // Outside the event loop nothing can run on unseen.
    if (QThread::currentThread()->loopLevel() == 0 || QuitRequest::InProgress())
        return;
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget* w : windows) {
        // The closing window can still be visible while its close handler runs, so it must not
        // count as the one that stays open.
        if (w == closing || !w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        // Pop-up menus, tool tips and the like are top-level widgets too, but do not keep the
        // program within reach. A minimised window still counts as visible.
        if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool)
            return;
    }
    WMain::Instance();
}
}  // namespace CoreWindowKit
