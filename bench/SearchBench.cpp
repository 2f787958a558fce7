// What a project search costs beside the least that any search must do.
// A project of 10,000 records (IB_BENCH_RECORDS says otherwise) of about
// 2 KB of styled text each, with headlines, attachment names and hyperlinks,
// holds the search term in 1 % of its records. Then:
//
//   ProgramSearch/0, /1  the search engine as the project window runs it
//                        (keyword / regular expression): the scan of text,
//                        attachments, hyperlinks and headlines, the rows to
//                        mark, the history;
//   RawSearch/0, /1      one SELECT of every Text through the SQLCipher C
//                        API, Rtf::PlainText of each and the same compiled
//                        QRegularExpression.
//
// Both open their connection before the timed loop.
//
//     ./bench/search_bench [--benchmark_filter=...]
#include "BenchSupport.h"
#include "core/AppPaths.h"
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "framework/Rtf.h"
#include "search/SearchEngine.h"
#include "store/GeneralTasks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

QString g_project;
// The tags of all rows in index order. makeProject fills the list while it writes the project, and
// BM_ProgramSearch hands it to the engine, so it must match the stored index.
QStringList g_rowTags;
int g_records = 10000;

// Not among the words of styledText, nor in the headlines, attachment names or hyperlinks, so only
// the planted records can match.
const QString kTerm = QStringLiteral("zephyrine");

// Kind 0 is the keyword, any other kind the expression. Both hit the same planted word: in
// "zephyrine" the class [a-z]+ takes "yri", "ne" follows, and the blank after it is the word
// boundary.
SearchEngine::Query queryFor(int kind)
{
    SearchEngine::Query q;
    if (kind == 0) {
        q.Text = kTerm;
        q.Keyword = true;
    } else {
        q.Text = QStringLiteral("zeph[a-z]+ne\\b");
    }
    return q;
}

// The time is the same for every record; the number at the end tells them apart. The first 19
// characters serve as both dates of the row.
QString tagOf(int n)
{
    return QStringLiteral("2013-09-25 10:11:12 ... ") + QString::number(10000000 + n);
}

// About 2 KB of words in runs of changing style; the term in every
// hundredth record.
QString styledText(int n, QRandomGenerator& random)
{
    static const QStringList words = {
        QStringLiteral("garden"), QStringLiteral("letter"), QStringLiteral("window"), QStringLiteral("river"),
        QStringLiteral("meeting"), QStringLiteral("budget"), QStringLiteral("travel"), QStringLiteral("notes"),
        QStringLiteral("project"), QStringLiteral("summer"), QStringLiteral("market"), QStringLiteral("idea"),
        QStringLiteral("planning"), QStringLiteral("review"), QStringLiteral("answer"), QStringLiteral("contact")};
    QTextDocument doc;
    QTextCursor cursor(&doc);
    int length = 0;
    int run = 0;
    // A run has at most 8 words of 8 letters with their blanks, 72 characters, and perhaps a line
    // break. Ten runs therefore stay far below 2,000, and run 10, which carries the term, is
    // reached in every text.
    while (length < 2000) {
        QTextCharFormat f;
        // The four properties change in cycles of 3, 5, 4 and 7 runs, so neighbouring runs differ
        // in many ways: run 0 is only larger, run 1 only bold, run 2 only italic, run 3 only red,
        // and run 7 is all four at once.
        f.setFontWeight(run % 3 == 1 ? QFont::Bold : QFont::Normal);
        f.setFontItalic(run % 5 == 2);
        f.setForeground(run % 4 == 3 ? QColor(200, 0, 0) : QColor(0, 0, 0));
        f.setFontPointSize(run % 7 == 0 ? 14 : 12);
        QString text;
        for (int w = 0; w < 8; ++w) {
            text += words[random.bounded(static_cast<int>(words.size()))];
            text += QLatin1Char(' ');
        }
        if (run % 6 == 5)
            text += QLatin1Char('\n');
        // With 10,000 records this hits n = 0, 100, ..., 9,900, which is 100 records. Record 0
        // always has the term, so even a tiny project gives the search something to find. The
        // blank before it comes from the last word of the run.
        if (n % 100 == 0 && run == 10)
            text += kTerm + QLatin1Char(' ');
        cursor.insertText(text, f);
        length += static_cast<int>(text.size());
        ++run;
    }
    return Rtf::Write(doc);
}

bool makeProject(const QString& path, int records)
{
    Database db;
    if (!benchsupport::CreateAndConnectProject(path, db))
        return false;
    // The fixed seed gives the same texts in every run of the program, so times can be compared.
    QRandomGenerator random(7);
    QString index;
    for (int n = 0; n < records; ++n) {
        const QString tag = tagOf(n);
        g_rowTags.append(tag);
        index += tag + QStringLiteral("\tFALSE\t0\t0|0|0\tHeadline of record ") + QString::number(n) +
                 QStringLiteral("\t\t");
        // arg replaces every %1 in its string, so a record has two attachment names and one link
        // with a description, all carrying its number. They give the engine's other areas
        // something to scan without adding hits.
        db.SQLExecute(QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, "
                                     "AdditionDate, UpdateDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {tag, styledText(n, random), QByteArray("None"),
                       QStringLiteral("scan-%1.pdf\tnotes-%1.txt\t").arg(n),
                       QStringLiteral("https://example.org/page/%1\tPage %1\t\t").arg(n), tag.left(19),
                       tag.left(19)});
    }
    db.SQLExecute(QStringLiteral("UPDATE ProjectInfo SET RecordIndex = ?"), {index});
    // Asked before the commit, so a project that could not be filled is rolled back and main
    // stops.
    if (db.Error()) {
        std::fprintf(stderr, "cannot fill the project: %s\n", qPrintable(db.ErrorMessage()));
        db.Rollback();
        return false;
    }
    db.Commit();
    return !db.Error();
}

void BM_ProgramSearch(benchmark::State& state)
{
    Database db;
    db.DatabaseFile = g_project;
    db.EncryptionKey = ShippedSettings::DefaultProjectKey();
    if (!db.Connect()) {
        state.SkipWithError("the project did not open");
        return;
    }
    const SearchEngine::Query query = queryFor(static_cast<int>(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        const SearchEngine::SearchRun run =
            SearchEngine::RunSearch(db, query, SearchEngine::Areas::All(), g_rowTags, QDateTime::currentDateTime());
        // A search without hits counts as failed too, since the project always holds the term. Of
        // the history outcomes only these two are errors here; any other is accepted.
        if (run.Scan.Result != SearchEngine::Outcome::Found
            || run.History.Result == SearchEngine::HistoryOutcome::EngineError
            || run.History.Result == SearchEngine::HistoryOutcome::Unreadable) {
            state.SkipWithError("the search failed");
            break;
        }
        // Replaced, not added up: each iteration runs the same query, and the counter shows the
        // hits of one search.
        found = run.Marks.Distinct;
    }
    state.counters["found"] = found;
    state.counters["records"] = g_records;
    db.Close();
}

void BM_RawSearch(benchmark::State& state)
{
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(g_project);
    const QByteArray key = ShippedSettings::DefaultProjectKey().toUtf8();
    // The key must be set before the first query. sqlite3_key does not test it, so a wrong key
    // shows only when the SELECT is prepared. A failed open can still leave a handle behind, so it
    // is closed on this path as well.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_key(db, key.constData(), static_cast<int>(key.size())) != SQLITE_OK) {
        state.SkipWithError("the project did not open");
        sqlite3_close(db);
        return;
    }
    // The very expression the program compiles for the same query.
    const Regex program = SearchEngine::BuildRegex(queryFor(static_cast<int>(state.range(0))));
    const QRegularExpression re = program.Expression();
    int found = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Text FROM Data", -1, &stmt, nullptr) != SQLITE_OK) {
            state.SkipWithError("the query failed");
            break;
        }
        // Reset for each pass, so that the counter gives the hits of one pass and not of all.
        found = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The text is asked for before its length, so that the length belongs to the UTF-8
            // form. The pointer holds only until the next step; fromUtf8 copies the bytes before
            // that.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const QString rtf = QString::fromUtf8(text, sqlite3_column_bytes(stmt, 0));
            // The match runs on the text without its RTF codes and stops at the first hit, so
            // found counts records, not occurrences.
            if (re.match(Rtf::PlainText(rtf)).hasMatch())
                ++found;
        }
        // Each pass prepares its own statement and must finalise it, or sqlite3_close after the
        // loop would refuse to close.
        sqlite3_finalize(stmt);
    }
    state.counters["found"] = found;
    state.counters["records"] = g_records;
    sqlite3_close(db);
}

}  // namespace

// No fixed iteration count here: the library repeats each case until its time is steady enough to
// report. The argument is the kind given to queryFor.
BENCHMARK(BM_ProgramSearch)->Name("ProgramSearch")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearch)->Name("RawSearch")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Has to be set before the application object, which loads the platform plugin; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The styled texts of the project are made in a QTextDocument.
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Removed with everything in it when main returns. Both cases close their connections
    // themselves before that.
    QTemporaryDir folder;
    if (!benchsupport::PrepareApplicationFolder(folder, IB_SHIPPED_SETTINGS))
        return 1;

    bool ok = false;
    const int records = qEnvironmentVariableIntValue("IB_BENCH_RECORDS", &ok);
    // An unset variable, text that is not a number, zero and negative values all give the default
    // of 10,000.
    g_records = ok && records > 0 ? records : 10000;
    g_project = folder.filePath(QStringLiteral("bench.qov"));
    // Must run before the benchmarks: besides the file it fills g_rowTags, without which the
    // program search would know no rows.
    if (!makeProject(g_project, g_records))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
