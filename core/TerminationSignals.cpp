#include "core/TerminationSignals.h"

#include "core/QuitRequest.h"
#include "framework/Database.h"

#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// What the handler may touch: a lock-free atomic is safe in a signal handler.
std::atomic<int> g_writeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe: an atomic increment, one write and errno kept. A full
// pipe already holds a wake-up, so a write that would block is simply dropped.
void onSignal(int)
{
    // A statement that runs now (a long search, a crafted file's query) would
    // hold the main thread and this request with it.
    Database::InterruptStatements();
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd < 0)
        return;
    const int savedErrno = errno;
    const char byte = 1;
    const ssize_t written = ::write(fd, &byte, 1);
    (void)written;
    errno = savedErrno;
}

// The pipe must never block the handler nor leak into the programs opened
// from here (attachments are opened with the desktop's programs).
bool prepare(int fd)
{
    const int fdFlags = ::fcntl(fd, F_GETFD);
    const int flFlags = ::fcntl(fd, F_GETFL);
    return fdFlags != -1 && flFlags != -1 && ::fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC) != -1
        && ::fcntl(fd, F_SETFL, flFlags | O_NONBLOCK) != -1;
}

// The quit runs from the application's own event loop (exec), never from a
// loop nested in it.
constexpr int kOwnLoopLevel = 1;
constexpr int kRetryMs = 100;
}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (g_writeFd.load() >= 0)
        return;   // another object catches them
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    if (!prepare(fds[0]) || !prepare(fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    g_writeFd.store(m_writeFd);

    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current = {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // The main thread's own waits go on after the handler ran.
        action.sa_flags = SA_RESTART;
        m_caught[i] = ::sigaction(kSignals[i], &action, &m_previous[i]) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    if (m_readFd < 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (m_caught[i])
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    g_writeFd.store(-1);
    delete m_notifier;
    ::close(m_readFd);
    ::close(m_writeFd);
}

void TerminationSignals::Serve()
{
    if (m_readFd < 0 || m_notifier)
        return;
    m_retry = new QTimer(this);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, &TerminationSignals::quitWhenFree);
    // Bytes written before now are still in the pipe: the notifier reports
    // them once the event loop runs.
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::takeSignals);
}

void TerminationSignals::takeSignals()
{
    // Several signals in a row are one request.
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(m_readFd, buffer, sizeof buffer);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            m_notifier->setEnabled(false);   // a broken pipe would report forever
        break;
    }
    // A quit already under way answers this request too, with the questions
    // it is asking now.
    if (QuitRequest::InProgress())
        return;
    m_pending = true;
    quitWhenFree();
}

void TerminationSignals::quitWhenFree()
{
    if (!m_pending) {
        m_retry->stop();
        return;
    }
    if (QThread::currentThread()->loopLevel() > kOwnLoopLevel) {
        if (!m_retry->isActive())
            m_retry->start();
        return;
    }
    m_pending = false;
    m_retry->stop();
    if (QuitRequest::InProgress())
        return;
    QuitRequest::Quit(0);
}
