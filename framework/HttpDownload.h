#pragma once
// An asynchronous HTTP or HTTPS GET of one file, its events on the thread
// that made the object. The body goes into "<target>.part" beside the target
// and takes the target's name only once it is complete, so a failed or
// stopped download never leaves a partial file under the target's name and
// never spoils an earlier copy there. A link at the target's name is
// replaced by the file, never written through. Certificate checks stay on;
// no redirect is followed.
#include <QFile>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

class HttpDownload : public QObject {
    Q_OBJECT
public:
    // The code of Failed when the file could not be written or put in place.
    static constexpr int kFileError = -2;

    explicit HttpDownload(QObject* parent = nullptr);
    // A download still running is stopped as by Cancel.
    ~HttpDownload() override;

    // Starts the download of url into targetPath. False, and nothing
    // started, when this object has already started one. A part file that
    // cannot be made ends the download at once with Failed (queued).
    bool Start(const QUrl& url, const QString& targetPath);
    // Stops a running download and removes its part file; no signal follows.
    void Cancel();
    bool IsRunning() const;
    QString TargetPath() const { return m_target; }
    QString PartPath() const;

Q_SIGNALS:
    // total is 0 while the server announced no length.
    void Progress(qint64 received, qint64 total);
    // code: the HTTP status of an answer other than 2xx, else the network
    // error (QNetworkReply::NetworkError), else kFileError. The part file is
    // gone by then.
    void Failed(int code);
    // The whole body lies at path (the target).
    void Completed(const QString& path);

private:
    void onReadyRead();
    void onFinished();
    void fail(int code);
    void dropReply();
    bool statusIsSuccess(int* status) const;

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QNetworkReply* m_reply = nullptr;
    QFile m_part;
    QString m_target;
    bool m_started = false;
    qint64 m_received = 0;
};
