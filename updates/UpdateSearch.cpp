#include "updates/UpdateSearch.h"

#include "core/InstallationKeys.h"
#include "core/MyIdentity.h"
#include "core/MyLog.h"
#include "core/ShippedSettings.h"
#include "core/ResultKeys.h"
#include "framework/HttpGet.h"
#include "framework/SqlDate.h"
#include "updates/UpdateWorkflow.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>
#include <atomic>

namespace {
std::atomic<int> g_timeoutMs{60000};
std::atomic<int> g_running{0};
std::atomic<quint64> g_stopGeneration{0};
constexpr qint64 kMaxPage = qint64(1) << 20;

void info(const QString& message) { MyLog::AddEntry(QStringLiteral("Info"), message, false); }
void warning(const QString& message) { MyLog::AddEntry(QStringLiteral("Warning"), message, false); }

// Counted from the search's first line to its last, whatever path it takes.
struct RunningGuard {
    RunningGuard() { ++g_running; }
    ~RunningGuard() { --g_running; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;
};

void networkFailure(Dictionary& result, int code)
{
    result.SetValue(ResultKeys::UpdateAvailable, false);
    result.SetValue(ResultKeys::Error, ResultKeys::ErrorNetwork);
    warning(QStringLiteral("Network socket error... ") + QString::number(code));
}
}  // namespace

namespace UpdateSearch {

QString ReleaseId() { return QStringLiteral("QOV1977"); }
QString TitleShort() { return QStringLiteral("QOV"); }
QString PackageBaseName() { return QStringLiteral("QOV_SoftwarePackage_AppIB"); }
QString ProductPagePath() { return QStringLiteral("/FennixSoftware/PELLORMindloft/"); }
QString DownloadFolderPath() { return QStringLiteral("/Downloads/FennixSoftware/QOV/"); }

QString FirstRelease(const QString& page)
{
    static const QRegularExpression pattern(QRegularExpression::escape(TitleShort()) + QStringLiteral("\\d{4,}"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(page).captured(0);
}

bool IsNewer(const QString& found, const QString& installed)
{
    return QString::compare(found, installed, Qt::CaseInsensitive) > 0;
}

int TimeoutMs() { return g_timeoutMs.load(); }
void SetTimeoutMs(int ms) { g_timeoutMs.store(ms > 0 ? ms : 60000); }
int RunningSearches() { return g_running.load(); }

void StopAll(int waitMs)
{
    ++g_stopGeneration;
    QDeadlineTimer deadline(waitMs);
    // The update window's workers too: each ends right after its search.
    while ((g_running.load() > 0 || UpdateWorkflow::RunningWorkers() > 0) && !deadline.hasExpired())
        QThread::msleep(10);
}

Dictionary Check()
{
    const RunningGuard running;
    const quint64 generation = g_stopGeneration.load();
    Dictionary result;
    result.SetValue(ResultKeys::Error, ResultKeys::ErrorSuccess);
    info(QStringLiteral("Searching for new software releases."));

    // Stamped before the request, so that a failed search also postpones the
    // next automatic one. A record that cannot be read (the load has logged
    // why) is left alone; the search goes on.
    if (std::optional<Dictionary> record = MyIdentity::InstallationLoad()) {
        record->SetValue(InstallationKeys::LastUpdateSearchDate, SqlDate::SQLDateTime());
        MyIdentity::InstallationSave(*record);
    }

    result.SetValue(ResultKeys::SoftwarePackage, PackageBaseName());
    result.SetValue(ResultKeys::CurrentSoftwareRelease, ReleaseId());
    result.SetValue(ResultKeys::CurrentSoftwareTitleShort, TitleShort());
    static const QRegularExpression number(QStringLiteral("\\d{4,}"));
    result.SetValue(ResultKeys::CurrentSoftwareReleaseNumber, number.match(ReleaseId()).captured(0));

    HttpGet::Options options;
    options.timeoutMs = TimeoutMs();
    options.maxBody = kMaxPage;
    options.stop = [generation] { return g_stopGeneration.load() != generation; };
    const HttpGet::Answer answer = HttpGet::Get(ShippedSettings::VendorAddress(ProductPagePath()), options);

    if (answer.stopped) {
        // The program is ending: no one reads the outcome, and the server
        // did nothing wrong, so nothing is logged.
        result.SetValue(ResultKeys::UpdateAvailable, false);
        result.SetValue(ResultKeys::Error, ResultKeys::ErrorNetwork);
        return result;
    }
    if (answer.timedOut) {
        networkFailure(result, -1);
        return result;
    }
    if (!answer.statusArrived) {
        networkFailure(result, answer.networkError != 0 ? answer.networkError : -1);
        return result;
    }
    if (answer.status < 200 || answer.status > 299) {
        // An error page is no statement about releases.
        networkFailure(result, answer.status);
        return result;
    }
    if (answer.cutShort || (answer.networkError != 0 && !answer.truncated)) {
        networkFailure(result, answer.networkError != 0 ? answer.networkError : -1);
        return result;
    }

    const QString found = answer.truncated ? QString() : FirstRelease(QString::fromUtf8(answer.body));
    if (found.isEmpty()) {
        result.SetValue(ResultKeys::UpdateAvailable, false);
        result.SetValue(ResultKeys::Error, ResultKeys::ErrorContents);
        warning(QStringLiteral("My server is currently not providing any update information."));
        return result;
    }
    result.SetValue(ResultKeys::LatestSoftwareRelease, found);
    if (IsNewer(found, ReleaseId())) {
        result.SetValue(ResultKeys::UpdateAvailable, true);
        result.SetValue(ResultKeys::DownloadFile, PackageBaseName() + QStringLiteral(".zip"));
    } else {
        result.SetValue(ResultKeys::UpdateAvailable, false);
        info(QStringLiteral("MyIdentity.UpdatesCheck: The latest software release is already installed."));
    }
    return result;
}

}  // namespace UpdateSearch
