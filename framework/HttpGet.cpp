/*
 * Runs one GET on a local event loop and sorts its end into the fields of Answer. Body pieces are
 * gathered as they arrive, up to the limit. Ends caused here, by the stop callback or the body
 * limit, are marked before abort(), so that the cancel error they produce isn't taken for a
 * transport error.
 */
#include "framework/HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace HttpGet {

Answer Get(const QUrl& url, const Options& options)
{
    Answer answer;
    const QString scheme = url.scheme().toLower();
    // Only web pages: a file: or any other scheme would read local files or
    // talk other protocols.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        answer.networkError = QNetworkReply::ProtocolUnknownError;
        return answer;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Zero would switch Qt's transfer time-out off, so values below 1 fall back to a minute.
    request.setTransferTimeout(options.timeoutMs > 0 ? options.timeoutMs : 60000);

    // Declared after the manager and therefore destroyed before it.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QNetworkReply* r = reply.get();
    bool abortedHere = false;   // stopped, or enough of the body read
    bool stopped = false;
    const qint64 maxBody = options.maxBody > 0 ? options.maxBody : 0;

    QEventLoop loop;
    QTimer stopWatch;
    if (options.stop) {
        QObject::connect(&stopWatch, &QTimer::timeout, &loop, [&] {
            if (!stopped && options.stop()) {
                stopped = abortedHere = true;
                r->abort();
            }
        });
        stopWatch.start(20);
    }
    auto readSome = [&] {
        if (answer.truncated)
            return;
        // Reads only what still fits. A body of exactly maxBody bytes isn't truncated; one more
        // waiting byte makes it so. With maxBody 0 the first byte does.
        answer.body += r->read(maxBody - answer.body.size());
        if (answer.body.size() >= maxBody && r->bytesAvailable() > 0) {
            answer.truncated = abortedHere = true;
            r->abort();
        }
    };
    QObject::connect(r, &QNetworkReply::readyRead, &loop, readSome);
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Asking stop once before the loop ends a request already called off without waiting for the
    // timer.
    if (!r->isFinished() && !(options.stop && options.stop()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!r->isFinished()) {   // stopped before the loop ran
        stopped = abortedHere = true;
        r->abort();
    }
    // abort() closes the reply, so the last bytes are read only after an ordinary end.
    if (r->isOpen())
        readSome();

    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() > 0) {
        answer.statusArrived = true;
        answer.status = status.toInt();
    }
    const QNetworkReply::NetworkError error = r->error();
    if (stopped || (!abortedHere && (error == QNetworkReply::OperationCanceledError
                                     || error == QNetworkReply::TimeoutError))) {
        // Qt's transfer time-out ends the reply as cancelled.
        answer.timedOut = true;
        answer.stopped = stopped;
    } else if (!abortedHere) {
        answer.networkError = static_cast<int>(error);
    }
    const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
    // 600 bytes under an announced length of 1000 are cut short; truncated and timed-out answers
    // are short for a reason already given.
    if (!answer.truncated && !answer.timedOut && length.isValid()
        && answer.body.size() < length.toLongLong())
        answer.cutShort = true;
    return answer;
}

}  // namespace HttpGet
