#pragma once
// The update window: runs its own update search on a worker, shows the
// outcome, downloads the release package into the user's desktop folder and
// opens it, or opens the product page when the page names no release. Not
// modal; one at a time.
//
// Everything the user sees is set on the main thread: by the 100 ms timer
// that renders the shared workflow status, and by the download's events.
#include "framework/Localized.h"

#include <QString>
#include <QWidget>
#include <memory>

class HttpDownload;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class UpdateWorkflow;

class WUpdatesCheck : public QWidget {
    Q_OBJECT
public:
    // The open update window brought to the front, or a new one, shown,
    // which starts its search.
    static WUpdatesCheck* Instance();
    static WUpdatesCheck* Existing();

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 230;

    QLabel* LHeadline = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* LMessage = nullptr;
    QLabel* LDownloadStatus = nullptr;
    QProgressBar* PBDownloadStatus = nullptr;
    QPushButton* BBAction = nullptr;
    QPushButton* BBCancel = nullptr;
    QTimer* TimerThreadWorkflow = nullptr;

    static IB_SAY_KEYED("WUpdatesCheck", SayButtonStartDownload, "Download software package now...")
    static IB_SAY_KEYED("WUpdatesCheck", SayWindowHeadline, "Check for Updates")
    static IB_SAY_KEYED("WUpdatesCheck", SayHeadlineWait, "Looking for updates...")
    static IB_SAY_KEYED("WUpdatesCheck", SayTextSearching, "Searching for updates. Please be patient, thank you.")
    static IB_SAY_KEYED("WUpdatesCheck", SayDownloadProgress,
                        "I'm downloading the software package from the server. Depending upon your network "
                        "type, this may take some time. Please be patient.")
    static IB_SAY_KEYED("WUpdatesCheck", SayTextLatestRelease,
                        "No update available. You are already using the latest release !")
    static IB_SAY_KEYED("WUpdatesCheck", SayHeadlineFoundUpdate, "A new release of the software is available !")
    static IB_SAY_KEYED("WUpdatesCheck", SayTextFound1,
                        "Please click on the button below to start downloading the software.")
    static IB_SAY_KEYED("WUpdatesCheck", SayHeadlineLatestRelease, "Latest release already installed !")
    static IB_SAY_KEYED("WUpdatesCheck", SayHeadlineError, "An error occurred...")
    static IB_SAY_KEYED("WUpdatesCheck", SayButtonComplete, "Show software package...")
    static IB_SAY_KEYED("WUpdatesCheck", SayHeadlineDownloadComplete, "Download successfully completed !")
    static IB_SAY_KEYED("WUpdatesCheck", SayDownloadComplete,
                        "The software package has been downloaded and saved on the desktop of your "
                        "computer.\r\rPlease follow the installation instructions as shown in the readme "
                        "file which is part of the download.")
    static IB_SAY_KEYED("WUpdatesCheck", SayHeadlineDownloading, "Download in progress...")
    static IB_SAY_KEYED("WUpdatesCheck", SayTextErrorContents,
                        "Currently no update information is provided by the remote server.\r\rAlternatively, "
                        "you may visit the homepage of the software to look for the latest release by "
                        "yourself or give searching for updates just another try later.")
    static IB_SAY_KEYED("WUpdatesCheck", SayTextErrorNetwork,
                        "Network connection could not be established.\r\rPlease check your physical network "
                        "connection or just try it again at a later time.")
    static IB_SAY_KEYED("WUpdatesCheck", SayButtonVisitWebsite, "-> Visit the software's homepage")

    // The amount text of the download: megabytes with one decimal, without
    // a leading zero (".5 MB / 10.0 MB").
    static QString DownloadAmounts(qint64 received, qint64 total);

    ~WUpdatesCheck() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WUpdatesCheck();
    void Event_Open();
    void Event_Close();
    void BBCancel_Action();
    void BBAction_Action();
    bool DownloadPackage();
    void SocketDownload_ReceiveProgress(qint64 received, qint64 total);
    void SocketDownload_Error(int code);
    void SocketDownload_DownloadComplete();
    void TimerThreadWorkflow_Action();

    std::shared_ptr<UpdateWorkflow> m_workflow;
    HttpDownload* SocketDownload = nullptr;
    QString DownloadFile;
    QString DownloadItem;   // the package's path once the download started
    bool m_closed = false;
};
