#pragma once
// The start window: shown at launch while no project is open and again when
// the last project window closes. It offers Create, Open, Preferences and
// Quit, and gives way to the project windows.
#include <QPointer>
#include <QWidget>

class QFrame;
class QPushButton;
class QTimer;

class WMain : public QWidget {
    Q_OBJECT
public:
    // The shared instance; the first use (or the first after a close) creates
    // the window, which shows itself.
    static WMain* Instance();
    // The open instance, or nullptr; never creates one.
    static WMain* Existing();

    ~WMain() override;

    // Where the window opens on a screen of the given size (top-left corner):
    // a quarter of the height less half its own height from the top, centred.
    static QPoint Placement(const QSize& screen);
    static constexpr int kWidth = 492;
    static constexpr int kHeight = 170;

    QPushButton* BBCreateNewProject = nullptr;
    QPushButton* BBLoadProject = nullptr;
    QPushButton* BBSettings = nullptr;
    QPushButton* BBQuit = nullptr;
    QFrame* Line1 = nullptr;
    QTimer* TimerAutoCloseWindow = nullptr;

    void BBCreateNewProject_Action();
    void BBLoadProject_Action();
    void BBSettings_Action();
    void BBQuit_Action();
    void TimerAutoCloseWindow_Action();

protected:
    void Event_Open();
    void closeEvent(QCloseEvent* event) override;

private:
    WMain();
    // Closes the start window on our own behalf (not the user's close box),
    // and brings a new one back when no project window came up.
    void closeGivingWay();
    bool m_closingOnOwnBehalf = false;
};
