/*
 * Start has openssl write a key and a self-signed certificate into a temporary folder, loads both
 * into the server's TLS configuration and listens on loopback. A client that completes the
 * handshake and sends a whole request head gets the same fixed answer as any other and is then
 * disconnected. Origin and Url build on the port chosen by listen, so call them only after Start
 * has returned true. Requests and Certificate are open to the test for checking afterwards.
 */
#pragma once
// A page over TLS on 127.0.0.1 with a certificate made for the test alone
// (by the openssl tool), so that no system trusts it. Lives on the thread
// that makes it: the test keeps that thread's events running while a
// request is under way.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace ibtest {

class TestHttpsServer {
public:
    // False when this system cannot make a certificate or speak TLS.
    bool Start(const QByteArray& answer)
    {
        if (!QSslSocket::supportsSsl() || !m_dir.isValid())
            return false;
        const QString keyFile = m_dir.filePath(QStringLiteral("key.pem"));
        const QString certFile = m_dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certFile,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // waitForFinished also returns false when openssl is not installed, so a missing tool ends
        // here just as a time-out, a crash or a non-zero exit code does.
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
            || openssl.exitCode() != 0)
            return false;
        QFile key(keyFile);
        QFile cert(certFile);
        if (!key.open(QIODevice::ReadOnly) || !cert.open(QIODevice::ReadOnly))
            return false;
        Certificate = QSslCertificate(&cert, QSsl::Pem);
        // The algorithm named here has to match the kind of key requested from openssl above, or
        // the key comes out null.
        const QSslKey privateKey(&key, QSsl::Ec, QSsl::Pem);
        if (Certificate.isNull() || privateKey.isNull())
            return false;

        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(Certificate);
        configuration.setPrivateKey(privateKey);
        // Clients are not asked for a certificate of their own; this does not change how they
        // judge the server's.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        // The answer is captured by value because connections arrive after Start has returned and
        // its parameter may be gone.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this, answer] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, answer] {
                    // peek leaves the bytes in the buffer, so a head that arrives in two pieces is
                    // seen whole on the second readyRead.
                    if (!socket->peek(1 << 16).contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    ++Requests;
                    socket->write(answer);
                    socket->flush();
                    socket->disconnectFromHost();
                });
                // Frees each socket once it is closed instead of keeping it until the server is
                // destroyed.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free port.
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    // "https://127.0.0.1:<port>"
    QString Origin() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }
    QString Url(const QString& path) const
    {
        return QStringLiteral("HTTPS://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    QSslCertificate Certificate;
    int Requests = 0;

private:
    QTemporaryDir m_dir;
    QSslServer m_server;
};

}  // namespace ibtest
