// How the record index scales: a project of many records (10,000 unless
// IB_BENCH_RECORDS says otherwise) is made once in a temporary application
// folder, then the program times opening it (connecting and filling the
// index list), adding one record, and sorting the index.
//
//     ./bench/record_index_bench [--benchmark_filter=...]
#include "BenchSupport.h"
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "framework/Dictionary.h"
#include "framework/ListBox.h"
#include "framework/Rtf.h"
#include "projectwindow/WProjectView.h"
#include "store/GeneralTasks.h"
#include "store/ProjectTasks.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Answers the sort sheet with one scheme and confirms; refuses everything else.
class SortAnswers : public Dialogs::RefusingAnswerer {
public:
    // Position in the list of PMSortScheme, set from the benchmark's argument.
    int scheme = 0;
    // The scheme is chosen before the click, because the click confirms the dialogue. The test is
    // for the two object names only: a dialogue with a BBAction1 but no scheme list is confirmed
    // as well, and one without the button is rejected so that the run cannot hang.
    void answerModal(QDialog* dialog) override
    {
        if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("PMSortScheme")))
            combo->setCurrentIndex(scheme);
        if (auto* button = dialog->findChild<QPushButton*>(QStringLiteral("BBAction1")))
            button->click();
        else
            dialog->reject();
    }
};

QString g_project;
// Made and deleted in main and shared by the cases. BM_AddRecord leaves its records in it, so the
// cases that run later see a longer index.
WProjectView* g_view = nullptr;

// The times jump about instead of rising with n: n = 1 gives 02:11:59 (7,919 seconds), n = 11
// gives 00:11:49 (87,109 - 86,400 = 709). As 7,919 shares no factor with 86,400, the first 86,400
// records all get different seconds.
QString idTag(int n)
{
    // Distinct creation seconds, so that the date schemes have work to do.
    const QDateTime when = QDateTime(QDate(2013, 9, 25), QTime(0, 0)).addSecs((n * 7919) % 86400 + n / 86400);
    return ProjectTasks::NewIDTag(nullptr, when);
}

bool makeProject(const QString& path, int records)
{
    Database db;
    if (!benchsupport::CreateAndConnectProject(path, db))
        return false;
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("A short body of text, as most records have."));
    // One body serves every record, so the RTF is made once.
    const QString rtf = Rtf::Write(doc);
    QString index;
    for (int n = 0; n < records; ++n) {
        const QString tag = idTag(n);
        // The multiplication shuffles the headlines: with 10,000 records, n = 1, 2, 3 become
        // Record 4729, 9458 and 4187, and each number from 0 to 9,999 occurs once. A sort by
        // headline thus starts from an unordered list. The third field runs through 0 to 3.
        index += tag + QStringLiteral("\tFALSE\t") + QString::number(n % 4) + QStringLiteral("\t0|0|0\tRecord ") +
                 QString::number((n * 104729) % records) + QStringLiteral("\t\t");
        db.SQLExecute(QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, "
                                     "AdditionDate, UpdateDate) VALUES (?, ?, ?, NULL, '', ?, ?)"),
                      {tag, rtf, QByteArray("None"), tag.left(19), tag.left(19)});
    }
    db.SQLExecute(QStringLiteral("UPDATE ProjectInfo SET RecordIndex = ?"), {index});
    // Checked before the commit, so that a failed fill is rolled back.
    if (db.Error()) {
        std::fprintf(stderr, "cannot fill the project: %s\n", qPrintable(db.ErrorMessage()));
        db.Rollback();
        return false;
    }
    db.Commit();
    return !db.Error();
}

// Gives a view its dictionaries and its database without showing the window. The database is not
// connected yet: the caller must call Connect and then GetRecordIndex, and it owns the view.
WProjectView* bind(const QString& path)
{
    auto* view = new WProjectView();
    view->ProjectData = std::make_unique<Dictionary>();
    view->ProjectSearch = std::make_unique<Dictionary>();
    view->ProjectDatabase = std::make_unique<Database>();
    view->ProjectDatabase->DatabaseFile = path;
    view->ProjectDatabase->EncryptionKey = ShippedSettings::DefaultProjectKey();
    view->ProjectData->SetValue(QStringLiteral("FileName"), QFileInfo(path).fileName());
    view->ProjectData->SetValue(QStringLiteral("FilePath"), path);
    return view;
}

// Building the view, connecting and filling the list are timed; closing and deleting are not. The
// connection of g_view to the same file stays open meanwhile.
void BM_OpenProject(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<WProjectView> view(bind(g_project));
        if (!view->ProjectDatabase->Connect() || !ProjectTasks::GetRecordIndex(view.get(), false)) {
            state.SkipWithError("the project did not open");
            break;
        }
        benchmark::DoNotOptimize(view->LBRecordIndex->ListCount());
        state.PauseTiming();
        view->ProjectDatabase->Close();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = g_view->LBRecordIndex->ListCount();
}

void BM_AddRecord(benchmark::State& state)
{
    // The first record is added with no row selected. Nothing is taken back between iterations, so
    // each one adds to a list that is one record longer.
    g_view->LBRecordIndex->SetListIndex(-1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectTasks::AddNewRecord(g_view, QString()));
    state.counters["records"] = g_view->LBRecordIndex->ListCount();
}

void BM_SortIndex(benchmark::State& state)
{
    SortAnswers answers;
    answers.scheme = static_cast<int>(state.range(0));
    Dialogs::SetAnswerer(&answers);
    // The index is not shuffled again between iterations, so from the second one on the sort
    // starts from the order the last one left.
    for (auto _ : state) {
        if (!ProjectTasks::SortRecordIndex(g_view)) {
            state.SkipWithError("the sort did not run");
            break;
        }
    }
    Dialogs::SetAnswerer(nullptr);
    state.counters["records"] = g_view->LBRecordIndex->ListCount();
}

}  // namespace

// The cases run in this order. With the default size, the 20 added records mean that both sort
// schemes work on 10,020.
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AddRecord)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SortIndex)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(2)->ArgName("scheme");

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    QTemporaryDir folder;
    if (!benchsupport::PrepareApplicationFolder(folder, IB_SHIPPED_SETTINGS))
        return 1;
    auto app = std::make_unique<App>();
    app->ConfigDetails = App::BuildConfiguration();

    bool ok = false;
    // ok is false when the variable is unset or not a number. Together with the test for more than
    // 0 below, "abc", "0" and "-5" all lead to 10,000 records.
    const int records = qEnvironmentVariableIntValue("IB_BENCH_RECORDS", &ok);
    g_project = folder.filePath(QStringLiteral("bench.qov"));
    if (!makeProject(g_project, ok && records > 0 ? records : 10000))
        return 1;
    g_view = bind(g_project);
    if (!g_view->ProjectDatabase->Connect() || !ProjectTasks::GetRecordIndex(g_view, false)) {
        std::fprintf(stderr, "cannot open the project\n");
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The view is a widget and must go before the application object, which is destroyed when main
    // returns; the temporary folder is also removed then, so the file is closed first.
    g_view->ProjectDatabase->Close();
    delete g_view;
    return 0;
}
