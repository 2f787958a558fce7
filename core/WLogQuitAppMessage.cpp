#include "core/WLogQuitAppMessage.h"
#include "framework/SharedWindow.h"
#include "core/DataExchangeKeys.h"

#include "core/App.h"
#include "core/CoreWindowKit.h"
#include "framework/Dialogs.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/QuitRequest.h"
#include "core/Say1.h"
#include "core/ShippedSettings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

WLogQuitAppMessage* WLogQuitAppMessage::Instance()
{
    return SharedWindow<WLogQuitAppMessage>::Instance([] { return new WLogQuitAppMessage; }, SharedWindow<WLogQuitAppMessage>::Again::AsItIs);
}

WLogQuitAppMessage* WLogQuitAppMessage::Existing() { return SharedWindow<WLogQuitAppMessage>::Existing(); }

bool WLogQuitAppMessage::ShowMe()
{
    WLogQuitAppMessage* w = Instance();
    if (!w->isVisible())
        w->show();
    Dialogs::BringToFront(w);
    return true;
}

WLogQuitAppMessage::WLogQuitAppMessage()
    // Its close box lets the program go on, so that unsaved edits can still
    // be saved; its button is the forced quit.
    : QWidget(nullptr, CoreWindowKit::DialogueFlags())
{
    setObjectName(QStringLiteral("WLogQuitAppMessage"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(SayWindowHeadline());
    CoreWindowKit::ApplyDialogueBackground(this);

    QWidget* content = CoreWindowKit::MakeDialogueContent(this, kWidth, kHeight);
    const CoreWindowKit::NoticeHead head = CoreWindowKit::MakeNoticeHead(content, 502, 130);
    LHeadline = head.headline;
    Line1 = head.line;
    LMessage = head.message;
    LHeadline->setText(SayHeadline());
    LMessage->setText(SayMessage() + ShippedSettings::SupportEmail() + QStringLiteral(")."));
    BBQuit = CoreWindowKit::MakeButton(content, QStringLiteral("BBQuit"), QRect(18, 188, 502, 22),
                                       Say1::QuitAppNow(), true);
    BBQuit->setFocus();
    connect(BBQuit, &QPushButton::clicked, this, [this] { BBQuit_Action(); });
    CoreWindowKit::InstallDialogueKeys(this);
    Event_Open();
}

WLogQuitAppMessage::~WLogQuitAppMessage()
{
    SharedWindow<WLogQuitAppMessage>::Forget(this);
}

void WLogQuitAppMessage::BBQuit_Action()
{
    // Order matters: the flag first, so that no project window asks about
    // unsaved records; the log line next, before any window closes.
    if (App* app = App::instance())
        app->DataExchange.SetValue(DataExchangeKeys::ForcedQuit, true);
    MyLog::AddEntry(QStringLiteral("Error"),
                    QStringLiteral("Runtime exception... a serious application error occurred ! "
                                   "Please excuse, but I have to quit."),
                    false);
    QuitRequest::Quit(0);
}

void WLogQuitAppMessage::Event_Open()
{
    move(WindowPlacement::Standard(kWidth, kHeight));
}

void WLogQuitAppMessage::closeEvent(QCloseEvent* event)
{
    // Closed by its close box the program runs on: the user may still save
    // what the forced quit would drop. A later error opens a new window.
    event->accept();
    SharedWindow<WLogQuitAppMessage>::Forget(this);
    CoreWindowKit::KeepAWindowOpen(this);
}
