#pragma once
// A small HTTP server on 127.0.0.1 for the link check tests. It serves fixed
// raw answers by path and lives on the thread that creates it, so the test
// must keep that thread's event loop running (QTest::qWaitFor) while a
// request is under way. A path marked as hanging accepts the connection and
// never answers.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace ibtest {

class TestHttpServer {
public:
    TestHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    ~TestHttpServer()
    {
        for (const QPointer<QTcpSocket>& s : m_sockets)
            if (s)
                s->abort();
    }

    bool IsListening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
    }

    // A whole answer: status line, headers and body, as given.
    void Serve(const QString& path, int status, const QByteArray& reason,
               const QByteArray& body, const QByteArray& extraHeaders = {})
    {
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        answer += "Content-Type: text/html\r\n";
        answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        answer += extraHeaders;
        answer += "Connection: close\r\n\r\n";
        answer += body;
        m_answers.insert(path, answer);
    }
    void Hang(const QString& path) { m_hanging.insert(path); }
    // Sends these raw bytes (a status line, headers, part of a body) and
    // then nothing more, keeping the connection open.
    void Stall(const QString& path, const QByteArray& raw) { m_stalling.insert(path, raw); }
    int Requests() const { return m_requests; }

    // A port on 127.0.0.1 on which nothing listens (bound, then released).
    static quint16 RefusedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_sockets.append(socket);
            auto* buffer = new QByteArray;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                buffer->clear();
                ++m_requests;
                const QString path =
                    requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
                if (m_hanging.contains(path))
                    return;
                if (m_stalling.contains(path)) {
                    socket->write(m_stalling.value(path));
                    socket->flush();
                    return;
                }
                const QByteArray answer = m_answers.value(
                    path, QByteArrayLiteral("HTTP/1.1 500 No route\r\nContent-Length: 0\r\n"
                                            "Connection: close\r\n\r\n"));
                socket->write(answer);
                socket->flush();
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                delete buffer;
                socket->deleteLater();
            });
        }
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_answers;
    QSet<QString> m_hanging;
    QHash<QString, QByteArray> m_stalling;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_requests = 0;
};

}  // namespace ibtest
