#pragma once
// A small HTTP server on 127.0.0.1 for the update tests. It runs on a thread
// of its own, so it answers whether the test's thread waits in a request of
// its own, spins its event loop, or blocks. Each request goes to the
// handler, on the server's thread, which decides the answer: raw bytes to
// send, and whether the connection then closes, stays open in silence (a
// stalled server), or is never answered at all.

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace ibtest {

class UpdateServer {
public:
    struct Reply {
        QByteArray raw;          // what is sent (status line, headers, body)
        bool keepOpen = false;   // after sending, say nothing more and stay connected
    };
    // Gets the request's path; runs on the server's thread.
    using Handler = std::function<Reply(const QString& path)>;

    // A whole answer with its status, a Content-Length (unless withLength is
    // false) and the body.
    static QByteArray Answer(int status, const QByteArray& body, bool withLength = true)
    {
        QByteArray raw = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        raw += "Content-Type: text/html\r\n";
        if (withLength)
            raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        raw += "Connection: close\r\n\r\n";
        return raw + body;
    }
    // Headers announcing `announced` bytes followed by only `body`.
    static QByteArray Partial(qint64 announced, const QByteArray& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " +
               QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n" + body;
    }

    explicit UpdateServer(Handler handler)
        : m_handler(std::move(handler))
    {
        m_thread.start();
        m_server = new QTcpServer;
        m_server->moveToThread(&m_thread);
        std::atomic<bool> listening{false};
        std::atomic<bool> done{false};
        QMetaObject::invokeMethod(m_server, [this, &listening, &done] {
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] { accept(); });
            listening = m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
            done = true;
        });
        while (!done.load())
            QThread::yieldCurrentThread();
        m_listening = listening.load();
    }
    ~UpdateServer()
    {
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    bool IsListening() const { return m_listening; }
    // "http://127.0.0.1:<port>", the form of the vendor web site setting.
    QString Origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port.load()); }
    int Requests() const { return m_requests.load(); }
    QStringList Paths() const
    {
        QMutexLocker lock(&m_mutex);
        return m_paths;
    }
    // Ends every connection that is held open (a stalled answer).
    void DropConnections()
    {
        QMetaObject::invokeMethod(
            m_server,
            [this] {
                const auto sockets = m_server->findChildren<QTcpSocket*>();
                for (QTcpSocket* s : sockets)
                    s->abort();
            },
            Qt::BlockingQueuedConnection);
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(m_server);
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (buffer->indexOf("\r\n\r\n") < 0)
                    return;
                const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
                buffer->clear();
                const QString path = line.size() > 1 ? QString::fromLatin1(line.at(1)) : QString();
                {
                    QMutexLocker lock(&m_mutex);
                    m_paths.append(path);
                }
                ++m_requests;
                const Reply reply = m_handler(path);
                if (!reply.raw.isEmpty()) {
                    socket->write(reply.raw);
                    socket->flush();
                }
                if (!reply.keepOpen)
                    socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    Handler m_handler;
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    bool m_listening = false;
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_requests{0};
    mutable QMutex m_mutex;
    QStringList m_paths;
};

}  // namespace ibtest
