// What the project window costs at 10, 10,000 and 50,000 records, beside
// the same work done raw through the SQLCipher C API on the same file with
// the same key. A real project window is shown (offscreen unless
// QT_QPA_PLATFORM says otherwise) and driven as the user drives it:
//
//   ProgramSwitch/N  a click on a text record's row, until the event loop
//                    has run and the editor holds that record's text;
//   RawSwitch/N      SELECT the row, clear a shown QTextEdit of the editor's
//                    size, read the RTF into it and repaint it, remove the
//                    previous record folder and make the new one with its
//                    Attachments folder;
//   ProgramSave/N    the save timer's action on a changed text (the save and
//                    its UpdateGUI, then the event loop), without the edit;
//   RawSave/N        Rtf::Write + UPDATE of Text and UpdateDate + COMMIT;
//   ProgramOpen/N    a window bound to the file until its index list is
//                    filled (ShowMe);
//   RawOpen/N        connect with the key, SELECT RecordIndex, split it
//                    into entries;
//   ProgramAdd/N     the add button;
//   RawAdd/N         SELECT RecordIndex, INSERT the default Data row,
//                    UPDATE RecordIndex with the new text, COMMIT;
//   ProgramSort/N    the sort by headline, through the sort sheet;
//   RawSort/N        SELECT RecordIndex, split, sort the entries by headline,
//                    join, UPDATE, COMMIT;
//   Memory           RSS per index entry: (RSS with the 50,000-record
//                    project open - RSS with the 10-record one) / 49,990,
//                    both after malloc_trim(0);
//   AttachmentSave   the peak memory above the base while a record with a
//                    200 MB attachment (IB_BENCH_ATTACHMENT_MB) is saved,
//                    as a multiple of the attachment's size.
//
// The projects and the Workspace lie in a folder on disk: IB_BENCH_DIR, or
// the current folder. The raw cases use the engine's default synchronous
// setting, as the program does.
//
//     QT_QPA_PLATFORM=offscreen ./bench/window_bench [--benchmark_filter=...]
#include "BenchSupport.h"
#include "app/InstallEverything.h"
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "framework/ListBox.h"
#include "framework/Rtf.h"
#include "framework/SqlDate.h"
#include "projectwindow/WProjectView.h"
#include "store/GeneralTasks.h"
#include "store/ProjectTasks.h"
#include "attachments/AttachmentTasks.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// main makes one project file for each size here. The sizes given to Arg below, and the 10 and
// 50000 written out in Memory and AttachmentSave, have to appear in this list, as the cases look
// their file up by record count.
const int kSizes[] = {10, 10000, 50000};

// Holds the project files and the big attachment. Being a global it outlives main's locals, so it
// is destroyed only after the application objects are gone.
std::unique_ptr<QTemporaryDir> g_folder;
// Record count to file path, filled in main before the benchmarks run. Lookups use operator[],
// which answers an unknown count with a new empty path instead of failing.
std::map<int, QString> g_projects;

// The tag depends on n alone, so RawSwitch and RawSave can rebuild the key of a row without
// reading the index. For n = 3 it is the date-time three seconds after midnight followed by " ...
// 10000003"; the number at the end keeps tags distinct.
QString idTag(int n)
{
    const QDateTime when = QDateTime(QDate(2014, 2, 3), QTime(0, 0)).addSecs(n);
    return SqlDate::SQLDateTime(when) + QStringLiteral(" ... ") + QString::number(10000000 + n);
}

// Index entries of about 61 characters, as real projects have.
QString headline(int n) { return QStringLiteral("Note %1").arg((n * 7919) % 100000, 5, 10, QLatin1Char('0')); }

// The body goes through Rtf::Write so that the stored text has the form the program's own writer
// gives, and Rtf::Read has the same kind of input on both sides of a comparison.
QString bodyRtf(int n)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Record %1. A body of a few lines, as most records have: ideas, "
                                    "a list of things to do, a quote worth keeping.\nSecond line.")
                         .arg(n));
    return Rtf::Write(doc);
}

// Builds a project of the given size through the program's own Database class: the empty file
// first, then one Data row per record, and last the whole index as one text in ProjectInfo. False
// means that the file can't be used, and main then ends the run.
bool makeProject(const QString& path, int records)
{
    QString error;
    if (!GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error)) {
        std::fprintf(stderr, "cannot create the project: %s\n", qPrintable(error));
        return false;
    }
    Database db;
    db.DatabaseFile = path;
    db.EncryptionKey = ShippedSettings::DefaultProjectKey();
    if (!db.Connect())
        return false;
    QString index;
    for (int n = 0; n < records; ++n) {
        const QString tag = idTag(n);
        // One index entry: five fields parted by single tabs and closed by a double tab. No field
        // may be empty, or its two tabs would read as the end of the entry. The headline is field
        // 4, which RawSort relies on. Headlines are scattered (n = 1 gives "Note 07919", n = 13
        // gives "Note 02947"), so a sort by headline has real work on a new project.
        index += tag + QStringLiteral("\tFALSE\t0\t0|0|0\t") + headline(n) + QStringLiteral("\t\t");
        // Seven columns but five bound values, as Attachments and Hyperlinks are literals. The
        // first 19 characters of the tag are its date-time, which serves as both dates of the row.
        db.SQLExecute(QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, "
                                     "AdditionDate, UpdateDate) VALUES (?, ?, ?, NULL, '', ?, ?)"),
                      {tag, bodyRtf(n), QByteArray("None"), tag.left(19), tag.left(19)});
    }
    db.SQLExecute(QStringLiteral("UPDATE ProjectInfo SET RecordIndex = ?, ProjectDescription = ?"),
                  {index, QStringLiteral("Bench")});
    // Looked at before Commit, so that a project with a reported error is rolled back and not
    // measured.
    if (db.Error()) {
        std::fprintf(stderr, "cannot fill the project: %s\n", qPrintable(db.ErrorMessage()));
        db.Rollback();
        return false;
    }
    db.Commit();
    return !db.Error();
}

// --- the program side ---------------------------------------------------------

using benchsupport::CloseWindow;
using benchsupport::OpenWindow;

// Holds one entry at most, since windowFor empties it before it opens another size.
std::map<int, WProjectView*> g_windows;

// Gives the open window for this size, or closes the present one and opens it. Reuse keeps the
// cost of opening out of the other cases, also when the library calls a benchmark function several
// times to reach its minimum time. It also means that changes made by one case are still there for
// the next. Callers must test for null.
WProjectView* windowFor(int records)
{
    auto it = g_windows.find(records);
    if (it != g_windows.end())
        return it->second;
    // One window at a time: the others would share the process's memory
    // and the event loop.
    for (auto& [n, view] : g_windows)
        CloseWindow(view);
    g_windows.clear();
    WProjectView* view = OpenWindow(g_projects[records]);
    g_windows[records] = view;
    return view;
}

// Used where a case must start with no window, and at the end of main. The map is cleared as well,
// or windowFor would hand out a pointer to a window already closed.
void closeAllWindows()
{
    for (auto& [n, view] : g_windows)
        CloseWindow(view);
    g_windows.clear();
}

// Scrolling comes first because the click lands at the centre of the row's rectangle in the
// viewport, and a row out of view has no point there to hit. The events are run before returning,
// so work the click has queued counts in the time of the caller.
void clickRow(ListBox* list, int row)
{
    list->ScrollToRow(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->RowRect(row).center());
    QApplication::processEvents();
}

void ProgramSwitch(benchmark::State& state)
{
    WProjectView* view = windowFor(static_cast<int>(state.range(0)));
    if (!view) {
        state.SkipWithError("the project did not open");
        return;
    }
    // Row 0 is selected before timing and the first timed click goes to row 1. After that the row
    // alternates 1, 0, 1, 0, so that each click moves to another record; a click on the row
    // already selected would measure no switch.
    int row = 1;
    clickRow(view->LBRecordIndex, 0);
    for (auto _ : state) {
        clickRow(view->LBRecordIndex, row);
        if (view->TARecordContents->document()->isEmpty()) {
            state.SkipWithError("the editor holds no text");
            break;
        }
        row = 1 - row;
    }
    // The real number of rows, which can be above the N in the case's name once records have been
    // added.
    state.counters["records"] = view->LBRecordIndex->ListCount();
}

void ProgramSave(benchmark::State& state)
{
    WProjectView* view = windowFor(static_cast<int>(state.range(0)));
    if (!view) {
        state.SkipWithError("the project did not open");
        return;
    }
    // Row 2 is kept apart from rows 0 and 1, whose switch is timed in ProgramSwitch, because the
    // text here grows with each pass.
    clickRow(view->LBRecordIndex, 2);
    int n = 0;
    for (auto _ : state) {
        // The edit is made with the clock stopped. The rising number makes the text differ on each
        // pass, so the save always has a changed record before it. The save action is then called
        // directly, without waiting for its timer.
        state.PauseTiming();
        QTextCursor cursor(view->TARecordContents->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" %1").arg(++n));
        view->UpdateGUIRecordModified();
        state.ResumeTiming();
        view->TimerSaveRecord_Action();
        QApplication::processEvents();
    }
    // The default is true, so a missing flag counts as unsaved and is reported too.
    if (view->Session().ProjectData->Lookup(QStringLiteral("CurrentRecordModifiedFlag"), true).toBool())
        state.SkipWithError("the record was not saved");
}

void ProgramOpen(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    // A window left from an earlier case might show the same file, and would share the event loop
    // with the one being timed.
    closeAllWindows();
    int rows = 0;
    for (auto _ : state) {
        // The path is entered in the list of open projects before the window is bound to it, the
        // order App::Event_OpenDocument keeps too.
        GeneralTasks::AddOpenProjectFile(g_projects[records]);
        auto* view = new WProjectView();
        const bool shown = view->ShowMe(g_projects[records]);
        rows = view->LBRecordIndex->ListCount();
        // This view is not in g_windows, so nobody else closes it. That is done on each pass,
        // outside the time, and the clock is started again before the loop goes on.
        state.PauseTiming();
        if (!shown) {
            CloseWindow(view);
            state.SkipWithError("the project did not open");
            break;
        }
        CloseWindow(view);
        state.ResumeTiming();
    }
    state.counters["records"] = rows;
}

void ProgramAdd(benchmark::State& state)
{
    WProjectView* view = windowFor(static_cast<int>(state.range(0)));
    if (!view) {
        state.SkipWithError("the project did not open");
        return;
    }
    // Every click changes the project for good: if each adds one row, ten passes turn 10,000 into
    // 10,010. The fixed iteration count in the registration bounds this growth.
    for (auto _ : state) {
        view->BBRecordsAdd->click();
        QApplication::processEvents();
    }
    state.counters["records"] = view->LBRecordIndex->ListCount();
}

// Answers the sort sheet with the sort by headline.
class SortAnswers : public Dialogs::RefusingAnswerer {
public:
    // The widgets are found by their object names, so a renamed combo box would leave the sheet's
    // own choice in place. Without the button the dialog is rejected, which ends the modal wait
    // instead of leaving the run hanging.
    void answerModal(QDialog* dialog) override
    {
        if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("PMSortScheme")))
            combo->setCurrentIndex(0);
        if (auto* button = dialog->findChild<QPushButton*>(QStringLiteral("BBAction1")))
            button->click();
        else
            dialog->reject();
    }
};

void ProgramSort(benchmark::State& state)
{
    WProjectView* view = windowFor(static_cast<int>(state.range(0)));
    if (!view) {
        state.SkipWithError("the project did not open");
        return;
    }
    // The answerer is a local registered by address. Both ways out of the loop lead to the reset
    // below, which must come before this object goes out of scope.
    SortAnswers answers;
    Dialogs::SetAnswerer(&answers);
    for (auto _ : state) {
        if (!ProjectTasks::SortRecordIndex(view)) {
            state.SkipWithError("the sort did not run");
            break;
        }
        QApplication::processEvents();
    }
    Dialogs::SetAnswerer(nullptr);
    state.counters["records"] = view->LBRecordIndex->ListCount();
}

// --- the raw side --------------------------------------------------------------

struct Raw {
    // Stays null until connectRaw opens it; sqlite3_close takes null as a no-op.
    sqlite3* db = nullptr;
    // sqlite3_close refuses while a prepared statement is unfinalized and leaves the connection
    // open, so each user finalizes its statements before its Raw goes out of scope.
    ~Raw() { sqlite3_close(db); }
};

bool connectRaw(Raw& raw, const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = ShippedSettings::DefaultProjectKey().toUtf8();
    // The engine can hand back a handle even when the open fails, and Raw's destructor closes that
    // too. Without the create flag a missing file is an error, not a new empty database. The key
    // has to be set before the first read.
    if (sqlite3_open_v2(file.constData(), &raw.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_key(raw.db, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
        return false;
    // The key is proved by reading the schema, as the program connects.
    return sqlite3_exec(raw.db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Returns the index as one text, copied before the statement is finalized because the column's
// memory ends with it. A failed read and an empty index both give an empty string.
QString selectIndex(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    QString index;
    if (sqlite3_prepare_v2(db, "SELECT RecordIndex FROM ProjectInfo", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW) {
        index = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                  sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return index;
}

// Writes the whole index text in one bound value and leaves the transaction to the caller, so that
// RawAdd can commit it together with the new row.
bool updateIndex(sqlite3* db, const QString& index)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = index.toUtf8();
    // SQLITE_STATIC means that the engine keeps only the pointer, so the UTF-8 text must live
    // until the statement is finalized.
    bool ok = sqlite3_prepare_v2(db, "UPDATE ProjectInfo SET RecordIndex = ?", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_bind_text64(stmt, 1, text.constData(), static_cast<sqlite3_uint64>(text.size()), SQLITE_STATIC,
                               SQLITE_UTF8) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_DONE;
    // Also reached when the prepare failed; finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    return ok;
}

QList<QStringList> splitIndex(const QString& index)
{
    QList<QStringList> entries;
    // The text ends with a double tab, which leaves an empty last piece. Skipping empty parts
    // drops it; otherwise ten records would give eleven entries. Each piece then splits into five
    // fields, with the headline at position 4.
    const QStringList pieces = index.split(QStringLiteral("\t\t"), Qt::SkipEmptyParts);
    entries.reserve(pieces.size());
    for (const QString& piece : pieces)
        entries.append(piece.split(QLatin1Char('\t')));
    return entries;
}

void RawSwitch(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    // The window is opened here too: it gives the size of the editor, and the process then carries
    // the same load as in ProgramSwitch.
    WProjectView* view = windowFor(records);
    Raw raw;
    if (!view || !connectRaw(raw, g_projects[records])) {
        state.SkipWithError("the project did not open");
        return;
    }
    QTextEdit editor;
    editor.resize(view->TARecordContents->size());
    editor.show();
    QApplication::processEvents();
    // Prepared once outside the loop, so a pass pays for bind, step and reset but not for parsing
    // the SQL.
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw.db, "SELECT IDTag,Text,BinaryData,Hyperlinks FROM Data WHERE IDTag = ?", -1, &stmt,
                       nullptr);
    const QString workspace = AppPaths::WorkspaceFolder();
    QString previous;
    int n = 1;
    for (auto _ : state) {
        const QByteArray tag = idTag(n).toUtf8();
        sqlite3_bind_text(stmt, 1, tag.constData(), static_cast<int>(tag.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_ROW) {
            state.SkipWithError("no such row");
            break;
        }
        // Copied before the reset, which invalidates the pointer the engine returned.
        const QString rtf = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                                              sqlite3_column_bytes(stmt, 1));
        // A statement has to be reset before the next pass can bind a new tag to it, and the reset
        // also ends its read of the file.
        sqlite3_reset(stmt);
        editor.clear();
        Rtf::Read(rtf, *editor.document());
        editor.repaint();
        // The first pass has no earlier folder and only creates one; later passes remove one and
        // make one.
        if (!previous.isEmpty())
            QDir(previous).removeRecursively();
        previous = workspace + QStringLiteral("/raw") + QString::number(n);
        QDir().mkpath(previous + QStringLiteral("/Attachments"));
        // Alternates between records 1 and 2: 3 - 1 = 2, then 3 - 2 = 1.
        n = 3 - n;
    }
    // Removes the folder of the last pass, so that nothing of this case stays in the Workspace.
    if (!previous.isEmpty())
        QDir(previous).removeRecursively();
    sqlite3_finalize(stmt);
}

void RawSave(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    Raw raw;
    if (!connectRaw(raw, g_projects[records])) {
        state.SkipWithError("the project did not open");
        return;
    }
    // The document is built in memory and is never read from the file, so the time holds only the
    // writing side.
    QTextDocument doc;
    Rtf::Read(bodyRtf(3), doc);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw.db, "UPDATE Data SET Text = ?, UpdateDate = ? WHERE IDTag = ?", -1, &stmt, nullptr);
    const QByteArray tag = idTag(3).toUtf8();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" %1").arg(++n));
        state.ResumeTiming();
        const QByteArray text = Rtf::Write(doc).toUtf8();
        const QByteArray now = SqlDate::SQLDateTime(QDateTime::currentDateTime()).toUtf8();
        // The explicit transaction makes COMMIT the point where the file is written, and it lies
        // inside the timed part.
        exec(raw.db, "BEGIN");
        sqlite3_bind_text(stmt, 1, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, now.constData(), static_cast<int>(now.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, tag.constData(), static_cast<int>(tag.size()), SQLITE_STATIC);
        const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
        if (!ok || !exec(raw.db, "COMMIT")) {
            state.SkipWithError("the update failed");
            break;
        }
    }
    sqlite3_finalize(stmt);
}

void RawOpen(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    qsizetype entries = 0;
    for (auto _ : state) {
        // Made anew on each pass, so connecting with the key and closing again at the end of the
        // pass are both timed.
        Raw raw;
        if (!connectRaw(raw, g_projects[records])) {
            state.SkipWithError("the project did not open");
            break;
        }
        entries = splitIndex(selectIndex(raw.db)).size();
        // Keeps the optimiser from dropping a result that is otherwise only read after the loop.
        benchmark::DoNotOptimize(entries);
    }
    state.counters["records"] = static_cast<double>(entries);
}

void RawAdd(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    Raw raw;
    if (!connectRaw(raw, g_projects[records])) {
        state.SkipWithError("the project did not open");
        return;
    }
    const QByteArray text = bodyRtf(0).toUtf8();
    int n = 0;
    for (auto _ : state) {
        // Starts at 900001, far above the 49,999 that ends the largest project, so the tag can't
        // meet one written by makeProject.
        const QString tag = idTag(900000 + ++n);
        const QByteArray tagUtf8 = tag.toUtf8();
        const QByteArray now = SqlDate::SQLDateTime(QDateTime::currentDateTime()).toUtf8();
        QString index = selectIndex(raw.db);
        // The new row and the index that names it go into one transaction: a failure at either
        // step rolls back both, and no entry is left without its record.
        exec(raw.db, "BEGIN");
        sqlite3_stmt* stmt = nullptr;
        // The cast stores a blob, as the byte array bound in makeProject does. Four placeholders
        // remain, and the date is bound to two of them.
        sqlite3_prepare_v2(raw.db,
                           "INSERT INTO Data (IDTag, Text, BinaryData, Hyperlinks, AdditionDate, UpdateDate) "
                           "VALUES (?, ?, CAST('None' AS BLOB), '', ?, ?)",
                           -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, tagUtf8.constData(), static_cast<int>(tagUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, now.constData(), static_cast<int>(now.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 4, now.constData(), static_cast<int>(now.size()), SQLITE_STATIC);
        const bool inserted = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        index += tag + QStringLiteral("\tFALSE\t0\t0|0|0\tNew record\t\t");
        // The conditions stop at the first failure, so the index is not written after a failed
        // insert and COMMIT is not tried after a failed index update.
        if (!inserted || !updateIndex(raw.db, index) || !exec(raw.db, "COMMIT")) {
            exec(raw.db, "ROLLBACK");
            state.SkipWithError("the add failed");
            break;
        }
    }
}

void RawSort(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    Raw raw;
    if (!connectRaw(raw, g_projects[records])) {
        state.SkipWithError("the project did not open");
        return;
    }
    for (auto _ : state) {
        // The index is read again on each pass. As each pass also writes its result back, every
        // pass after the first sorts a list that is already in order.
        QList<QStringList> entries = splitIndex(selectIndex(raw.db));
        // value(4) gives an empty string for an entry with too few fields, where an index operator
        // would run past its end. Equal headlines keep their order because the sort is stable.
        std::stable_sort(entries.begin(), entries.end(), [](const QStringList& a, const QStringList& b) {
            return a.value(4).compare(b.value(4), Qt::CaseInsensitive) < 0;
        });
        // The reverse of splitIndex: single tabs between fields and a double tab after each entry,
        // the last one included.
        QString index;
        for (const QStringList& entry : entries)
            index += entry.join(QLatin1Char('\t')) + QStringLiteral("\t\t");
        exec(raw.db, "BEGIN");
        if (!updateIndex(raw.db, index) || !exec(raw.db, "COMMIT")) {
            exec(raw.db, "ROLLBACK");
            state.SkipWithError("the sort failed");
            break;
        }
    }
}

// --- memory --------------------------------------------------------------------

qint64 statusKb(const char* field)
{
    // Reads a field from Linux's own account of this process. Gives -1 when the file can't be
    // opened or has no such field.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon is part of the match, so a longer field name that begins alike is not taken. A
    // line such as "VmRSS:   1234 kB" gives 1234.
    const QByteArray wanted = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 trimmedRssKb()
{
    // Events run first, so that memory freed by queued work is free by the time of the trim.
    // malloc_trim then hands unused heap back to the system; without it, freed blocks would still
    // count in the RSS.
    QApplication::processEvents();
    malloc_trim(0);
    return statusKb("VmRSS");
}

void Memory(benchmark::State& state)
{
    double perEntry = 0;
    for (auto _ : state) {
        // Starts from no window, so the small project is opened fresh and not taken from the
        // cache. Opening the large one then closes the small, and each reading covers a single
        // window.
        closeAllWindows();
        windowFor(10);
        const qint64 small = trimmedRssKb();
        windowFor(50000);
        const qint64 large = trimmedRssKb();
        // Kilobytes to bytes, shared among the 50,000 - 10 = 49,990 entries by which the projects
        // differ. A difference of 49,990 kB would give 1024 bytes per entry.
        perEntry = static_cast<double>(large - small) * 1024.0 / 49990.0;
        state.counters["rss_10_MB"] = static_cast<double>(small) / 1024.0;
        state.counters["rss_50000_MB"] = static_cast<double>(large) / 1024.0;
    }
    state.counters["bytes_per_entry"] = perEntry;
}

// Picks the one file the attachment is added from.
class AttachAnswers : public Dialogs::RefusingAnswerer {
public:
    // Set before the answerer is registered; answerOpenFile returns it for every open-file
    // question.
    QString file;
    void answerModal(QDialog* dialog) override { dialog->reject(); }
    QString answerOpenFile(const QString&) override { return file; }
};

void AttachmentSave(benchmark::State& state)
{
    // A value that isn't a number reads as 0 and is raised to 1, which also keeps the ratio below
    // from dividing by zero.
    const int megabytes = std::max(1, qEnvironmentVariableIntValue("IB_BENCH_ATTACHMENT_MB"));
    // Widened before multiplying, since from 2048 MB on the product no longer fits an int.
    const qint64 bytes = qint64(megabytes) * 1024 * 1024;
    const QString big = g_folder->filePath(QStringLiteral("big.bin"));
    {
        // The inner block closes the file, so all of it is written out before the program attaches
        // it.
        QFile file(big);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the attachment");
            return;
        }
        QByteArray chunk(1024 * 1024, '\0');
        for (qint64 i = 0; i < megabytes; ++i) {
            // Marks one byte in every 4096. As k is a multiple of 256, the mark is the low byte of
            // i: the fourth megabyte (i = 3) is marked with 3 throughout, and neighbouring
            // megabytes differ.
            for (qsizetype k = 0; k < chunk.size(); k += 4096)
                chunk[k] = static_cast<char>(i + k);
            file.write(chunk);
        }
    }
    WProjectView* view = windowFor(10);
    if (!view) {
        state.SkipWithError("the project did not open");
        return;
    }
    clickRow(view->LBRecordIndex, 4);
    AttachAnswers answers;
    answers.file = big;
    Dialogs::SetAnswerer(&answers);
    double ratio = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!ProjectTasks::AddAttachment(view)) {
            state.SkipWithError("the attachment was not added");
            break;
        }
        // Taken after the attachment is added, so that only memory the save itself needs lies
        // above the base.
        const qint64 base = trimmedRssKb();
        // Resets the peak (VmHWM) to the present size.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        view->TimerSaveRecord_Action();
        QApplication::processEvents();
        seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        // Read before the attachment is deleted and saved again, as that work could raise the peak
        // further.
        const qint64 peak = statusKb("VmHWM");
        // Both figures are in kilobytes. With 200 MB, a peak 204,800 kB above the base gives
        // 204,800 * 1024 / 209,715,200 = 1.0, one full copy of the attachment.
        ratio = static_cast<double>(peak - base) * 1024.0 / static_cast<double>(bytes);
        // Takes the attachment off and saves that too, outside the time, so that the record is
        // left without it.
        ProjectTasks::DeleteSelectedAttachment(view);
        view->TimerSaveRecord_Action();
        state.ResumeTiming();
    }
    Dialogs::SetAnswerer(nullptr);
    QFile::remove(big);
    state.counters["attachment_MB"] = megabytes;
    state.counters["peak_over_size"] = ratio;
    state.counters["save_s"] = seconds;
}

}  // namespace

// Each program case is registered with the same sizes and the same limits as its raw partner. The
// cases run in this order on shared files, so the adds and sorts, which change the index, come
// after the switches, saves and opens.
BENCHMARK(ProgramSwitch)->Arg(10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(RawSwitch)->Arg(10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ProgramSave)->Arg(10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(RawSave)->Arg(10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(ProgramOpen)->Arg(10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RawOpen)->Arg(10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ProgramAdd)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(RawAdd)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ProgramSort)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RawSort)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Memory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AttachmentSave)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // Both variables must be set before use: Qt picks its platform when QApplication is
    // constructed, and AttachmentSave reads the size later.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("IB_BENCH_ATTACHMENT_MB"))
        qputenv("IB_BENCH_ATTACHMENT_MB", "200");
    QApplication qapp(argc, argv);
    // The cases close the last window again and again, which would otherwise ask the application
    // to quit.
    qapp.setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the run here, before the time is spent on filling the projects.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    g_folder = benchsupport::MakeApplicationFolder(QStringLiteral("window_bench"), IB_SHIPPED_SETTINGS);
    if (!g_folder)
        return 1;
    auto app = benchsupport::StartApplication(g_folder->path());

    for (int records : kSizes) {
        const QString path = g_folder->filePath(QStringLiteral("bench%1.qov").arg(records));
        if (!makeProject(path, records))
            return 1;
        g_projects[records] = path;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows have to go while the application objects still exist; those are destroyed when
    // main returns.
    closeAllWindows();
    app->DataExchange.SetValue(QStringLiteral("ForcedQuit"), true);
    return 0;
}
