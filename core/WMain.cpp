#include "core/WMain.h"
#include "framework/SharedWindow.h"
#include "core/ResultKeys.h"

#include "core/CoreSeams.h"
#include "core/CoreWindowKit.h"
#include "core/QuitRequest.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "core/WAppQuitConfirmation.h"
#include "core/CoreSeams.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {
bool anyProjectWindowOpen()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (CoreSeams::hooks().IsProjectWindow(w) && w->isVisible())
            return true;
    }
    return false;
}

bool anyOtherWindowOpen(const QWidget* self)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w == self || !w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool)
            return true;
    }
    return false;
}
}  // namespace

WMain* WMain::Instance()
{
    return SharedWindow<WMain>::Instance([] { return new WMain; }, SharedWindow<WMain>::Again::AsItIs);
}

WMain* WMain::Existing() { return SharedWindow<WMain>::Existing(); }

WMain::WMain()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("WMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("PELLOR Mindloft"));

    QWidget* content = CoreWindowKit::MakeFramedContent(this, kWidth, kHeight, true);
    BBCreateNewProject = CoreWindowKit::MakeButton(content, QStringLiteral("BBCreateNewProject"),
                                                   QRect(20, 14, 220, 90),
                                                   SayProject::CreateNewProject());
    BBLoadProject = CoreWindowKit::MakeButton(content, QStringLiteral("BBLoadProject"),
                                              QRect(252, 14, 220, 90), SayProject::LoadProject());
    BBSettings = CoreWindowKit::MakeButton(content, QStringLiteral("BBSettings"),
                                           QRect(20, 128, 200, 22),
                                           Say1::MenuAdminGeneralSettings());
    BBQuit = CoreWindowKit::MakeButton(content, QStringLiteral("BBQuit"), QRect(332, 128, 140, 22),
                                       Say1::QuitApp());
    Line1 = CoreWindowKit::MakeLine(content, QStringLiteral("Line1"), QRect(20, 116, 452, 1));
    setTabOrder(BBCreateNewProject, BBLoadProject);
    setTabOrder(BBLoadProject, BBSettings);
    setTabOrder(BBSettings, BBQuit);

    connect(BBCreateNewProject, &QPushButton::clicked, this, [this] { BBCreateNewProject_Action(); });
    connect(BBLoadProject, &QPushButton::clicked, this, [this] { BBLoadProject_Action(); });
    connect(BBSettings, &QPushButton::clicked, this, [this] { BBSettings_Action(); });
    connect(BBQuit, &QPushButton::clicked, this, [this] { BBQuit_Action(); });

    TimerAutoCloseWindow = new QTimer(this);
    TimerAutoCloseWindow->setObjectName(QStringLiteral("TimerAutoCloseWindow"));
    TimerAutoCloseWindow->setSingleShot(true);
    TimerAutoCloseWindow->setInterval(10);
    connect(TimerAutoCloseWindow, &QTimer::timeout, this, [this] { TimerAutoCloseWindow_Action(); });
    TimerAutoCloseWindow->start();

    Event_Open();
}

WMain::~WMain()
{
    SharedWindow<WMain>::Forget(this);
}

QPoint WMain::Placement(const QSize& screen)
{
    const double top = screen.height() / 4.0 - kHeight / 2.0;
    const double left = screen.width() / 2.0 - kWidth / 2.0;
    return QPoint(int(std::lround(left)), int(std::lround(top)));
}

void WMain::Event_Open()
{
    // Higher than the other windows: a quarter of the screen height down.
    QPoint origin(0, 0);
    QSize size(1440, 900);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        origin = screen->geometry().topLeft();
        size = screen->geometry().size();
    }
    move(origin + Placement(size));
}

void WMain::BBCreateNewProject_Action()
{
    const auto& hooks = CoreSeams::hooks();
    const Dictionary result = hooks.CreateNewProject ? hooks.CreateNewProject() : Dictionary();
    if (!result.Lookup(ResultKeys::Status, false).toBool())
        return;
    // The opener may wait on a prompt (a project password) whose acceptance
    // closes the start window; it may be gone when the opener returns.
    const QPointer<WMain> self(this);
    if (hooks.OpenProjectWindow)
        hooks.OpenProjectWindow(result.Lookup(ResultKeys::FilePath, QString()).toString(),
                                nullptr);
    // The file exists now: give way whatever the project window reported.
    if (self)
        closeGivingWay();
}

void WMain::BBLoadProject_Action()
{
    const QPointer<WMain> self(this);
    const auto& load = CoreSeams::hooks().LoadProject;
    if (load && load() && self)
        closeGivingWay();
}

void WMain::BBSettings_Action()
{
    if (CoreSeams::hooks().ShowSettings)
        CoreSeams::hooks().ShowSettings();
}

void WMain::BBQuit_Action()
{
    const int answer = WAppQuitConfirmation::ShowMe(QString(), QString(), QString()).toInt();
    if (answer != 0)
        QuitRequest::Quit(0);
}

void WMain::TimerAutoCloseWindow_Action()
{
    for (int i = 0; i < QApplication::topLevelWidgets().size(); ++i) {
        QWidget* w = QApplication::topLevelWidgets().at(i);
        if (CoreSeams::hooks().IsProjectWindow(w) && w->isVisible()) {
            TimerAutoCloseWindow->stop();
            m_closingOnOwnBehalf = true;
            close();
            return;
        }
    }
}

void WMain::closeGivingWay()
{
    m_closingOnOwnBehalf = true;
    if (!close())
        return;
    // The application never runs on without a window: when the project
    // window did not come up (or closed itself at once), the start window
    // comes back, freshly placed.
    if (!anyProjectWindowOpen() && !QuitRequest::InProgress())
        WMain::Instance();
}

void WMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    SharedWindow<WMain>::Forget(this);
    TimerAutoCloseWindow->stop();
    if (m_closingOnOwnBehalf || QuitRequest::InProgress())
        return;
    // Closed by its close box while no other window is open: the application
    // has nothing left to show, so it quits through its ordinary quit order.
    // The quit runs once this close is over; it is dropped when a window
    // came up or a quit began in the meantime.
    if (!anyOtherWindowOpen(this)) {
        QTimer::singleShot(0, qApp, [] {
            if (!QuitRequest::InProgress() && !anyOtherWindowOpen(nullptr))
                QuitRequest::Quit(0);
        });
    }
}
