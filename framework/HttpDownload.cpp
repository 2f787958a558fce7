#include "framework/HttpDownload.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstdio>

HttpDownload::HttpDownload(QObject* parent)
    : QObject(parent)
{
}

HttpDownload::~HttpDownload() { Cancel(); }

QString HttpDownload::PartPath() const
{
    return m_target.isEmpty() ? QString() : m_target + QStringLiteral(".part");
}

bool HttpDownload::IsRunning() const { return m_reply != nullptr; }

bool HttpDownload::Start(const QUrl& url, const QString& targetPath)
{
    if (m_started)
        return false;
    m_started = true;
    m_target = QFileInfo(targetPath).absoluteFilePath();

    // A leftover part file (or a link in its place) is removed, and the new
    // one must be made afresh: opening an existing name could write through
    // a link someone put there.
    m_part.setFileName(PartPath());
    QFile::remove(PartPath());
    const QString scheme = url.scheme().toLower();
    if (!m_part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        QMetaObject::invokeMethod(this, [this] { Q_EMIT Failed(kFileError); }, Qt::QueuedConnection);
        return true;
    }
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_part.close();
        m_part.remove();
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT Failed(QNetworkReply::ProtocolUnknownError); }, Qt::QueuedConnection);
        return true;
    }

    m_manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        int status = 0;
        // An error page is not the package: nothing of it is kept.
        if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !statusIsSuccess(&status))
            fail(status);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownload::onFinished);
    return true;
}

bool HttpDownload::statusIsSuccess(int* status) const
{
    const QVariant value = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    *status = value.isValid() ? value.toInt() : 0;
    return *status >= 200 && *status <= 299;
}

void HttpDownload::onReadyRead()
{
    if (!m_reply)
        return;
    const QByteArray data = m_reply->readAll();
    if (data.isEmpty())
        return;
    m_received += data.size();
    if (m_part.write(data) != data.size()) {
        fail(kFileError);
        return;
    }
    // Reported for every piece: the reply's own progress signal skips pieces
    // that come close together, also the last one before a pause.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 total = length.isValid() ? length.toLongLong() : 0;
    Q_EMIT Progress(m_received, total > 0 ? total : 0);
}

void HttpDownload::onFinished()
{
    if (!m_reply)
        return;
    onReadyRead();
    if (!m_reply)
        return;
    int status = 0;
    const bool success = statusIsSuccess(&status);
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (status != 0 && !success) {
        fail(status);
        return;
    }
    if (error != QNetworkReply::NoError) {
        fail(static_cast<int>(error));
        return;
    }
    if (status == 0) {
        fail(QNetworkReply::ProtocolFailure);
        return;
    }
    if (length.isValid() && m_received < length.toLongLong()) {
        // The connection closed before the announced end: a cut-off package.
        fail(QNetworkReply::RemoteHostClosedError);
        return;
    }
    const bool flushed = m_part.flush();
    m_part.close();
    dropReply();
    // rename() replaces the target in one step; a link there is replaced
    // itself, and a folder of that name makes it fail.
    if (!flushed
        || std::rename(QFile::encodeName(PartPath()).constData(), QFile::encodeName(m_target).constData()) != 0) {
        QFile::remove(PartPath());
        Q_EMIT Failed(kFileError);
        return;
    }
    Q_EMIT Completed(m_target);
}

void HttpDownload::fail(int code)
{
    dropReply();
    if (m_part.isOpen())
        m_part.close();
    QFile::remove(PartPath());
    Q_EMIT Failed(code);
}

void HttpDownload::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    // A reply that already failed (an error status) needs no abort.
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    reply->deleteLater();
}

void HttpDownload::Cancel()
{
    if (!m_reply)
        return;
    dropReply();
    if (m_part.isOpen())
        m_part.close();
    QFile::remove(PartPath());
}
