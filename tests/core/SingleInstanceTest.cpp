/*
 * Exercises the lock that admits one running instance for each application folder, and the local
 * socket through which a later start passes its paths to the first. A test takes the lock with
 * Acquire, registers a callback with Listen, and then plays the later start through a helper, a
 * child process, a raw socket or a thread. The listening side lives on the test's own thread, so a
 * test that waits for it has to keep processing events. The callbacks write into local lists,
 * which are compared once the exchange is over.
 */
#include "CoreTest.h"

#include "core/SingleInstance.h"
#include "support/SecondStart.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QDataStream>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {
// An ASSERT inside a helper returns from the helper alone: a failed open marks the test as failed,
// but the calling test runs on.
void makeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}
}  // namespace

class SingleInstanceTest : public CoreTest {};

TEST_F(SingleInstanceTest, OnlyOneHolderPerApplicationFolder)
{
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    SingleInstance second;
    EXPECT_FALSE(second.Acquire());
    {
        ibtest::AppFolder elsewhere;   // another application folder has its own lock
        SingleInstance other;
        // first still holds its lock at this point, so this success can come only from the change
        // of folder.
        EXPECT_TRUE(other.Acquire());
        EXPECT_NE(SingleInstance::ServerName(), QString());
    }
}

// The lock names the running process: only its owner may read it.
TEST_F(SingleInstanceTest, TheLockIsTheOwnersOnly)
{
    SingleInstance guard;
    ASSERT_TRUE(guard.Acquire());
    const QString lock = AppPaths::SystemFolder() + QStringLiteral("/ideabook.lock");
    ASSERT_TRUE(QFileInfo::exists(lock));
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                        | QFile::WriteOther | QFile::ExeOther;
    // The mask leaves a non-zero value as soon as a single group or other bit is set, so one stray
    // bit fails the check.
    EXPECT_FALSE(QFile::permissions(lock) & others);
}

TEST_F(SingleInstanceTest, HandOverDeliversAbsolutePathsInOrder)
{
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    QStringList received;
    ASSERT_TRUE(first.Listen([&](const QString& path) { received.append(path); }));

    const QString a = folder->File(QStringLiteral("A.qov"));
    // The blank in the name shows that a path travels as one item and is not split into "B" and
    // "b.qov".
    const QString b = folder->File(QStringLiteral("B b.qov"));
    EXPECT_TRUE(ibtest::SecondStart({a, b}));
    EXPECT_EQ(received, (QStringList{a, b}));
}

TEST_F(SingleInstanceTest, HandOverWithoutAFirstInstanceFails)
{
    EXPECT_FALSE(SingleInstance::HandOver({QStringLiteral("/x.qov")}, 300));
}

TEST_F(SingleInstanceTest, SecondStartOpensItsPathInTheFirstAndSweepsNothing)
{
    const QString built = ibtest::BinaryDir() + QStringLiteral("/ideabook");
    if (!QFileInfo(built).isExecutable())
        GTEST_SKIP() << "the ideabook executable is not built: " << built.toStdString();
    // The child runs from a copy in the test's folder, so it meets the lock that guard holds
    // there.
    const QString exe = folder->File(QStringLiteral("ideabook"));
    ASSERT_TRUE(QFile::copy(built, exe));

    // The first instance: this process, started in the folder.
    SingleInstance guard;
    ASSERT_TRUE(guard.Acquire());
    Start();
    ASSERT_TRUE(guard.Listen([this](const QString& path) { app->Event_OpenDocument(path); }));
    // The backup is made after Start, because a start empties the temporary folder. Made earlier,
    // it would fall to this process's own sweep and prove nothing about the second start.
    const QString backup = AppPaths::TemporaryFolder() + QStringLiteral("/Notes.qov.1.backup1");
    makeFile(backup);
    const QString project = folder->File(QStringLiteral("Notes.qov"));
    makeFile(project);
    const qsizetype logLines = Entries().size();

    QProcess second;
    QEventLoop loop;
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that cannot be started reports errorOccurred but never finished, so both end the
    // loop, and the timer covers a child that hangs. An event loop is used instead of a blocking
    // wait because the child's hand-over is answered on this thread.
    QObject::connect(&second, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    second.start(exe, {project});
    loop.exec();
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    QCoreApplication::processEvents();

    EXPECT_EQ(opened, QStringList{project});
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_EQ(Entries().size(), logLines);   // the second start wrote nothing
}

TEST_F(SingleInstanceTest, TheSocketIsReachableOnlyByItsOwner)
{
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    ASSERT_TRUE(first.Listen([](const QString&) {}));
    const QString socket = SingleInstance::ServerName();
    // A Unix socket address holds only about a hundred bytes of path, so the length is measured on
    // the encoded name, in bytes and not in characters.
    if (QFile::encodeName(AppPaths::SystemFolder()).size() > 80)
        GTEST_SKIP() << "the temporary folder is too deep for a socket path";
    // Inside System/, which is owner-only, so no other user can listen in the
    // first instance's place or hand it paths.
    EXPECT_EQ(QFileInfo(socket).absolutePath(), AppPaths::SystemFolder());
    EXPECT_TRUE(QFileInfo::exists(socket));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(AppPaths::SystemFolder()).permissions() & others, QFile::Permissions());
    EXPECT_EQ(QFileInfo(socket).permissions() & others, QFile::Permissions());
}

TEST_F(SingleInstanceTest, AHandOverWithoutPathsOnlyCallsTheFirstToTheFront)
{
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    QStringList events;
    ASSERT_TRUE(first.Listen([&](const QString& path) { events.append(QFileInfo(path).fileName()); }));
    first.SetOnHandOver([&] { events.append(QStringLiteral("front")); });

    for (const QStringList& paths : {QStringList{}, QStringList{folder->File(QStringLiteral("C.qov"))}})
        EXPECT_TRUE(ibtest::SecondStart(paths));
    // The empty hand-over gives a lone "front". The second gives "C.qov" and then "front", so the
    // call to the front comes after the paths of its hand-over.
    EXPECT_EQ(events, (QStringList{QStringLiteral("front"), QStringLiteral("C.qov"), QStringLiteral("front")}));
}

TEST_F(SingleInstanceTest, AHandOverThatArrivesInPiecesIsStillDelivered)
{
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    QStringList received;
    ASSERT_TRUE(first.Listen([&](const QString& path) { received.append(path); }));

    // The message as a second start sends it, cut inside its header.
    const QString path = folder->File(QStringLiteral("Split.qov"));
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        // QDataStream writes each quint32 as four bytes, so the two numbers fill bytes 0 to 7 and
        // the path follows from byte 8.
        out << quint32(0x49424f31) << quint32(1) << path;
    }
    QLocalSocket client;
    client.connectToServer(SingleInstance::ServerName());
    ASSERT_TRUE(client.waitForConnected(5000));
    // Sleeping here would stop the listener too, since it needs this thread's events. Each pass
    // handles events for at most about 10 ms before the deadline is looked at again.
    auto pump = [](int ms) {
        QDeadlineTimer until(ms);
        while (!until.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // Two bytes are half of the first number, so the reader cannot complete even one field and has
    // to keep them until the rest comes.
    client.write(message.left(2));
    ASSERT_TRUE(client.waitForBytesWritten(2000));
    pump(300);   // the first instance reads the two bytes on their own
    ASSERT_EQ(client.state(), QLocalSocket::ConnectedState) << "the first piece was refused";
    client.write(message.mid(2));
    ASSERT_TRUE(client.waitForBytesWritten(2000));
    QDeadlineTimer deadline(5000);
    // The wait ends on three bytes, on the deadline or on a lost connection, so a refused message
    // fails the checks below instead of hanging the test.
    while (client.bytesAvailable() < 3 && !deadline.hasExpired() &&
           client.state() == QLocalSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(client.readAll().startsWith("OK"));
    EXPECT_EQ(received, QStringList{path});
}

TEST_F(SingleInstanceTest, AHandOverAnsweredByAModalQuestionOutlivesTheSecondStart)
{
    // The first instance may answer a handed-over path with a modal question
    // (the project is already open). The second start has its answer by then
    // and goes; its connection must not be torn down under the hand-over
    // that is still being answered.
    // Tells who delivered the call that answers the hand-over.
    struct Probe : SingleInstance {
        // QObject::sender() is protected, hence the derived type. It returns null unless a slot of
        // this object is being run by a signal.
        QObject* Sender() const { return sender(); }
    } first;
    ASSERT_TRUE(first.Acquire());
    // Written by the second thread while the main thread polls it, so it must be atomic. The plain
    // bool ok is read only after join, which makes the thread's write visible.
    std::atomic<bool> done{false};
    QStringList received;
    bool insideTheSocketsSignal = false;
    ASSERT_TRUE(first.Listen([&](const QString& path) {
        received.append(path);
        // Non-null would mean that the callback runs inside a signal of the socket, which could
        // then be destroyed while it is still emitting.
        insideTheSocketsSignal = qobject_cast<QLocalSocket*>(first.Sender()) != nullptr;
        QDeadlineTimer modal(10000);
        while (!done && !modal.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // done is set once HandOver has returned. These further 300 ms let the closing of its
        // connection be noticed while the callback is still on the stack.
        QDeadlineTimer after(300);
        while (!after.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Objects given to deleteLater are normally spared by a nested processEvents. Sending
        // their events by hand forces the deletion at the worst moment, in the middle of the
        // answer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }));
    int handOvers = 0;
    first.SetOnHandOver([&] { ++handOvers; });

    const QString path = folder->File(QStringLiteral("Open.qov"));
    bool ok = false;
    // HandOver waits for its answer, and the answer comes from the main thread, so calling it
    // there would leave nobody to serve it.
    std::thread second([&] {
        ok = SingleInstance::HandOver({path});
        done = true;
    });
    QDeadlineTimer deadline(15000);
    while (handOvers == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    second.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ok);
    EXPECT_EQ(received, QStringList{path});
    EXPECT_EQ(handOvers, 1);
    EXPECT_FALSE(insideTheSocketsSignal);

    // The first instance still serves the next start.
    done = false;
    std::thread third([&] {
        ok = SingleInstance::HandOver({});
        done = true;
    });
    QDeadlineTimer again(15000);
    while (handOvers < 2 && !again.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    third.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(handOvers, 2);
}
