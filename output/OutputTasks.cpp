/*
 * Shows, prints, exports and imports the records of a project window. The three outputs share one
 * path: Chosen picks the index rows, BuildOutput fills a document from the project database,
 * IsRtfForm selects the styled or the plain form, and the result goes to a window, a printer or a
 * file. Both imports read a file into a document and pass it to ImportProcessing, which adds a
 * record and then stores the text in it. While they do so, SavingScope holds the SavingInProgress
 * flag in the project data.
 */
#include "output/OutputTasks.h"

#include "core/FileTypes.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "core/StartFolders.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "framework/Rtf.h"
#include "output/ImportReader.h"
#include "output/OutputFiles.h"
#include "output/OutputKeys.h"
#include "store/OutputSettingsKeys.h"
#include "framework/PrintBlocks.h"
#include "output/RecordOutput.h"
#include "output/WShowRecordsOutput.h"
#include "store/ProjectDataKeys.h"
#include "store/ProjectTasks.h"
#include "store/ProjectWindow.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace ProjectTasks {

namespace {

// The rows to output; none when the index has none to give, so that no
// routine runs on an empty choice.
QList<RecordOutput::IndexRow> Chosen(ProjectWindow* view, bool all)
{
    // These tests are what allow BuildOutput to dereference the database, and the callers to use
    // view, without checks of their own. Each caller must therefore test the rows for emptiness
    // before it touches view.
    if (!view || !view->LBRecordIndex || !view->Session().ProjectDatabase)
        return {};
    return RecordOutput::ChosenRows(*view->LBRecordIndex, all);
}

bool BuildOutput(ProjectWindow* view, const QList<RecordOutput::IndexRow>& rows, const Dictionary& settings,
                 QTextDocument& out, const QString& where)
{
    return RecordOutput::Build(*view->Session().ProjectDatabase, rows, RecordOutput::FromSettings(settings),
                               out, where);
}

bool IsRtfForm(const Dictionary& settings)
{
    // Only the exact value "rtf" selects the styled form; a missing or different value gives plain
    // text.
    return settings.Value(OutputSettingsKeys::OutputFormat).toString() == OutputFormats::Rtf;
}

void SetSaving(ProjectWindow* view, bool saving)
{
    // Without project data there is nowhere to keep the flag, and the call does nothing.
    if (Dictionary* data = view->Session().ProjectData.get())
        data->SetValue(ProjectDataKeys::SavingInProgress, saving);
}

// SavingInProgress for as long as an import writes, cleared and shown on
// every way out.
class SavingScope {
public:
    explicit SavingScope(ProjectWindow* view) : m_view(view)
    {
        // The flag changes before UpdateGUI here and in the destructor, so each refresh sees the
        // new state. The view must not be null and must outlive the scope.
        SetSaving(m_view, true);
        m_view->UpdateGUI();
    }
    ~SavingScope()
    {
        SetSaving(m_view, false);
        m_view->UpdateGUI();
    }
    // A copy would clear the flag when it was destroyed, while the import was still writing.
    SavingScope(const SavingScope&) = delete;
    SavingScope& operator=(const SavingScope&) = delete;

private:
    ProjectWindow* m_view;
};

// Reads one file for the import; false, with a warning the user sees, when
// it cannot be read.
bool ReadForImport(const QString& path, bool rtf, QTextDocument& doc)
{
    QString reason;
    if (ImportReader::ReadFile(path, rtf, doc, &reason))
        return true;
    // A warning only: a folder import goes on with its next file after it.
    MyLog::AddEntry(QStringLiteral("Warning"),
                    QStringLiteral("ProjectTasks.ImportInterfaceFile: The file was not imported: ") + path +
                        QStringLiteral(" (") + reason + QStringLiteral(")."),
                    true);
    return false;
}

}  // namespace

std::unique_ptr<QTextDocument> GenerateConcatenatedOutput(ProjectWindow* view, const RecordSet& record,
                                                          const QString& headline, const QString& colour,
                                                          bool completed, const Dictionary& settings)
{
    Q_UNUSED(view);
    auto block = std::make_unique<QTextDocument>();
    // The block is generated, not edited, so no undo history is collected for it.
    block->setUndoRedoEnabled(false);
    // The record set must stand on a row that has these three columns. Headline, colour and
    // completed come from the caller instead, as part of the index row.
    RecordOutput::RecordData data;
    data.rtf = record.Field(QStringLiteral("Text")).StringValue();
    data.attachments = record.Field(QStringLiteral("Attachments")).StringValue();
    data.hyperlinks = record.Field(QStringLiteral("Hyperlinks")).StringValue();
    RecordOutput::IndexRow row;
    row.headline = headline;
    row.colour = colour;
    row.completed = completed;
    QTextCursor cursor(block.get());
    RecordOutput::AppendBlock(cursor, data, row, RecordOutput::FromSettings(settings));
    return block;
}

Dictionary FixStyledText(QTextDocument* text)
{
    Dictionary forms;
    // The dictionary holds the pointer itself, so the caller keeps ownership and the document must
    // outlive any use of this entry. For a null text the pointer is null and the RTF is empty.
    forms.SetValue(StyledTextFormsKeys::StyledText, QVariant::fromValue(text));
    forms.SetValue(StyledTextFormsKeys::RTFData, text ? Rtf::Write(*text) : QString());
    return forms;
}

bool ShowRecords(ProjectWindow* view, const Dictionary& settings, bool all)
{
    const QList<RecordOutput::IndexRow> rows = Chosen(view, all);
    if (rows.isEmpty())
        return false;
    auto output = std::make_unique<QTextDocument>();
    if (!BuildOutput(view, rows, settings, *output, QStringLiteral("ProjectTasks.ShowRecords")))
        return false;
    if (!IsRtfForm(settings)) {
        auto plain = std::make_unique<QTextDocument>();
        // The plain text has to be taken before the move below, which destroys the styled
        // document.
        RecordOutput::SetExportStyledText(*plain, RecordOutput::PlainText(*output));
        output = std::move(plain);
    }
    // release passes the document on as a raw pointer; nothing in this routine deletes it
    // afterwards.
    WShowRecordsOutput::Instance()->ShowMe(view->Session().FileName(), output.release());
    return true;
}

bool PrintRecords(ProjectWindow* view, const Dictionary& settings, bool all)
{
    const QList<RecordOutput::IndexRow> rows = Chosen(view, all);
    if (rows.isEmpty() || !view->TAPrintHelper)
        return false;
    // The printer is asked for before the records are read, so a call that gets none ends without
    // building anything.
    std::unique_ptr<QPrinter> printer = Dialogs::GetPrinter(nullptr, Say1::Print());
    if (!printer)
        return false;
    QTextDocument output;
    if (!BuildOutput(view, rows, settings, output, QStringLiteral("ProjectTasks.PrintRecords")))
        return false;
    QTextDocument* buffer = view->TAPrintHelper->document();
    if (IsRtfForm(settings)) {
        // This is the address of output again, not a second document, so output has to live until
        // its runs are appended.
        QTextDocument* styled = FixStyledText(&output).Value(StyledTextFormsKeys::StyledText).value<QTextDocument*>();
        buffer->setUndoRedoEnabled(false);
        buffer->clear();
        QTextCursor cursor(buffer);
        // The edit block joins the insertions into one change, so the buffer's layout is not
        // updated for each run.
        cursor.beginEditBlock();
        RecordOutput::AppendRuns(cursor, *styled);
        cursor.endEditBlock();
    } else {
        RecordOutput::SetExportStyledText(*buffer, RecordOutput::PlainText(output));
    }
    const int pages = PrintBlocks::PrintDocument(*printer, *buffer);
    // The helper belongs to the window and outlasts this call, so it is emptied once the pages are
    // printed.
    view->TAPrintHelper->clear();
    return pages > 0;
}

bool ExportRecords(ProjectWindow* view, const Dictionary& settings, bool all)
{
    const QList<RecordOutput::IndexRow> rows = Chosen(view, all);
    if (rows.isEmpty())
        return false;
    // Determined once, so that the filter offered in the dialog and the text written agree on the
    // form.
    const bool rtf = IsRtfForm(settings);
    const QString filter = rtf ? FTTextFiles::Rtf().Filter() : FTTextFiles::Text().Filter();
    const QString path = Dialogs::GetSaveFileName(view->Widget(), QString(), StartFolders::Home(),
                                                  filter, Say1::Save(), Say1::Cancel());
    if (path.isEmpty())
        return false;
    // The old file is replaced only by a complete new one, once the whole
    // output has been read.
    QTextDocument output;
    if (!BuildOutput(view, rows, settings, output, QStringLiteral("ProjectTasks.ExportRecords")))
        return false;
    const QString text = rtf ? FixStyledText(&output).Value(StyledTextFormsKeys::RTFData).toString()
                             : RecordOutput::PlainText(output);
    return OutputFiles::WriteTextFile(path, text, QStringLiteral("ProjectTasks.ExportRecords"));
}

bool ImportInterfaceFile(ProjectWindow* view)
{
    const QString path = Dialogs::GetOpenFileName(
        view->Widget(), QString(), StartFolders::Desktop(),
        FileTypes::DialogFilter(FTTextFiles::All()), Say1::OpenFile(), Say1::Cancel());
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // The name is passed on with its extension, so "notes.txt" arrives in AddNewRecord as
    // "notes.txt".
    const QString name = QFileInfo(path).fileName();
    QTextDocument content;
    if (!ReadForImport(path, ImportReader::IsRtfName(name), content)) {
        // SavingScope does not exist yet on this path, so the refresh has to be made here.
        view->UpdateGUI();
        return false;
    }
    SavingScope saving(view);
    ImportProcessing(view, name, content);
    // True means that the file was read and handed on; the outcome of ImportProcessing is not part
    // of it.
    return true;
}

bool ImportInterfaceFolder(ProjectWindow* view)
{
    const QString folder =
        Dialogs::GetExistingDirectory(view->Widget(), QString(), StartFolders::Home());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const ImportReader::FolderScan scan = ImportReader::ScanFolder(folder);
    if (scan.isEmpty()) {
        WGenericOneButtonDialogue::ShowMe(view->Widget(), SayProject::WindowNotificationImportHeadline(),
                                          SayProject::WindowNotificationImportNoFilesMessage(),
                                          Say1::Okay());
        return false;
    }
    SavingScope saving(view);
    bool handedOn = false;
    QTextDocument content;
    // One document serves all the files, and without this it would record undo steps for their
    // contents.
    content.setUndoRedoEnabled(false);
    // Plain-text files come first, then RTF: a folder with "b.rtf", "a.txt" and "c.txt" is
    // imported as a, c, b.
    for (const bool rtf : {false, true}) {
        for (const QString& path : rtf ? scan.rtf : scan.plain) {
            if (!ReadForImport(path, rtf, content))
                continue;
            ImportProcessing(view, QFileInfo(path).fileName(), content);
            // Set for every file that could be read, so one unreadable file does not turn the
            // result false.
            handedOn = true;
        }
    }
    return handedOn;
}

bool ImportProcessing(ProjectWindow* view, const QString& name, const QTextDocument& content)
{
    // The record must be added first: StoreRecordText looks its row up by this tag and fails if
    // there is none.
    const QString idTag = AddNewRecord(view, name);
    if (idTag.isEmpty())
        return false;   // not added, and already reported
    const QDateTime now = QDateTime::currentDateTime();
    Database* db = view->Session().ProjectDatabase.get();
    // The null test comes first because StoreRecordText takes a reference; a missing database
    // counts as not stored.
    const bool stored = db && ImportReader::StoreRecordText(*db, idTag, Rtf::Write(content), now);
    if (!stored)
        view->UpdateGUI();
    return stored;
}

}  // namespace ProjectTasks
