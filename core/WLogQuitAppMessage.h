#pragma once
// The fatal-error window: the last stop after an exception nothing handled.
// Its button sets DataExchange ForcedQuit, logs the quit and ends the
// application without asking any project window; its close box closes it
// and lets the program run on.
#include "framework/Localized.h"

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class WLogQuitAppMessage : public QWidget {
    Q_OBJECT
public:
    // The shared instance; the first use creates and shows the window, a
    // later one finds the same window. Main thread only.
    static WLogQuitAppMessage* Instance();
    static WLogQuitAppMessage* Existing();
    // Brings the window on screen (through Instance) and returns true.
    static bool ShowMe();

    static constexpr int kWidth = 540;
    static constexpr int kHeight = 230;

    QLabel* LHeadline = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* LMessage = nullptr;
    QPushButton* BBQuit = nullptr;

    void BBQuit_Action();

    static IB_SAY_KEYED("WLogQuitAppMessage", SayWindowHeadline, "Software Error Notification")
    static IB_SAY_KEYED("WLogQuitAppMessage", SayHeadline, "I found a serious problem that needs your attention...")
    // The support e-mail address follows this text, then ").".
    static IB_SAY_KEYED("WLogQuitAppMessage", SayMessage,
                 "Unfortunately, I'm unable to continue normal operation and have to quit "
                 "immediately. Please excuse the inconvenience this may cause.\n\nFurther "
                 "information is available in my log file.\n\nIf the problem persists after "
                 "restarting, please contact our customer service for assistance (e-mail address: ")

    ~WLogQuitAppMessage() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WLogQuitAppMessage();
    void Event_Open();
};
