#include "store/GeneralTasks.h"
#include "framework/Transaction.h"
#include "core/ResultKeys.h"
#include "core/ConfigKeys.h"
#include "store/ProjectDataKeys.h"

#include "core/App.h"
#include "core/CreationLeftovers.h"
#include "core/StartFolders.h"
#include "core/AppPaths.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "core/ShippedSettings.h"
#include "framework/CreationFile.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "framework/SchemaCheck.h"
#include "framework/SqlDate.h"
#include "store/ProjectWindow.h"

#include "core/FileTypes.h"
#include "core/MyIdentity.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <map>

namespace {

// The platform dialogues' filter for project files.
QString projectFileFilter() { return FileTypes::DialogFilter(FTQOVVodeFiles::All()); }

// Removes the direct items of `folder` (files and links as themselves,
// empty subfolders), then the folder. Failures are silent.
void removeFolderWithItems(const QString& folder)
{
    QFileInfo fi(folder);
    if (fi.isSymLink()) {
        QFile::remove(folder);
        return;
    }
    if (!fi.isDir())
        return;
    QDir dir(folder);
    const QFileInfoList items =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& item : items) {
        if (item.isSymLink() || !item.isDir())
            QFile::remove(item.absoluteFilePath());
        else
            QDir().rmdir(item.absoluteFilePath());
    }
    QDir().rmdir(folder);
}

void removeRecordFolderAt(const QString& record)
{
    // The record item itself first: through a link, "Attachments" would be
    // a folder elsewhere whose files would go; a link or a file is removed
    // as itself.
    const QFileInfo fi(record);
    if (fi.isSymLink() || (fi.exists() && !fi.isDir())) {
        QFile::remove(record);
        return;
    }
    removeFolderWithItems(record + QStringLiteral("/Attachments"));
    removeFolderWithItems(record);
}

QString recordFolder(const QString& name) { return AppPaths::WorkspaceFolder() + QLatin1Char('/') + name; }

// Removes Workspace/<name>/Attachments and Workspace/<name>; `name` is a
// plain folder name (no separator).
void removeRecordFolder(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return;
    removeRecordFolderAt(recordFolder(name));
}

// The record folders that windows hold: path -> owner. Each path is
// Workspace/ followed by "<22 digits>" or "<22 digits>_<n>" with n >= 2, so
// none names anything outside Workspace. Keyed by the whole path, so that a
// claim stays with the Workspace it was made in. Touched on the main thread
// only, like the windows that own the claims.
std::map<QString, const void*>& claims()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static std::map<QString, const void*> held;
    return held;
}

bool isClaimed(const QString& record) { return claims().count(record) != 0; }

// The folder `owner` holds for the record folder name `base`, "" when it
// holds none.
QString claimedFolder(const void* owner, const QString& base)
{
    const QString plain = recordFolder(base);
    const QString prefix = plain + QLatin1Char('_');
    for (const auto& [record, holder] : claims()) {
        if (holder == owner && (record == plain || record.startsWith(prefix)))
            return record;
    }
    return QString();
}

// Val-like reading: the leading decimal number of a text, 0 when none.
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

int colourComponent(const QString& text)
{
    const double v = leadingNumber(text);
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<int>(v);
}

}  // namespace

namespace GeneralTasks {

QString FolderNormalizeIDTag(const QString& idTag)
{
    static const QRegularExpression separators(QStringLiteral("[ \\-\\.\\:]"));
    QString name = idTag;
    name.remove(separators);
    return name;
}

bool IsIDTag(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(
        "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \\.\\.\\. [1-9][0-9]{7}$"));
    return text.size() == 32 && shape.match(text).hasMatch();
}

QString ClaimRecordFolder(const void* owner, const QString& idTag)
{
    if (!owner || !IsIDTag(idTag))
        return QString();
    const QString base = FolderNormalizeIDTag(idTag);
    QString record = claimedFolder(owner, base);
    if (record.isEmpty()) {
        record = recordFolder(base);
        for (int n = 2; isClaimed(record); ++n)
            record = recordFolder(base + QLatin1Char('_') + QString::number(n));
        claims().emplace(record, owner);
    }
    return record;
}

QString RecordFolderPath(const QString& idTag, const void* owner)
{
    if (!IsIDTag(idTag))
        return QString();
    const QString base = FolderNormalizeIDTag(idTag);
    if (!owner)
        return recordFolder(base);
    const QString held = claimedFolder(owner, base);
    if (!held.isEmpty())
        return held;
    return isClaimed(recordFolder(base)) ? QString() : recordFolder(base);
}

QString RecordAttachmentsFolderPath(const QString& idTag, const void* owner)
{
    const QString record = RecordFolderPath(idTag, owner);
    return record.isEmpty() ? QString() : record + QStringLiteral("/Attachments");
}

bool CleanupRecordFolderStructure(const QString& idTag, const void* owner)
{
    if (idTag.isEmpty())
        return true;
    if (!IsIDTag(idTag)) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("GeneralTasks.CleanupRecordFolderStructure: The record identifier is malformed; no folder is touched."));
        return true;
    }
    const QString base = FolderNormalizeIDTag(idTag);
    const QString held = owner ? claimedFolder(owner, base) : QString();
    if (!held.isEmpty()) {
        removeRecordFolderAt(held);
        claims().erase(held);
    } else if (!isClaimed(recordFolder(base))) {
        removeRecordFolder(base);
    }
    return true;
}

void ReleaseRecordFolders(const void* owner)
{
    if (!owner)
        return;
    for (auto it = claims().begin(); it != claims().end();) {
        if (it->second == owner) {
            removeRecordFolderAt(it->first);
            it = claims().erase(it);
        } else {
            ++it;
        }
    }
}

bool CleanupRecordsFolderStructure()
{
    static const QRegularExpression recordName(QStringLiteral("[0-9]{22}"));
    QDir workspace(AppPaths::WorkspaceFolder());
    if (!workspace.exists())
        return true;
    const QStringList items =
        workspace.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& item : items) {
        const QString name = FolderNormalizeIDTag(item);
        if (recordName.match(item).hasMatch() && !isClaimed(recordFolder(name)))
            removeRecordFolder(name);
    }
    return true;
}

QColor GetColourFromConfigDetails(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("(.+)\\|(.+)\\|(.+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QColor(0, 0, 0);
    return QColor(colourComponent(m.captured(1)), colourComponent(m.captured(2)),
                  colourComponent(m.captured(3)));
}

void ShowProjectAlreadyOpenNote(const QString& path)
{
    WGenericOneButtonNote::ShowMe(SayProject::WindowNotificationProjectFileAlreadyOpenHeadline(),
                                  SayProject::WindowNotificationProjectFileAlreadyOpenMessage(),
                                  Say1::Okay());
    // The note tells the user to use that window: it is put where they look.
    BringProjectWindowToFront(path);
}

bool BringProjectWindowToFront(const QString& path)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        auto* window = dynamic_cast<ProjectWindow*>(w);
        if (!window || !w->isVisible() || !window->Session().ProjectData)
            continue;
        if (SameProjectPath(window->Session().FilePath(), path)) {
            Dialogs::BringToFront(w);
            return true;
        }
    }
    return false;
}

namespace {
std::function<ProjectWindow*()>& windowFactory()
{
    static std::function<ProjectWindow*()> f;
    return f;
}
}  // namespace

void SetProjectWindowFactory(std::function<ProjectWindow*()> factory)
{
    windowFactory() = std::move(factory);
}

bool ShowProjectWindow(const QString& path)
{
    ProjectWindow* window = windowFactory() ? windowFactory()() : nullptr;
    if (!window) {
        WithdrawOpenProjectFile(path);
        return false;
    }
    QPointer<QWidget> guard(window->Widget());
    const bool shown = window->ShowMe(path);
    if (shown) {
        // A window opened from a second start or a document-open request
        // would otherwise come up behind the window in use.
        if (guard)
            Dialogs::BringToFront(guard);
        return true;
    }
    // A window that stayed open bound to the file withdraws the path itself
    // when it closes; any other failure must not leave the file refused as
    // "already in use" by a window that does not exist.
    const bool holdsPath = guard && guard->isVisible() && window->Session().ProjectData &&
                           SameProjectPath(window->Session().FilePath(), path);
    if (!holdsPath) {
        WithdrawOpenProjectFile(path);
        if (guard && !guard->isVisible())
            guard->deleteLater();
    }
    return false;
}

bool CreateProjectFile(const QString& path, const QDateTime& when, QString* errorText)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();

    // What a creation here that was killed left behind goes first.
    CreationLeftovers::RemoveIn(folder);

    // Build under a unique temporary name beside the target (on the same
    // file system, so the rename is one step), so that a failure leaves an
    // existing file untouched. The name is short: any name the user may
    // choose must leave room for it. The reservation marks the file as this
    // creation's until it is renamed or removed.
    const CreationFile::Reservation reservation(folder);
    if (!reservation.IsHeld()) {
        if (errorText)
            *errorText = QStringLiteral("14: unable to open database file (") + reservation.Reason() +
                         QLatin1Char(')');
        return false;
    }
    const QString tempPath = reservation.Path();

    bool ok = false;
    {
        Database db;
        db.DatabaseFile = tempPath;
        db.EncryptionKey = ShippedSettings::DefaultProjectKey();
        Transaction tx(db);
        if (db.CreateDatabaseFile()) {
            db.SQLExecute(QStringLiteral("CREATE TABLE ProjectInfo (ProjectDescription VARCHAR PRIMARYKEY, PasswordFlag VARCHAR, Password VARCHAR, RecordIndex VARCHAR, SearchHistory VARCHAR, AdditionDate TIMESTAMP, UpdateDate TIMESTAMP)"));
            db.SQLExecute(QStringLiteral("CREATE TABLE Data (IDTag VARCHAR PRIMARYKEY, Text VARCHAR, BinaryData BLOB, Attachments VARCHAR, Hyperlinks VARCHAR, AdditionDate TIMESTAMP, UpdateDate TIMESTAMP)"));
            db.SQLExecute(QStringLiteral("CREATE INDEX Index1 ON Data (IDTag)"));
            DatabaseRecord row;
            row.Column(QStringLiteral("ProjectDescription"),
                       target.fileName() + QStringLiteral(" | ") + SqlDate::LongDate(when) +
                           QLatin1Char(' ') + SqlDate::ShortTime(when) + QLatin1Char('.'));
            row.Column(QStringLiteral("PasswordFlag"), QStringLiteral("FALSE"));
            row.Column(QStringLiteral("AdditionDate"), SqlDate::SQLDateTime(when));
            row.Column(QStringLiteral("UpdateDate"), SqlDate::SQLDateTime(when));
            db.InsertRecord(QStringLiteral("ProjectInfo"), row);
        }
        ok = db.IsConnected() && tx.Commit();
        if (!ok) {
            if (errorText)
                *errorText = QString::number(db.ErrorCode()) + QStringLiteral(": ") + db.ErrorMessage();
            tx.Rollback();
        }
        db.Close();
    }

    if (ok) {
        // A replaced file keeps who may read it; a new one is the owner's.
        if (target.exists())
            QFile::setPermissions(tempPath, QFile::permissions(path));
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
            ok = false;
            if (errorText)
                *errorText = QStringLiteral("14: unable to replace the file ") + target.fileName();
        } else {
            // A journal the replaced file left behind (after a crash in a
            // save) would be played back into the new file when it opens.
            // Only now: had the rename failed, the old file still needs it.
            for (const char* suffix : {"-journal", "-wal", "-shm"})
                QFile::remove(path + QLatin1String(suffix));
        }
    }
    if (!ok) {
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(tempPath + QLatin1String(suffix));
        QFile::remove(tempPath);
    }
    return ok;
}

QString ProjectFileProblem(Database& db)
{
    const auto varchar = QStringLiteral("VARCHAR");
    const auto timestamp = QStringLiteral("TIMESTAMP");
    const QList<SchemaCheck::Table> tables = {
        {QStringLiteral("ProjectInfo"),
         {{QStringLiteral("ProjectDescription"), QStringLiteral("VARCHAR PRIMARYKEY")},
          {QStringLiteral("PasswordFlag"), varchar},
          {QStringLiteral("Password"), varchar},
          {QStringLiteral("RecordIndex"), varchar},
          {QStringLiteral("SearchHistory"), varchar},
          {QStringLiteral("AdditionDate"), timestamp},
          {QStringLiteral("UpdateDate"), timestamp}}},
        {QStringLiteral("Data"),
         {{QStringLiteral("IDTag"), QStringLiteral("VARCHAR PRIMARYKEY")},
          {QStringLiteral("Text"), varchar},
          {QStringLiteral("BinaryData"), QStringLiteral("BLOB")},
          {QStringLiteral("Attachments"), varchar},
          {QStringLiteral("Hyperlinks"), varchar},
          {QStringLiteral("AdditionDate"), timestamp},
          {QStringLiteral("UpdateDate"), timestamp}}},
    };
    // What ANALYZE in the clean-up leaves.
    const QList<SchemaCheck::Table> extras = {
        {QStringLiteral("sqlite_stat1"),
         {{QStringLiteral("tbl"), QString()}, {QStringLiteral("idx"), QString()}, {QStringLiteral("stat"), QString()}}},
    };
    return SchemaCheck::Problem(db, tables, extras);
}

Dictionary CreateNewProject()
{
    Dictionary result;
    const QDateTime now = QDateTime::currentDateTime();

    const QString chosen = Dialogs::GetSaveFileName(
        nullptr, QString(), StartFolders::Home() + QLatin1Char('/') + SaySuggestedFileName(), projectFileFilter(),
        SayButtonCreateFile(), Say1::Cancel());
    if (chosen.isEmpty()) {
        result.SetValue(ResultKeys::Status, false);
        return result;
    }
    const QString path = CanonicalProjectPath(chosen);

    if (IsProjectFileOpen(path)) {
        ShowProjectAlreadyOpenNote(path);
        result.SetValue(ResultKeys::Status, false);
        return result;
    }

    AddOpenProjectFile(path);
    result.SetValue(ResultKeys::Status, true);
    result.SetValue(ResultKeys::FilePath, path);

    QString engineError;
    if (!CreateProjectFile(path, now, &engineError)) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("GeneralTasks.CreateNewProject: DB engine error... ") + engineError, true);
        // No window will hold the path: the file must not stay refused as open.
        WithdrawOpenProjectFile(path);
        result.SetValue(ResultKeys::Status, false);
        return result;
    }

    MyLog::AddEntry(QStringLiteral("Info"),
                    QStringLiteral("New project file ") + QFileInfo(path).fileName() +
                        QStringLiteral(" successfully created."));
    UpdateRecentFilesList(path);
    return result;
}

bool LoadProject()
{
    const QString chosen = Dialogs::GetOpenFileName(nullptr, QString(), StartFolders::Home(), projectFileFilter(),
                                                    SayButtonOpenFile(), Say1::Cancel());
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) {
        FileTypes::ReportNotAProjectFile(QStringLiteral("GeneralTasks.LoadProject"), chosen);
        return false;
    }
    const QString path = CanonicalProjectPath(chosen);

    if (IsProjectFileOpen(path)) {
        ShowProjectAlreadyOpenNote(path);
        return false;
    }

    AddOpenProjectFile(path);
    UpdateRecentFilesList(path);
    return ShowProjectWindow(path);
}

bool UpdateRecentFilesList(const QString& path)
{
    App* app = App::instance();
    // The list is five places joined by TABs: a path that holds a TAB
    // would read back as two places and push real ones out at every open.
    // Such a project opens as any other but is not remembered.
    if (!app || path.contains(QLatin1Char('\t')))
        return true;
    QStringList places =
        app->ConfigDetails.Lookup(ConfigKeys::RecentProjectFiles, QString()).toString().split(QLatin1Char('\t'));
    while (places.size() < 5)
        places.append(QString());
    while (places.size() > 5)
        places.removeLast();

    for (const QString& place : places) {
        if (SameProjectPath(place, path))
            return true;
    }

    QStringList updated;
    updated << path << places.at(0) << places.at(1) << places.at(2) << places.at(3);
    app->ConfigDetails.SetValue(ConfigKeys::RecentProjectFiles, updated.join(QLatin1Char('\t')));
    MyIdentity::ConfigSave(true);
    return true;
}

}  // namespace GeneralTasks
