#pragma once
// The temporary file a new project is built in, beside its target, and the
// removal of the ones a creation that was killed left behind.
//
// The file is named ".ideabook-XXXXXX.creating" (six letters or digits) and
// the creating process holds an flock() lock on it for as long as it works
// on it. The kernel drops that lock when the process ends in any way, so a
// file nobody holds belongs to a creation that is over: it and the engine's
// side files of it (-journal, -wal, -shm) can go. A pid in the name would not
// do: pids are reused, and another running instance has a pid of its own.
// flock() locks are apart from the engine's own fcntl() locks on the same file.
#include <QString>
#include <QStringList>

namespace CreationFile {

// Whether `name` is one of the names a creation gives its temporary file.
bool IsCreationName(const QString& name);

// A new, empty temporary file in `folder` (owner-only), locked for this
// process until the reservation ends. Ending it releases the lock and leaves
// the file where it is: the creator has renamed or removed it by then.
class Reservation {
public:
    explicit Reservation(const QString& folder);
    ~Reservation();
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

    bool IsHeld() const { return m_fd >= 0; }
    // The file's path; "" when none could be made.
    QString Path() const { return m_path; }
    // Why no file could be made (the system's reason).
    QString Reason() const { return m_reason; }

private:
    int m_fd = -1;
    QString m_path;
    QString m_reason;
};

// Removes from `folder` every creation's temporary file that no running
// creation holds, with its side files, and side files whose temporary file is
// gone. Anything else, links and folders of such names among them, stays.
// Returns the names removed.
QStringList RemoveLeftovers(const QString& folder);

}  // namespace CreationFile
