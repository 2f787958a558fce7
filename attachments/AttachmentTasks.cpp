/*
 * Carries out what the user does with a record's attachments and hyperlinks: adding, deleting,
 * saving elsewhere and opening. An attachment lives in two places, a working copy in the record's
 * folder and a row in LBAttachments whose tag is the file name; a hyperlink lives only in its
 * row's text and tag. Adding or deleting an attachment changes the file before the row, and
 * markModified then sets flags in the session data for a later save. workingCopyOfRow leads from a
 * row back to its file, and copyReplacing does the copying both into the record's folder and out
 * of it.
 */
#include "attachments/AttachmentTasks.h"
#include "core/ConfigKeys.h"
#include "store/ProjectDataKeys.h"

#include "attachments/WAddHyperlink.h"
#include "core/App.h"
#include "core/StartFolders.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "framework/Container.h"
#include "framework/Dialogs.h"
#include "framework/FileIo.h"
#include "framework/ListBox.h"
#include "store/ProjectWindow.h"
#include "store/GeneralTasks.h"
#include "store/ProjectTasks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace ProjectTasks {

namespace {

void logError(const QString& method, const QString& text, bool show)
{
    MyLog::AddEntry(QStringLiteral("Error"),
                    QStringLiteral("ProjectTasks.") + method + QStringLiteral(": ") + text, show);
}


// The attachment folder of the loaded record, "" when no record is loaded.
QString attachmentFolder(ProjectWindow* window)
{
    if (!window->Session().ProjectData)
        return QString();
    const QString idTag =
        window->Session().ProjectData->Lookup(ProjectDataKeys::CurrentRecordIDTag, QString()).toString();
    return GeneralTasks::RecordAttachmentsFolderPath(idTag, window);
}

// Needs a loaded record, since ProjectData is dereferenced here. Sets the flags and notes the
// current record's ID tag as the one to save. A hyperlink change passes false, which leaves an
// attachment flag set earlier as it is rather than clearing it.
void markModified(ProjectWindow* window, bool attachments)
{
    Dictionary& data = *window->Session().ProjectData;
    data.SetValue(ProjectDataKeys::CurrentRecordModifiedFlag, true);
    if (attachments)
        data.SetValue(ProjectDataKeys::CurrentRecordAttachmentsModifiedFlag, true);
    data.SetValue(ProjectDataKeys::SaveRecordIDTag,
                  data.Lookup(ProjectDataKeys::CurrentRecordIDTag, QString()));
}

// Copies source to folder/name through a new file beside the target, which
// is then renamed over it: a failed copy leaves an existing target whole.
// The copy is readable and writable by its owner and never executable.
bool copyReplacing(const QString& source, const QString& folder, const QString& name,
                   QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read '%1' (%2)").arg(source, in.errorString());
        return false;
    }
    const QString target = Container::PathIn(folder, name);
    QString temporary;
    QFile out;
    // NewOnly refuses a name that exists, so a clash leads to a fresh random name instead of
    // overwriting a file. Any other refusal, such as a folder without write permission, also uses
    // up the 20 attempts and is then reported below with the last reason.
    for (int attempt = 0; attempt < 20; ++attempt) {
        temporary = QDir(folder).filePath(
            QStringLiteral(".ib-copy-%1.part").arg(QRandomGenerator::global()->generate64(), 0, 16));
        out.setFileName(temporary);
        // Unbuffered: a write the file system refuses reports its reason.
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
    }
    if (!out.isOpen()) {
        *error = QStringLiteral("cannot create a file in '%1' (%2)").arg(folder, out.errorString());
        return false;
    }
    QString why;
    bool ok = FileIo::CopyData(in, out, &why);
    out.close();
    // close() reports what a file system tells only then.
    if (ok && out.error() != QFileDevice::NoError) {
        why = out.errorString();
        ok = false;
    }
    if (!ok)
        *error = QStringLiteral("cannot copy '%1' (%2)").arg(source, why);
    // Set while the file still has its temporary name, so the target never appears under its own
    // name with other permissions.
    if (ok && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("cannot set the permissions of '%1'").arg(temporary);
        ok = false;
    }
    if (ok) {
        std::error_code code;
        std::filesystem::rename(std::filesystem::path(temporary.toStdString()),
                                std::filesystem::path(target.toStdString()), code);
        if (code) {
            *error = QStringLiteral("cannot write '%1' (%2)")
                         .arg(target, QString::fromStdString(code.message()));
            ok = false;
        }
    }
    // One exit for the failures after the temporary file was made: it is removed, and the target
    // has not been touched.
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

// Makes `folder` and the folders above it; on failure `why` gets the
// system's reason.
bool makeFolder(const QString& folder, QString* why)
{
    std::error_code code;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), code);
    // No error is not enough: the path must really be a folder now. If it is not and the system
    // gave no reason, `why` gets the text for ENOTDIR.
    if (!code && QFileInfo(folder).isDir())
        return true;
    *why = code ? QString::fromLocal8Bit(code.message().c_str()) : qt_error_string(ENOTDIR);
    return false;
}

// The working copy named by a row's tag; "" for a row that names none.
QString workingCopyOfRow(ProjectWindow* window, int row, int* resolvedRow = nullptr)
{
    // Turns a row into the path of its file; -1 stands for the list's current row. The path is
    // only formed, not checked for existence, so callers test the file themselves. `resolvedRow`
    // is set before the range check, which lets a caller tell "no such row" from "a row whose tag
    // is no valid name", as both give an empty path.
    ListBox* list = window->LBAttachments;
    if (row == -1)
        row = list->ListIndex();
    if (resolvedRow)
        *resolvedRow = row;
    if (row < 0 || row >= list->ListCount())
        return QString();
    const QString name = list->RowTag(row).toString();
    const QString folder = attachmentFolder(window);
    if (folder.isEmpty() || !Container::IsValidEntryName(name))
        return QString();
    return Container::PathIn(folder, name);
}

// The attached file that `name` names without regard to letter case, as
// it is spelled: one the folder holds, or one a row names whose working copy
// went missing (a second row of that name would share the one working copy,
// and deleting the broken row would take it away). "" when there is none.
QString attachedName(ProjectWindow* window, const QString& folder, const QString& name)
{
    // Hidden and system entries and folders count too, since each of them occupies its name. With
    // "Photo.jpg" in the folder, asking for "photo.JPG" returns "Photo.jpg".
    const QStringList items =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Unsorted);
    for (const QString& item : items) {
        if (item.compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    for (int row = 0; row < window->LBAttachments->ListCount(); ++row) {
        const QString tag = window->LBAttachments->RowTag(row).toString();
        if (tag.compare(name, Qt::CaseInsensitive) == 0 && Container::IsValidEntryName(tag))
            return tag;
    }
    return QString();
}

bool isRegularFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

void showBrokenFile(ProjectWindow* window, const QString& message)
{
    WGenericOneButtonDialogue::ShowMe(window->Widget(), SayProject::WindowErrorHeadline(), message,
                                      Say1::Okay());
}

}  // namespace

// Decides whether ExecuteAttachment must ask before opening a file. Three tests run from cheap to
// costly, and the first hit answers: the suffix, the first bytes, then the MIME type. A file that
// cannot be read skips the second test and can still match by the others.
bool IsExecutableAttachment(const QString& path)
{
    static const QStringList executableTypes = {
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-elf"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/vnd.microsoft.portable-executable"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-appimage"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/x-bat"),
        QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-perl"),
        QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"),
        QStringLiteral("application/x-ruby"),
        QStringLiteral("application/x-csh"),
        QStringLiteral("application/x-php"),
        QStringLiteral("application/javascript"),
        QStringLiteral("text/javascript"),
        QStringLiteral("application/x-apple-diskimage"),
    };
    static const QStringList executableSuffixes = {
        QStringLiteral("sh"),   QStringLiteral("bash"),  QStringLiteral("zsh"),
        QStringLiteral("csh"),  QStringLiteral("ksh"),   QStringLiteral("command"),
        QStringLiteral("tool"), QStringLiteral("py"),    QStringLiteral("pyw"),
        QStringLiteral("pl"),   QStringLiteral("rb"),    QStringLiteral("php"),
        QStringLiteral("js"),   QStringLiteral("jse"),   QStringLiteral("vbs"),
        QStringLiteral("vbe"),  QStringLiteral("wsf"),   QStringLiteral("ps1"),
        QStringLiteral("exe"),  QStringLiteral("com"),   QStringLiteral("bat"),
        QStringLiteral("cmd"),  QStringLiteral("scr"),   QStringLiteral("msi"),
        QStringLiteral("jar"),  QStringLiteral("app"),   QStringLiteral("desktop"),
        QStringLiteral("run"),  QStringLiteral("bin"),   QStringLiteral("appimage"),
        QStringLiteral("apk"),  QStringLiteral("dmg"),   QStringLiteral("pkg"),
        QStringLiteral("workflow"), QStringLiteral("scpt"), QStringLiteral("applescript"),
        QStringLiteral("lnk"),  QStringLiteral("url"),   QStringLiteral("reg"),
    };
    const QFileInfo info(path);
    // suffix() is the part after the last dot, compared without regard to case: "setup.tar.SH"
    // gives "SH" and matches, while "run.sh.txt" gives "txt" and goes on to the next tests.
    if (executableSuffixes.contains(info.suffix(), Qt::CaseInsensitive))
        return true;

    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Four bytes cover the longest mark, 0x7f followed by "ELF"; a shorter file simply matches
        // less. That literal is split in two because the hex escape would otherwise take in the
        // "E" as a further digit.
        const QByteArray head = file.read(4);
        if (head.startsWith("#!") || head.startsWith("\x7f" "ELF") || head.startsWith("MZ"))
            return true;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const QString& name : executableTypes)
        if (type.inherits(name))
            return true;
    return false;
}

// Lets the user pick a file and copies it into the record's attachment folder, as a new row or
// over an attachment of the same name. The result is false when no record is loaded, no usable
// file is picked or a step fails; declining the replacement still gives true, with nothing
// changed.
bool AddAttachment(ProjectWindow* window)
{
    const QString folder = attachmentFolder(window);
    if (folder.isEmpty())
        return false;
    // Asked before the file dialogue, so the user does not pick a file that would then be refused.
    if (!AttachmentsEditable(window)) {
        logError(QStringLiteral("AddAttachment"),
                 QStringLiteral("The stored attachments of this record could not be read; they cannot be changed."),
                 true);
        return false;
    }

    const QString chosen = Dialogs::GetOpenFileName(window->Widget(), Say1::OpenFile(), StartFolders::Home(),
                                                    QString(), Say1::OpenFile(), Say1::Cancel());
    if (!isRegularFile(chosen))
        return false;
    const QFileInfo chosenInfo(chosen);
    const QString name = chosenInfo.fileName();
    if (!Container::IsValidEntryName(name)) {
        logError(QStringLiteral("AddAttachment"),
                 QStringLiteral("The file name '%1' cannot be stored as an attachment.").arg(name),
                 true);
        return false;
    }
    QString why;
    if (!makeFolder(folder, &why)) {
        logError(QStringLiteral("AddAttachment"),
                 QStringLiteral("Cannot create the attachment folder '%1' (%2).").arg(folder, why), true);
        return false;
    }

    // Names that differ only in case count as the same attachment: picking "NOTES.txt" beside an
    // attached "notes.txt" asks about replacement and, if confirmed, writes into "notes.txt".
    const QString attached = attachedName(window, folder, name);
    if (!attached.isEmpty()) {
        const QString answer = WGenericTwoButtonDialogue::ShowMe(
            window->Widget(), SayProject::WindowConfirmReplaceAttachmentHeadline(),
            SayProject::WindowConfirmReplaceAttachmentMessage(), SayProject::ButtonConfirmProceed(),
            Say1::Cancel());
        if (answer == QLatin1String("1")) {
            const QString existing = Container::PathIn(folder, attached);
            // A file picked inside the attachment folder is the working copy
            // itself: replacing it with itself changes nothing.
            if (QFileInfo(existing).canonicalFilePath() != chosenInfo.canonicalFilePath()) {
                // The new content takes the attached file's own name, so the
                // row and its tag keep naming exactly one working copy.
                QString error;
                if (!copyReplacing(chosen, folder, attached, &error)) {
                    logError(QStringLiteral("AddAttachment"), error, true);
                    return false;
                }
                // Only a real replacement counts as a change; a declined question or a file
                // replaced by itself leaves the record unmodified.
                markModified(window, true);
            }
        }
        window->UpdateGUI();
        return true;
    }

    QString error;
    if (!copyReplacing(chosen, folder, name, &error)) {
        logError(QStringLiteral("AddAttachment"), error, true);
        return false;
    }
    ListBox* list = window->LBAttachments;
    list->AddRow(AttachmentRowText(name, QFileInfo(Container::PathIn(folder, name)).size()));
    // The tag must be the bare file name, because workingCopyOfRow builds the path from it, while
    // the row text is made from the size as well.
    list->SetRowTag(list->LastIndex(), name);
    markModified(window, true);
    window->UpdateGUI();
    return true;
}

// Deletes at most one attachment: the first selected row the user confirms. After a refusal the
// loop goes on to the next selected row. The result is true even when nothing was deleted; false
// means the attachments cannot be changed or the file could not be removed.
bool DeleteSelectedAttachment(ProjectWindow* window)
{
    ListBox* list = window->LBAttachments;
    for (int row = 0; row < list->ListCount(); ++row) {
        if (!list->Selected(row))
            continue;
        const QString answer = WGenericTwoButtonDialogue::ShowMe(
            window->Widget(), SayProject::WindowConfirmDeleteFileHeadline(),
            SayProject::WindowConfirmDeleteFileMessage(), SayProject::ButtonConfirmDeleteFile(),
            Say1::Cancel());
        if (answer != QLatin1String("1"))
            continue;
        if (!AttachmentsEditable(window)) {
            logError(QStringLiteral("DeleteSelectedAttachment"),
                     QStringLiteral("The stored attachments of this record could not be read; they cannot be changed."),
                     true);
            return false;
        }
        const QString path = workingCopyOfRow(window, row);
        QFile copy(path);
        // A row whose file is missing or whose tag names none can still be removed. If an existing
        // file resists deletion, the row stays, so it keeps pointing at that file.
        if (!path.isEmpty() && QFileInfo(path).exists() && !copy.remove()) {
            logError(QStringLiteral("DeleteSelectedAttachment"),
                     QStringLiteral("Cannot delete the file '%1' (%2).").arg(path, copy.errorString()), true);
            return false;
        }
        list->RemoveRow(row);
        markModified(window, true);
        window->BBAttachmentsDelete->setEnabled(false);
        break;
    }
    window->UpdateGUI();
    return true;
}

// Copies a row's file into a folder of the user's choice; `row` may be -1 for the current row. The
// record is not marked as modified, since the working copy is only read.
bool DownloadAttachment(ProjectWindow* window, int row)
{
    int resolved = -1;
    const QString path = workingCopyOfRow(window, row, &resolved);
    if (resolved < 0 || resolved >= window->LBAttachments->ListCount())
        return false;   // no row named: nothing to save
    if (!isRegularFile(path)) {
        showBrokenFile(window, SayProject::WindowDownloadAttachmentError());
        logError(QStringLiteral("DownloadAttachment"),
                 QStringLiteral("Cannot find the selected file to download."), false);
        return false;
    }
    const QString target = Dialogs::GetExistingDirectory(window->Widget(), QString(), StartFolders::Home());
    if (target.isEmpty() || !QFileInfo(target).isDir())
        return false;
    QString error;
    // The same routine as for adding, so the saved file is readable and writable by its owner
    // only, and a failed copy leaves an older file of that name whole.
    if (!copyReplacing(path, target, QFileInfo(path).fileName(), &error)) {
        logError(QStringLiteral("DownloadAttachment"), error, true);
        return false;
    }
    window->UpdateGUI();
    return true;
}

// Hands a row's working copy to the system to open, after a question when IsExecutableAttachment
// finds it could run as a program. False covers a missing row or file, a declined question and a
// failed opening.
bool ExecuteAttachment(ProjectWindow* window, int row)
{
    int resolved = -1;
    const QString path = workingCopyOfRow(window, row, &resolved);
    if (resolved < 0 || resolved >= window->LBAttachments->ListCount())
        return false;   // no row named: nothing to open
    if (!isRegularFile(path)) {
        showBrokenFile(window, SayProject::WindowExecuteAttachmentError());
        logError(QStringLiteral("ExecuteAttachment"),
                 QStringLiteral("Cannot find the selected file to execute."), false);
        return false;
    }
    if (IsExecutableAttachment(path)) {
        const QString answer = WGenericTwoButtonDialogue::ShowMe(
            window->Widget(), SayConfirmExecuteAttachmentHeadline(), SayConfirmExecuteAttachmentMessage(),
            SayButtonConfirmExecuteAttachment(), Say1::Cancel());
        if (answer != QLatin1String("1"))
            return false;
    }
    if (!Dialogs::OpenFile(path)) {
        // An ordinary condition (no program for this type), not a fault of
        // the program: a plain note, and a warning in the log.
        const QString name = QFileInfo(path).fileName();
        MyLog::AddEntry(QStringLiteral("Warning"),
                        QStringLiteral("ProjectTasks.ExecuteAttachment: The system could not open the file '%1'.")
                            .arg(name));
        WGenericOneButtonDialogue::ShowMe(window->Widget(), SayNoApplicationHeadline(),
                                          SayNoApplicationForFile() + QLatin1Char('\n') + name, Say1::Okay());
        return false;
    }
    window->UpdateGUI();
    return true;
}

bool AddHyperlink(ProjectWindow* window, const QString& preset)
{
    // Without a loaded record no save could store the link; nor while its
    // text is still being read.
    if (!window->Session().ProjectData
        || window->Session().ProjectData->Lookup(ProjectDataKeys::CurrentRecordIDTag, QString()).toString().isEmpty()
        || ProjectTasks::RecordTextLoading(window))
        return false;
    const QString answer = WAddHyperlink::ShowMe(window->Widget(), preset);
    const QStringList parts = answer.split(QLatin1Char('\t'));
    // The answer is address, tab, title. Text without a tab yields one part and a further tab
    // three, and neither adds a link; an empty title still yields two parts and is accepted.
    if (parts.size() != 2)
        return false;
    const QString url = CleanLinkText(parts.at(0));
    const QString title = CleanLinkText(parts.at(1));
    if (url.isEmpty())
        return false;
    ListBox* list = window->LBHyperlinks;
    list->AddRow(HyperlinkRowText(url, title));
    list->SetRowTag(list->LastIndex(), HyperlinkRowTag(url, title));
    markModified(window, false);
    window->UpdateGUI();
    return true;
}

bool DeleteSelectedHyperlink(ProjectWindow* window)
{
    if (ProjectTasks::RecordTextLoading(window))
        return false;
    ListBox* list = window->LBHyperlinks;
    // As with attachments, one confirmed row is removed at most and a refusal moves on to the next
    // selected row; there is no file to delete.
    for (int row = 0; row < list->ListCount(); ++row) {
        if (!list->Selected(row))
            continue;
        const QString answer = WGenericTwoButtonDialogue::ShowMe(
            window->Widget(), SayProject::WindowConfirmDeleteHyperlinkHeadline(),
            SayProject::WindowConfirmDeleteHyperlinkMessage(),
            SayProject::ButtonConfirmDeleteHyperlink(), Say1::Cancel());
        if (answer != QLatin1String("1"))
            continue;
        list->RemoveRow(row);
        markModified(window, false);
        window->BBHyperlinksDelete->setEnabled(false);
        break;
    }
    window->UpdateGUI();
    return true;
}

// Opens a row's link and returns true on every path, also when there is nothing to open, the user
// declines or the system fails. -1 stands for the list's current row.
bool VisitHyperlink(ProjectWindow* window, int row)
{
    ListBox* list = window->LBHyperlinks;
    if (row == -1)
        row = list->ListIndex();
    if (row < 0 || row >= list->ListCount())
        return true;   // no row named: nothing to open

    // A link stored by another version may hold a line end: it is part of
    // the address, not a start of it.
    static const QRegularExpression beforeLastTab(QStringLiteral("(.+)\\x09"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    // The match is greedy and so ends at the last tab: a tag of "a", tab, "b", tab, "c" gives "a",
    // tab, "b". The title after that tab is dropped, and a tag without a tab or with nothing
    // before it falls back to the row's visible text.
    const QRegularExpressionMatch match = beforeLastTab.match(list->RowTag(row).toString());
    const QString link = (match.hasMatch() ? match.captured(1) : list->List(row)).trimmed();
    if (link.isEmpty())
        return true;

    const QUrl url(link, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // Only these three schemes open without a question. Any other scheme, an address without one
    // (the scheme is then empty) and a text QUrl finds invalid are first shown to the user.
    const bool direct = url.isValid()
                        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
                            || scheme == QLatin1String("mailto"));
    if (!direct) {
        const QString answer = WGenericTwoButtonDialogue::ShowMe(
            window->Widget(), SayConfirmVisitHyperlinkHeadline(),
            SayConfirmVisitHyperlinkMessage() + QLatin1Char('\n') + link,
            SayButtonConfirmVisitHyperlink(), Say1::Cancel());
        if (answer != QLatin1String("1"))
            return true;
    }
    if (!Dialogs::OpenUrl(url)) {
        // The visit itself did what it could: the user is told, the result
        // stays true.
        MyLog::AddEntry(QStringLiteral("Warning"),
                        QStringLiteral("ProjectTasks.VisitHyperlink: The system could not open the link '%1'.")
                            .arg(link));
        WGenericOneButtonDialogue::ShowMe(window->Widget(), SayNoApplicationHeadline(),
                                          SayNoApplicationForLink() + QLatin1Char('\n') + link, Say1::Okay());
    }
    return true;
}

}  // namespace ProjectTasks
