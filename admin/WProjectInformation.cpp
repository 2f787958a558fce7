/*
 * Fills a form with one project's description and password, tracks edits to it, and runs the save
 * and the clean-up of the project file in the background. ShowMe reads the open connection; from
 * then on the key, tick and text handlers raise the change flags and keep Save, the note and the
 * lamp in step. A click on Save or clean-up packs its values into a shared status record, starts a
 * thread and a timer, and the timer's handler later takes the result on the main thread. A
 * non-null record pointer means that the task is under way, and the button rules, the click
 * handlers and, for a save, the closing check depend on it. A save that succeeds closes the form;
 * one that fails leaves it open with the input kept.
 */
#include "admin/WProjectInformation.h"

#include "admin/ProjectInformationTasks.h"
#include "admin/WPasswordTool.h"
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/CoreWindowKit.h"
#include "core/DataExchangeKeys.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "store/ProjectDataKeys.h"
#include "store/ProjectFileHold.h"
#include "store/ProjectWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>

namespace {
constexpr int kWidth = 650;
constexpr int kHeight = 230;
// The poll goes on waiting as long as it reads this value, so a task must finish with a different
// one. The save stores the status its task returned, and the poll takes anything but 100 and 99 as
// success; the clean-up stores 200 or 99.
constexpr int kRunning = 100;
constexpr int kDone = 200;
constexpr int kFailed = 99;

// Lengths are counted in characters, not in UTF-16 units.
qsizetype characters(const QString& text) { return text.toUcs4().size(); }

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

// The colour goes into Base, which a line edit paints behind its text; the labels above need
// WindowText instead.
void setFieldBackground(QLineEdit* field, const QColor& colour)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, colour);
    field->setPalette(pal);
}

QPushButton* button(QWidget* parent, const char* name, const QRect& geometry, const QString& caption,
                    bool bold = false)
{
    return CoreWindowKit::MakeButton(parent, QString::fromLatin1(name), geometry, caption, bold);
}

}  // namespace

// The status records: written once by the worker (Status last), read by the
// poll on the main thread.
struct WProjectInformation::SaveCommunication {
    // The only member both threads may touch at the same time. The others are plain data: the
    // request is filled before the thread starts, and result and hold belong to the worker until
    // Status leaves kRunning.
    std::atomic<int> Status{kRunning};
    ProjectInformationTasks::SaveRequest request;
    ProjectInformationTasks::SaveResult result;
    // Taken by the worker before it starts, let go by the poll once the
    // window's own connection has the key of the result.
    std::unique_ptr<ProjectFileHold::Hold> hold;
};

struct WProjectInformation::CleanupCommunication {
    std::atomic<int> Status{kRunning};
    ProjectInformationTasks::CleanupResult result;
};

// The form lamp.
class LampWidget : public QWidget {
public:
    LampWidget(WProjectInformation* form, QWidget* parent) : QWidget(parent), m_form(form)
    {
        setObjectName(QStringLiteral("CStatus"));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // The colour is worked out afresh at each paint and not stored, so a handler that changes a
    // flag, the tick or Save's state has to call repaintLamp afterwards, and last, for the lamp to
    // show it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QColor(160, 160, 160));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, 39, 19);
        p.fillRect(1, 1, 39, 19, m_form->lampColour());
    }

private:
    WProjectInformation* m_form;
};

// Builds the widgets with fixed geometry, then the timers, then the connections. Filling in the
// project's data is left to ShowMe, so the form starts unticked, with Save, the password field and
// the generator button disabled.
WProjectInformation::WProjectInformation(ProjectWindow* view)
    : QDialog(view->Widget(), CoreWindowKit::DialogueFlags()), m_view(view), m_viewWidget(view->Widget())
{
    // Existing finds the open window by this very name, so changing it here alone would let For
    // create a second form over the same project window.
    setObjectName(QStringLiteral("WProjectInformation"));
    // The form is deleted once a close is accepted, so a pointer to it must not be kept past that
    // point; each opening after that builds a new form with fresh flags.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayTitle());
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);
    CoreWindowKit::ApplyDialogueBackground(this);

    GB1 = new QGroupBox(this);
    GB1->setObjectName(QStringLiteral("GB1"));
    // Children of the group are placed relative to it: BBClose at x 514 stands at 524 in the
    // dialogue. The group itself leaves 10 pixels on both sides, 10 + 630 + 10 = 650.
    GB1->setGeometry(10, 6, 630, 180);
    QWidget* g = GB1;

    LProjectDescription = CoreWindowKit::MakeLabel(g, QStringLiteral("LProjectDescription"),
                                                   QRect(12, 10, 400, 20), false, false, false);
    LProjectDescription->setText(SayProjectDescription());
    TFProjectDescription = new QLineEdit(g);
    TFProjectDescription->setObjectName(QStringLiteral("TFProjectDescription"));
    TFProjectDescription->setGeometry(12, 32, 606, 22);
    // Lifts the line edit's default limit of 32767 characters, which would otherwise cut a longer
    // stored description on loading, and the next save would write the cut text back.
    TFProjectDescription->setMaxLength(std::numeric_limits<int>::max());

    CBEncryption = new QCheckBox(SayCBEncryption(), g);
    CBEncryption->setObjectName(QStringLiteral("CBEncryption"));
    CBEncryption->setGeometry(12, 66, 300, 22);
    TFProjectPassword = new QLineEdit(g);
    TFProjectPassword->setObjectName(QStringLiteral("TFProjectPassword"));
    TFProjectPassword->setGeometry(318, 66, 258, 22);
    TFProjectPassword->setEchoMode(QLineEdit::Password);
    TFProjectPassword->setMaxLength(std::numeric_limits<int>::max());
    TFProjectPassword->setEnabled(false);
    setFieldBackground(TFProjectPassword, Qt::white);
    BBPasswordTool = button(g, "BBPasswordTool", QRect(584, 66, 34, 22), QStringLiteral("..."));
    BBPasswordTool->setEnabled(false);

    LNote = CoreWindowKit::MakeLabel(g, QStringLiteral("LNote"), QRect(12, 96, 606, 20), false, false, false);
    setNote(false);

    LInformation1 = CoreWindowKit::MakeLabel(g, QStringLiteral("LInformation1"), QRect(12, 136, 330, 22),
                                             false, false, false);
    CStatus = new LampWidget(this, g);
    CStatus->setGeometry(352, 137, 42, 22);
    BBSave = button(g, "BBSave", QRect(402, 136, 104, 22), SayBBSave(), true);
    BBSave->setEnabled(false);
    BBClose = button(g, "BBClose", QRect(514, 136, 104, 22), Say1::Close());

    Line1 = CoreWindowKit::MakeLine(this, QStringLiteral("Line1"), QRect(10, 194, 630, 1));
    BBCleanProject = button(this, "BBCleanProject", QRect(10, 201, 210, 22), SayBBCleanProject());
    LInformation2 = CoreWindowKit::MakeLabel(this, QStringLiteral("LInformation2"), QRect(230, 201, 410, 22),
                                             false, false, false);

    setTabOrder(TFProjectDescription, CBEncryption);
    setTabOrder(CBEncryption, TFProjectPassword);
    setTabOrder(TFProjectPassword, BBPasswordTool);
    setTabOrder(BBPasswordTool, BBSave);
    setTabOrder(BBSave, BBClose);
    setTabOrder(BBClose, BBCleanProject);

    TimerSaveDatabaseSettings = new QTimer(this);
    TimerSaveDatabaseSettings->setObjectName(QStringLiteral("TimerSaveDatabaseSettings"));
    // The timers are only prepared here. Each one is started by its button's handler and stopped
    // by its own poll or by the closing of the form.
    TimerSaveDatabaseSettings->setInterval(1000);
    TimerCleanupProject = new QTimer(this);
    TimerCleanupProject->setObjectName(QStringLiteral("TimerCleanupProject"));
    TimerCleanupProject->setInterval(1000);

    // Edits are noticed through key releases, which filling a field from code does not produce.
    // That is why ShowMe can set both texts without going through the KeyUp handlers.
    TFProjectDescription->installEventFilter(this);
    TFProjectPassword->installEventFilter(this);
    // toggled also fires when code changes the box, so the setChecked call in ShowMe runs the
    // whole handler, change flags included.
    connect(CBEncryption, &QCheckBox::toggled, this, [this] { CBEncryption_Action(); });
    connect(TFProjectPassword, &QLineEdit::textChanged, this, [this] { TFProjectPassword_TextChange(); });
    connect(BBSave, &QPushButton::clicked, this, [this] { BBSave_Action(); });
    connect(BBClose, &QPushButton::clicked, this, [this] { BBClose_Action(); });
    connect(BBCleanProject, &QPushButton::clicked, this, [this] { BBCleanProject_Action(); });
    connect(BBPasswordTool, &QPushButton::clicked, this, [this] { BBPasswordTool_Action(); });
    connect(TimerSaveDatabaseSettings, &QTimer::timeout, this, [this] { TimerSaveDatabaseSettings_Action(); });
    connect(TimerCleanupProject, &QTimer::timeout, this, [this] { TimerCleanupProject_Action(); });

    CoreWindowKit::InstallDialogueKeys(this);
    move(WindowPlacement::Standard(kWidth, kHeight));
}

WProjectInformation::~WProjectInformation() = default;

// Only direct children of the project window's widget are searched, which fits the parent given in
// the constructor. A null view, or one without a widget, yields nullptr.
WProjectInformation* WProjectInformation::Existing(ProjectWindow* view)
{
    if (!view || !view->Widget())
        return nullptr;
    return view->Widget()->findChild<WProjectInformation*>(QStringLiteral("WProjectInformation"),
                                                            Qt::FindDirectChildrenOnly);
}

WProjectInformation* WProjectInformation::For(ProjectWindow* view)
{
    if (WProjectInformation* open = Existing(view))
        return open;
    return new WProjectInformation(view);
}

// The window is shown before anything is read, so it stays open, with empty fields if it is new,
// when the read fails and false is returned.
bool WProjectInformation::ShowMe()
{
    Dialogs::ShowSheet(this);
    Database* db = m_view->Session().ProjectDatabase.get();
    // A missing connection and a failed query both end as a null record set and share the error
    // path below. An empty table is no error: it gives an empty description.
    std::unique_ptr<RecordSet> rs = db ? db->SQLSelect(QStringLiteral("SELECT * FROM ProjectInfo")) : nullptr;
    if (!rs) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("WProjectInformation.ShowMe: Error in project file; cannot read data "
                                       "from table 'ProjectInfo'."),
                        true);
        return false;
    }
    TFProjectDescription->setText(rs->EOF_() ? QString() : rs->Field(QStringLiteral("ProjectDescription")).StringValue());
    rs->Close();
    // The key decides, not the stored flag: a flag left behind by a save
    // that stopped before its re-key must not show a protection the file
    // does not have. The field shows the password the window opened with.
    if (ProjectInformationTasks::IsOwnPassword(db->EncryptionKey)) {
        // The tick has to come before the text. Its handler turns the field white and, on a new
        // form with the field still empty, leaves Save disabled because 0 characters are fewer
        // than 3; setting the text then gives the field its length colour without enabling Save.
        CBEncryption->setChecked(true);
        TFProjectPassword->setText(db->EncryptionKey);
    }
    if (recordModified())
        BBCleanProject->setEnabled(false);
    // Ticking the box above raised this flag although the user changed nothing. Without the reset,
    // closing an untouched protected project would ask whether to discard input.
    FlagUnsavedModifications = false;
    repaintLamp();
    return true;
}

// Reads the flag from the session data at each call, so the answer can differ between opening the
// form and the end of a save or clean-up. Without session data the record counts as unmodified.
bool WProjectInformation::recordModified() const
{
    const Dictionary* session = m_view->Session().ProjectData.get();
    return session && session->Lookup(ProjectDataKeys::CurrentRecordModifiedFlag, false).toBool();
}

// Without the tick any text passes, since the password is then not asked for. With it, three
// characters are the minimum: "ab" is refused, "abc" passes, and two emoji are refused as well,
// because they count as 2 although they fill 4 UTF-16 units.
bool WProjectInformation::saveAllowed() const
{
    return !(CBEncryption->isChecked() && characters(TFProjectPassword->text()) < 3);
}

void WProjectInformation::applySaveRule()
{
    // A save under way keeps its buttons until it has ended.
    if (ThreadSaveDatabaseSettingsCommunication)
        return;
    BBSave->setEnabled(saveAllowed());
}

void WProjectInformation::setNote(bool strong)
{
    setTextColour(LNote, strong ? QColor(22, 62, 255) : QColor(96, 96, 96));
    LNote->setText(strong ? SayLNoteStrongSecurity() : SayLNoteNormalSecurity());
}

void WProjectInformation::setInformation(QLabel* label, const QColor& colour, const QString& text)
{
    setTextColour(label, colour);
    label->setText(text);
}

// The order of the tests matters. Changes that can be saved win; next comes a ticked box with too
// short a password; everything else, including a running save with a long enough password, gets
// the neutral blue.
QColor WProjectInformation::lampColour() const
{
    if (FlagUnsavedModifications && BBSave->isEnabled())
        return QColor(178, 243, 226);
    if (CBEncryption->isChecked() && characters(TFProjectPassword->text()) < 3)
        return QColor(255, 112, 112);
    return QColor(120, 152, 255);
}

void WProjectInformation::repaintLamp() { CStatus->repaint(); }

void WProjectInformation::TFProjectDescription_KeyUp()
{
    FlagUnsavedModifications = true;
    applySaveRule();
    LInformation1->clear();
    repaintLamp();
}

// Runs for a click and for setChecked alike. During a save the field and the note still follow the
// box, but Save and the generator button are left alone; enableAfterSave sets them from the box
// once the save has ended.
void WProjectInformation::CBEncryption_Action()
{
    PasswordChangedFlag = true;
    FlagUnsavedModifications = true;
    const bool ticked = CBEncryption->isChecked();
    const bool saving = ThreadSaveDatabaseSettingsCommunication != nullptr;
    // Only a provisional state: applySaveRule below has the last word and disables Save again if
    // the box is ticked and the password is too short.
    if (!saving)
        BBSave->setEnabled(true);
    setFieldBackground(TFProjectPassword, Qt::white);
    TFProjectPassword->setEnabled(ticked);
    if (!saving)
        BBPasswordTool->setEnabled(ticked);
    setNote(ticked);
    applySaveRule();
    if (!LInformation1->text().isEmpty())
        LInformation1->clear();
    repaintLamp();
}

// Tints the field by length: up to 2 characters white, 3 and 4 yellow, 5 to 8 green, from 9 on
// blue. It follows textChanged, so typed, loaded and generated passwords are all coloured, and it
// leaves the change flags alone.
void WProjectInformation::TFProjectPassword_TextChange()
{
    const qsizetype n = characters(TFProjectPassword->text());
    QColor colour(255, 255, 255);
    if (n >= 9)
        colour = QColor(200, 208, 255);
    else if (n >= 5)
        colour = QColor(178, 243, 226);
    else if (n >= 3)
        colour = QColor(255, 250, 138);
    setFieldBackground(TFProjectPassword, colour);
}

void WProjectInformation::TFProjectPassword_KeyUp()
{
    applySaveRule();
    PasswordChangedFlag = true;
    FlagUnsavedModifications = true;
    repaintLamp();
}

// Setting the text from code causes no key release, so the flags and the Save rule that
// TFProjectPassword_KeyUp would handle are dealt with here. Without PasswordChangedFlag the save
// request would not ask for a new key.
void WProjectInformation::TakeGeneratedPassword(const QString& password)
{
    TFProjectPassword->setText(password);
    FlagUnsavedModifications = true;
    PasswordChangedFlag = true;
    applySaveRule();
}

// Only watches: the event goes on to the base class in every case, so the field still handles its
// own keys.
bool WProjectInformation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        if (watched == TFProjectDescription)
            TFProjectDescription_KeyUp();
        else if (watched == TFProjectPassword)
            TFProjectPassword_KeyUp();
    }
    return QDialog::eventFilter(watched, event);
}

// Collects everything the save needs on the main thread, locks the buttons and starts the worker.
// The result is picked up by TimerSaveDatabaseSettings_Action.
void WProjectInformation::BBSave_Action()
{
    // Save's enabled state is refreshed only by certain handlers, so the rule is checked again
    // against the current text; the first test keeps a second save from starting beside a running
    // one.
    if (ThreadSaveDatabaseSettingsCommunication || !saveAllowed())
        return;
    Database* db = m_view->Session().ProjectDatabase.get();
    if (!db)
        return;
    auto comm = std::make_shared<SaveCommunication>();
    ProjectInformationTasks::SaveRequest& r = comm->request;
    r.filePath = db->DatabaseFile;
    r.currentKey = db->EncryptionKey;
    r.description = TFProjectDescription->text();
    r.protect = CBEncryption->isChecked();
    r.password = TFProjectPassword->text();
    r.rekey = PasswordChangedFlag;
    if (const Dictionary* session = m_view->Session().ProjectData.get()) {
        const QString extension = session->Lookup(ProjectDataKeys::BackupFileNameExtension, QString()).toString();
        const QString fileName = session->Lookup(ProjectDataKeys::FileName, QString()).toString();
        // Backup paths need both the file name and the extension. If either is missing the list
        // stays empty; otherwise it holds the paths of generations 1, 2 and 3, in that order.
        if (!extension.isEmpty() && !fileName.isEmpty()) {
            for (int generation = 1; generation <= 3; ++generation)
                r.backupFiles.append(ProjectFileHold::BackupFilePath(AppPaths::TemporaryFolder(), fileName,
                                                                     extension, generation));
        }
    }
    // From here on the form counts as saving: applySaveRule no longer touches the button and
    // closeEvent refuses an ordinary close.
    ThreadSaveDatabaseSettingsCommunication = comm;

    BBSave->setEnabled(false);
    BBSave->setText(Say1::PleaseWait());
    BBClose->setEnabled(false);
    BBCleanProject->setEnabled(false);
    BBPasswordTool->setEnabled(false);
    LInformation2->clear();
    BBSave->repaint();
    TimerSaveDatabaseSettings->setSingleShot(false);
    TimerSaveDatabaseSettings->start();

    // The lambda owns a share of the record and does not capture the form. After a forced quit has
    // deleted the form, the worker can therefore still finish and write its result.
    QThread* worker = QThread::create([comm] {
        comm->hold = std::make_unique<ProjectFileHold::Hold>(comm->request.filePath);
        comm->result = ProjectInformationTasks::SaveDatabaseSettings(comm->request);
        // The release store must stay last. It pairs with the acquire load in the poll, so whoever
        // sees the new status also sees the finished result and the hold.
        comm->Status.store(comm->result.status, std::memory_order_release);
    });
    worker->setObjectName(QStringLiteral("ThreadSaveDatabaseSettings"));
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::NormalPriority);
}

// Serves both outcomes of a save and expects the save record to be reset already. Clean-up comes
// back only if it has not succeeded in this window, no record is being edited and no clean-up is
// running.
void WProjectInformation::enableAfterSave()
{
    BBSave->setText(SayBBSave());
    BBSave->setEnabled(saveAllowed());
    BBClose->setEnabled(true);
    BBCleanProject->setEnabled(!m_cleanupDone && !recordModified() && !ThreadCleanupProjectCommunication);
    BBPasswordTool->setEnabled(CBEncryption->isChecked());
}

void WProjectInformation::TimerSaveDatabaseSettings_Action()
{
    // This local share keeps the record alive after the member is reset below; result, request and
    // hold are still needed until the end.
    const std::shared_ptr<SaveCommunication> comm = ThreadSaveDatabaseSettingsCommunication;
    if (!comm)
        return;
    const int status = comm->Status.load(std::memory_order_acquire);
    if (status == kRunning)
        return;
    TimerSaveDatabaseSettings->stop();
    // Must happen before close() at the end, as closeEvent would otherwise still see a save under
    // way and ignore the call.
    ThreadSaveDatabaseSettingsCommunication.reset();

    // The file now opens with the result's key only: the window's own
    // connection follows it before any backup copy may run again.
    Database* db = m_view->Session().ProjectDatabase.get();
    // Handled before the status is looked at, because a save can report failure after the key has
    // already changed. The old connection is closed first, then opened again with the new key.
    if (db && comm->result.keyChanged) {
        db->Close();
        db->EncryptionKey = comm->result.key;
        if (!db->Connect())
            MyLog::AddEntry(QStringLiteral("Error"),
                            QStringLiteral("WProjectInformation.TimerSaveDatabaseSettings: The project file "
                                           "does not open with its new key (%1: %2).")
                                .arg(db->ErrorCode())
                                .arg(db->ErrorMessage()),
                            true);
    }
    comm->hold.reset();

    if (status == kFailed) {
        setInformation(LInformation1, QColor(255, 0, 0), SayProject::StatusSavingProjectFailed());
        enableAfterSave();
        repaintLamp();
        return;
    }
    enableAfterSave();
    if (Dictionary* session = m_view->Session().ProjectData.get())
        session->SetValue(ProjectDataKeys::Description, comm->request.description);
    m_view->RefreshInfoLine();
    // Cleared before close(), or the closing check would ask about discarding input that has just
    // been saved.
    FlagUnsavedModifications = false;
    repaintLamp();
    close();
}

// Works like the save, with a record, thread and timer of its own, but leaves Close enabled. If
// the form is closed meanwhile, the thread runs on with its share of the record and its outcome is
// no longer shown.
void WProjectInformation::BBCleanProject_Action()
{
    if (ThreadCleanupProjectCommunication)
        return;
    Database* db = m_view->Session().ProjectDatabase.get();
    if (!db)
        return;
    auto comm = std::make_shared<CleanupCommunication>();
    ThreadCleanupProjectCommunication = comm;
    BBCleanProject->setEnabled(false);
    BBCleanProject->setText(Say1::PleaseWait());
    LInformation2->clear();
    BBCleanProject->repaint();
    TimerCleanupProject->setSingleShot(false);
    TimerCleanupProject->start();

    // Copies for the worker, which must not read the connection object: that belongs to the main
    // thread, where a finished save may replace its key.
    const QString path = db->DatabaseFile;
    const QString key = db->EncryptionKey;
    QThread* worker = QThread::create([comm, path, key] {
        comm->result = ProjectInformationTasks::CleanupProject(path, key);
        comm->Status.store(comm->result.ok ? kDone : kFailed, std::memory_order_release);
    });
    worker->setObjectName(QStringLiteral("ThreadCleanupProject"));
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::NormalPriority);
}

void WProjectInformation::TimerCleanupProject_Action()
{
    const std::shared_ptr<CleanupCommunication> comm = ThreadCleanupProjectCommunication;
    if (!comm)
        return;
    const int status = comm->Status.load(std::memory_order_acquire);
    if (status == kRunning)
        return;
    TimerCleanupProject->stop();
    ThreadCleanupProjectCommunication.reset();
    BBCleanProject->setText(SayBBCleanProject());
    if (status == kDone) {
        // After a success the button stays disabled for as long as this window lives; this flag
        // stops enableAfterSave from enabling it again. A new form starts with the flag cleared.
        m_cleanupDone = true;
        setInformation(LInformation2, QColor(0, 194, 144), SayLProjectFileCleanedUp());
        return;
    }
    MyLog::AddEntry(QStringLiteral("Error"),
                    QStringLiteral("WProjectInformation.ThreadCleanupProject: The clean-up failed at ")
                        + comm->result.failure,
                    false);
    setInformation(LInformation2, QColor(255, 0, 0), SayLProjectFileNotCleanedUp());
    // A failed clean-up may be tried again, but not while a save is running; in that case
    // enableAfterSave decides about the button when the save ends.
    BBCleanProject->setEnabled(!recordModified() && !ThreadSaveDatabaseSettingsCommunication);
}

// The generator belongs to the project window and may already be open with the record editor as
// its target; ShowMe1 redirects it to this form.
void WProjectInformation::BBPasswordTool_Action()
{
    WPasswordTool* tool = WPasswordTool::For(m_view);
    tool->ShowMe1(this);
}

void WProjectInformation::BBClose_Action() { close(); }

void WProjectInformation::reject()
{
    // Escape and the window's close button take the closing check too.
    close();
}

// Decides whether the form may go: a running save blocks it, unsaved input needs the user's
// consent, and a forced quit passes both tests without a question. Without an App instance the
// close counts as an ordinary one.
void WProjectInformation::closeEvent(QCloseEvent* event)
{
    App* app = App::instance();
    const bool forced = app && app->DataExchange.Lookup(DataExchangeKeys::ForcedQuit, false).toBool();
    // A save under way must hand its key to the project window before the
    // form may go; only a forced quit, which closes that window too, does
    // not wait for it.
    if (ThreadSaveDatabaseSettingsCommunication && !forced) {
        event->ignore();
        return;
    }
    if (!forced && FlagUnsavedModifications) {
        const QString answer = WGenericTwoButtonDialogue::ShowMe(
            this, SayProject::WindowDiscardInputHeadline(), SayProject::WindowDiscardInputMessage(),
            SayProject::ButtonDiscardInputYes(), SayProject::ButtonDiscardInputNo());
        // "2" stands for the second button, the one that keeps the input, so the form stays open.
        // Any other answer lets the close go ahead and the input is lost.
        if (answer == QLatin1String("2")) {
            event->ignore();
            return;
        }
    }
    TimerSaveDatabaseSettings->stop();
    TimerCleanupProject->stop();
    // Not QDialog's own close handling: it would reject, which closes.
    event->accept();
}
