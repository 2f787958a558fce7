#pragma once
// The notice through which the log writer puts an error in front of the
// user. It never holds up the code that logged: Show returns at once, and a
// second message replaces the first in the same open notice.
#include "framework/Localized.h"

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class WLogMessage : public QWidget {
    Q_OBJECT
public:
    // Safe from any thread: the message reaches the notice on the main thread
    // (at once when called there).
    static void Show(const QString& message);

    // The shared instance, created and shown on first use; main thread only.
    static WLogMessage* Instance();
    static WLogMessage* Existing();   // nullptr when closed

    // Replaces the shown message; returns at once.
    void ShowMe(const QString& message);

    static constexpr int kWidth = 540;
    static constexpr int kHeight = 230;

    QLabel* LHeadline = nullptr;
    QLabel* LMessage = nullptr;
    QPushButton* BBQuit = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* BBCancel = nullptr;

    static IB_SAY_KEYED("WLogMessage", SayWindowHeadline, "Software Error Notification")
    static IB_SAY_KEYED("WLogMessage", SayHeadline, "I found a serious problem that needs your attention...")
    static IB_SAY_KEYED("WLogMessage", SayMessageFooter,
                 "I'm trying to continue normal operation...\n\nHowever it's recommend to quit "
                 "and restart me. If the problem persists, please contact our customer service "
                 "for assistance.")

    ~WLogMessage() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WLogMessage();
    void BBQuit_Action();
    void BBCancel_Action();
    void Event_Open();
};
