#include "attachments/LinkVerifier.h"
#include "attachments/LinkCheckKeys.h"

#include "attachments/AttachmentTasks.h"

#include "framework/HttpGet.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <atomic>

void VerifyLinkCommunication::SetValue(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_values.SetValue(key, value);
}

QVariant VerifyLinkCommunication::Lookup(const QString& key, const QVariant& defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.Lookup(key, defaultValue);
}

bool VerifyLinkCommunication::HasKey(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.HasKey(key);
}

namespace LinkCheck {

namespace {
std::atomic<int> g_timeoutMs{10000};
std::atomic<int> g_running{0};
// Raised by StopAll; a check looks at it while it waits for its answer.
std::atomic<quint64> g_stopGeneration{0};
constexpr qint64 kMaxBody = 1 << 20;
}  // namespace

int TimeoutMs() { return g_timeoutMs.load(); }
void SetTimeoutMs(int ms) { g_timeoutMs.store(ms > 0 ? ms : 10000); }
int RunningChecks() { return g_running.load(); }

void StopAll(int waitMs)
{
    ++g_stopGeneration;
    QDeadlineTimer deadline(waitMs);
    while (g_running.load() > 0 && !deadline.hasExpired())
        QThread::msleep(10);
}

quint64 StopGeneration() { return g_stopGeneration.load(); }

Answer Fetch(const QString& url, int timeoutMs, quint64 stopGeneration)
{
    HttpGet::Options options;
    options.timeoutMs = timeoutMs;
    // The verdict needs the status, whether a body came and the title near
    // its start: a link to a large download is not fetched whole.
    options.maxBody = kMaxBody;
    options.stop = [stopGeneration] { return g_stopGeneration.load() != stopGeneration; };
    const HttpGet::Answer got = HttpGet::Get(QUrl(url, QUrl::TolerantMode), options);
    Answer answer;
    answer.statusArrived = got.statusArrived;
    answer.status = got.status;
    answer.body = got.body;
    return answer;
}

QString Verdict(const Answer& answer)
{
    if (!answer.statusArrived)
        return QStringLiteral("TIMEOUT");
    const QChar first = QString::number(answer.status).at(0);
    if (answer.status == 200 || first == QLatin1Char('3'))
        return QStringLiteral("TRUE");
    if (first == QLatin1Char('4') || first == QLatin1Char('5'))
        return QStringLiteral("FALSE");
    return QString();
}

QString Title(const QByteArray& body)
{
    static const QRegularExpression pattern(
        QStringLiteral("<title>(.*)</title>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::InvertedGreedinessOption
            | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(body));
    if (!match.hasMatch())
        return QString();
    return ProjectTasks::CleanLinkText(match.captured(1));
}

}  // namespace LinkCheck

ThreadVerifyLink::ThreadVerifyLink(std::shared_ptr<VerifyLinkCommunication> communication)
    : m_communication(std::move(communication)),
      m_timeoutMs(LinkCheck::TimeoutMs()),
      m_stopGeneration(LinkCheck::StopGeneration())
{
}

ThreadVerifyLink* ThreadVerifyLink::Start(std::shared_ptr<VerifyLinkCommunication> communication)
{
    auto* thread = new ThreadVerifyLink(std::move(communication));
    thread->setObjectName(QStringLiteral("ThreadVerifyLink"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    ++LinkCheck::g_running;
    thread->start(QThread::NormalPriority);
    return thread;
}

void ThreadVerifyLink::run()
{
    const QString url = m_communication->Lookup(LinkCheckKeys::URL, QString()).toString();
    const LinkCheck::Answer answer = LinkCheck::Fetch(url, m_timeoutMs, m_stopGeneration);
    const QString verdict = LinkCheck::Verdict(answer);
    if (!verdict.isEmpty())
        m_communication->SetValue(LinkCheckKeys::Result, verdict);
    if (verdict == QLatin1String("TRUE")) {
        const QString title = LinkCheck::Title(answer.body);
        if (!title.isEmpty())
            m_communication->SetValue(LinkCheckKeys::URLTitle, title);
    }
    // Last, so that a reader who sees it also sees the verdict.
    m_communication->SetValue(LinkCheckKeys::Status, 1);
    --LinkCheck::g_running;
}
