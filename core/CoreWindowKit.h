#pragma once
// Small building blocks shared by the application core's windows: the grey
// dialogue look, the separator line, labels that never read rich text, and
// the frame that puts the menu bar above a window's fixed-size content.
#include <QRect>
#include <QString>
#include <Qt>

class QFrame;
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
// The frame of a question, note or sheet: a title and a close box, no
// minimise or maximise button.
Qt::WindowFlags DialogueFlags();
// The keys of a question, note or sheet: Escape acts as its close box
// (close()), Return and Enter press the button that has the keyboard focus
// and nothing else (there is no default button). Keys a control of the window
// uses itself (Return in a text area) stay that control's.
void InstallDialogueKeys(QWidget* window);
// Creates the content widget of a document window, contentWidth x
// contentHeight, below the window's own menu bar. fixedSize: the window
// cannot be resized.
QWidget* MakeFramedContent(QWidget* window, int contentWidth, int contentHeight,
                           bool fixedSize);
// The same for a question, note or sheet: a fixed-size content widget and no
// menu bar (the menu bar belongs to the document windows).
QWidget* MakeDialogueContent(QWidget* window, int contentWidth, int contentHeight);
// For the close handler of a tool window: when closing leaves no window on
// screen while the event loop runs and no quit is under way, the start window
// comes back, so the application never runs on out of the user's reach.
void KeepAWindowOpen(const QWidget* closing);
}  // namespace CoreWindowKit
