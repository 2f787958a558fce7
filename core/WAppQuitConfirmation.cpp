/*
 * Asks the quit question in a modal dialogue and hands the answer back as text. ShowMe makes a
 * fresh window, fills in the caller's texts and waits in Dialogs::ExecModal. Meanwhile either
 * button writes its answer to UserInput and closes the window. ShowMe then reads UserInput and
 * deletes the window, so the answer has to be stored before the close.
 */
#include "core/WAppQuitConfirmation.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "framework/Dialogs.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

WAppQuitConfirmation::WAppQuitConfirmation()
    : QDialog(nullptr, CoreWindowKit::DialogueFlags())
{
    setObjectName(QStringLiteral("WAppQuitConfirmation"));
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(SayDefaultWindowHeadline());
    CoreWindowKit::ApplyDialogueBackground(this);

    QWidget* content = CoreWindowKit::MakeDialogueContent(this, kWidth, kHeight);
    const CoreWindowKit::NoticeHead head = CoreWindowKit::MakeNoticeHead(content, 412, 67);
    LHeadline = head.headline;
    Line1 = head.line;
    LMessage = head.message;
    LHeadline->setText(SayDefaultHeadline());
    LMessage->setText(SayDefaultMessage());
    BBQuit = CoreWindowKit::MakeButton(content, QStringLiteral("BBQuit"), QRect(18, 125, 267, 22),
                                       SayButtonQuit(), true);
    BBCancel = CoreWindowKit::MakeButton(content, QStringLiteral("BBCancel"),
                                         QRect(297, 125, 133, 22), SayButtonCancel());
    connect(BBQuit, &QPushButton::clicked, this, [this] { BBQuit_Action(); });
    connect(BBCancel, &QPushButton::clicked, this, [this] { BBCancel_Action(); });
    CoreWindowKit::InstallDialogueKeys(this);
    Event_Open();
}

void WAppQuitConfirmation::BBQuit_Action()
{
    // Stored before close(), because ShowMe reads it as soon as the modal wait ends. A window
    // closed in another way leaves it empty, which WMain::BBQuit_Action turns into 0 and takes as
    // no.
    UserInput = QStringLiteral("1");
    MyLog::AddEntry(QStringLiteral("Info"),
                    QStringLiteral("User confirmed to quit the application now."), false);
    close();
}

void WAppQuitConfirmation::BBCancel_Action()
{
    UserInput = QStringLiteral("0");
    close();
}

void WAppQuitConfirmation::Event_Open()
{
    move(WindowPlacement::Raised(kWidth, kHeight));
}

QString WAppQuitConfirmation::ShowMe(const QString& title, const QString& headline,
                                     const QString& message)
{
    // A second request while the question is open (Ctrl+Q from the
    // question's own menu bar) brings that question forward; only the first
    // caller gets its answer, the second is not a confirmation.
    static QPointer<WAppQuitConfirmation> open;
    if (open && open->isVisible()) {
        Dialogs::BringToFront(open);
        return QString();
    }
    // A new window for each request, so every question begins unanswered.
    QPointer<WAppQuitConfirmation> w = new WAppQuitConfirmation;
    // The guarded pointer becomes null when the window is deleted below, so the next request finds
    // no open question and asks anew.
    open = w;
    w->setWindowTitle(title.isEmpty() ? SayDefaultWindowHeadline() : title);
    w->LHeadline->setText(headline.isEmpty() ? SayDefaultHeadline() : headline);
    w->LMessage->setText(message.isEmpty() ? SayDefaultMessage() : message);
    Dialogs::ExecModal(w);
    // The window can be destroyed while the modal wait runs its event loop. The guarded pointer is
    // null then, and reading UserInput through it would crash, so the result is the empty,
    // unconfirmed answer.
    if (!w)
        return QString();
    const QString answer = w->UserInput;
    delete w.data();
    return answer;
}
