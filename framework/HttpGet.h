#pragma once
// One HTTP or HTTPS GET, synchronous, in the calling thread: the thread's
// events keep running while it waits (a local event loop), and it needs no
// event loop of its own. Certificate checks stay on and no redirect is
// followed: a 3xx answer is returned as it stands.
#include <QByteArray>
#include <QUrl>
#include <functional>

namespace HttpGet {

struct Options {
    // Give up when the exchange makes no progress for this long.
    int timeoutMs = 60000;
    // Keep at most this much of the body; the rest is not fetched.
    qint64 maxBody = qint64(1) << 20;
    // Asked every 20 ms while the request waits; true ends it at once (as a
    // time-out).
    std::function<bool()> stop;
};

struct Answer {
    // The request made no progress for the time-out, or was stopped.
    bool timedOut = false;
    // It was ended by Options::stop (timedOut is set too).
    bool stopped = false;
    // The transport's error (QNetworkReply::NetworkError); 0 when none. An
    // HTTP error status also sets it; `status` tells which one came.
    int networkError = 0;
    bool statusArrived = false;   // an HTTP status line was received
    int status = 0;
    QByteArray body;              // at most Options::maxBody bytes
    bool truncated = false;       // the body went on past maxBody
    // A body shorter than the length its headers announced.
    bool cutShort = false;
};

// Only http and https URLs with a host are fetched; anything else gives an
// answer with networkError ProtocolUnknownError and no status.
Answer Get(const QUrl& url, const Options& options);

}  // namespace HttpGet
