#include "core/WLogMessage.h"
#include "framework/SharedWindow.h"

#include "core/CoreWindowKit.h"
#include "framework/Dialogs.h"
#include "core/GenericDialogues.h"
#include "core/QuitRequest.h"
#include "core/Say1.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>

void WLogMessage::Show(const QString& message)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        Instance()->ShowMe(message);
        return;
    }
    // From a worker: the notice is a window, so it is made and filled on the
    // main thread; the worker does not wait for it.
    QMetaObject::invokeMethod(app, [message] { WLogMessage::Instance()->ShowMe(message); },
                              Qt::QueuedConnection);
}

WLogMessage* WLogMessage::Instance()
{
    return SharedWindow<WLogMessage>::Instance([] { return new WLogMessage; }, SharedWindow<WLogMessage>::Again::AsItIs);
}

WLogMessage* WLogMessage::Existing() { return SharedWindow<WLogMessage>::Existing(); }

WLogMessage::WLogMessage()
    : QWidget(nullptr, CoreWindowKit::DialogueFlags())
{
    setObjectName(QStringLiteral("WLogMessage"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Stays in front and takes the input until closed, but never blocks the
    // code that logged: it is shown, not executed.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(SayWindowHeadline());
    CoreWindowKit::ApplyDialogueBackground(this);

    QWidget* content = CoreWindowKit::MakeDialogueContent(this, kWidth, kHeight);
    const CoreWindowKit::NoticeHead head = CoreWindowKit::MakeNoticeHead(content, 502, 130);
    LHeadline = head.headline;
    Line1 = head.line;
    LMessage = head.message;
    LHeadline->setText(SayHeadline());
    BBQuit = CoreWindowKit::MakeButton(content, QStringLiteral("BBQuit"), QRect(18, 188, 350, 22),
                                       Say1::QuitAppNow());
    BBCancel = CoreWindowKit::MakeButton(content, QStringLiteral("BBCancel"),
                                         QRect(380, 188, 140, 22), Say1::Cancel());
    setTabOrder(BBCancel, BBQuit);
    BBCancel->setFocus();
    connect(BBQuit, &QPushButton::clicked, this, [this] { BBQuit_Action(); });
    connect(BBCancel, &QPushButton::clicked, this, [this] { BBCancel_Action(); });
    CoreWindowKit::InstallDialogueKeys(this);
    Event_Open();
}

WLogMessage::~WLogMessage()
{
    SharedWindow<WLogMessage>::Forget(this);
}

void WLogMessage::ShowMe(const QString& message)
{
    LMessage->setText(message + QStringLiteral("\n\n") + SayMessageFooter());
    if (!isVisible())
        show();
    Dialogs::BringToFront(this);
}

void WLogMessage::BBQuit_Action()
{
    // The ordinary quit: no confirmation, and every window keeps its own
    // close check (a project window still asks about an unsaved record).
    QuitRequest::Quit(0);
}

void WLogMessage::BBCancel_Action() { close(); }

void WLogMessage::Event_Open()
{
    move(WindowPlacement::Standard(kWidth, kHeight));
}

void WLogMessage::closeEvent(QCloseEvent* event)
{
    // Released at once: the next use makes a new window even before this
    // one is deleted.
    SharedWindow<WLogMessage>::Forget(this);
    QWidget::closeEvent(event);
    CoreWindowKit::KeepAWindowOpen(this);
}
