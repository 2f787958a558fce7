#include "core/SingleInstance.h"

#include "core/App.h"
#include "core/AppPaths.h"
#include "core/CoreSeams.h"
#include "framework/Dialogs.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <memory>

namespace {
constexpr quint32 kMagic = 0x49424f31;   // "IBO1"
constexpr quint32 kMaxPaths = 1000;

QString lockPath() { return AppPaths::SystemFolder() + QStringLiteral("/ideabook.lock"); }
}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::ServerName()
{
    // The socket lies in System/, which only its owner can enter, so no other
    // user can listen in the first instance's place or reach it. A socket
    // path is limited in length (about 107 bytes); an application folder too
    // deep for it uses the user's private run-time folder instead.
    const QString inSystem = AppPaths::SystemFolder() + QStringLiteral("/ideabook.socket");
    if (QFile::encodeName(inSystem).size() < 100)
        return inSystem;
    QString folder = QFileInfo(AppPaths::ApplicationFolder()).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(AppPaths::ApplicationFolder());
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    const QString name = QStringLiteral("ideabook-") + QString::fromLatin1(hash);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QLatin1Char('/') + name;
    return name;
}

bool SingleInstance::Acquire()
{
    if (m_lock)
        return true;
    // Without a System folder there is nothing of a first instance to
    // protect, and no lock to take: run without the guard rather than be
    // told that another instance runs.
    if (!AppPaths::EnsureSystemFolder())
        return true;
    auto lock = std::make_unique<QLockFile>(lockPath());
    // A lock left by a crashed run names a dead process and is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return false;
        // The lock file cannot be written at all: run without the guard
        // rather than refuse to start.
        return true;
    }
    // It names this process to anyone who may read System/: the owner only.
    AppPaths::NarrowToOwner(lockPath());
    m_lock = std::move(lock);
    return true;
}

bool SingleInstance::Listen(std::function<void(const QString&)> onDocument)
{
    m_onDocument = std::move(onDocument);
    if (m_server)
        return true;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ServerName();
    if (!m_server->listen(name)) {
        // We hold the lock, so a socket of that name is a leftover.
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream in(socket);
                in.startTransaction();
                quint32 magic = 0;
                quint32 count = 0;
                in >> magic >> count;
                // The header may come in pieces like the rest: judge it only
                // once it is all there.
                if (in.status() != QDataStream::Ok) {
                    in.rollbackTransaction();
                    return;
                }
                if (magic != kMagic || count > kMaxPaths) {
                    in.abortTransaction();
                    socket->abort();
                    return;
                }
                QStringList paths;
                for (quint32 i = 0; i < count; ++i) {
                    QString p;
                    in >> p;
                    paths.append(p);
                }
                if (!in.commitTransaction())
                    return;   // wait for the rest
                socket->write("OK\n");
                socket->flush();
                // Answered later, not inside this socket's own signal: opening
                // a path may ask a modal question, and the second start, which
                // has its answer, may go meanwhile and take this socket with
                // it while its signal is still being delivered.
                QMetaObject::invokeMethod(
                    this,
                    [this, paths] {
                        for (const QString& p : paths) {
                            if (m_onDocument)
                                m_onDocument(p);
                        }
                        if (m_onHandOver)
                            m_onHandOver();
                    },
                    Qt::QueuedConnection);
            });
        }
    });
    return true;
}

bool SingleInstance::HandOver(const QStringList& paths, int timeoutMs)
{
    QStringList absolute;
    for (const QString& p : paths)
        absolute.append(QFileInfo(p).absoluteFilePath());
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << kMagic << static_cast<quint32>(absolute.size());
        for (const QString& p : absolute)
            out << p;
    }
    // The first instance may still be starting: try to connect again until
    // the time is up, but send only once, so that no path opens twice.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(ServerName());
        if (!socket.waitForConnected(500)) {
            QThread::msleep(100);
            continue;
        }
        socket.write(message);
        if (!socket.waitForBytesWritten(2000))
            return false;
        QDeadlineTimer reply(3000);
        while (socket.bytesAvailable() < 3 && !reply.hasExpired() &&
               socket.state() == QLocalSocket::ConnectedState) {
            socket.waitForReadyRead(200);
        }
        return socket.readAll().startsWith("OK");
    }
    return false;
}

bool SingleInstance::ServeDocuments()
{
    // Whether a path of the hand-over under way put its window in front.
    auto placed = std::make_shared<bool>(false);
    SetOnHandOver([placed] {
        if (*placed) {
            *placed = false;
            return;
        }
        QWidget* front = QApplication::activeWindow();
        if (!front) {
            const auto all = QApplication::topLevelWidgets();
            for (QWidget* w : all) {
                if (w->isWindow() && w->isVisible()) {
                    front = w;
                    break;
                }
            }
        }
        Dialogs::BringToFront(front);
    });
    return Listen([placed](const QString& path) {
        App* app = App::instance();
        if (!app)
            return;
        app->Event_OpenDocument(path);
        if (const auto& bring = CoreSeams::hooks().BringProjectWindowToFront) {
            if (bring(path))
                *placed = true;
        }
    });
}
