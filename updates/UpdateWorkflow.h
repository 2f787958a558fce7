#pragma once
// The state that the update window and its search worker share: the
// workflow status and the package's file name. The worker writes them, the
// window's timer reads them; nothing else passes between the two. The
// worker holds the state alive by itself, so a window that closes during the
// search is neither waited for nor written to.
#include "framework/Dictionary.h"

#include <QMutex>
#include <QString>
#include <functional>
#include <memory>

class UpdateWorkflow {
public:
    // The workflow statuses; no other value occurs.
    static constexpr int WorkflowSearching = 0;
    static constexpr int WorkflowUpdateAvailable = 10;
    static constexpr int WorkflowDownloading = 11;
    static constexpr int WorkflowDownloadComplete = 12;
    static constexpr int WorkflowLatestInstalled = 30;
    static constexpr int WorkflowNetworkError = 40;
    static constexpr int WorkflowContentsError = 41;

    int Status() const;
    void SetStatus(int status);
    QString DownloadFile() const;

    // The status a search result leads to, or -1 when it fits none (the
    // status then stays as it was).
    static int StatusFor(const Dictionary& result);

    // Runs search on a worker thread of its own: status WorkflowSearching,
    // then the status of its result with the result's DownloadFile, and the
    // result's log line. The thread ends by itself and is never waited for.
    static void StartSearch(const std::shared_ptr<UpdateWorkflow>& state,
                            std::function<Dictionary()> search);
    // Search workers whose run has not ended yet (tests wait for 0).
    static int RunningWorkers();

private:
    // Applies a search result: the file name first, then the status, so
    // that whoever sees WorkflowUpdateAvailable also sees the file name.
    void Apply(const Dictionary& result);

    mutable QMutex m_mutex;
    int m_status = WorkflowSearching;
    QString m_downloadFile;
};
