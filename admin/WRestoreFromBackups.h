#pragma once
// The backups window: the three automatic backups that one project window
// keeps of its project file, each listed with its time, and the one the
// user picks saved as "Backup<N>.<file name>" into a folder of the user's
// choice. It never touches the open project, its connection or its window.
//
// One per project window, a sheet over it that nothing waits for.
#include "framework/Localized.h"

#include <QDialog>

class ProjectWindow;
class QFrame;
class QPushButton;

class WRestoreFromBackups : public QDialog {
    Q_OBJECT
public:
    // The backups window of view: the open one, or a new one, shown.
    static WRestoreFromBackups* For(ProjectWindow* view);

    // Fills the three rows. Always true.
    bool ShowMe();

    QFrame* Line1 = nullptr;
    QPushButton* BBClose = nullptr;
    QPushButton* BBRestoreBackup1 = nullptr;
    QPushButton* BBRestoreBackup2 = nullptr;
    QPushButton* BBRestoreBackup3 = nullptr;

    static IB_SAY_KEYED("WRestoreFromBackups", SayTitle, "Restore Data From Backup")
    static IB_SAY_KEYED("WRestoreFromBackups", SayRestoreBackup, "Backup (as of")
    static IB_SAY_KEYED("WRestoreFromBackups", SayNoBackupFound, "No backup found")
    static IB_SAY_KEYED("WRestoreFromBackups", SayOClock, "o'clock")

private:
    explicit WRestoreFromBackups(ProjectWindow* view);

    QPushButton* row(int number) const;
    // Project backup file N of the window; it need not exist.
    QString backupFile(int number) const;
    bool SetBackupControls();
    void BBRestoreBackup_Action(int number);
    bool RestoreBackup(const QString& backup, int number);

    ProjectWindow* m_view;
};
