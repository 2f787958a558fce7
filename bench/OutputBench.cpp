// Import and export beside the same work done through the SQLCipher C API.
//
//   ImportFolder  the folder import of 1,000 text files of 4 KB into an empty
//                 project (a real project window, the folder answered in
//                 advance)
//   RawInsert     per file: read and decode it, make its RTF, rewrite the
//                 record index, insert the Data row, commit, update Text and
//                 UpdateDate, commit
//   ExportAll     the "rtf" export of 10,000 records of about 2 KB
//   RawReadAll    one SELECT of every Text, Rtf::Read of each, the runs
//                 appended to one document, one Rtf::Write, one file write
//
// Everything lives in a temporary folder under the current folder (or
// IB_BENCH_DIR), on disk.
//
//     ./bench/output_bench [--benchmark_filter=...]
#include "BenchSupport.h"
#include "app/InstallEverything.h"
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "framework/Rtf.h"
#include "output/ImportReader.h"
#include "output/OutputTasks.h"
#include "output/RecordOutput.h"
#include "projectwindow/WProjectView.h"
#include "store/GeneralTasks.h"
#include "store/ProjectTasks.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// MakeImportFolder pads file numbers to four digits, so kFiles can rise to 10,000 before name
// order and number order part. BM_ImportFolder compares the row count with it exactly.
constexpr int kFiles = 1000;
constexpr int kFileBytes = 4096;
constexpr int kRecords = 10000;
constexpr int kRecordChars = 2000;

// Set once in main before any benchmark runs. As a global it is destroyed after main returns, so
// the folder outlasts the windows and connections that use files in it.
std::unique_ptr<QTemporaryDir> g_folder;
QString g_importFolder;
QString g_exportProject;

// Answers the folder and save dialogues with fixed paths; refuses the rest.
class Answers : public Dialogs::RefusingAnswerer {
public:
    // Both answers are set by the case before it installs the object; they are returned whatever
    // the question is.
    QString folder;
    QString saveAs;
    // Nobody sits in front of the run, so a modal dialogue is rejected at once instead of holding
    // up the benchmark.
    void answerModal(QDialog* dialog) override { dialog->reject(); }
    QString answerDirectory(const QString&) override { return folder; }
    QString answerSaveFile(const QString&) override { return saveAs; }
};

// Builds text without chance: n picks the first word and the words follow in turn, so the same n
// gives the same text. Words(0, 10) collects "alpha beta " and is cut to "alpha beta". The line
// breaks depend on the running count, not on the length: from n = 10, "épsilon" is followed by a
// blank and "zeta", which brings the count to 12, by a line break.
QString Words(int n, int chars)
{
    static const QStringList words = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                                      QStringLiteral("delta"), QStringLiteral("épsilon"), QStringLiteral("zeta")};
    QString text;
    int i = n;
    while (text.size() < chars) {
        text += words[i % words.size()];
        text += (++i % 12 == 0) ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    text.truncate(chars);
    return text;
}

bool MakeImportFolder(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    for (int n = 0; n < kFiles; ++n) {
        // The zero padding (7 gives note0007.txt) makes sorting by name the same as sorting by
        // number, which BM_RawInsert uses when it lists the folder.
        QFile f(dir + QStringLiteral("/note%1.txt").arg(n, 4, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // Words counts characters, but "é" takes two bytes in UTF-8, so the encoded text is longer
        // than kFileBytes. The second cut counts bytes and brings every file to exactly 4,096.
        const QByteArray bytes = Words(n, kFileBytes).toUtf8().left(kFileBytes);
        if (f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// The first 19 characters are the date and time, which MakeExportProject cuts off for the two date
// columns. The number after it makes the tag unique: Tag(5) ends in 10000005. BM_RawInsert also
// finds its row again by this tag.
QString Tag(int n)
{
    return QStringLiteral("2024-01-01 00:00:00 ... ") + QString::number(10000000 + n);
}

// Fills the project that both export cases read. Rows and index entries are made in the same loop
// from the same Tag(n), so each entry has its row; the index is stored once, after the last row.
bool MakeExportProject(const QString& path)
{
    QString error;
    if (!GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error))
        return false;
    Database db;
    db.DatabaseFile = path;
    db.EncryptionKey = ShippedSettings::DefaultProjectKey();
    if (!db.Connect())
        return false;
    QString index;
    for (int n = 0; n < kRecords; ++n) {
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextCharFormat plain;
        plain.setFontFamilies({QStringLiteral("Arial")});
        plain.setFontPointSize(12);
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        const QString text = Words(n, kRecordChars);
        // Two runs per record, 200 bold characters and then 1,800 plain ones, give the RTF writer
        // and reader a format change to handle in every record.
        c.insertText(text.left(200), bold);
        c.insertText(text.mid(200), plain);
        // One index entry, its fields parted by tabs: the tag, FALSE, 0, 0|0|0, the headline
        // ("Record 3" for n = 3) and an empty last field. BM_RawInsert writes the same layout with
        // the file name as headline.
        index += Tag(n) + QStringLiteral("\tFALSE\t0\t0|0|0\tRecord ") + QString::number(n) + QStringLiteral("\t\t");
        db.SQLExecute(QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, "
                                     "AdditionDate, UpdateDate) VALUES (?, ?, ?, NULL, '', ?, ?)"),
                      {Tag(n), Rtf::Write(doc), QByteArray("None"), Tag(n).left(19), Tag(n).left(19)});
    }
    db.SQLExecute(QStringLiteral("UPDATE ProjectInfo SET RecordIndex = ?"), {index});
    if (db.Error())
        return false;
    db.Commit();
    return !db.Error();
}

using benchsupport::CloseWindow;
using benchsupport::OpenWindow;

// Returns an empty string on failure, which the callers test for. The old file is removed first
// because a repeated benchmark counts its runs from 0 again and comes back to the same names.
QString NewEmptyProject(int run)
{
    const QString path = g_folder->filePath(QStringLiteral("import%1.qov").arg(run));
    QFile::remove(path);
    QString error;
    if (!GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error))
        return QString();
    return path;
}

// --- the raw side ----------------------------------------------------------------

struct Raw {
    // sqlite3_close accepts null, so a Raw that was never opened can be destroyed too. It refuses
    // to close while a statement is still open, so each statement must be finalised before the Raw
    // goes.
    sqlite3* db = nullptr;
    ~Raw() { sqlite3_close(db); }
};

// The key has to be set before the first read. Neither opening nor sqlite3_key tests it; the
// SELECT makes SQLCipher read the file, so a wrong key fails here and not inside a timed loop.
// When a step fails, the handle stays in raw and its destructor closes it.
bool OpenRaw(const QString& path, Raw& raw)
{
    const QByteArray file = path.toUtf8();
    const QByteArray key = ShippedSettings::DefaultProjectKey().toUtf8();
    return sqlite3_open_v2(file.constData(), &raw.db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
           sqlite3_key(raw.db, key.constData(), static_cast<int>(key.size())) == SQLITE_OK &&
           sqlite3_exec(raw.db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs one statement that returns no rows, with every parameter bound as UTF-8 text. False means
// that preparing, binding or running failed; the reason can then be read from the connection.
bool Step(sqlite3* db, const char* sql, const QList<QByteArray>& texts)
{
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    // Parameters count from 1, the list from 0. SQLITE_STATIC tells SQLite not to copy the bytes,
    // which works because the caller's list lives until this function has finalised the statement.
    for (int i = 0; ok && i < texts.size(); ++i)
        ok = sqlite3_bind_text64(stmt, i + 1, texts[i].constData(), static_cast<sqlite3_uint64>(texts[i].size()),
                                 SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
    ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
    // Reached on failure as well; finalising a null statement does nothing.
    sqlite3_finalize(stmt);
    return ok;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// --- the cases ----------------------------------------------------------------------

void BM_ImportFolder(benchmark::State& state)
{
    Answers answers;
    answers.folder = g_importFolder;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = NewEmptyProject(run++);
        WProjectView* view = path.isEmpty() ? nullptr : OpenWindow(path);
        if (!view) {
            state.SkipWithError("no project window");
            break;
        }
        // The answerer is installed only for the import and taken out straight after it, so
        // opening and closing the window run without it.
        Dialogs::SetAnswerer(&answers);
        state.ResumeTiming();
        const bool ok = ProjectTasks::ImportInterfaceFolder(view);
        state.PauseTiming();
        Dialogs::SetAnswerer(nullptr);
        // Read before CloseWindow, after which the view no longer exists.
        const int rows = view->LBRecordIndex->ListCount();
        CloseWindow(view);
        // A run that skipped or doubled files would give a meaningless time, so it is reported as
        // an error.
        if (!ok || rows != kFiles) {
            state.SkipWithError("the import did not add every file");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["files"] = kFiles;
}

void BM_RawInsert(benchmark::State& state)
{
    const QStringList files = QDir(g_importFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // The text that a new row gets before the real one replaces it. It is the same for every file
    // and is made once, outside the timing.
    const QString defaultText = Rtf::DefaultText(QStringLiteral("Arial"), 12, QColor(0, 0, 0));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Numbers from 1000 keep these projects apart from those of BM_ImportFolder, which start
        // at import0.qov.
        const QString path = NewEmptyProject(1000 + run++);
        Raw raw;
        if (path.isEmpty() || !OpenRaw(path, raw)) {
            state.SkipWithError("no project");
            break;
        }
        state.ResumeTiming();
        // Starts empty for each project and gains one entry per file, and the whole of it is
        // written each time. For 1,000 files that makes 1 + 2 + ... + 1,000 = 500,500 entries
        // written, so this part grows with the square of the file count.
        QString index;
        bool ok = true;
        for (int n = 0; ok && n < files.size(); ++n) {
            QFile f(g_importFolder + QLatin1Char('/') + files[n]);
            if (!f.open(QIODevice::ReadOnly)) {
                ok = false;
                break;
            }
            QTextDocument doc;
            doc.setPlainText(ImportReader::DecodeText(f.readAll()));
            const QByteArray rtf = Rtf::Write(doc).toUtf8();
            const QByteArray tag = Tag(n).toUtf8();
            const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
            index += QString::fromUtf8(tag) + QStringLiteral("\tFALSE\t0\t0|0|0\t") + files[n] + QStringLiteral("\t\t");
            // Two transactions per file: the index and a row with the default text, then the real
            // text. That is 2,000 commits for 1,000 files. The chain stops at the first failure; a
            // transaction left open by it is rolled back when the Raw closes the connection.
            ok = Exec(raw.db, "BEGIN") && Step(raw.db, "UPDATE ProjectInfo SET RecordIndex = ?", {index.toUtf8()}) &&
                 Step(raw.db,
                      "INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, AdditionDate, UpdateDate) "
                      "VALUES (?, ?, 'None', NULL, '', ?, ?)",
                      {tag, defaultText.toUtf8(), now, now}) &&
                 Exec(raw.db, "COMMIT") && Exec(raw.db, "BEGIN") &&
                 Step(raw.db, "UPDATE Data SET Text = ?, UpdateDate = ? WHERE IDTag = ?", {rtf, now, tag}) &&
                 Exec(raw.db, "COMMIT");
        }
        if (!ok) {
            state.SkipWithError(sqlite3_errmsg(raw.db));
            break;
        }
    }
    state.counters["files"] = kFiles;
}

// The window is opened once, before the loop, so the timing covers only the exports. Every
// iteration is given the same target path.
void BM_ExportAll(benchmark::State& state)
{
    WProjectView* view = OpenWindow(g_exportProject);
    if (!view) {
        state.SkipWithError("no project window");
        return;
    }
    Answers answers;
    answers.saveAs = g_folder->filePath(QStringLiteral("export.rtf"));
    Dictionary settings;
    // With headlines, attachments and hyperlinks off, the export is left with the record texts,
    // which is also what BM_RawReadAll puts together.
    settings.SetValue(QStringLiteral("OutputFormat"), QStringLiteral("rtf"));
    settings.SetValue(QStringLiteral("ShowHeadlines"), false);
    settings.SetValue(QStringLiteral("IncludeAttachments"), false);
    settings.SetValue(QStringLiteral("IncludeHyperlinks"), false);
    settings.SetValue(QStringLiteral("SuccessFlag"), true);
    Dialogs::SetAnswerer(&answers);
    for (auto _ : state) {
        if (!ProjectTasks::ExportRecords(view, settings, true)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    Dialogs::SetAnswerer(nullptr);
    state.counters["records"] = view->LBRecordIndex->ListCount();
    // Megabytes of 1,000,000 bytes, taken from the last file written; a file that does not exist
    // counts as 0.
    state.counters["MB"] = static_cast<double>(QFileInfo(answers.saveAs).size()) / 1e6;
    CloseWindow(view);
}

void BM_RawReadAll(benchmark::State& state)
{
    Raw raw;
    if (!OpenRaw(g_exportProject, raw)) {
        state.SkipWithError("no project");
        return;
    }
    const QString target = g_folder->filePath(QStringLiteral("raw.rtf"));
    for (auto _ : state) {
        // A new document for each iteration; otherwise the second pass would append its records to
        // those of the first.
        QTextDocument out;
        // Without this the document would keep an undo history of all 10,000 appended records. The
        // edit block below joins the insertions into one change, and it is closed before the
        // document is written out.
        out.setUndoRedoEnabled(false);
        QTextCursor cursor(&out);
        cursor.beginEditBlock();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw.db, "SELECT Text FROM Data", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // SQLite owns the column's bytes and may drop them at the next step; fromUtf8 copies
            // them into the string first.
            const QString rtf = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                                  sqlite3_column_bytes(stmt, 0));
            QTextDocument doc;
            Rtf::Read(rtf, doc);
            RecordOutput::AppendRuns(cursor, doc);
        }
        sqlite3_finalize(stmt);
        cursor.endEditBlock();
        const QByteArray bytes = Rtf::Write(out).toUtf8();
        // Opening for writing only empties an existing file, so each iteration replaces the output
        // of the one before.
        QFile f(target);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write");
            break;
        }
    }
    state.counters["records"] = kRecords;
}

}  // namespace

// The fixed count replaces the library's own choice of iterations, so each case makes three passes
// however long one takes.
BENCHMARK(BM_ImportFolder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawReadAll)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is built, so the variable must be
    // set before that. A value from the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // BM_ImportFolder closes its window in every iteration; by default Qt would take the closing
    // of the last window as a request to quit.
    qapp.setQuitOnLastWindowClosed(false);
    // Takes the benchmark options out of argv; whatever is left is unknown and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Must come before the projects are made: it loads the shipped settings, from which the
    // default project key is taken.
    g_folder = benchsupport::MakeApplicationFolder(QStringLiteral("output_bench"), IB_SHIPPED_SETTINGS);
    if (!g_folder)
        return 1;
    // Declared after qapp and so destroyed before it.
    auto app = benchsupport::StartApplication(g_folder->path());

    g_importFolder = g_folder->filePath(QStringLiteral("texts"));
    g_exportProject = g_folder->filePath(QStringLiteral("export.qov"));
    if (!MakeImportFolder(g_importFolder) || !MakeExportProject(g_exportProject)) {
        std::fprintf(stderr, "cannot make the bench data\n");
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app->DataExchange.SetValue(QStringLiteral("ForcedQuit"), true);
    return 0;
}
