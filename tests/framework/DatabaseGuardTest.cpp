// The guard on every connection: a database file comes from outside, and its
// schema is SQL that would run inside the program.
#include "framework/Database.h"
#include "support/DbReader.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

// DbReader::Open and Database are given this same key, so a test can read or change the file
// through a second connection beside the one under test.
const QString kKey = QStringLiteral("guard test key");

// One call of the event log, kept with its arguments unchanged so that a test can check level,
// wording and the show flag separately.
struct LoggedEvent {
    QString level;
    QString message;
    bool shown;
};

// The log hook is set for the class, not for one Database, so a statement on a worker thread can
// report through it too. Each access to the list therefore takes this mutex.
QMutex g_eventsMutex;
QList<LoggedEvent> g_events;

void captureEvent(const QString& level, const QString& message, bool show)
{
    QMutexLocker lock(&g_eventsMutex);
    g_events.append({level, message, show});
}

// Hands out a copy made under the lock. The caller can loop over it, or run further statements
// that log, without holding the mutex.
QList<LoggedEvent> events()
{
    QMutexLocker lock(&g_eventsMutex);
    return g_events;
}

class DatabaseGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("guarded.db"));
        {
            // The inner block releases the mutex before the database calls below. QMutex is not
            // recursive, so an event logged while it was still held here would deadlock in
            // captureEvent.
            QMutexLocker lock(&g_eventsMutex);
            g_events.clear();
        }
        Database::SetEventLog(captureEvent);
        db.DatabaseFile = path;
        db.EncryptionKey = kKey;
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage().toStdString();
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE TABLE T (IDTag VARCHAR, Text VARCHAR, B BLOB)")));
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE INDEX TI ON T (IDTag)")));
        // Leaves the rows '0', '1' and '2' with the texts "text 0" to "text 2". Later tests rely
        // on the count of 3 and on "text 1" for the tag '1'.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, Text) VALUES (?, ?)"),
                                      {QString::number(i), QStringLiteral("text %1").arg(i)}));
        // Craft and DbReader work over connections of their own. They see these rows, and can
        // write, only once this transaction has ended.
        db.Commit();
        ASSERT_FALSE(db.Error());
    }
    void TearDown() override
    {
        // The connection is closed while the hook is still set, and before the temporary folder
        // goes away with the fixture.
        db.Close();
        Database::SetEventLog(nullptr);
    }

    // What an outside tool writes into the file, past the program's guard.
    void Craft(const QString& sql)
    {
        // The statement runs over a connection from DbReader, so the view and the trigger that db
        // would refuse can get into the file. The commit makes them visible to db.
        auto raw = DbReader::Open(path, kKey);
        ASSERT_TRUE(raw);
        ASSERT_TRUE(raw->SQLExecute(sql)) << raw->ErrorMessage().toStdString();
        raw->Commit();
    }

    // A table of n rows, for statements that take many engine steps.
    void FillNumbers(int n)
    {
        // The row count matters through cross joins: with n = 1000, joining N to itself gives
        // 1,000,000 rows, and a third N makes it 1,000,000,000.
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE TABLE N (v INTEGER)")));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO N (v) VALUES (?)"), {i}));
        db.Commit();
        ASSERT_FALSE(db.Error());
    }

    // Members are destroyed in reverse order, so db goes before the folder that holds its file.
    // Keep dir declared first.
    QTemporaryDir dir;
    QString path;
    Database db;
};

TEST_F(DatabaseGuardTest, StatementsTheProgramNeverRunsAreRefusedAndLoggedWithoutTheirNames)
{
    struct Case {
        const char* name;
        QString sql;
        QString secret;   // a name from the statement that the log must not show
    };
    // Each entry is a statement that must fail as unauthorized. The names starting with Secret are
    // made up so that finding one in the log can only mean that the statement's text leaked.
    const std::vector<Case> cases = {
        {"view", QStringLiteral("CREATE VIEW SecretView AS SELECT * FROM T"), QStringLiteral("SecretView")},
        {"trigger", QStringLiteral("CREATE TRIGGER SecretTrigger AFTER UPDATE ON T BEGIN DELETE FROM T; END"),
         QStringLiteral("SecretTrigger")},
        {"virtual table", QStringLiteral("CREATE VIRTUAL TABLE SecretR USING rtree(id, a, b)"), QStringLiteral("SecretR")},
        {"temporary table", QStringLiteral("CREATE TEMP TABLE SecretTemp (x)"), QStringLiteral("SecretTemp")},
        {"drop", QStringLiteral("DROP TABLE T"), QString()},
        {"alter", QStringLiteral("ALTER TABLE T RENAME TO SecretName"), QStringLiteral("SecretName")},
        {"pragma", QStringLiteral("PRAGMA writable_schema = 1"), QStringLiteral("writable_schema")},
        {"rtree function", QStringLiteral("SELECT rtreenode(2, X'0000ffff')"), QStringLiteral("rtreenode")},
        {"tokenizer function", QStringLiteral("SELECT fts3_tokenizer('simple')"), QStringLiteral("fts3_tokenizer")},
        {"large blob", QStringLiteral("SELECT zeroblob(1000000000)"), QStringLiteral("zeroblob")},
        {"recursive query",
         QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c"),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Remembering the length lets mid(before) below pick out the events of this case alone,
        // since the list keeps growing over the loop.
        const int before = static_cast<int>(events().size());
        // Statements that return rows go through SQLSelect, which fails with a null pointer; the
        // others go through SQLExecute, which fails with false. Both end up in ran, so one check
        // covers them.
        const bool select = c.sql.startsWith(QStringLiteral("SELECT")) || c.sql.startsWith(QStringLiteral("WITH"));
        const bool ran = select ? db.SQLSelect(c.sql) != nullptr : db.SQLExecute(c.sql);
        EXPECT_FALSE(ran);
        EXPECT_TRUE(db.ErrorMessage().startsWith(QStringLiteral("not authorized"))) << db.ErrorMessage().toStdString();
        // The first error stays until a commit or rollback. Without this call the next case would
        // be checked against the message of this one.
        db.Rollback();
        const QList<LoggedEvent> logged = events().mid(before);
        ASSERT_FALSE(logged.isEmpty()) << "the refusal was not logged";
        for (const LoggedEvent& e : logged) {
            EXPECT_EQ(e.level, QStringLiteral("Error"));
            EXPECT_TRUE(e.message.startsWith(QStringLiteral("Database.Authorize: "))) << e.message.toStdString();
            if (!c.secret.isEmpty()) {
                // SQL names ignore case, so a name logged in another spelling, such as secretview,
                // counts as a leak as well.
                EXPECT_FALSE(e.message.contains(c.secret, Qt::CaseInsensitive)) << e.message.toStdString();
            }
        }
    }
    // Nothing of it took.
    EXPECT_EQ(DbReader::Column(path, kKey, QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")),
              (QStringList{QStringLiteral("T"), QStringLiteral("TI")}));
}

TEST_F(DatabaseGuardTest, AViewOrTriggerInTheFileRunsNothingButReads)
{
    // Written by an outside tool: a view that calls a function with a known
    // out-of-bounds read, and a trigger that empties the table on any update.
    Craft(QStringLiteral("CREATE VIEW Crash AS SELECT rtreenode(2, X'0000ffff') AS n FROM T"));
    Craft(QStringLiteral("CREATE TRIGGER Wipe AFTER UPDATE ON T BEGIN DELETE FROM T; END"));
    // Opening a file with such a schema has to succeed. The refusal comes with the statement that
    // would use the view or the trigger.
    ASSERT_TRUE(db.Connect());

    // This SELECT names no function itself. The engine expands the view while preparing the
    // statement, meets rtreenode there and asks the guard, so the function is refused before it
    // can run.
    EXPECT_EQ(db.SQLSelect(QStringLiteral("SELECT n FROM Crash")), nullptr);
    EXPECT_TRUE(db.ErrorMessage().startsWith(QStringLiteral("not authorized"))) << db.ErrorMessage().toStdString();
    db.Rollback();

    EXPECT_FALSE(db.SQLExecute(QStringLiteral("UPDATE T SET Text = ? WHERE IDTag = ?"),
                               {QStringLiteral("changed"), QStringLiteral("1")}));
    // The UPDATE alone would be permitted. The trigger's DELETE is compiled into it, so the engine
    // refuses the whole statement, and the two reads below find three rows and the old text.
    EXPECT_EQ(db.ErrorCode(), SQLITE_AUTH);
    db.Rollback();
    EXPECT_EQ(DbReader::Value(path, kKey, QStringLiteral("SELECT count(*) FROM T")).toInt(), 3);
    EXPECT_EQ(DbReader::Value(path, kKey, QStringLiteral("SELECT Text FROM T WHERE IDTag = '1'")).toString(),
              QStringLiteral("text 1"));
}

TEST_F(DatabaseGuardTest, BackupRestoreVacuumAnalyzeAndRekeyRunUnderTheGuard)
{
    // Far larger than one database page, so the value is spread over many pages, and the backup
    // and the restore have to bring each of them across unchanged.
    const QByteArray blob(300000, 'b');
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("UPDATE T SET B = ? WHERE IDTag = '2'"), {blob}));
    db.Commit();

    const QString backup = dir.filePath(QStringLiteral("guarded.backup1"));
    ASSERT_TRUE(db.BackupTo(backup)) << db.ErrorMessage().toStdString();
    // A copy of every record: the owner's only.
    EXPECT_EQ(QFile::permissions(backup) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);

    // The restore copies the backup back into a project file of its own.
    Database copy;
    // A backup is a complete database under the key of its source, so it opens like any other file
    // and can be the source of a further BackupTo.
    copy.DatabaseFile = backup;
    copy.EncryptionKey = kKey;
    ASSERT_TRUE(copy.Connect()) << copy.ErrorMessage().toStdString();
    const QString restored = dir.filePath(QStringLiteral("restored.db"));
    ASSERT_TRUE(copy.BackupTo(restored)) << copy.ErrorMessage().toStdString();
    copy.Close();
    EXPECT_EQ(DbReader::Value(restored, kKey, QStringLiteral("SELECT B FROM T WHERE IDTag = '2'")).toByteArray(), blob);

    ASSERT_TRUE(db.SQLExecute(QStringLiteral("ANALYZE"))) << db.ErrorMessage().toStdString();
    // ANALYZE writes its statistics into the file. The commit ends that transaction, because
    // VACUUM cannot run inside one and Encrypt refuses pending changes.
    db.Commit();
    ASSERT_FALSE(db.Error());
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("VACUUM"))) << db.ErrorMessage().toStdString();
    EXPECT_TRUE(db.Encrypt(QStringLiteral("a new key"))) << db.ErrorMessage().toStdString();
    EXPECT_TRUE(DbReader::OpensWith(path, QStringLiteral("a new key")));
    EXPECT_EQ(DbReader::Value(path, QStringLiteral("a new key"), QStringLiteral("SELECT count(*) FROM T")).toInt(), 3);
    EXPECT_EQ(DbReader::Value(path, QStringLiteral("a new key"), QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));

    // None of the work above may touch the guard. Each logged event becomes a failure of its own,
    // so the output shows which operation was refused.
    for (const LoggedEvent& e : events())
        ADD_FAILURE() << "unexpected guard event: " << e.message.toStdString();
}

TEST_F(DatabaseGuardTest, AStatementIsStoppedAfterItsStepLimitAndTheNextRuns)
{
    // Gives 1000 * 1000 * 1000 rows for the three-way join, which must be stopped, and 1000 * 1000
    // for the two-way join, which must pass.
    FillNumbers(1000);
    // A billion rows: far more steps than the limit allows.
    EXPECT_EQ(db.SQLSelect(QStringLiteral("SELECT count(*) FROM N a, N b, N c")), nullptr);
    EXPECT_EQ(db.ErrorCode(), SQLITE_INTERRUPT);
    EXPECT_EQ(db.ErrorMessage(),
              QStringLiteral("The statement was stopped after 500 million steps of the database engine."));
    const QList<LoggedEvent> logged = events();
    // One stopped statement logs exactly once, with the show flag set. Its message carries the
    // prefix Database.Step, unlike the Database.Authorize of a refusal.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, QStringLiteral("Error"));
    EXPECT_TRUE(logged[0].shown);
    EXPECT_EQ(logged[0].message,
              QStringLiteral("Database.Step: The statement was stopped after 500 million steps of the database engine."));
    db.Rollback();

    // The count starts again with each statement: a million rows pass.
    auto rs = db.SQLSelect(QStringLiteral("SELECT count(*) FROM N a, N b"));
    ASSERT_TRUE(rs) << db.ErrorMessage().toStdString();
    // IdxField counts columns from 1, so this is the count(*) itself.
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1000000);
}

TEST_F(DatabaseGuardTest, AnInterruptStopsTheStatementsRunningNowOnAnyThreadAndNoLaterOne)
{
    FillNumbers(1000);
    // InterruptStatements is static and acts on running statements of any connection. With db
    // closed, the worker's query is the only one of this test that it can hit.
    db.Close();
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    // code and message are plain variables. The worker writes them and this thread reads them only
    // after join, which orders the two accesses.
    int code = 0;
    QString message;
    std::thread worker([&] {
        Database own;
        own.DatabaseFile = path;
        own.EncryptionKey = kKey;
        if (own.Connect()) {
            // Set before the query begins, so the first interrupts may come too early and stop
            // nothing.
            started = true;
            own.SQLSelect(QStringLiteral("SELECT count(*) FROM N a, N b, N c"));
            code = own.ErrorCode();
            message = own.ErrorMessage();
        }
        // Set on a failed Connect too, so that the waiting loops below end. The code then stays 0
        // and the expectation on it fails.
        done = true;
    });
    while (!started && !done)
        std::this_thread::yield();
    // Wait until the worker's statement is well under way, then interrupt.
    while (!done) {
        // Repeated until the worker is done, because a request affects only statements already
        // running and one sent before the query began has no effect on it.
        Database::InterruptStatements();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(code, SQLITE_INTERRUPT);
    EXPECT_EQ(message, QStringLiteral("The statement was stopped because the program was asked to end."));

    // A statement begun after the request runs to its end.
    ASSERT_TRUE(db.Connect());
    auto rs = db.SQLSelect(QStringLiteral("SELECT count(*) FROM N a, N b"));
    ASSERT_TRUE(rs) << db.ErrorMessage().toStdString();
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1000000);
}

}  // namespace
