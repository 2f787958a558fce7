#pragma once
// Whole-file work on a project file (a re-key, a clean-up, the export of one
// of its backups) and the automatic backup copies of that file keep out of
// each other's way.
//
// A hold is taken by the whole-file work: its constructor waits until no
// other hold and no backup copy of the same file is running, and while it
// lives no new copy of the file is granted. A copy asks for a ticket before
// it starts and skips its run when none is granted. Paths are compared as
// canonical absolute paths. Safe from any thread.
#include <QString>

namespace ProjectFileHold {

// "<folder>/<fileName>.<extension>.backup<generation>": where the automatic
// backup of one project window keeps generation 1 (newest) to 3 (oldest).
QString BackupFilePath(const QString& temporaryFolder, const QString& fileName,
                       const QString& extension, int generation);

class Hold {
public:
    explicit Hold(const QString& projectPath);   // waits as described above
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    QString m_key;
};

// A backup copy's permission to run; Granted() is false while the file is
// held or a hold is waiting for it.
class CopyTicket {
public:
    explicit CopyTicket(const QString& projectPath);
    ~CopyTicket();
    CopyTicket(const CopyTicket&) = delete;
    CopyTicket& operator=(const CopyTicket&) = delete;
    bool Granted() const { return m_granted; }

private:
    QString m_key;
    bool m_granted = false;
};

// True while a hold of the file is taken or waiting.
bool IsHeld(const QString& projectPath);

}  // namespace ProjectFileHold
