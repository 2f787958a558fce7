#pragma once
// Small building blocks shared by the application core's windows: the grey
// dialogue look, the separator line, labels that never read rich text, and
// the frame that puts the menu bar above a window's fixed-size content.
#include <QRect>
#include <QString>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace CoreWindowKit {
// Light grey window background (232, 232, 232).
void ApplyDialogueBackground(QWidget* widget);
// A 1-point horizontal rule in grey (160, 160, 160).
QFrame* MakeLine(QWidget* parent, const QString& name, const QRect& geometry);
// A label that shows its text as plain text. bold: bold system font;
// selectable: the user can select and copy the text; wrap: several lines.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& geometry, bool bold,
                  bool selectable, bool wrap);
// A plain push button that is never a default button (Return does not press it).
QPushButton* MakeButton(QWidget* parent, const QString& name, const QRect& geometry,
                        const QString& caption, bool bold = false);
// The head of a notice or question: a bold headline, a rule below it and a
// wrapped, selectable message under that, each `width` wide from the left
// margin; the message is `messageHeight` tall.
struct NoticeHead {
    QLabel* headline = nullptr;
    QFrame* line = nullptr;
    QLabel* message = nullptr;
};
NoticeHead MakeNoticeHead(QWidget* content, int width, int messageHeight);
// For the key handler of a question that only its buttons answer: Return,
// Enter and Escape are accepted and ignored (true); any other key is left to
// the caller (false).
bool SwallowAnsweringKey(QKeyEvent* event);
// Creates the content widget of window, contentWidth x contentHeight, below
// the window's own menu bar. fixedSize: the window cannot be resized.
QWidget* MakeFramedContent(QWidget* window, int contentWidth, int contentHeight,
                           bool fixedSize);
// For the close handler of a tool window: when closing leaves no window on
// screen while the event loop runs and no quit is under way, the start window
// comes back, so the application never runs on out of the user's reach.
void KeepAWindowOpen(const QWidget* closing);
}  // namespace CoreWindowKit
