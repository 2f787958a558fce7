#include "projectwindow/ProjectBackup.h"
#include "core/ConfigKeys.h"
#include "store/ProjectDataKeys.h"

#include "core/App.h"
#include "core/AppPaths.h"
#include "core/MyLog.h"
#include "framework/Database.h"
#include "framework/FileIo.h"
#include "framework/SqlDate.h"
#include "framework/Ticks.h"
#include "projectwindow/WProjectView.h"
#include "store/ProjectFileHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTimeZone>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace ProjectBackup {

namespace {

std::atomic<int> g_running{0};

// Modification times count as equal at the precision that the backup's
// file system kept: a copy stamped with the source's time on a file system
// with whole seconds still matches its unchanged source.
bool sameModificationTime(const QDateTime& source, const QDateTime& backup)
{
    if (source == backup)
        return true;
    const qint64 backupMs = backup.toMSecsSinceEpoch();
    return backupMs % 1000 == 0 && source.toSecsSinceEpoch() == backup.toSecsSinceEpoch();
}

bool renameOver(const QString& from, const QString& to, QString* error)
{
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(from.toStdString()),
                            std::filesystem::path(to.toStdString()), code);
    if (code) {
        *error = QStringLiteral("cannot rename '%1' to '%2' (%3)")
                     .arg(QFileInfo(from).fileName(), QFileInfo(to).fileName(),
                          QString::fromStdString(code.message()));
        return false;
    }
    return true;
}

Result failed(const QString& message)
{
    Result result;
    result.outcome = Outcome::Failed;
    result.message = message;
    return result;
}

// A view of the window's state that a run needs; none when the window is
// not bound to a project file.
bool jobFor(WProjectView* window, Job* job)
{
    if (!window->ProjectData || !window->ProjectDatabase)
        return false;
    const Dictionary& data = *window->ProjectData;
    job->filePath = data.Lookup(ProjectDataKeys::FilePath, QString()).toString();
    job->fileName = data.Lookup(ProjectDataKeys::FileName, QString()).toString();
    job->key = window->ProjectDatabase->EncryptionKey;
    job->temporaryFolder = AppPaths::TemporaryFolder();
    return !job->filePath.isEmpty() && !job->fileName.isEmpty() && !job->key.isEmpty()
           && window->ProjectDatabase->IsConnected();
}

// Copies the committed state of the project file to `to`. The copy is taken
// byte for byte while a read transaction of a connection of its own holds
// the file's shared lock, so no writer can commit into the middle of it and
// a write that is still open elsewhere is not in it; the lock lasts only as
// long as the file copy. A project kept in write-ahead-log mode, whose
// committed state is not all in the file, is exported instead. The copy is
// then proven to open with the key.
bool copySnapshot(const Job& job, const QString& to, QString* why)
{
    Database database;
    database.DatabaseFile = job.filePath;
    database.EncryptionKey = job.key;
    auto engineError = [&database](const QString& what) {
        return QStringLiteral("%1 (%2: %3)").arg(what).arg(database.ErrorCode()).arg(database.ErrorMessage());
    };
    if (!database.Connect()) {
        *why = engineError(QStringLiteral("cannot open the project file"));
        database.Close();
        return false;
    }
    QString mode;
    if (auto rs = database.SQLSelect(QStringLiteral("PRAGMA journal_mode"))) {
        if (!rs->EOF_())
            mode = rs->IdxField(1).StringValue();
        rs->Close();
    }
    bool copied = false;
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        copied = database.BackupTo(to);
        if (!copied)
            *why = engineError(QStringLiteral("cannot copy the project file"));
    } else {
        bool locked = database.SQLExecute(QStringLiteral("BEGIN"));
        if (locked) {
            auto rs = database.SQLSelect(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            locked = rs != nullptr;
            if (rs)
                rs->Close();
        }
        if (!locked) {
            *why = engineError(QStringLiteral("cannot read the project file"));
        } else {
            QString reason;
            copied = FileIo::CopyToNewFile(job.filePath, to, &reason);
            if (!copied)
                *why = QStringLiteral("cannot copy the project file (%1)").arg(reason);
        }
        database.Rollback();
    }
    database.Close();
    if (!copied)
        return false;

    // An empty file opens under any key as an empty database: the copy
    // counts only when it holds the project's own table.
    Database copy;
    copy.DatabaseFile = to;
    copy.EncryptionKey = job.key;
    bool opens = copy.Connect();
    if (opens) {
        auto rs = copy.SQLSelect(QStringLiteral("SELECT count(*) FROM ProjectInfo"));
        opens = rs != nullptr;
        if (rs)
            rs->Close();
    }
    if (!opens)
        *why = QStringLiteral("the copy does not open (%1: %2)").arg(copy.ErrorCode()).arg(copy.ErrorMessage());
    copy.Close();
    return opens;
}

class BackupState : public QObject {
public:
    explicit BackupState(QObject* parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("ProjectBackupState"));
    }
    QPointer<ThreadCreateProjectBackup> thread;
    QDateTime lastSourceTime;   // see Job
};

BackupState* stateOf(WProjectView* window)
{
    return dynamic_cast<BackupState*>(
        window->findChild<QObject*>(QStringLiteral("ProjectBackupState"), Qt::FindDirectChildrenOnly));
}

}  // namespace

QString BackupFilePath(const QString& temporaryFolder, const QString& fileName,
                       const QString& extension, int generation)
{
    return ProjectFileHold::BackupFilePath(temporaryFolder, fileName, extension, generation);
}

bool IsDue(const QString& lastBackup, const QDateTime& now)
{
    const QDateTime last = SqlDate::FromSQLDateTime(lastBackup);
    if (!last.isValid())
        return true;
    // Both are taken as wall-clock dates and times, so ten minutes are ten
    // minutes on the calendar (a clock change does not move them), and at
    // the whole seconds of the stored text, so that a tick within the tenth
    // minute's own second is not yet due.
    const QDateTime due = QDateTime(last.date(), last.time(), QTimeZone::utc()).addSecs(10 * 60);
    const QTime t = now.time();
    const QDateTime wall(now.date(), QTime(t.hour(), t.minute(), t.second()), QTimeZone::utc());
    return due < wall;
}

bool AutoBackupOn()
{
    App* app = App::instance();
    if (!app)
        return false;
    const QVariant value = app->ConfigDetails.Lookup(ConfigKeys::AutoProjectBackup, false);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || text == QLatin1String("1");
}

int RunningBackups() { return g_running.load(); }

Result Run(const Job& job)
{
    if (job.filePath.isEmpty() || job.fileName.isEmpty() || job.extension.isEmpty())
        return failed(QStringLiteral("the window is not bound to a project file"));
    if (!QFileInfo(job.temporaryFolder).isDir())
        return failed(QStringLiteral("the folder '%1' does not exist").arg(job.temporaryFolder));

    const QString backup1 = BackupFilePath(job.temporaryFolder, job.fileName, job.extension, 1);
    const QString backup2 = BackupFilePath(job.temporaryFolder, job.fileName, job.extension, 2);
    const QString backup3 = BackupFilePath(job.temporaryFolder, job.fileName, job.extension, 3);

    const QFileInfo source(job.filePath);
    const QFileInfo newest(backup1);
    const bool sourceExists = source.exists() && source.isFile();
    if (!sourceExists && !newest.exists()) {
        Result same;
        same.outcome = Outcome::Unchanged;
        return same;
    }
    if (!sourceExists)
        return failed(QStringLiteral("the project file '%1' cannot be found").arg(job.fileName));
    // A re-key or an export of a backup of this file is under way: the
    // rotation waits for the next tick rather than copy a file whose key is
    // changing or move a backup that is being exported.
    const ProjectFileHold::CopyTicket ticket(job.filePath);
    if (!ticket.Granted()) {
        Result skipped;
        skipped.outcome = Outcome::Unchanged;
        return skipped;
    }
    // Taken before the copy: a write that lands while it runs gives the
    // project a later time, so the next run copies again. A file in WAL mode
    // (another program may have set it) takes its commits in the -wal file
    // first, so that file's time counts too.
    QDateTime sourceTime = source.lastModified();
    const QFileInfo wal(job.filePath + QStringLiteral("-wal"));
    if (wal.exists() && wal.lastModified() > sourceTime)
        sourceTime = wal.lastModified();
    const bool unchanged = job.lastSourceTime.isValid()
                               ? sourceTime == job.lastSourceTime
                               : sameModificationTime(sourceTime, newest.lastModified());
    if (newest.exists() && unchanged) {
        Result same;
        same.outcome = Outcome::Unchanged;
        return same;
    }

    QString why;
    QString temporary;
    do {
        temporary = backup1 + QStringLiteral(".%1.part")
                                  .arg(QRandomGenerator::global()->generate(), 0, 16);
    } while (QFileInfo::exists(temporary));

    if (!copySnapshot(job, temporary, &why)) {
        QFile::remove(temporary);
        return failed(why);
    }

    {
        QFile stamp(temporary);
        const bool stamped = stamp.open(QIODevice::ReadWrite)
                             && stamp.setFileTime(sourceTime, QFileDevice::FileModificationTime);
        const QString reason = stamp.errorString();
        stamp.close();
        if (!stamped) {
            QFile::remove(temporary);
            return failed(QStringLiteral("cannot set the time of the new backup (%1)").arg(reason));
        }
    }
    QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The new copy is complete: now the generations move up. Each rename
    // replaces its target in one step, so no generation is ever half there.
    QString error;
    bool ok = true;
    if (QFileInfo::exists(backup2))
        ok = renameOver(backup2, backup3, &error);
    if (ok && QFileInfo::exists(backup1))
        ok = renameOver(backup1, backup2, &error);
    if (ok)
        ok = renameOver(temporary, backup1, &error);
    if (!ok) {
        QFile::remove(temporary);
        return failed(error);
    }

    Result result;
    result.outcome = Outcome::Copied;
    result.finishedAt = SqlDate::SQLDateTime();
    result.sourceTime = sourceTime;
    return result;
}

}  // namespace ProjectBackup

ThreadCreateProjectBackup::ThreadCreateProjectBackup(const ProjectBackup::Job& job) : m_job(job)
{
    setObjectName(QStringLiteral("ThreadCreateProjectBackup"));
}

ThreadCreateProjectBackup* ThreadCreateProjectBackup::Start(
    const ProjectBackup::Job& job, QObject* context,
    std::function<void(ProjectBackup::Outcome, const QString&, const QDateTime&)> ended)
{
    auto* thread = new ThreadCreateProjectBackup(job);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (context && ended)
        QObject::connect(
            thread, &ThreadCreateProjectBackup::RunEnded, context,
            [ended](int outcome, const QString& finishedAt, const QDateTime& sourceTime) {
                ended(static_cast<ProjectBackup::Outcome>(outcome), finishedAt, sourceTime);
            },
            Qt::QueuedConnection);
    ++ProjectBackup::g_running;
    thread->start(QThread::NormalPriority);
    return thread;
}

void ThreadCreateProjectBackup::run()
{
    const ProjectBackup::Result result = ProjectBackup::Run(m_job);
    if (result.outcome == ProjectBackup::Outcome::Failed)
        MyLog::AddEntry(QStringLiteral("Warning"),
                        QStringLiteral("WProjectView.ThreadCreateProjectBackup: The backup of '%1' failed: %2")
                            .arg(m_job.fileName, result.message),
                        false);
    Q_EMIT RunEnded(static_cast<int>(result.outcome), result.finishedAt, result.sourceTime);
    --ProjectBackup::g_running;
}

void WProjectView::setupBackup()
{
    new ProjectBackup::BackupState(this);
    TimerCreateProjectBackup->setInterval(10000);
    TimerCreateProjectBackup->setSingleShot(false);
    connect(TimerCreateProjectBackup, &QTimer::timeout, this,
            [this] { TimerCreateProjectBackup_Action(); });
    TimerCreateProjectBackup->start();
}

void WProjectView::TimerCreateProjectBackup_Action()
{
    if (!ProjectBackup::AutoBackupOn())
        return;
    ProjectBackup::Job job;
    if (!ProjectBackup::jobFor(this, &job))
        return;   // not bound to a project file (yet)
    ProjectBackup::BackupState* state = ProjectBackup::stateOf(this);
    if (!state)
        state = new ProjectBackup::BackupState(this);
    if (state->thread && state->thread->isRunning())
        return;
    if (ProjectFileHold::IsHeld(job.filePath))
        return;   // not due before the whole-file work on it has ended

    const QDateTime now = QDateTime::currentDateTime();
    if (LastProjectBackup.isEmpty())
        LastProjectBackup = SqlDate::SQLDateTime(now);
    else if (!ProjectBackup::IsDue(LastProjectBackup, now))
        return;

    QString extension =
        ProjectData->Lookup(ProjectDataKeys::BackupFileNameExtension, QString()).toString();
    if (extension.isEmpty()) {
        // Two windows that draw in the same tick would share their backup
        // files; a number once drawn in this run is not drawn again.
        static QSet<quint32> drawn;
        quint32 ticks = static_cast<quint32>(Ticks::Ticks());
        while (drawn.contains(ticks))
            ++ticks;
        drawn.insert(ticks);
        extension = QString::number(ticks);
        ProjectData->SetValue(ProjectDataKeys::BackupFileNameExtension, extension);
    }
    job.extension = extension;
    job.lastSourceTime = state->lastSourceTime;

    state->thread = ThreadCreateProjectBackup::Start(
        job, this,
        [this, state = QPointer<ProjectBackup::BackupState>(state)](
            ProjectBackup::Outcome outcome, const QString& finishedAt, const QDateTime& sourceTime) {
            if (outcome != ProjectBackup::Outcome::Copied)
                return;
            LastProjectBackup = finishedAt;
            if (state)
                state->lastSourceTime = sourceTime;
        });
}
