/*
 * Shows a sheet with a button per backup of a project file and copies the chosen backup into a
 * folder the user picks. For finds or builds the sheet, whose buttons start blank and disabled;
 * ShowMe must follow to fill them from the files on disk. A click runs BBRestoreBackup_Action,
 * which wraps RestoreBackup: that asks for the folder, holds the project file against rotation,
 * copies, and then renames the backup itself. A backup's path is computed from the window's
 * session data whenever it is needed, so the sheet keeps no paths of its own.
 */
#include "admin/WRestoreFromBackups.h"

#include "core/AppPaths.h"
#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "framework/Dialogs.h"
#include "framework/FileIo.h"
#include "framework/SqlDate.h"
#include "core/StartFolders.h"
#include "store/ProjectDataKeys.h"
#include "store/ProjectFileHold.h"
#include "store/ProjectWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace {
constexpr int kWidth = 500;
constexpr int kHeight = 170;

// Replaces `to` by `from` in one step; on failure `why` gets the system's
// reason.
bool renameOver(const QString& from, const QString& to, QString* why)
{
    // With an error code the call reports failure here instead of throwing. The rename is one step
    // only within one file system, which RestoreBackup ensures by placing `from` in the folder of
    // `to`.
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), code);
    if (code)
        *why = QString::fromLocal8Bit(code.message().c_str());
    return !code;
}

}  // namespace

WRestoreFromBackups::WRestoreFromBackups(ProjectWindow* view) : QDialog(view->Widget(), CoreWindowKit::DialogueFlags()), m_view(view)
{
    // For looks the sheet up by this object name, so the two strings must stay equal; otherwise
    // each call would open a further sheet.
    setObjectName(QStringLiteral("WRestoreFromBackups"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayTitle());
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);
    CoreWindowKit::ApplyDialogueBackground(this);

    // Makes one row: 350 wide and centred, so its left edge lies at (500 - 350) / 2 = 75. It
    // starts without text and disabled, since only SetBackupControls finds out whether a backup
    // exists.
    auto restore = [this](const char* name, int top) {
        QPushButton* b = CoreWindowKit::MakeButton(this, QString::fromLatin1(name),
                                                   QRect((kWidth - 350) / 2, top, 350, 22), QString());
        QFont f = b->font();
        f.setPixelSize(10);
        b->setFont(f);
        b->setEnabled(false);
        return b;
    };
    BBRestoreBackup1 = restore("BBRestoreBackup1", 16);
    BBRestoreBackup2 = restore("BBRestoreBackup2", 46);
    BBRestoreBackup3 = restore("BBRestoreBackup3", 76);
    Line1 = CoreWindowKit::MakeLine(this, QStringLiteral("Line1"), QRect(20, 112, kWidth - 40, 1));
    BBClose = CoreWindowKit::MakeButton(this, QStringLiteral("BBClose"), QRect(kWidth - 20 - 140, 128, 140, 22),
                                        Say1::Close());

    connect(BBRestoreBackup1, &QPushButton::clicked, this, [this] { BBRestoreBackup_Action(1); });
    connect(BBRestoreBackup2, &QPushButton::clicked, this, [this] { BBRestoreBackup_Action(2); });
    connect(BBRestoreBackup3, &QPushButton::clicked, this, [this] { BBRestoreBackup_Action(3); });
    connect(BBClose, &QPushButton::clicked, this, [this] { close(); });

    const QRect frame = view->Widget()->geometry();
    CoreWindowKit::InstallDialogueKeys(this);
    // Centred on the project window's width and 22 pixels below its top: a window at x = 100 and
    // 1200 wide puts the sheet at 100 + (1200 - 500) / 2 = 450.
    move(frame.x() + (frame.width() - kWidth) / 2, frame.y() + 22);
}

WRestoreFromBackups* WRestoreFromBackups::For(ProjectWindow* view)
{
    auto* open = view->Widget()->findChild<WRestoreFromBackups*>(QStringLiteral("WRestoreFromBackups"),
                                                                 Qt::FindDirectChildrenOnly);
    if (!open)
        open = new WRestoreFromBackups(view);
    Dialogs::ShowSheet(open);
    return open;
}

bool WRestoreFromBackups::ShowMe() { return SetBackupControls(); }

QPushButton* WRestoreFromBackups::row(int number) const
{
    return number == 1 ? BBRestoreBackup1 : number == 2 ? BBRestoreBackup2 : BBRestoreBackup3;
}

QString WRestoreFromBackups::backupFile(int number) const
{
    // Without session data the name is empty and the extension "none", so a path is still formed
    // and the callers' file checks decide what it is worth.
    const Dictionary* session = m_view->Session().ProjectData.get();
    const QString fileName = session ? session->Lookup(ProjectDataKeys::FileName, QString()).toString() : QString();
    const QString extension = session ? session->Lookup(ProjectDataKeys::BackupFileNameExtension, QStringLiteral("none")).toString()
                                   : QStringLiteral("none");
    return ProjectFileHold::BackupFilePath(AppPaths::TemporaryFolder(), fileName, extension, number);
}

bool WRestoreFromBackups::SetBackupControls()
{
    for (int number = 1; number <= 3; ++number) {
        QPushButton* button = row(number);
        const QFileInfo backup(backupFile(number));
        if (backup.isFile()) {
            const QDateTime when = backup.lastModified();
            // The label's text opens a bracket that the last character closes: untranslated, row 2
            // reads "2. Backup (as of DATE, TIME o'clock)".
            button->setText(QString::number(number) + QStringLiteral(". ") + SayRestoreBackup()
                            + QLatin1Char(' ') + SqlDate::ShortDate(when) + QStringLiteral(", ")
                            + SqlDate::LongTime(when) + QLatin1Char(' ') + SayOClock() + QLatin1Char(')'));
            button->setEnabled(true);
        } else {
            button->setText(SayNoBackupFound());
            button->setEnabled(false);
        }
    }
    return true;
}

void WRestoreFromBackups::BBRestoreBackup_Action(int number)
{
    const QString backup = backupFile(number);
    QPushButton* button = row(number);
    // The dialogues in RestoreBackup let events run, so the row stays disabled meanwhile and a
    // second click cannot start the same export again.
    button->setEnabled(false);
    const bool restored = RestoreBackup(backup, number);
    button->setEnabled(true);
    // A cancel and a failure both end here with the sheet left open, so the user can try again.
    if (!restored)
        return;
    WGenericOneButtonDialogue::ShowMe(this, SayProject::WindowNotificationBackupSuccessfulHeadline(),
                                      SayProject::WindowNotificationBackupSuccessfulMessage(), Say1::Okay());
    close();
}

bool WRestoreFromBackups::RestoreBackup(const QString& backup, int number)
{
    const QString folder = Dialogs::GetExistingDirectory(this, QString(), StartFolders::Home());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;

    const Dictionary* session = m_view->Session().ProjectData.get();
    const QString fileName = session ? session->Lookup(ProjectDataKeys::FileName, QString()).toString() : QString();
    // Number 2 of "Notes.db" becomes "Backup2.Notes.db"; the number in front keeps exports of
    // different rows apart in one folder.
    const QString copyName = QStringLiteral("Backup") + QString::number(number) + QLatin1Char('.') + fileName;
    const QString target = QDir(folder).filePath(copyName);

    if (QFileInfo::exists(target)) {
        const QString answer = WGenericTwoButtonDialogue::ShowMe(
            this, SayProject::WindowConfirmReplaceAttachmentHeadline(),
            SayProject::WindowConfirmReplaceAttachmentMessage(), SayProject::ButtonConfirmProceed(), Say1::Cancel());
        if (answer != QLatin1String("1"))
            return false;
    }

    auto failed = [&](const QString& why) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("WRestoreFromBackups.RestoreBackup: The backup could not be saved as '%1': %2")
                            .arg(target, why),
                        true);
        return false;
    };

    // The rotation must not move the backup while it is copied and renamed.
    const ProjectFileHold::Hold hold(m_view->Session().FilePath());
    // Looked up again under the hold: a rotation may have moved the file while the dialogues were
    // open.
    if (!QFileInfo(backup).isFile())
        return failed(QStringLiteral("the backup no longer exists"));

    // Copied under a temporary name beside the target, then put in place in
    // one step: a failed copy leaves no half file and the old file whole.
    QString partial;
    do {
        partial = target + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 0, 16);
    } while (QFileInfo::exists(partial));
    QString reason;
    // A copy that fails leaves no file of its own behind.
    if (!FileIo::CopyToNewFile(backup, partial, &reason))
        return failed(QStringLiteral("the copy failed (%1)").arg(reason));
    // Both sizes are read from disk, so a copy that reported success but came out short is not put
    // over an existing target.
    if (QFileInfo(partial).size() != QFileInfo(backup).size()) {
        QFile::remove(partial);
        return failed(QStringLiteral("the copy is incomplete"));
    }
    if (!renameOver(partial, target, &reason)) {
        QFile::remove(partial);
        return failed(QStringLiteral("the copy could not be put in place (%1)").arg(reason));
    }

    // The backup takes the copy's name where it lies, so that its row reads
    // "No backup found" until the rotation fills the name again; a name
    // already taken there (an earlier export of the row) is left alone.
    const QString renamed = QFileInfo(backup).dir().filePath(copyName);
    // The user's copy is already in place, so the result is true whether or not this rename
    // succeeds. If the name is taken, the backup keeps its own and stays listed.
    if (!QFileInfo::exists(renamed))
        QFile::rename(backup, renamed);
    return true;
}
