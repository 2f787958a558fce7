#include "updates/UpdateWorkflow.h"

#include "core/MyLog.h"
#include "core/ResultKeys.h"

#include <QMutexLocker>
#include <QThread>
#include <atomic>

namespace {
std::atomic<int> g_workers{0};
}

int UpdateWorkflow::Status() const
{
    QMutexLocker lock(&m_mutex);
    return m_status;
}

void UpdateWorkflow::SetStatus(int status)
{
    QMutexLocker lock(&m_mutex);
    m_status = status;
}

QString UpdateWorkflow::DownloadFile() const
{
    QMutexLocker lock(&m_mutex);
    return m_downloadFile;
}

int UpdateWorkflow::StatusFor(const Dictionary& result)
{
    const bool available = result.Lookup(ResultKeys::UpdateAvailable, false).toBool();
    const QString error = result.Lookup(ResultKeys::Error, QString()).toString();
    if (available && error == ResultKeys::ErrorSuccess)
        return WorkflowUpdateAvailable;
    if (!available && error == ResultKeys::ErrorSuccess)
        return WorkflowLatestInstalled;
    if (error == ResultKeys::ErrorNetwork)
        return WorkflowNetworkError;
    if (error == ResultKeys::ErrorContents)
        return WorkflowContentsError;
    return -1;
}

void UpdateWorkflow::Apply(const Dictionary& result)
{
    const int status = StatusFor(result);
    {
        QMutexLocker lock(&m_mutex);
        if (status == WorkflowUpdateAvailable)
            m_downloadFile = result.Lookup(ResultKeys::DownloadFile, QString()).toString();
        if (status >= 0)
            m_status = status;
    }
    // The search has logged its own warning for the two errors.
    if (status == WorkflowUpdateAvailable) {
        MyLog::AddEntry(QStringLiteral("Info"),
                        QStringLiteral("A new release of the software is available and ready for download."), false);
    } else if (status == WorkflowLatestInstalled) {
        MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("The latest software release is already installed."),
                        false);
    }
}

void UpdateWorkflow::StartSearch(const std::shared_ptr<UpdateWorkflow>& state, std::function<Dictionary()> search)
{
    ++g_workers;
    QThread* worker = QThread::create([state, search = std::move(search)] {
        state->SetStatus(WorkflowSearching);
        const Dictionary result = search ? search() : Dictionary();
        state->Apply(result);
        --g_workers;
    });
    worker->setObjectName(QStringLiteral("ThreadWorkflow"));
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::NormalPriority);
}

int UpdateWorkflow::RunningWorkers() { return g_workers.load(); }
