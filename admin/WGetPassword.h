#pragma once
// The password prompt: the only way into a protected project. A sheet over
// the project window that is being opened; the typed text, exactly as typed,
// becomes the key of that window's database, and the database's own connect
// decides whether it is right. Nothing is compared, counted, logged or kept
// but the key of that database object.
//
// One prompt per project window: each opening gets a prompt of its own,
// bound to its own window and database and never to another.
#include "framework/Localized.h"

#include <QDialog>

class Database;
class ProjectWindow;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class WGetPassword : public QDialog {
    Q_OBJECT
public:
    // Shows the prompt window-modal over view and waits. True once a typed
    // password connected the view's ProjectDatabase (the start window is
    // then closed); false when the user cancelled or the prompt closed in
    // any other way (the database is then left unconnected).
    static bool ShowMe(ProjectWindow* view);
    // The same over any parent and database.
    static bool ShowMe(QWidget* parent, Database* database);

    bool SuccessFlag = false;

    QLabel* LHeadline = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* LPassword = nullptr;
    QLabel* LNote = nullptr;
    QLineEdit* TFPassword = nullptr;
    QLabel* LStatus = nullptr;
    QPushButton* BBAction1 = nullptr;
    QPushButton* BBAction2 = nullptr;
    QTimer* TimerSetWindowForeground = nullptr;

    static IB_SAY_KEYED("WGetPassword", SayHeadline, "Provide your password to open the project file...")
    static IB_SAY_KEYED("WGetPassword", SayLPassword, "Project password")
    static IB_SAY_KEYED("WGetPassword", SayStatusWrongPassword,
                        "Unfortunately, the password does not match. Please try again.")
    static IB_SAY_KEYED("WGetPassword", SayLNote, "Password is case-sensitive.")
    static IB_SAY_KEYED("WGetPassword", SayTitle, "Password Authentication")

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WGetPassword(QWidget* parent, Database* database);

    void BBAction1_Action();
    void BBAction2_Action();
    void TFPassword_TextChange();
    void TimerSetWindowForeground_Action();
    void DatabaseConnect();

    Database* m_database;
};
