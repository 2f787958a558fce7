#include "core/GenericDialogues.h"

#include "core/CoreWindowKit.h"
#include "framework/Dialogs.h"
#include "core/Say1.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {
constexpr int kHeight = 160;
constexpr int kMargin = 18;
constexpr int kButtonGap = 12;
constexpr int kButtonHeight = 22;

// One window of the four classes. The buttons set the answer and close the
// window. No button is a default button: Return presses the button that has
// the focus; Escape closes the window as its close box does (no answer).
class GenericDialogue : public QDialog {
public:
    GenericDialogue(const QString& className, QWidget* parent, const QList<int>& buttonWidths)
        : QDialog(parent, CoreWindowKit::DialogueFlags())
    {
        setObjectName(className);
        setWindowTitle(Say1::Notification());
        setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        setSizeGripEnabled(false);
        CoreWindowKit::ApplyDialogueBackground(this);

        int labelWidth = 0;
        for (int w : buttonWidths)
            labelWidth += w;
        labelWidth += kButtonGap * (int(buttonWidths.size()) - 1);
        const int windowWidth = labelWidth + kMargin + 20;   // 450, or 461 for three

        QWidget* content = CoreWindowKit::MakeDialogueContent(this, windowWidth, kHeight);
        const CoreWindowKit::NoticeHead head = CoreWindowKit::MakeNoticeHead(content, labelWidth, 67);
        LHeadline = head.headline;
        LMessage = head.message;

        const int top = kHeight - 13 - kButtonHeight;
        int left = kMargin;
        for (int i = 0; i < buttonWidths.size(); ++i) {
            const QString name = buttonWidths.size() == 1
                                     ? QStringLiteral("BBAction")
                                     : QStringLiteral("BBAction%1").arg(i + 1);
            QPushButton* b = CoreWindowKit::MakeButton(
                content, name, QRect(left, top, buttonWidths[i], kButtonHeight), QString(), i == 0);
            void (GenericDialogue::*handler)() =
                buttonWidths.size() == 1 ? &GenericDialogue::BBAction_Action
                : i == 0                 ? &GenericDialogue::BBAction1_Action
                : i == 1                 ? &GenericDialogue::BBAction2_Action
                                         : &GenericDialogue::BBAction3_Action;
            QObject::connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
            buttons.append(b);
            left += buttonWidths[i] + kButtonGap;
        }

        CoreWindowKit::InstallDialogueKeys(this);
        // Event_Open: place the window. It has no menu bar of its own: the
        // menu bar belongs to the document windows, and a question must not
        // offer Quit or New project while it waits.
        move(WindowPlacement::Standard(windowWidth, kHeight));
    }

    // The press handlers: the button's number from the left is the answer.
    void BBAction_Action() { answer(QStringLiteral("1")); }
    void BBAction1_Action() { answer(QStringLiteral("1")); }
    void BBAction2_Action() { answer(QStringLiteral("2")); }
    void BBAction3_Action() { answer(QStringLiteral("3")); }

    QString Run(const QString& headline, const QString& message, const QStringList& captions)
    {
        LHeadline->setText(headline);
        LMessage->setText(message);
        for (int i = 0; i < buttons.size() && i < captions.size(); ++i)
            buttons[i]->setText(captions[i]);
        QPointer<GenericDialogue> self(this);
        Dialogs::ExecModal(this);
        return self ? UserInput : QString();
    }

private:
    void answer(const QString& number)
    {
        UserInput = number;
        close();
    }

    QLabel* LHeadline = nullptr;
    QLabel* LMessage = nullptr;
    QList<QPushButton*> buttons;
    QString UserInput;
};

QString Show(const QString& className, QWidget* parent, const QList<int>& widths,
             const QString& headline, const QString& message, const QStringList& captions)
{
    // A new window for every call: a closed window is never used again, so
    // each question begins with an empty answer. It lives on the heap: when
    // its parent goes away while it waits, the parent takes it along and the
    // question counts as closed without a button.
    QPointer<GenericDialogue> dialogue = new GenericDialogue(className, parent, widths);
    const QString answer = dialogue->Run(headline, message, captions);
    if (!dialogue)
        return QString();
    delete dialogue.data();
    return answer;
}

QSize MainScreenSize()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return QSize(1440, 900);
}

QPoint MainScreenOrigin()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().topLeft();
    return QPoint(0, 0);
}
}  // namespace

QString WGenericOneButtonDialogue::ShowMe(QWidget* parent, const QString& headline,
                                          const QString& message, const QString& caption)
{
    return Show(QStringLiteral("WGenericOneButtonDialogue"), parent, {412}, headline, message,
                {caption});
}

QString WGenericTwoButtonDialogue::ShowMe(QWidget* parent, const QString& headline,
                                          const QString& message, const QString& caption1,
                                          const QString& caption2)
{
    return Show(QStringLiteral("WGenericTwoButtonDialogue"), parent, {267, 133}, headline, message,
                {caption1, caption2});
}

QString WGenericThreeButtonDialogue::ShowMe(QWidget* parent, const QString& headline,
                                            const QString& message, const QString& caption1,
                                            const QString& caption2, const QString& caption3)
{
    return Show(QStringLiteral("WGenericThreeButtonDialogue"), parent, {133, 133, 133}, headline,
                message, {caption1, caption2, caption3});
}

QString WGenericOneButtonNote::ShowMe(const QString& headline, const QString& message,
                                      const QString& caption)
{
    return Show(QStringLiteral("WGenericOneButtonNote"), nullptr, {412}, headline, message,
                {caption});
}

namespace WindowPlacement {
QPoint Standard(const QSize& screen, int windowWidth, int /*windowHeight*/)
{
    const double H = screen.height();
    const double W = screen.width();
    const double top = H / 2.0 - ((H / 2.0) / 100.0) * 70.0;
    const double left = W / 2.0 - windowWidth / 2.0;
    return QPoint(int(std::lround(left)), int(std::lround(top)));
}

QPoint Raised(const QSize& screen, int windowWidth, int windowHeight)
{
    const double H = screen.height();
    const double W = screen.width();
    const double top = H / 2.0 - 1.5 * windowHeight;
    const double left = W / 2.0 - windowWidth / 2.0;
    return QPoint(int(std::lround(left)), int(std::lround(top)));
}

QPoint Standard(int windowWidth, int windowHeight)
{
    return MainScreenOrigin() + Standard(MainScreenSize(), windowWidth, windowHeight);
}

QPoint Raised(int windowWidth, int windowHeight)
{
    return MainScreenOrigin() + Raised(MainScreenSize(), windowWidth, windowHeight);
}
}  // namespace WindowPlacement
