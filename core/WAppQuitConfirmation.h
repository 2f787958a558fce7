#pragma once
// The question asked before the application quits. It closes nothing itself:
// it returns "1" (quit), "0" (cancel) or "" (closed without a button) and, on
// confirmation, logs that the user confirmed.
#include "framework/Localized.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

class WAppQuitConfirmation : public QDialog {
    Q_OBJECT
public:
    // Empty texts select the defaults below. Modal to the whole application.
    static QString ShowMe(const QString& title, const QString& headline,
                          const QString& message);

    static constexpr int kWidth = 450;
    static constexpr int kHeight = 160;

    QLabel* LHeadline = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* LMessage = nullptr;
    QPushButton* BBQuit = nullptr;
    QPushButton* BBCancel = nullptr;

    static IB_SAY_KEYED("WAppQuitConfirmation", SayDefaultMessage, "All windows will be closed.")
    static IB_SAY_KEYED("WAppQuitConfirmation", SayDefaultHeadline, "Do you want to quit the application ?")
    static IB_SAY_KEYED("WAppQuitConfirmation", SayButtonQuit, "Yes, quit application")
    static IB_SAY_KEYED("WAppQuitConfirmation", SayButtonCancel, "Cancel")
    static IB_SAY_KEYED("WAppQuitConfirmation", SayDefaultWindowHeadline, "Quit Application")

private:
    WAppQuitConfirmation();
    void BBQuit_Action();
    void BBCancel_Action();
    void Event_Open();
    QString UserInput;
};
