#pragma once
// The automatic project backup of a project window: up to three rotating
// copies of the project file in Workspace/Temporary, named
// "<file name>.<number>.backup1" (newest) to ".backup3" (oldest).
//
// The window's 10-second timer decides on the main thread whether a copy is
// due; the copy itself runs on a thread that works only on values handed to
// it (paths, names, the key) and never on the window, so a window may close
// while a copy runs and its user interface never waits for one. A copy is a
// consistent snapshot of the committed database taken through a connection
// of its own, written under a temporary name and renamed into place; the
// older generations move up only once the new copy is complete.

#include <QDateTime>
#include <QString>
#include <QThread>

#include <functional>

namespace ProjectBackup {

// What one run needs, copied from the window when the run starts.
struct Job {
    QString filePath;          // the project file
    QString fileName;          // its name with extension
    QString extension;         // the window's backup number
    QString key;               // the project's key (never logged)
    QString temporaryFolder;   // Workspace/Temporary
    // The project file's time when this window's newest backup was taken
    // (invalid before its first one): compared exactly, where the time on
    // the backup itself may have lost its milliseconds.
    QDateTime lastSourceTime;
};

enum class Outcome {
    Unchanged,   // the project file is as the newest backup: nothing done
    Copied,      // a new backup1 is in place
    Failed,      // nothing usable was made (logged as a Warning)
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QString message;           // why it failed
    QString finishedAt;        // SQL date-time text after a copy
    QDateTime sourceTime;      // the project file's time the copy was taken at
};

// "<folder>/<fileName>.<extension>.backup<generation>".
QString BackupFilePath(const QString& temporaryFolder, const QString& fileName,
                       const QString& extension, int generation);

// The backup run, synchronously in the calling thread.
Result Run(const Job& job);

// The ten-minute rule: a run is due when lastBackup plus 10 minutes lies
// strictly before now. Text that is no date-time counts as due.
bool IsDue(const QString& lastBackup, const QDateTime& now);

// App.ConfigDetails `AutoProjectBackup` as a Boolean (a Boolean set in this
// run, or the stored text).
bool AutoBackupOn();

// Backup runs still going in the process, of any window.
int RunningBackups();

}  // namespace ProjectBackup

// The thread of one run. It owns itself and is deleted when it ends.
class ThreadCreateProjectBackup : public QThread {
    Q_OBJECT
public:
    // Starts a run of job; ended(outcome, finishedAt, sourceTime) is then
    // called on context's thread once the run is over, unless context is
    // gone by then.
    static ThreadCreateProjectBackup* Start(
        const ProjectBackup::Job& job, QObject* context,
        std::function<void(ProjectBackup::Outcome, const QString&, const QDateTime&)> ended);

Q_SIGNALS:
    // Emitted from the thread at its end; connect queued.
    void RunEnded(int outcome, const QString& finishedAt, const QDateTime& sourceTime);

protected:
    void run() override;

private:
    explicit ThreadCreateProjectBackup(const ProjectBackup::Job& job);
    ProjectBackup::Job m_job;
};
