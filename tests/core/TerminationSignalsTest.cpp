// A request to end reaches a statement that holds its thread: the statement
// stops at once instead of holding the quit until it is done.
#include "core/TerminationSignals.h"
#include "framework/Database.h"
#include "support/DbReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <thread>

TEST(TerminationSignalsTest, ASignalToEndStopsTheRunningStatement)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("numbers.db"));
    const QString key = QStringLiteral("signal test key");
    ASSERT_TRUE(DbReader::MakeFile(path, key, QStringLiteral("CREATE TABLE N (v INTEGER)")));
    {
        auto db = DbReader::Open(path, key);
        ASSERT_TRUE(db);
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE(db->SQLExecute(QStringLiteral("INSERT INTO N (v) VALUES (?)"), {i}));
        db->Commit();
    }

    TerminationSignals endRequests;
    ASSERT_TRUE(endRequests.IsCatching());

    std::atomic<bool> connected{false};
    std::atomic<bool> done{false};
    int code = 0;
    QString message;
    std::thread worker([&] {
        Database db;
        db.DatabaseFile = path;
        db.EncryptionKey = key;
        if (db.Connect()) {
            connected = true;
            // A billion rows: seconds of work without the signal.
            db.SQLSelect(QStringLiteral("SELECT count(*) FROM N a, N b, N c"));
            code = db.ErrorCode();
            message = db.ErrorMessage();
        }
        done = true;
    });
    while (!connected && !done)
        std::this_thread::yield();
    // Signals until the statement has ended; one that comes before it began
    // stops nothing, and the next one does.
    while (!done) {
        if (std::raise(SIGTERM) != 0) {
            ADD_FAILURE() << "the signal could not be sent";
            break;
        }
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(code, SQLITE_INTERRUPT);
    EXPECT_EQ(message, QStringLiteral("The statement was stopped because the program was asked to end."));
}
