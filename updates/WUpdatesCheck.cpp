#include "updates/WUpdatesCheck.h"
#include "framework/SharedWindow.h"

#include "core/CoreSeams.h"
#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "core/ShippedSettings.h"
#include "framework/Dialogs.h"
#include "framework/HttpDownload.h"
#include "updates/UpdateSearch.h"
#include "updates/UpdateWorkflow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
QString shown(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// One decimal, and no digit before the point when there is none to show.
QString oneDecimal(double value)
{
    QString text = QString::number(value, 'f', 1);
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    return text;
}

constexpr double kMiB = 1024.0 * 1024.0;
}  // namespace

WUpdatesCheck* WUpdatesCheck::Instance()
{
    return SharedWindow<WUpdatesCheck>::Instance([] { return new WUpdatesCheck; }, SharedWindow<WUpdatesCheck>::Again::ToFront,
                                       [](WUpdatesCheck* w) { w->Event_Open(); });
}

WUpdatesCheck* WUpdatesCheck::Existing() { return SharedWindow<WUpdatesCheck>::Existing(); }

QString WUpdatesCheck::DownloadAmounts(qint64 received, qint64 total)
{
    return oneDecimal(static_cast<double>(received) / kMiB) + QStringLiteral(" MB / ") +
           oneDecimal(static_cast<double>(total) / kMiB) + QStringLiteral(" MB");
}

WUpdatesCheck::WUpdatesCheck()
    : QWidget(nullptr, CoreWindowKit::DialogueFlags()),
      m_workflow(std::make_shared<UpdateWorkflow>())
{
    setObjectName(QStringLiteral("WUpdatesCheck"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayWindowHeadline());
    CoreWindowKit::ApplyDialogueBackground(this);
    // A question, not a document window: the menu bar stays with the
    // windows that own documents.
    QWidget* content = CoreWindowKit::MakeDialogueContent(this, kWidth, kHeight);

    LHeadline = CoreWindowKit::MakeLabel(content, QStringLiteral("LHeadline"), QRect(20, 14, 442, 20), true,
                                         false, false);
    LHeadline->setText(SayHeadlineWait());
    Line1 = CoreWindowKit::MakeLine(content, QStringLiteral("Line1"), QRect(18, 34, 442, 1));
    LMessage = CoreWindowKit::MakeLabel(content, QStringLiteral("LMessage"), QRect(20, 46, 442, 98), false,
                                        false, true);
    LMessage->setText(shown(SayTextSearching()));
    LDownloadStatus = CoreWindowKit::MakeLabel(content, QStringLiteral("LDownloadStatus"),
                                               QRect(19, 124, 442, 20), false, false, false);
    {
        QFont f(QStringLiteral("Courier"));
        f.setStyleHint(QFont::Monospace);
        LDownloadStatus->setFont(f);
    }
    PBDownloadStatus = new QProgressBar(content);
    PBDownloadStatus->setObjectName(QStringLiteral("PBDownloadStatus"));
    PBDownloadStatus->setGeometry(18, 156, 444, 20);
    PBDownloadStatus->setRange(0, 100);
    PBDownloadStatus->setValue(0);
    PBDownloadStatus->setTextVisible(false);
    BBAction = CoreWindowKit::MakeButton(content, QStringLiteral("BBAction"), QRect(20, 188, 290, 22),
                                         SayButtonStartDownload());
    BBAction->setEnabled(false);
    BBCancel = CoreWindowKit::MakeButton(content, QStringLiteral("BBCancel"), QRect(322, 188, 140, 22),
                                         Say1::Cancel());
    setTabOrder(BBCancel, BBAction);

    SocketDownload = new HttpDownload(this);
    SocketDownload->setObjectName(QStringLiteral("SocketDownload"));
    connect(SocketDownload, &HttpDownload::Progress, this,
            [this](qint64 received, qint64 total) { SocketDownload_ReceiveProgress(received, total); });
    connect(SocketDownload, &HttpDownload::Failed, this, [this](int code) { SocketDownload_Error(code); });
    connect(SocketDownload, &HttpDownload::Completed, this, [this] { SocketDownload_DownloadComplete(); });

    TimerThreadWorkflow = new QTimer(this);
    TimerThreadWorkflow->setObjectName(QStringLiteral("TimerThreadWorkflow"));
    TimerThreadWorkflow->setInterval(100);
    connect(TimerThreadWorkflow, &QTimer::timeout, this, [this] { TimerThreadWorkflow_Action(); });

    connect(BBAction, &QPushButton::clicked, this, [this] { BBAction_Action(); });
    connect(BBCancel, &QPushButton::clicked, this, [this] { BBCancel_Action(); });
    CoreWindowKit::InstallDialogueKeys(this);
}

WUpdatesCheck::~WUpdatesCheck()
{
    SharedWindow<WUpdatesCheck>::Forget(this);
}

void WUpdatesCheck::Event_Open()
{
    TimerThreadWorkflow->start();
    // The seam is read here, on the main thread; the worker gets its own copy.
    UpdateWorkflow::StartSearch(m_workflow, CoreSeams::hooks().UpdatesCheck);
    move(WindowPlacement::Standard(kWidth, kHeight));
}

void WUpdatesCheck::TimerThreadWorkflow_Action()
{
    struct Row {
        QColor colour;
        QString headline, message;
        int maximum;         // -1: left as it is
        QString cancel;      // empty: left as it is
        QString action;      // empty: left as it is
        bool actionEnabled;
    };
    const QColor blue(22, 62, 255);
    const QColor red(255, 0, 0);
    Row row;
    switch (m_workflow->Status()) {
    case UpdateWorkflow::WorkflowSearching:
        PBDownloadStatus->setMaximum(0);
        return;
    case UpdateWorkflow::WorkflowUpdateAvailable:
        row = {blue, SayHeadlineFoundUpdate(), SayTextFound1(), 100, QString(), SayButtonStartDownload(), true};
        break;
    case UpdateWorkflow::WorkflowDownloading:
        row = {QColor(0, 0, 0), SayHeadlineDownloading(), SayDownloadProgress(), -1, QString(), QString(), false};
        break;
    case UpdateWorkflow::WorkflowDownloadComplete:
        row = {blue, SayHeadlineDownloadComplete(), SayDownloadComplete(), -1, Say1::Close(), SayButtonComplete(),
               true};
        break;
    case UpdateWorkflow::WorkflowLatestInstalled:
        row = {QColor(0, 216, 160), SayHeadlineLatestRelease(), SayTextLatestRelease(), 100, Say1::Close(),
               QString(), false};
        break;
    case UpdateWorkflow::WorkflowNetworkError:
        row = {red, SayHeadlineError(), SayTextErrorNetwork(), 100, Say1::Close(), QString(), false};
        break;
    case UpdateWorkflow::WorkflowContentsError:
        row = {red, SayHeadlineError(), SayTextErrorContents(), 100, Say1::Close(), SayButtonVisitWebsite(), true};
        break;
    default:
        return;
    }
    QPalette pal = LHeadline->palette();
    pal.setColor(QPalette::WindowText, row.colour);
    LHeadline->setPalette(pal);
    LHeadline->setText(row.headline);
    LMessage->setText(shown(row.message));
    if (row.maximum >= 0) {
        PBDownloadStatus->setMaximum(row.maximum);
        // Leaving the busy state of the search resets the bar; it reads 0.
        if (PBDownloadStatus->value() < 0)
            PBDownloadStatus->setValue(0);
    }
    if (!row.cancel.isEmpty() && BBCancel->text() != row.cancel)
        BBCancel->setText(row.cancel);
    if (!row.action.isEmpty() && BBAction->text() != row.action)
        BBAction->setText(row.action);
    BBAction->setEnabled(row.actionEnabled);
}

void WUpdatesCheck::BBAction_Action()
{
    const QString caption = BBAction->text();
    if (caption == SayButtonStartDownload()) {
        // A second press before the next rendering starts nothing more.
        if (!DownloadItem.isEmpty())
            return;
        BBAction->setEnabled(false);
        (void)DownloadPackage();
    } else if (caption == SayButtonVisitWebsite()) {
        const QUrl page = ShippedSettings::VendorAddress(UpdateSearch::ProductPagePath());
        if (page.isValid())
            Dialogs::OpenUrl(page);
        close();
    } else if (caption == SayButtonComplete()) {
        Dialogs::OpenFile(DownloadItem);
        close();
    }
}

bool WUpdatesCheck::DownloadPackage()
{
    DownloadFile = m_workflow->DownloadFile();
    // Only a plain name: the package lands in the desktop folder itself.
    const QString name = QFileInfo(DownloadFile).fileName();
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    DownloadItem = QDir(desktop).filePath(name.isEmpty() ? UpdateSearch::PackageBaseName() + QStringLiteral(".zip")
                                                         : name);
    const QUrl address =
        ShippedSettings::VendorAddress(UpdateSearch::DownloadFolderPath() + QFileInfo(DownloadItem).fileName());
    m_workflow->SetStatus(UpdateWorkflow::WorkflowDownloading);
    SocketDownload->Start(address, DownloadItem);
    return false;
}

void WUpdatesCheck::SocketDownload_ReceiveProgress(qint64 received, qint64 total)
{
    if (total > 0) {
        const double percent = (static_cast<double>(received) / kMiB) * 100.0 / (static_cast<double>(total) / kMiB);
        const int value = static_cast<int>(std::clamp(std::floor(percent), 0.0, 100.0));
        PBDownloadStatus->setMaximum(100);
        PBDownloadStatus->setValue(value);
    } else {
        // No length announced: the bar shows activity instead of a share.
        PBDownloadStatus->setMaximum(0);
    }
    LDownloadStatus->setText(DownloadAmounts(received, total));
}

void WUpdatesCheck::SocketDownload_Error(int code)
{
    m_workflow->SetStatus(UpdateWorkflow::WorkflowNetworkError);
    MyLog::AddEntry(QStringLiteral("Warning"),
                    QStringLiteral("TCP network socket error #") + QString::number(code) + QStringLiteral("."), false);
}

void WUpdatesCheck::SocketDownload_DownloadComplete()
{
    LDownloadStatus->setText(QString());
    m_workflow->SetStatus(UpdateWorkflow::WorkflowDownloadComplete);
    MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("Download of the software package completed successfully."),
                    false);
}

void WUpdatesCheck::BBCancel_Action()
{
    // Close stops a running download and removes its part file in every
    // case; a finished package stays where it is.
    close();
}

void WUpdatesCheck::Event_Close()
{
    TimerThreadWorkflow->stop();
    SocketDownload->Cancel();
}

void WUpdatesCheck::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        m_closed = true;
        Event_Close();
    }
    // Released at once: the next showing builds a new window with a new
    // search, even before this one is deleted.
    SharedWindow<WUpdatesCheck>::Forget(this);
    QWidget::closeEvent(event);
    CoreWindowKit::KeepAWindowOpen(this);
}
