/*
 * Moves the settings database in and out as a file and turns the live configuration into a text
 * sheet. An import runs copy, check and clean, flush to disk, rename, reload; a failure before the
 * rename removes the copy and leaves the live database as it was. An export and a saved sheet go
 * through QSaveFile, so a target that exists keeps its old content until the new one is complete.
 * The functions that take a parent widget add the file dialogues and call the window-free ones.
 */
#include "settings/MyConfiguration.h"

#include "core/App.h"
#include "core/AppPaths.h"
#include "core/ConfigCheck.h"
#include "core/ConfigKeys.h"
#include "core/GenericDialogues.h"
#include "core/MyIdentity.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "core/ShippedSettings.h"
#include "core/StartFolders.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "framework/PrintBlocks.h"
#include "framework/Transaction.h"
#include "settings/SayConfiguration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kExportRoutine = QStringLiteral("MyConfiguration.ExportAppSettingsDB");
const QString kImportRoutine = QStringLiteral("MyConfiguration.ImportAppSettingsDB");
const QString kReleaseID = QStringLiteral("QOV1977");

void logError(const QString& routine, const QString& text)
{
    MyLog::AddEntry(QStringLiteral("Error"), routine + QStringLiteral(": ") + text, true);
}

void logEngineError(const QString& routine, const Database& db)
{
    logError(routine, QStringLiteral("DB engine error... ") + QString::number(db.ErrorCode()) +
                          QStringLiteral(": ") + db.ErrorMessage());
}

QString desktopFile(const QString& name) { return QDir(StartFolders::Desktop()).filePath(name); }

QString lineEnd() { return QString(QLatin1Char(MyLog::LineEnd)); }

QString headerLine() { return MyIdentity::ProductID() + QStringLiteral(" | ") + kReleaseID + lineEnd(); }

QString keyLine(const Dictionary& config, const QString& key)
{
    return key + QStringLiteral(": ") + MyIdentity::ValueAsText(config.Value(key)) + lineEnd();
}

// Returns a reference to the application's own dictionary, so a sheet shows edits that are live
// but not yet saved. Without an App it is an empty dictionary, and the sheet then has its head
// lines but no key lines.
const Dictionary& liveConfiguration()
{
    static const Dictionary none;
    App* app = App::instance();
    return app ? app->ConfigDetails : none;
}

// The checked copy of an import is made here, beside the settings database,
// so that the rename that puts it in place stays on one file system.
QString importCopyPath() { return AppPaths::SystemFolder() + QStringLiteral("/AppSettings.db.import"); }

void removeImportCopy(const QString& path)
{
    // The empty suffix names the copy itself; the others are the side files SQLite keeps next to a
    // database. A journal left from an earlier run must not meet a new copy of the same name,
    // because SQLite could apply it to that copy.
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                  QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// Puts what was written to path (a file, or a folder's entries) on disk.
void syncToDisk(const QString& path)
{
    // Read access is enough for fsync, and it is the one mode in which a folder can be opened, so
    // the same function serves both the copy and its folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

struct Row {
    QString label;
    QString value;
};

// The authenticity check and the cleaning, both on the copy at path.
MyConfiguration::ImportResult checkAndClean(const QString& path)
{
    using MyConfiguration::ImportResult;
    Database db;
    db.DatabaseFile = path;
    db.EncryptionKey = ShippedSettings::SettingsKey();
    // A copy that does not open with the settings key counts as refused, not as failed, so the
    // user gets the authenticity note.
    if (!db.Connect()) {
        db.Close();
        return ImportResult::Refused;
    }
    {
        auto id = db.SQLSelect(QStringLiteral("SELECT Value FROM Configuration WHERE Label = ?"),
                               {ConfigKeys::ID});
        // A failed query, a missing ID row and another product name all end in the same refusal.
        const bool authentic =
            id && !id->EOF_() &&
            id->Field(QStringLiteral("Value")).StringValue().compare(MyIdentity::ProductID(),
                                                                     Qt::CaseInsensitive) == 0;
        if (!authentic) {
            db.Close();
            return ImportResult::Refused;
        }
    }

    auto rows = db.SQLSelect(QStringLiteral("SELECT Label, Value FROM Configuration"));
    // The copy has passed the authenticity check by now, so an unreadable table is reported as a
    // failure rather than a refusal.
    if (!rows) {
        logEngineError(kImportRoutine, db);
        db.Close();
        return ImportResult::Failed;
    }
    // One row per known key, the value the load would end with (the last
    // row of a label), held to its key's form.
    QList<Row> kept;
    // The rows are gathered in memory first, because the table they come from is emptied before
    // the kept ones are written back.
    for (; !rows->EOF_(); rows->MoveNext()) {
        const QString label = rows->Field(QStringLiteral("Label")).StringValue();
        if (!ConfigCheck::IsKnownKey(label) ||
            label.compare(ConfigKeys::CurrentSoftwareLocation, Qt::CaseInsensitive) == 0)
            continue;
        const QString value =
            ConfigCheck::CheckedValue(label, rows->Field(QStringLiteral("Value")).StringValue());
        // Labels are compared without letter case. If "defaultfont" is read after "DefaultFont",
        // one row is left: it keeps the first label's spelling and its place in the list, but
        // takes the later value.
        auto same = std::find_if(kept.begin(), kept.end(), [&label](const Row& r) {
            return r.label.compare(label, Qt::CaseInsensitive) == 0;
        });
        if (same != kept.end())
            same->value = value;
        else
            kept.append({label, value});
    }
    rows->Close();

    // The delete and the inserts form one transaction, so the copy does not end up with the old
    // rows gone and the new ones half written. The result of Commit decides between Imported and
    // Failed.
    Transaction write(db);
    db.SQLExecute(QStringLiteral("DELETE FROM Configuration"));
    for (const Row& row : kept) {
        DatabaseRecord record;
        record.Column(QStringLiteral("Label"), row.label);
        record.Column(QStringLiteral("Value"), row.value);
        db.InsertRecord(QStringLiteral("Configuration"), record);
    }
    if (!write.Commit()) {
        logEngineError(kImportRoutine, db);
        return ImportResult::Failed;
    }
    // The database is closed before the caller flushes the file and renames it.
    db.Close();
    return ImportResult::Imported;
}

}  // namespace

namespace MyConfiguration {

ImportResult ImportSettingsFile(const QString& source)
{
    const QString live = AppPaths::SettingsDatabasePath();
    const QString copy = importCopyPath();
    // QFile::copy does not overwrite an existing file, so a copy left behind by an interrupted
    // import would make the next one fail.
    removeImportCopy(copy);
    if (!AppPaths::EnsureSystemFolder()) {
        logError(kImportRoutine, QStringLiteral("the folder System cannot be created."));
        return ImportResult::Failed;
    }
    {
        QFile file(source);
        if (!file.copy(copy)) {
            logError(kImportRoutine, QStringLiteral("cannot copy ") + source + QStringLiteral(": ") +
                                         file.errorString());
            removeImportCopy(copy);
            return ImportResult::Failed;
        }
    }
    const ImportResult checked = checkAndClean(copy);
    // Refused and Failed are handed on unchanged, because ImportAppSettingsDB shows a note for the
    // first and not for the second.
    if (checked != ImportResult::Imported) {
        removeImportCopy(copy);
        return checked;
    }
    // QFile::copy carries the source's permissions over. They are narrowed to read and write for
    // the owner before the file takes the live name.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // The content must be on disk before the rename; otherwise a power loss could leave the live
    // name on a file whose data was never written.
    syncToDisk(copy);
    // rename(2) replaces the settings database in one step: a process that
    // dies here leaves either the old file or the checked new one.
    std::error_code error;
    // The overload with an error code reports a failure through error instead of throwing, so the
    // copy can still be removed below.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(copy).toStdString()),
                            std::filesystem::path(QFile::encodeName(live).toStdString()), error);
    if (error) {
        logError(kImportRoutine, QStringLiteral("cannot replace AppSettings.db: ") +
                                     QString::fromLocal8Bit(error.message().c_str()));
        removeImportCopy(copy);
        return ImportResult::Failed;
    }
    // The rename is a change to the folder, so the folder is flushed as well.
    syncToDisk(AppPaths::SystemFolder());
    // Memory still holds the settings from before the import until this reload.
    MyIdentity::ConfigLoad();
    return ImportResult::Imported;
}

bool ExportSettingsFile(const QString& target)
{
    const QString source = AppPaths::SettingsDatabasePath();
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        logError(kExportRoutine, QStringLiteral("cannot read ") + source + QStringLiteral(": ") +
                                     in.errorString());
        return false;
    }
    // Written beside the target under another name and renamed over it only
    // when complete; exporting onto the settings database itself therefore
    // replaces it by an identical copy and never loses it.
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    // Copies in chunks of 65536 bytes: a file of 150000 bytes takes two full chunks and one of
    // 18928. An empty chunk before the end means that reading failed, and it ends the loop instead
    // of repeating it for ever.
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    // The read side is checked once more before the commit, since a shortened copy must not take
    // the target's name.
    ok = ok && in.error() == QFileDevice::NoError;
    in.close();
    if (ok && out.commit())
        return true;
    // The reason is fetched first because cancelWriting puts its own error text in its place.
    const QString reason = out.errorString();
    out.cancelWriting();
    logError(kExportRoutine, QStringLiteral("cannot write ") + target + QStringLiteral(": ") + reason);
    return false;
}

QString PrintedSheetText(const Dictionary& config)
{
    QString text = headerLine() + SayConfiguration::HeadlineConfigurationOverview() + lineEnd() + lineEnd();
    const QStringList keys = config.Keys();
    for (const QString& key : keys)
        text += keyLine(config, key);
    return text;
}

QString SavedSheetText(const Dictionary& config)
{
    QString text = headerLine() + lineEnd();
    QStringList keys = config.Keys();
    // Letter case is ignored at first and decides between keys that are otherwise equal, so the
    // order is the same on each run: "Apple" comes before "apple", and both before "Bread".
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& key : keys)
        text += keyLine(config, key);
    return text;
}

bool WriteSheetFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // The comparison is made in UTF-8 bytes, not characters, so a write that stored less than the
    // whole text counts as failed.
    bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    if (ok && file.commit())
        return true;
    const QString reason = file.errorString();
    file.cancelWriting();
    logError(QStringLiteral("MyConfiguration.SaveConfigurationSheet"),
             QStringLiteral("cannot write ") + path + QStringLiteral(": ") + reason);
    return false;
}

bool PrintSheet(const QTextEdit& helper, QPrinter& printer)
{
    return PrintBlocks::PrintDocument(printer, *helper.document()) > 0;
}

bool ExportAppSettingsDB(QWidget* parent)
{
    const QString target = Dialogs::GetSaveFileName(parent, SayConfiguration::BBTasksMenu5(),
                                                    desktopFile(QStringLiteral("QOV.AppSettings.db")),
                                                    QString());
    if (target.isEmpty())
        return false;
    return ExportSettingsFile(target);
}

bool ImportAppSettingsDB(QWidget* parent)
{
    const QString source = Dialogs::GetOpenFileName(parent, SayConfiguration::BBTasksMenu6(),
                                                    StartFolders::Desktop(), QString());
    // A cancelled dialogue and a path that is no regular file both end here without a message.
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return false;
    switch (ImportSettingsFile(source)) {
    case ImportResult::Imported:
        return true;
    case ImportResult::Refused:
        WGenericOneButtonDialogue::ShowMe(parent, SayConfiguration::ImportConfigErrorHeadline(),
                                          SayConfiguration::ImportConfigErrorMessage(), Say1::Okay());
        return false;
    case ImportResult::Failed:
        break;
    }
    return false;
}

bool PrintConfigurationSheet(QTextEdit* helper)
{
    if (!helper)
        return true;
    // The text is placed before the print dialogue opens, and it stays in helper when the dialogue
    // is cancelled.
    helper->setPlainText(PrintedSheetText(liveConfiguration()));
    std::unique_ptr<QPrinter> printer = Dialogs::GetPrinter(nullptr, SayConfiguration::BBTasksMenu3());
    // No printer means nothing to print and is not logged; a printer that was chosen but did not
    // start is.
    if (printer && !PrintSheet(*helper, *printer)) {
        logError(QStringLiteral("MyConfiguration.PrintConfigurationSheet"),
                 QStringLiteral("the printer could not be started."));
    }
    return true;
}

bool SaveConfigurationSheet(QWidget* parent)
{
    // The sheet is put together before the file dialogue, so it shows the configuration as it was
    // when the command was chosen.
    const QString text = SavedSheetText(liveConfiguration());
    const QString path = Dialogs::GetSaveFileName(parent, SayConfiguration::BBTasksMenu4(),
                                                  desktopFile(QStringLiteral("QOV.Configuration.txt")),
                                                  QString());
    if (path.isEmpty())
        return false;
    return WriteSheetFile(path, text);
}

}  // namespace MyConfiguration
