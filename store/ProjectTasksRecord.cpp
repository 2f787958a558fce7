// The record loaded in a project window: writing it back (editor text,
// attachment container, hyperlinks) and loading another one.
#include "store/ProjectTasks.h"
#include "store/ProjectDataKeys.h"

#include "core/GenericDialogues.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "framework/BusyCursor.h"
#include "framework/Container.h"
#include "framework/ListBox.h"
#include "framework/Rtf.h"
#include "framework/SqlDate.h"
#include "store/ProjectWindow.h"
#include "store/GeneralTasks.h"
#include "store/LargeRecordWrite.h"
#include "framework/Transaction.h"
#include "store/StoreInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>

#include <sqlite3.h>

using namespace StoreInternal;

namespace {

const QString kUnreadable = QStringLiteral("CurrentRecordAttachmentsUnreadable");

// The files of a record's Attachments folder in the order the folder lists them.
QFileInfoList attachmentFiles(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

// The most bytes one attachment container may take: what the container
// format allows, what the engine stores as one value, and below 2 GiB.
qint64 containerLimit(Database* db)
{
    qint64 limit = std::min<qint64>(Container::MaxContainerBytes, Q_INT64_C(2147483647));
    if (db && db->Handle()) {
        const int engine = sqlite3_limit(db->Handle(), SQLITE_LIMIT_LENGTH, -1);
        if (engine > 0)
            limit = std::min<qint64>(limit, engine);
    }
    return limit;
}

struct Packed {
    QByteArray container;   // "None" when the record has no attachments
    QString names;          // the attachment name list
};

// Packs the record folder's Attachments in memory, once: the container is
// bound to the statement as it is. False with `error` set when the
// attachments cannot be packed.
bool packAttachments(ProjectWindow* view, Packed& packed, QString& error, BusyCursor& busy)
{
    if (view->LBAttachments->ListCount() == 0) {
        packed.container = QByteArrayLiteral("None");
        packed.names = QStringLiteral("");
        return true;
    }
    const QString idTag = Text(view, ProjectDataKeys::CurrentRecordIDTag);
    const QString folder = GeneralTasks::RecordAttachmentsFolderPath(idTag, view);
    if (folder.isEmpty()) {
        error = GeneralTasks::IsIDTag(idTag)
                    ? QStringLiteral("the working folder of its attachments belongs to another window")
                    : QStringLiteral("the record identifier is malformed, so its attachments cannot be found");
        return false;
    }
    if (Flag(view, kUnreadable)) {
        error = QStringLiteral("the stored attachments of this record could not be read");
        return false;
    }
    // Without its working folder the record would be stored with no files
    // at all, although the window still lists them.
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink()) {
        error = QStringLiteral("the working folder of its attachments is missing");
        return false;
    }
    const QFileInfoList files = attachmentFiles(folder);
    QStringList names;
    qint64 total = 0;
    for (const QFileInfo& file : files) {
        names.append(file.fileName());
        total += file.size();
        if (!file.fileName().startsWith(QLatin1Char('_')) && !file.fileName().startsWith(QLatin1Char('.'))) {
            packed.names += file.fileName();
            packed.names += QLatin1Char('\t');
        }
    }
    if (packed.names.isNull())
        packed.names = QStringLiteral("");
    // Checked before anything is packed: a container must stay below 2 GiB
    // and within what the engine stores as one value.
    const qint64 limit = containerLimit(view->Session().ProjectDatabase.get());
    if (total >= limit) {
        error = QStringLiteral("the attached files take %1 bytes, more than the %2 bytes one record can store")
                    .arg(total)
                    .arg(limit);
        return false;
    }
    busy.Expect(total);
    QString why;
    if (!Container::Pack(folder, names, &packed.container, &why)) {
        packed.container.clear();
        error = QStringLiteral("the container cannot be written (") + why + QLatin1Char(')');
        return false;
    }
    return true;
}

QString hyperlinkEntries(const ListBox* links)
{
    // A title (or URL) may hold line ends, written by other versions: the
    // whole tag is the entry, not just its first line.
    static const QRegularExpression link(QStringLiteral("(.+)\\x09(.*)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString entries = QStringLiteral("");
    for (int row = 0; row < links->ListCount(); ++row) {
        const QRegularExpressionMatch m = link.match(links->RowTag(row).toString());
        if (m.hasMatch()) {
            entries += m.captured(0);
            entries += QStringLiteral("\t\t");
        }
    }
    return entries;
}

// Ends a save: the status lamp leaves its busy colour and the buttons follow the flags.
bool endSave(ProjectWindow* view, bool result)
{
    Data(view).SetValue(ProjectDataKeys::SavingInProgress, false);
    UpdateGUI(view);
    return result;
}

// Ends a save whose changes are committed. `tagsFresh`: the IDTags kept in
// memory were valid before it; `inserted`: the rows it added.
bool committed(ProjectWindow* view, bool tagsFresh, const QStringList& inserted)
{
    if (tagsFresh)
        view->Session().StoredTags.Committed(*view->Session().ProjectDatabase, inserted);
    Data(view).SetValue(ProjectDataKeys::CurrentRecordModifiedFlag, false);
    Data(view).SetValue(ProjectDataKeys::CurrentRecordAttachmentsModifiedFlag, false);
    return endSave(view, true);
}

bool endLoad(ProjectWindow* view, bool result)
{
    // A load that did not happen leaves the text of the loaded record
    // loading when it still is.
    Data(view).SetValue(ProjectDataKeys::LoadingInProgress, view->Session().TextLoad != nullptr);
    RepaintStatus(view);
    return result;
}

// The loaded record's row is selected again (the switch did not happen).
// Quietly: a selection change would make the window save the edits that the
// user has just chosen to keep unsaved.
void reselectLoadedRecord(ProjectWindow* view)
{
    {
        const QSignalBlocker blocker(view->LBRecordIndex);
        view->LBRecordIndex->SetListIndex(Int(view, ProjectDataKeys::CurrentRecordIndexPosition, -1));
    }
    ArrowButtons(view);
    UpdateGUI(view);
}

// The size in bytes of a record's stored text, from its row's header alone
// (the text itself is not read); -1 when it cannot be told (no text).
qint64 storedTextBytes(Database* db, qint64 rowid)
{
    sqlite3_blob* blob = nullptr;
    const int rc = sqlite3_blob_open(db->Handle(), "main", "Data", "Text", rowid, 0, &blob);
    const qint64 bytes = rc == SQLITE_OK ? sqlite3_blob_bytes(blob) : -1;
    sqlite3_blob_close(blob);
    return bytes;
}

// The record's folder, its attachments and hyperlinks and the flags, once
// its row is read and its text is in the editor.
void showRecord(ProjectWindow* view, const QString& idTag, const DatabaseField& binary, const QString& hyperlinks)
{
    Dictionary& data = Data(view);
    bool unreadable = false;
    // This window's own folder: another window may have the same record of
    // a copy of this project file loaded.
    const QString recordFolder = GeneralTasks::ClaimRecordFolder(view, idTag);
    const QString attachments = GeneralTasks::RecordAttachmentsFolderPath(idTag, view);
    if (!recordFolder.isEmpty()) {
        QDir().mkpath(attachments);
        QFile::setPermissions(recordFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(attachments, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    const QByteArray bytes = binary.BlobValue();
    // Unpacking a large container takes long: the wait cursor shows for it.
    BusyCursor busy;
    busy.Expect(bytes.size());
    // Compared as bytes: a container can be near a gigabyte, and no text
    // copy of it is needed to see that it is not "None".
    const bool hasContainer = !binary.IsNull() && !bytes.isEmpty() &&
                              !(bytes.size() == 4 && qstrnicmp(bytes.constData(), "None", 4) == 0);
    if (hasContainer) {
        QString why;
        if (recordFolder.isEmpty()) {
            unreadable = true;
            why = QStringLiteral("the record identifier is malformed");
        } else if (!Container::Read(bytes, attachments, nullptr, &why)) {
            unreadable = true;
        }
        if (unreadable) {
            LogError(QStringLiteral("ProjectTasks.GetRecordContents: The attachments of this record cannot be read (") +
                     why +
                     QStringLiteral("). They stay unchanged in the project file; attachments cannot be added or deleted for this record."));
        }
        for (const QFileInfo& file : attachmentFiles(attachments)) {
            view->LBAttachments->AddRow(ProjectTasks::AttachmentRowText(file.fileName(), file.size()));
            view->LBAttachments->SetRowTag(view->LBAttachments->LastIndex(), file.fileName());
        }
    }

    // Stored entries may hold line ends in a URL or title (other versions
    // wrote them): an entry ends only at its two TABs.
    static const QRegularExpression link(QStringLiteral("(.*)\\x09(.*)\\x09\\x09"),
                                         QRegularExpression::InvertedGreedinessOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatchIterator links = link.globalMatch(hyperlinks);
    while (links.hasNext()) {
        const QRegularExpressionMatch m = links.next();
        const QString url = m.captured(1);
        const QString title = m.captured(2);
        view->LBHyperlinks->AddRow(ProjectTasks::HyperlinkRowText(url, title));
        view->LBHyperlinks->SetRowTag(view->LBHyperlinks->LastIndex(), url + QLatin1Char('\t') + title);
    }

    data.SetValue(ProjectDataKeys::CurrentRecordIDTag, idTag);
    data.SetValue(ProjectDataKeys::CurrentRecordModifiedFlag, false);
    data.SetValue(ProjectDataKeys::CurrentRecordAttachmentsModifiedFlag, false);
    data.SetValue(kUnreadable, unreadable);
}

void finishBackgroundLoad(ProjectWindow* view, RecordTextLoad::Row row, qint64 rowid, const QString& rowTag,
                          int attempt);

// Starts the worker that reads the record's row. The window's connection
// holds the file and the key the worker connects with.
void startBackgroundLoad(ProjectWindow* view, qint64 rowid, const QString& rowTag, int attempt)
{
    const Database& db = *view->Session().ProjectDatabase;
    view->Session().TextLoad = std::make_unique<RecordTextLoad>(
        db.DatabaseFile, db.EncryptionKey, rowid, rowTag, view->Widget(),
        [view, rowid, rowTag, attempt](RecordTextLoad::Row row) {
            finishBackgroundLoad(view, std::move(row), rowid, rowTag, attempt);
        });
}

// The row read on the worker arrives: its text becomes the editor's, and the
// rest of the record is shown.
void finishBackgroundLoad(ProjectWindow* view, RecordTextLoad::Row row, qint64 rowid, const QString& rowTag,
                          int attempt)
{
    // Its worker has handed over and ends now.
    view->Session().TextLoad.reset();
    Dictionary& data = Data(view);
    if (!row.read) {
        // A statement of the worker may have been stopped by a request to
        // end (which then abandons the new load too): it is read again once,
        // still off the main thread, which a read of a row this large would
        // hold for long.
        if (attempt == 0 && view->Session().ProjectDatabase) {
            startBackgroundLoad(view, rowid, rowTag, attempt + 1);
            return;
        }
        LogTableError(QStringLiteral("ProjectTasks.GetRecordContents"), QStringLiteral("Data"));
        // Nothing of the record is in the window, so nothing can be saved
        // over it.
        view->TARecordContents->setReadOnly(false);
        GeneralTasks::CleanupRecordFolderStructure(rowTag, view);
        data.SetValue(ProjectDataKeys::CurrentRecordIDTag, QString());
        data.SetValue(ProjectDataKeys::LoadingInProgress, false);
        UpdateGUI(view);
        RepaintStatus(view);
        return;
    }
    view->TARecordContents->setReadOnly(false);
    view->AdoptRecordDocument(std::move(row.doc));
    showRecord(view, row.idTag, row.binary, row.hyperlinks);
    data.SetValue(ProjectDataKeys::LoadingInProgress, false);
    UpdateGUI(view);
    RepaintStatus(view);
}

}  // namespace

namespace ProjectTasks {

QString AttachmentRowText(const QString& fileName, qint64 sizeInBytes)
{
    const double megabytes = static_cast<double>(sizeInBytes) / 1024.0 / 1024.0;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(megabytes, 'f', 2) + QStringLiteral(" MB | ") + fileName;
}

QString HyperlinkRowText(const QString& url, const QString& title)
{
    return title.isEmpty() ? url : title + QStringLiteral(" | ") + url;
}

bool RecordTextLoading(ProjectWindow* view) { return view->Session().TextLoad != nullptr; }

void AbandonRecordLoad(ProjectWindow* view)
{
    if (!view->Session().TextLoad)
        return;
    view->Session().TextLoad.reset();
    view->TARecordContents->setReadOnly(false);
    if (view->Session().ProjectData) {
        Data(view).SetValue(ProjectDataKeys::LoadingInProgress, false);
        RepaintStatus(view);
    }
}

bool AttachmentsEditable(ProjectWindow* view)
{
    if (!view->Session().ProjectData || RecordTextLoading(view))
        return false;
    const QString idTag = Text(view, ProjectDataKeys::CurrentRecordIDTag);
    return GeneralTasks::IsIDTag(idTag) && !Flag(view, kUnreadable);
}

bool SaveCurrentRecord(ProjectWindow* view, const QString& idTag)
{
    // A save asked for while a worker writes this record (from what the
    // window still does meanwhile) would write over it.
    if (view->Session().SaveInBackground) {
        LogError(QStringLiteral("ProjectTasks.SaveCurrentRecord: The record is being saved already; nothing else was saved."));
        return false;
    }
    Dictionary& data = Data(view);
    data.SetValue(ProjectDataKeys::SavingInProgress, true);
    RepaintStatus(view);

    const QString now = SqlDate::SQLDateTime(QDateTime::currentDateTime());
    const QString loaded = Text(view, ProjectDataKeys::CurrentRecordIDTag);
    const QString tag = idTag.isEmpty() ? loaded : idTag;
    const bool attachmentsChanged = Flag(view, ProjectDataKeys::CurrentRecordAttachmentsModifiedFlag);
    Database* db = view->Session().ProjectDatabase.get();

    // The content always comes from the window, so it may only go to the
    // row of the record the window has loaded: anything else would write
    // one record's text over another's (or into a row without an IDTag).
    if (loaded.isEmpty()) {
        LogError(QStringLiteral("ProjectTasks.SaveCurrentRecord: No record is loaded in this window; nothing was saved."));
        return endSave(view, false);
    }
    if (tag != loaded) {
        LogError(QStringLiteral("ProjectTasks.SaveCurrentRecord: The record to save is not the record loaded in this window; nothing was saved."));
        return endSave(view, false);
    }
    // Until its text is in the editor, the editor does not hold the record:
    // a save would write that over the stored text.
    if (RecordTextLoading(view)) {
        LogError(QStringLiteral("ProjectTasks.SaveCurrentRecord: The record is still being loaded; nothing was saved."));
        return endSave(view, false);
    }

    // A large attachment makes a long save: the wait cursor shows for it.
    BusyCursor busy;
    Transaction tx(db);
    // A save changes no IDTag of Data, or adds this one: the IDTags kept in
    // memory stay valid through it when they were before.
    const bool tagsFresh = db && view->Session().StoredTags.Fresh(*db);
    // Only whether the row exists, and which row: its columns lie behind
    // the attachment container, and reading them walks all of it.
    std::unique_ptr<RecordSet> rs;
    if (db)
        rs = db->SQLSelect(QStringLiteral("SELECT rowid FROM Data WHERE IDTag = ? LIMIT 1"), {tag});
    if (!rs) {
        LogTableError(QStringLiteral("ProjectTasks.SaveCurrentRecord"), QStringLiteral("Data"));
        // Clears the database's error state too, so the next save is judged
        // on its own statements.
        if (db)
            db->Rollback();
        return endSave(view, false);
    }

    const QTextDocument& doc = *view->TARecordContents->document();
    const bool insert = rs->EOF_();
    const qint64 rowid = insert ? 0 : rs->IdxField(1).IntegerValue();
    rs.reset();
    // A large text is written out and stored on a worker, unless this
    // connection holds changes that must be committed together with it.
    const bool inBackground =
        !insert && doc.characterCount() >= RecordTextLoad::BackgroundSize && !db->InTransaction();
    Rtf::Snapshot snapshot;
    QString text;
    if (inBackground)
        snapshot = Rtf::Take(doc);
    else
        text = Rtf::Write(doc);
    const QString links = hyperlinkEntries(view->LBHyperlinks);
    Packed packed;
    if (insert || attachmentsChanged) {
        QString why;
        if (!packAttachments(view, packed, why, busy)) {
            LogError(QStringLiteral("ProjectTasks.SaveCurrentRecord: The attachments cannot be stored: ") + why +
                     QStringLiteral(". The record was not saved."));
            db->Rollback();
            return endSave(view, false);
        }
    }

    const auto rowGone = [] {
        // Another connection removed the row since it was found.
        LogError(QStringLiteral("ProjectTasks.SaveCurrentRecord: DB engine error... ") +
                 QString::number(SQLITE_NOTFOUND) + QStringLiteral(": The row to update no longer exists."));
    };
    busy.Check();
    if (insert) {
        DatabaseRecord row;
        row.Column(QStringLiteral("IDTag"), loaded);
        row.Column(QStringLiteral("Text"), text);
        row.BlobColumn(QStringLiteral("BinaryData"), packed.container);
        row.Column(QStringLiteral("Attachments"), packed.names);
        row.Column(QStringLiteral("Hyperlinks"), links);
        row.Column(QStringLiteral("AdditionDate"), now);
        row.Column(QStringLiteral("UpdateDate"), now);
        db->InsertRecord(QStringLiteral("Data"), row);
    } else if (inBackground) {
        view->Session().SaveInBackground = true;
        const LargeRecordWrite::Outcome outcome =
            attachmentsChanged
                ? LargeRecordWrite::Run(db->DatabaseFile, db->EncryptionKey,
                                        QStringLiteral("UPDATE Data SET Text = ?, BinaryData = ?, Attachments = ?, Hyperlinks = ?, UpdateDate = ? WHERE rowid = ?"),
                                        snapshot, {packed.container, packed.names, links, now, rowid})
                : LargeRecordWrite::Run(db->DatabaseFile, db->EncryptionKey,
                                        QStringLiteral("UPDATE Data SET Text = ?, Hyperlinks = ?, UpdateDate = ? WHERE rowid = ?"),
                                        snapshot, {links, now, rowid});
        view->Session().SaveInBackground = false;
        // Nothing was written through this connection.
        tx.Rollback();
        if (outcome.rowGone) {
            rowGone();
            return endSave(view, false);
        }
        if (!outcome.written) {
            LogError(QStringLiteral("ProjectTasks.SaveCurrentRecord: DB engine error... ") +
                     QString::number(outcome.code) + QStringLiteral(": ") + outcome.message);
            return endSave(view, false);
        }
        return committed(view, tagsFresh, {});
    } else {
        // Written as it is; nothing is read back.
        const bool written =
            attachmentsChanged
                ? db->SQLExecute(QStringLiteral("UPDATE Data SET Text = ?, BinaryData = ?, Attachments = ?, Hyperlinks = ?, UpdateDate = ? WHERE rowid = ?"),
                                 {text, packed.container, packed.names, links, now, rowid})
                : db->SQLExecute(QStringLiteral("UPDATE Data SET Text = ?, Hyperlinks = ?, UpdateDate = ? WHERE rowid = ?"),
                                 {text, links, now, rowid});
        if (written && sqlite3_changes(db->Handle()) != 1) {
            rowGone();
            tx.Rollback();
            return endSave(view, false);
        }
    }

    if (!tx.Commit()) {
        LogEngineError(QStringLiteral("ProjectTasks.SaveCurrentRecord"), *db);
        tx.Rollback();
        return endSave(view, false);
    }
    return committed(view, tagsFresh, insert ? QStringList{loaded} : QStringList{});
}

bool GetRecordContents(ProjectWindow* view, bool discard, bool force)
{
    Dictionary& data = Data(view);
    ListBox* index = view->LBRecordIndex;
    data.SetValue(ProjectDataKeys::LoadingInProgress, true);
    RepaintStatus(view);

    if (discard) {
        const QString answer = WGenericTwoButtonDialogue::ShowMe(
            view->Widget(), SayProject::WindowDiscardRecordHeadline(), SayProject::WindowDiscardInputMessage(),
            SayProject::ButtonConfirmProceed(), Say1::Cancel());
        if (answer != QLatin1String("1"))
            return endLoad(view, false);
    } else if (!force && Flag(view, ProjectDataKeys::CurrentRecordModifiedFlag)) {
        const QString answer = WGenericThreeButtonDialogue::ShowMe(
            view->Widget(), SayProject::WindowDiscardRecordModificationsHeadline(),
            SayProject::WindowDiscardRecordModificationsMessage(), Say1::Save(),
            SayProject::ButtonDiscardRecordModifications(), Say1::Cancel());
        if (answer == QLatin1String("1")) {
            view->BBUpdateRecord->setEnabled(false);
            view->BBUpdateRecord->setText(Say1::PleaseWait());
            view->BBResetRecord->setEnabled(false);
            view->Widget()->repaint();
            if (!SaveCurrentRecord(view, QString())) {
                // The edits stay in the window; the switch does not happen.
                reselectLoadedRecord(view);
                return endLoad(view, false);
            }
        } else if (answer == QLatin1String("2")) {
            data.SetValue(ProjectDataKeys::CurrentRecordModifiedFlag, false);
            data.SetValue(ProjectDataKeys::CurrentRecordAttachmentsModifiedFlag, false);
        } else {
            reselectLoadedRecord(view);
            return endLoad(view, false);
        }
    }

    if (index->ListCount() == 0)
        return endLoad(view, false);
    if (index->ListIndex() == -1) {
        const QSignalBlocker blocker(index);
        index->SetListIndex(0);
    }

    const QString rowTag = index->RowTag(index->ListIndex()).toString();
    Database* db = view->Session().ProjectDatabase.get();
    // First only where the row is and how large its text is: reading a
    // large row (its text and what lies behind it) is the worker's job.
    std::unique_ptr<RecordSet> found;
    if (db)
        found = db->SQLSelect(QStringLiteral("SELECT rowid FROM Data WHERE IDTag = ? LIMIT 1"), {rowTag});
    const bool rowFound = found && !found->EOF_();
    const qint64 rowid = rowFound ? found->IdxField(1).IntegerValue() : 0;
    const bool large = rowFound && storedTextBytes(db, rowid) >= RecordTextLoad::BackgroundSize;

    // A small row is read here, by the place just found; an entry without a
    // row keeps the empty result of that search.
    std::unique_ptr<RecordSet> rs;
    if (found && !large && rowFound)
        rs = db->SQLSelect(QStringLiteral("SELECT IDTag,Text,BinaryData,Hyperlinks FROM Data WHERE rowid = ?"), {rowid});
    else if (found && !large)
        rs = std::move(found);
    found.reset();
    if (!large && !rs) {
        LogTableError(QStringLiteral("ProjectTasks.GetRecordContents"), QStringLiteral("Data"));
        if (db)
            db->Rollback();   // clears the error state
        // The editor still shows the loaded record: the selection goes back
        // to it, so that no command takes the other row for the one shown.
        reselectLoadedRecord(view);
        return endLoad(view, false);
    }

    // The record being left, if it is still being read, is not wanted any
    // more.
    AbandonRecordLoad(view);
    data.SetValue(ProjectDataKeys::LoadingInProgress, true);
    view->TARecordContents->setEnabled(true);
    view->TARecordContents->clear();
    view->LBAttachments->DeleteAllRows();
    view->LBHyperlinks->DeleteAllRows();
    GeneralTasks::CleanupRecordFolderStructure(Text(view, ProjectDataKeys::CurrentRecordIDTag), view);

    if (large) {
        // The window goes on meanwhile, with the editor read-only and the
        // lamp showing the load until the record arrives.
        view->TARecordContents->setReadOnly(true);
        data.SetValue(ProjectDataKeys::CurrentRecordIDTag, rowTag);
        data.SetValue(ProjectDataKeys::CurrentRecordModifiedFlag, false);
        data.SetValue(ProjectDataKeys::CurrentRecordAttachmentsModifiedFlag, false);
        data.SetValue(ProjectDataKeys::CurrentRecordIndexPosition, index->ListIndex());
        startBackgroundLoad(view, rowid, rowTag, 0);
        endLoad(view, true);
        UpdateGUI(view);
        return true;
    }

    // An entry without a row (a failed index save) loads as an empty record
    // under its own IDTag; the next save inserts the row.
    const bool hasRow = !rs->EOF_();
    const QString idTag = hasRow ? rs->Field(QStringLiteral("IDTag")).StringValue() : rowTag;
    const QString rtf = hasRow ? rs->Field(QStringLiteral("Text")).StringValue() : QString();
    const DatabaseField binary = hasRow ? rs->Field(QStringLiteral("BinaryData")) : DatabaseField();
    const QString hyperlinks = hasRow ? rs->Field(QStringLiteral("Hyperlinks")).StringValue() : QString();
    rs.reset();

    if (!rtf.isEmpty() && !Rtf::Read(rtf, *view->TARecordContents->document()))
        view->TARecordContents->setPlainText(rtf);
    showRecord(view, idTag, binary, hyperlinks);
    data.SetValue(ProjectDataKeys::CurrentRecordIndexPosition, index->ListIndex());

    endLoad(view, true);
    UpdateGUI(view);
    return true;
}

}  // namespace ProjectTasks
