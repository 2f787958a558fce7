/*
 * Asks for a project's password and tries it by connecting the Database it was given. The static
 * ShowMe builds the dialog, runs it modally and returns its SuccessFlag, which only
 * DatabaseConnect sets to true. That method is reached from the decrypt button and from Return in
 * the field. A wrong password keeps the dialog open with a red message, so the user can try again
 * until they cancel. The Database is borrowed and has to outlive the prompt.
 */
#include "admin/WGetPassword.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "core/WMain.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "store/ProjectWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace {
constexpr int kWidth = 450;
constexpr int kHeight = 165;
constexpr int kMargin = 18;
constexpr int kColumn = 412;
}  // namespace

WGetPassword::WGetPassword(QWidget* parent, Database* database)
    : QDialog(parent, CoreWindowKit::DialogueFlags() & ~Qt::WindowCloseButtonHint), m_database(database)
{
    setObjectName(QStringLiteral("WGetPassword"));
    setWindowTitle(SayTitle());
    // Without a parent there is no single window to block, so the prompt blocks the whole
    // application.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(kWidth, kHeight);
    CoreWindowKit::ApplyDialogueBackground(this);

    LHeadline = CoreWindowKit::MakeLabel(this, QStringLiteral("LHeadline"), QRect(kMargin, 13, kColumn, 20),
                                         true, false, false);
    LHeadline->setText(SayHeadline());
    Line1 = CoreWindowKit::MakeLine(this, QStringLiteral("Line1"), QRect(kMargin, 34, kColumn, 1));

    LPassword = CoreWindowKit::MakeLabel(this, QStringLiteral("LPassword"), QRect(kMargin, 46, 200, 20),
                                         false, false, false);
    LPassword->setText(SayLPassword());
    LNote = CoreWindowKit::MakeLabel(this, QStringLiteral("LNote"), QRect(kMargin + 212, 46, 200, 20), false,
                                     false, false);
    LNote->setText(SayLNote());
    LNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        QFont f = LNote->font();
        f.setPixelSize(11);
        LNote->setFont(f);
        QPalette pal = LNote->palette();
        pal.setColor(QPalette::WindowText, QColor(96, 96, 96));
        LNote->setPalette(pal);
    }

    TFPassword = new QLineEdit(this);
    TFPassword->setObjectName(QStringLiteral("TFPassword"));
    TFPassword->setGeometry(kMargin, 68, kColumn, 22);
    TFPassword->setEchoMode(QLineEdit::Password);
    // QLineEdit holds 32767 characters by default and would cut a longer password, which could
    // then not match.
    TFPassword->setMaxLength(std::numeric_limits<int>::max());
    // Lets eventFilter catch Return before the field handles it.
    TFPassword->installEventFilter(this);

    LStatus = CoreWindowKit::MakeLabel(this, QStringLiteral("LStatus"), QRect(kMargin, 94, kColumn, 18), false,
                                       false, false);
    {
        QFont f = LStatus->font();
        f.setPixelSize(11);
        LStatus->setFont(f);
    }

    BBAction1 = CoreWindowKit::MakeButton(this, QStringLiteral("BBAction1"), QRect(kMargin, 128, 267, 22),
                                          SayProject::ButtonDecryptData(), true);
    // The field starts empty; TFPassword_TextChange enables the button with the first character.
    BBAction1->setEnabled(false);
    BBAction2 = CoreWindowKit::MakeButton(this, QStringLiteral("BBAction2"),
                                          QRect(kMargin + kColumn - 133, 128, 133, 22), Say1::Cancel());
    setTabOrder(TFPassword, BBAction1);
    setTabOrder(BBAction1, BBAction2);

    TimerSetWindowForeground = new QTimer(this);
    TimerSetWindowForeground->setObjectName(QStringLiteral("TimerSetWindowForeground"));
    TimerSetWindowForeground->setSingleShot(true);
    TimerSetWindowForeground->setInterval(100);

    connect(BBAction1, &QPushButton::clicked, this, [this] { BBAction1_Action(); });
    connect(BBAction2, &QPushButton::clicked, this, [this] { BBAction2_Action(); });
    connect(TFPassword, &QLineEdit::textChanged, this, [this] { TFPassword_TextChange(); });
    connect(TimerSetWindowForeground, &QTimer::timeout, this, [this] { TimerSetWindowForeground_Action(); });
    // Started here, the timer can fire only when an event loop runs, so the constructor is
    // finished before the prompt is raised and focused.
    TimerSetWindowForeground->start();
    // The prompt has no close box, yet Escape leaves it as a close would,
    // which reads as Cancel; Return outside the field presses only the
    // button that has the focus.
    CoreWindowKit::InstallDialogueKeys(this);

    if (parent) {
        // Centred over the window being opened, near its top, like a sheet.
        const QRect frame = parent->geometry();
        // A parent at x 100 with a width of 1000 puts the prompt at 100 + (1000 - 450) / 2 = 375.
        move(frame.x() + (frame.width() - kWidth) / 2, frame.y() + 22);
    } else {
        move(WindowPlacement::Standard(kWidth, kHeight));
    }
}

// Hands over a plain pointer; the session of the view goes on owning the database.
bool WGetPassword::ShowMe(ProjectWindow* view)
{
    if (!view)
        return false;
    return ShowMe(view->Widget(), view->Session().ProjectDatabase.get());
}

bool WGetPassword::ShowMe(QWidget* parent, Database* database)
{
    if (!database)
        return false;
    // The parent may be destroyed while the modal loop runs, and the prompt with it. The QPointer
    // is then null, which reads as no success, and deleting null does nothing.
    QPointer<WGetPassword> prompt = new WGetPassword(parent, database);
    Dialogs::ExecModal(prompt);
    const bool success = prompt && prompt->SuccessFlag;
    delete prompt.data();
    if (success) {
        // Closed only after a success, so a cancelled prompt leaves the start window where it was.
        if (WMain* start = WMain::Existing())
            start->close();
    } else if (database->IsConnected()) {
        // Closed in some other way after a connect: the opening does not go on.
        database->Close();
    }
    return success;
}

void WGetPassword::DatabaseConnect()
{
    // Exactly as typed: no trimming, no case change, no conversion.
    m_database->EncryptionKey = TFPassword->text();
    if (m_database->Connect()) {
        SuccessFlag = true;
        accept();
        return;
    }
    QPalette pal = LStatus->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    LStatus->setPalette(pal);
    LStatus->setText(SayStatusWrongPassword());
}

void WGetPassword::BBAction1_Action() { DatabaseConnect(); }

void WGetPassword::BBAction2_Action()
{
    // ShowMe reads the flag and not the dialog's result code, so a cancel has to leave it false.
    SuccessFlag = false;
    reject();
}

// The text is not trimmed, so a single space already enables the button. Clearing the status
// removes the message about the last attempt as soon as the user edits the password.
void WGetPassword::TFPassword_TextChange()
{
    BBAction1->setEnabled(!TFPassword->text().isEmpty());
    LStatus->clear();
}

// Raising and activating bring the window to the front; the focus then lets the user type without
// a click.
void WGetPassword::TimerSetWindowForeground_Action()
{
    raise();
    activateWindow();
    TFPassword->setFocus(Qt::OtherFocusReason);
}

bool WGetPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TFPassword && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Enter is the one on the number pad. With an empty field the key takes its normal way
        // through QDialog. Otherwise true ends the event here, so one key press makes one attempt
        // and does not press a button as well.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !TFPassword->text().isEmpty()) {
            DatabaseConnect();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
