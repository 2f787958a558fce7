/*
 * Runs the database wrapper against real encrypted files in a temporary folder and checks what
 * callers rely on: keys, transactions, error state, editable result sets, locking and backups. A
 * test usually writes through a Database of its own and then reads the file back with DbReader,
 * which opens a second connection and so sees only what was committed. Two rules shape the order
 * of calls: a changing statement opens a transaction that lasts until Commit or Rollback, and the
 * first error stays set until one of these. That is why Rollback stands between checks that expect
 * a failure. Tests with threads give each thread its own Database.
 */
#include "framework/Database.h"
#include "support/DbReader.h"

#include <QFile>
#include <sqlite3.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The blanks, the ampersand and the non-ASCII letter check that a key reaches the engine
// unchanged, both here and in DbReader.
const QString kKey = QStringLiteral("test key 1 with blanks & umlaut \u00e4");
const QString kOtherKey = QStringLiteral("another key");

// Holds only the folder and the path. Each test creates its own Database, so it decides when the
// connection closes and can open several on the same file.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("test.db"));
    }

    // A new file with the table T(IDTag TEXT, Text TEXT, N INTEGER, B BLOB), committed.
    void makeFile(Database& db, const QString& key = kKey)
    {
        // The file name and the key have to be set before CreateDatabaseFile, which uses both. The
        // new connection stays open, and the commit leaves it outside any transaction.
        db.DatabaseFile = path;
        db.EncryptionKey = key;
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage().toStdString();
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE TABLE T (IDTag TEXT, Text TEXT, N INTEGER, B BLOB)")));
        db.Commit();
        ASSERT_FALSE(db.Error());
    }

    // Reads over a fresh connection with kKey, so it counts committed rows only and works only
    // while the file is still under that key.
    qint64 count(const QString& sql = QStringLiteral("SELECT count(*) FROM T"))
    {
        return DbReader::Value(path, kKey, sql).toLongLong();
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(DatabaseTest, EmptyKeyIsRefusedEverywhere)
{
    Database db;
    db.DatabaseFile = path;
    db.EncryptionKey = QString();
    EXPECT_FALSE(db.CreateDatabaseFile());
    EXPECT_TRUE(db.Error());
    EXPECT_FALSE(QFile::exists(path)) << "a refused key must not leave a file behind";

    Database ok;
    // The second half tries the same on an existing file: the refused re-key must leave the file
    // readable with its old key.
    makeFile(ok);
    EXPECT_FALSE(ok.Encrypt(QString()));
    EXPECT_TRUE(ok.Error());
    ok.Close();
    EXPECT_TRUE(DbReader::OpensWith(path, kKey));
}

TEST_F(DatabaseTest, WrongKeyFailsWithCode26)
{
    {
        // The block closes the first connection, so the wrong key below meets a finished file that
        // no one else has open.
        Database db;
        makeFile(db);
    }
    Database db;
    db.DatabaseFile = path;
    db.EncryptionKey = kOtherKey;
    // SQLCipher accepts any key when it is set, and a wrong one shows only when a page is read.
    // Connect therefore has to read from the file to be able to fail here.
    EXPECT_FALSE(db.Connect());
    EXPECT_FALSE(db.IsConnected());
    EXPECT_TRUE(db.Error());
    // 26 is SQLITE_NOTADB: a page decrypted with the wrong key does not look like a database page.
    EXPECT_EQ(db.ErrorCode(), 26);
    EXPECT_EQ(db.ErrorMessage(), QStringLiteral("file is encrypted or is not a database"));

    // The same object is used again after its failure. Changing the key and connecting must be
    // enough, with no Rollback between to clear the error.
    db.EncryptionKey = kKey;
    EXPECT_TRUE(db.Connect());
    EXPECT_FALSE(db.Error()) << "a new connection starts without the old failure";
}

TEST_F(DatabaseTest, ConnectToMissingFileFailsAndCreatesNothing)
{
    Database db;
    db.DatabaseFile = path;
    db.EncryptionKey = kKey;
    // SQLite creates a missing file by default when it opens one. Connect must not, or a mistyped
    // path would turn into a new empty database.
    EXPECT_FALSE(db.Connect());
    EXPECT_TRUE(db.Error());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DatabaseTest, NewFileIsEncryptedFromTheStart)
{
    Database db;
    db.DatabaseFile = path;
    db.EncryptionKey = kKey;
    // No table is created on purpose. SQLite writes nothing until something changes, so
    // CreateDatabaseFile itself must have put the first page on disk.
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.Close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(16);
    EXPECT_EQ(head.size(), 16) << "an empty file would open with any key";
    // A plain SQLite file starts with these 16 bytes, the last of them a NUL. The explicit length
    // keeps that NUL in the comparison.
    EXPECT_NE(head, QByteArray("SQLite format 3\0", 16));
    f.close();
    QString error;
    // DbReader puts the engine's code in front of its message, so the prefix 26: tells a wrong key
    // from other reasons for not opening.
    EXPECT_EQ(DbReader::Open(path, kOtherKey, &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("26:"))) << error.toStdString();
}

TEST_F(DatabaseTest, CipherSettingsAreTheExplicitOnes)
{
    Database db;
    makeFile(db);
    // Read over the connection itself, since these settings belong to a connection and not to the
    // file. A file opens only with the page size, key derivation and HMAC setting it was written
    // with, so other values would lock out existing files.
    EXPECT_EQ(DbReader::Value(db, QStringLiteral("PRAGMA cipher_page_size")).toString(), QStringLiteral("1024"));
    EXPECT_EQ(DbReader::Value(db, QStringLiteral("PRAGMA kdf_iter")).toString(), QStringLiteral("64000"));
    EXPECT_EQ(DbReader::Value(db, QStringLiteral("PRAGMA fast_kdf_iter")).toString(), QStringLiteral("2"));
    EXPECT_EQ(DbReader::Value(db, QStringLiteral("PRAGMA cipher_use_hmac")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(DbReader::Value(db, QStringLiteral("PRAGMA cipher_version")).toString().startsWith(QStringLiteral("3.4")));
    EXPECT_FALSE(db.Error());
}

// A value to store, together with the storage class the engine should give it and what the text
// and integer conversions should return for it.
struct RoundTrip {
    const char* name;
    QVariant written;
    int sqliteType;        // what typeof() reports
    QString asString;
    qint64 asInteger;
};

TEST_F(DatabaseTest, EveryKindOfValueRoundTrips)
{
    const RoundTrip cases[] = {
        {"text", QVariant(QStringLiteral("h\u00e9llo 'quoted' ; DROP TABLE T")), 3, QStringLiteral("h\u00e9llo 'quoted' ; DROP TABLE T"), 0},
        {"empty text", QVariant(QString()), 3, QString(), 0},
        {"integer", QVariant(42), 1, QStringLiteral("42"), 42},
        {"int64", QVariant(qint64(1) << 40), 1, QStringLiteral("1099511627776"), qint64(1) << 40},
        {"double", QVariant(2.5), 2, QStringLiteral("2.5"), 2},
        {"true", QVariant(true), 1, QStringLiteral("1"), 1},
        {"false", QVariant(false), 1, QStringLiteral("0"), 0},
        {"null", QVariant(), 5, QString(), 0},
        {"blob", QVariant(QByteArray("\x00\x01\xff", 3)), 4, QString::fromUtf8(QByteArray("\x00\x01\xff", 3)), 0},
        {"None blob", QVariant(QByteArray("None")), 4, QStringLiteral("None"), 0},
        {"empty blob", QVariant(QByteArray()), 4, QString(), 0},
    };
    // Indexed by SQLite's type codes, which run from 1 for integer to 5 for null; the first entry
    // only fills the unused 0.
    static const char* typeNames[] = {"", "integer", "real", "text", "blob", "null"};
    Database db;
    makeFile(db);
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("DELETE FROM T")));
        DatabaseRecord r;
        r.Column(QStringLiteral("IDTag"), QString::fromLatin1(c.name));
        // Column takes text while SetValue takes any variant. B is used since the TEXT column
        // would turn the integer 42 into the text '42' and hide the type that was bound.
        r.SetValue(QStringLiteral("B"), c.written);    // a column without type affinity
        ASSERT_TRUE(db.InsertRecord(QStringLiteral("T"), r)) << db.ErrorMessage().toStdString();
        db.Commit();
        auto rs = db.SQLSelect(QStringLiteral("SELECT B AS Text, typeof(B) AS Kind FROM T WHERE IDTag = ?"),
                               {QString::fromLatin1(c.name)});
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->RecordCount(), 1);
        // The field is asked for as kind although the query names it Kind: lookup ignores case.
        EXPECT_EQ(rs->Field(QStringLiteral("kind")).StringValue(), QString::fromLatin1(typeNames[c.sqliteType]));
        EXPECT_EQ(rs->Field(QStringLiteral("Text")).StringValue(), c.asString);
        EXPECT_EQ(rs->Field(QStringLiteral("Text")).IntegerValue(), c.asInteger);
        // Only type 5 may read as null. Empty text and an empty blob give the same empty string as
        // null does, so IsNull is what tells them apart.
        EXPECT_EQ(rs->Field(QStringLiteral("Text")).IsNull(), c.sqliteType == 5);
        if (c.written.typeId() == QMetaType::QByteArray) {
            EXPECT_EQ(rs->Field(QStringLiteral("Text")).BlobValue(), c.written.toByteArray());
        }
    }
}

TEST_F(DatabaseTest, FieldConversions)
{
    // One stored value with its reading as a truth value, as a real number and as an integer.
    struct Case {
        QVariant stored;
        bool asBool;
        double asDouble;
        qint64 asInt;
    };
    // Numbers are read from the front of a text, so "12abc" gives 12, but it counts as false
    // because the whole text is not a number. " 3.75" is true and gives the integer 3, with the
    // fraction cut off. "True" is true although its number is 0.
    const Case cases[] = {
        {QVariant(QStringLiteral("True")), true, 0.0, 0},
        {QVariant(QStringLiteral("FALSE")), false, 0.0, 0},
        {QVariant(QStringLiteral("1")), true, 1.0, 1},
        {QVariant(QStringLiteral("12abc")), false, 12.0, 12},
        {QVariant(QStringLiteral(" 3.75")), true, 3.75, 3},
        {QVariant(qint64(0)), false, 0.0, 0},
        {QVariant(qint64(-7)), true, -7.0, -7},
        {QVariant(), false, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // A field can be built from a value alone, so the conversions are tested without a
        // database.
        const DatabaseField f(c.stored);
        EXPECT_EQ(f.BooleanValue(), c.asBool);
        EXPECT_DOUBLE_EQ(f.DoubleValue(), c.asDouble);
        EXPECT_EQ(f.IntegerValue(), c.asInt);
    }
}

TEST_F(DatabaseTest, ChangingStatementOpensTransactionThatRollbackUndoes)
{
    Database db;
    makeFile(db);
    EXPECT_FALSE(db.InTransaction());
    auto rs = db.SQLSelect(QStringLiteral("SELECT * FROM T"));
    ASSERT_TRUE(rs);
    EXPECT_FALSE(db.InTransaction()) << "a read opens no transaction";

    // The first change opens the transaction without an explicit BEGIN. From here on the row
    // exists for this connection only.
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES (?)"), {QStringLiteral("a")}));
    EXPECT_TRUE(db.InTransaction());
    EXPECT_EQ(count(), 0) << "another connection must not see an uncommitted row";
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    // Asked over the same connection, which would still see its own uncommitted row; 0 shows that
    // the rollback really removed it.
    EXPECT_EQ(DbReader::Value(db, QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 0);

    // InsertRecord must open a transaction just as SQLExecute does. The lambda is called on the
    // spot and only builds the record.
    ASSERT_TRUE(db.InsertRecord(QStringLiteral("T"), [] {
        DatabaseRecord r;
        r.Column(QStringLiteral("IDTag"), QStringLiteral("b"));
        return r;
    }()));
    EXPECT_TRUE(db.InTransaction());
    db.Commit();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, CommitAndRollbackWrittenAsSqlMeanTheSame)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('x')")));
    // Fails while the insert of 'x' is pending. The ROLLBACK below has to do both things that
    // Rollback does: undo the row and clear the error.
    db.SQLExecute(QStringLiteral("no such statement"));
    ASSERT_TRUE(db.Error());
    EXPECT_TRUE(db.SQLExecute(QStringLiteral("ROLLBACK")));
    EXPECT_FALSE(db.Error());
    EXPECT_FALSE(db.InTransaction());
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('y')")));
    // Lower case and a closing semicolon must still be recognised as a commit. Only 'y' is left,
    // since 'x' was rolled back.
    EXPECT_TRUE(db.SQLExecute(QStringLiteral("commit;")));
    EXPECT_EQ(DbReader::Column(path, kKey, QStringLiteral("SELECT IDTag FROM T")), QStringList{QStringLiteral("y")});
}

TEST_F(DatabaseTest, FirstErrorStaysUntilCommitOrRollback)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('one')")));
    EXPECT_FALSE(db.SQLExecute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")));
    // Kept to compare with the state after the second failure, whose message would name the column
    // nonsense instead of NoSuchTable.
    const int code = db.ErrorCode();
    const QString message = db.ErrorMessage();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(message.contains(QStringLiteral("NoSuchTable"))) << message.toStdString();

    // Later statements succeed, and a later failure does not replace the first.
    EXPECT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('two')")));
    EXPECT_EQ(db.SQLSelect(QStringLiteral("SELECT nonsense FROM T")), nullptr);
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(db.ErrorCode(), code);
    EXPECT_EQ(db.ErrorMessage(), message);

    // The caller tests the flag once and rolls back: nothing partial remains.
    db.Rollback();
    EXPECT_FALSE(db.Error());
    EXPECT_EQ(db.ErrorCode(), 0);
    EXPECT_TRUE(db.ErrorMessage().isEmpty());
    EXPECT_EQ(count(), 0);

    // Commit clears the flag as well.
    EXPECT_FALSE(db.SQLExecute(QStringLiteral("bogus")));
    db.Commit();
    EXPECT_FALSE(db.Error());
}

TEST_F(DatabaseTest, WrongNumberOfValuesIsAnError)
{
    Database db;
    makeFile(db);
    // Two placeholders and one value. The missing value must be an error and not be stored as
    // NULL, which is what SQLite does with an unbound parameter.
    EXPECT_FALSE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, Text) VALUES (?, ?)"), {QStringLiteral("a")}));
    EXPECT_TRUE(db.Error());
    // Clears the flag so that the next check of Error() speaks for its own statement.
    db.Rollback();
    EXPECT_EQ(db.SQLSelect(QStringLiteral("SELECT * FROM T WHERE IDTag = ?")), nullptr);
    EXPECT_TRUE(db.Error());
    db.Rollback();
    // The opposite case: a value that no placeholder takes is refused as well, and the DELETE must
    // report failure.
    EXPECT_FALSE(db.SQLExecute(QStringLiteral("DELETE FROM T"), {1}));
    EXPECT_TRUE(db.Error());
}

TEST_F(DatabaseTest, SeveralStatementsInOneExecute)
{
    Database db;
    makeFile(db);
    // The values are handed out over the statements in order. CREATE TABLE takes none, the first
    // INSERT takes 1 and the second takes 2.
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE TABLE U (a); INSERT INTO U VALUES (?); INSERT INTO U VALUES (?);"),
                              {1, 2}));
    db.Commit();
    EXPECT_EQ(DbReader::Column(path, kKey, QStringLiteral("SELECT a FROM U ORDER BY a")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(DatabaseTest, RecordSetNavigation)
{
    Database db;
    makeFile(db);
    // An empty set is still a set and not a null pointer: it knows its columns, stands at both
    // ends at once and has no row to edit.
    auto empty = db.SQLSelect(QStringLiteral("SELECT IDTag FROM T"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->EOF_());
    EXPECT_TRUE(empty->BOF());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(empty->FieldCount(), 1);
    EXPECT_FALSE(empty->Edit());

    // N gets the character code of the letter, so the row 'a' holds 97, which the last line of the
    // test compares with.
    for (const char* t : {"a", "b", "c"})
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, N) VALUES (?, ?)"),
                                  {QString::fromLatin1(t), int(t[0])}));
    db.Commit();
    auto rs = db.SQLSelect(QStringLiteral("SELECT IDTag, N AS Number FROM T ORDER BY IDTag"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->ColumnName(1), QStringLiteral("IDTag"));
    EXPECT_EQ(rs->ColumnName(2), QStringLiteral("Number"));
    EXPECT_TRUE(rs->HasField(QStringLiteral("NUMBER")));
    // The alias replaces the column's own name, so the field can be found as Number in any case
    // but not as N.
    EXPECT_FALSE(rs->HasField(QStringLiteral("N")));
    // An unknown name gives a null field and not a failure, so a misspelt name in a caller goes
    // unreported unless it asks HasField.
    EXPECT_TRUE(rs->Field(QStringLiteral("missing")).IsNull());
    QStringList seen;
    for (; !rs->EOF_(); rs->MoveNext())
        seen << rs->IdxField(1).StringValue();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(rs->Field(QStringLiteral("IDTag")).IsNull()) << "past the end reads nothing";
    // Moving back from past the end is allowed. From 'c', two steps back reach 'a', and a third
    // stands before the first row, where BOF is true.
    rs->MoveLast();
    EXPECT_EQ(rs->Field(QStringLiteral("idtag")).StringValue(), QStringLiteral("c"));
    rs->MovePrevious();
    rs->MovePrevious();
    EXPECT_EQ(rs->Field(QStringLiteral("IDTag")).StringValue(), QStringLiteral("a"));
    rs->MovePrevious();
    EXPECT_TRUE(rs->BOF());
    rs->MoveFirst();
    EXPECT_EQ(rs->Field(QStringLiteral("Number")).IntegerValue(), 'a');
}

TEST_F(DatabaseTest, EditChangesOnlyTheRowItWasReadFrom)
{
    Database db;
    makeFile(db);
    // Two rows share the key; only the rowid tells them apart.
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, Text, N) VALUES ('k', 'first', 1)")));
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, Text, N) VALUES ('k', 'second', 2)")));
    db.Commit();

    // The alias Body hides the real column name, so Update has to map the field back to the column
    // Text of T before it can write.
    auto rs = db.SQLSelect(QStringLiteral("SELECT Text AS Body, N FROM T WHERE IDTag = ? ORDER BY N"),
                           {QStringLiteral("k")});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->FieldCount(), 2) << "the rowid read alongside is not a field";
    // Moves to the second row. An update by IDTag would change both rows; one by rowid changes
    // this row alone.
    rs->MoveNext();
    ASSERT_TRUE(rs->Edit());
    rs->SetField(QStringLiteral("body"), QByteArray("changed"));
    // Between SetField and Update the set already shows the new value, although nothing has been
    // written yet.
    EXPECT_EQ(rs->Field(QStringLiteral("Body")).StringValue(), QStringLiteral("changed"));
    ASSERT_TRUE(rs->Update()) << db.ErrorMessage().toStdString();
    EXPECT_FALSE(db.Error());
    EXPECT_TRUE(db.InTransaction()) << "Update is a change like any other; Commit ends it";
    db.Commit();

    const auto rows = DbReader::Rows(path, kKey, QStringLiteral("SELECT Text, N FROM T ORDER BY N"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("Text")).toString(), QStringLiteral("first"));
    // Still a blob: a TEXT column converts numbers to text but leaves blobs as they are.
    EXPECT_EQ(rows[1].value(QStringLiteral("Text")).toByteArray(), QByteArray("changed"));
    EXPECT_EQ(rows[1].value(QStringLiteral("N")).toLongLong(), 2);
}

// After an update the set shows what the row holds, in the engine's form:
// a caller that reads its own edit back must see what a new read would.
TEST_F(DatabaseTest, AnUpdatedRowReadsAsTheEngineStoredIt)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, Text, N) VALUES ('k', 'old', 0)")));
    db.Commit();
    auto rs = db.SQLSelect(QStringLiteral("SELECT IDTag, Text, N FROM T"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->Edit());
    // Three values whose stored form differs from what is passed in: true becomes the integer 1,
    // the date and time becomes a text, and 7 becomes the text '7' in the TEXT column.
    rs->SetField(QStringLiteral("N"), true);
    rs->SetField(QStringLiteral("Text"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    rs->SetField(QStringLiteral("IDTag"), 7);
    ASSERT_TRUE(rs->Update()) << db.ErrorMessage().toStdString();
    db.Commit();

    EXPECT_EQ(rs->Field(QStringLiteral("N")).IntegerValue(), 1);
    EXPECT_EQ(rs->Field(QStringLiteral("Text")).StringValue(), QStringLiteral("2024-01-02 03:04:05"));
    // The TEXT column's affinity makes the number a text.
    EXPECT_EQ(rs->Field(QStringLiteral("IDTag")).Value().typeId(), QMetaType::QString);
    // A fresh read of the same row is the measure. Each column of the edited set must hold the
    // same value as this one.
    auto again = db.SQLSelect(QStringLiteral("SELECT IDTag, Text, N FROM T"));
    ASSERT_TRUE(again);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(rs->IdxField(i).Value(), again->IdxField(i).Value()) << i;
}

// Another writer may have stored bytes with the TEXT class: they must come
// back, and be copied on, exactly.
TEST_F(DatabaseTest, BytesStoredAsTextComeBackExactly)
{
    Database db;
    makeFile(db);
    // All 256 byte values, starting with NUL and including sequences that are not valid UTF-8. Any
    // detour through a decoded string would change them.
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('1'), ('2')")));
    sqlite3_stmt* st = nullptr;
    // Bound through the engine directly, because Database stores a byte array as a blob and this
    // test needs the class text. It uses db's own handle, so the change belongs to the transaction
    // opened by the insert above.
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), "UPDATE T SET B = ? WHERE IDTag = '1'", -1, &st, nullptr), SQLITE_OK);
    // The explicit length keeps the NUL at the front from ending the text. SQLITE_TRANSIENT makes
    // the engine take its own copy of the bytes.
    sqlite3_bind_text64(st, 1, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    db.Commit();

    auto rs = db.SQLSelect(QStringLiteral("SELECT B, typeof(B) AS Class FROM T WHERE IDTag = '1'"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->Field(QStringLiteral("Class")).StringValue(), QStringLiteral("text"));
    EXPECT_EQ(rs->Field(QStringLiteral("B")).BlobValue(), bytes);
    auto copy = db.SQLSelect(QStringLiteral("SELECT B FROM T WHERE IDTag = '2'"));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->Edit());
    // Value() must carry the raw bytes and not a converted string, or the copy in the second row
    // would differ from the first.
    copy->SetField(QStringLiteral("B"), rs->Field(QStringLiteral("B")).Value());
    ASSERT_TRUE(copy->Update());
    db.Commit();
    EXPECT_EQ(DbReader::Value(path, kKey, QStringLiteral("SELECT B FROM T WHERE IDTag = '2'")).toByteArray(), bytes);
    // Valid UTF-8 text still reads as text.
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("UPDATE T SET Text = ? WHERE IDTag = '1'"), {QStringLiteral("caf\u00E9")}));
    db.Commit();
    EXPECT_EQ(db.SQLSelect(QStringLiteral("SELECT Text FROM T WHERE IDTag = '1'"))->Field(QStringLiteral("Text")).Value(),
              QVariant(QStringLiteral("caf\u00E9")));
}

// The stored form is also what a second edit of the same set starts from,
// and reading it back leaves a failure of the task's own statements standing.
TEST_F(DatabaseTest, ASecondEditStartsFromTheStoredFormAndAReadKeepsTheErrorState)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, Text, N) VALUES ('k', 'old', 0)")));
    db.Commit();
    auto rs = db.SQLSelect(QStringLiteral("SELECT IDTag, Text, N FROM T"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->Edit());
    rs->SetField(QStringLiteral("N"), true);
    rs->SetField(QStringLiteral("IDTag"), 7);
    ASSERT_TRUE(rs->Update()) << db.ErrorMessage().toStdString();

    ASSERT_TRUE(rs->Edit());
    // The field now holds the engine's integer and no longer the bool that was set. An edit that
    // started from the old input would show a type the row does not have.
    EXPECT_EQ(rs->Field(QStringLiteral("N")).Value(), QVariant(qint64(1)));
    EXPECT_EQ(rs->Field(QStringLiteral("IDTag")).Value(), QVariant(QStringLiteral("7")));
    rs->SetField(QStringLiteral("Text"), QStringLiteral("new"));
    ASSERT_TRUE(rs->Update());

    EXPECT_FALSE(db.SQLExecute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")));
    ASSERT_TRUE(db.Error());
    const int code = db.ErrorCode();
    // Update has made the row's stored form current, and fetching it here must neither clear the
    // error of the failed INSERT nor replace its code.
    EXPECT_EQ(rs->Field(QStringLiteral("Text")).StringValue(), QStringLiteral("new"));
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(db.ErrorCode(), code);
    // Neither of the two updates was committed, so this ends their transaction as well as clearing
    // the error.
    db.Rollback();
}

TEST_F(DatabaseTest, AnOrderByColumnNumberSortsByThatColumn)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, Text) VALUES ('1', 'c'), ('2', 'a'), ('3', 'b')")));
    db.Commit();
    // The rowid is read along with the caller's columns and must not shift their numbers. If it
    // came first, 1 would mean the rowid in the first query and 2 would mean IDTag in the second,
    // and both would give c, a, b. N is null in each row, so the second query is decided by its
    // column 2.
    for (const QString& sql : {QStringLiteral("SELECT Text FROM T ORDER BY 1"),
                               QStringLiteral("SELECT IDTag, Text FROM T ORDER BY N, 2")}) {
        SCOPED_TRACE(sql.toStdString());
        auto rs = db.SQLSelect(sql);
        ASSERT_TRUE(rs) << db.ErrorMessage().toStdString();
        QStringList order;
        for (; !rs->EOF_(); rs->MoveNext())
            order << rs->Field(QStringLiteral("Text")).StringValue();
        EXPECT_EQ(order, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }
}

// The engine stops reading at a NUL: such text is refused, never run in part
// (or, for several statements, read for ever).
TEST_F(DatabaseTest, SqlTextWithANulIsRefused)
{
    Database db;
    makeFile(db);
    // Without the check, the engine would run the INSERT before the NUL and drop the rest
    // unnoticed. The count of 0 at the end shows that the first part did not run either.
    const QString sql = QStringLiteral("INSERT INTO T (IDTag) VALUES ('a');") + QChar(0) + QStringLiteral("x");
    EXPECT_FALSE(db.SQLExecute(sql));
    EXPECT_EQ(db.ErrorCode(), SQLITE_MISUSE);
    db.Rollback();
    EXPECT_FALSE(db.SQLSelect(QStringLiteral("SELECT 1") + QChar(0) + QStringLiteral("; DELETE FROM T")));
    EXPECT_TRUE(db.Error());
    db.Rollback();
    EXPECT_EQ(count(), 0);
}

TEST_F(DatabaseTest, SetsThatDoNotReadOneTableAreNotEditable)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, N) VALUES ('a', 1)")));
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE TABLE U (IDTag TEXT, M INTEGER)")));
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO U VALUES ('a', 5)")));
    db.Commit();
    // In none of these results does a row stand for exactly one row of one table. Even the join
    // that shows only T.N is refused, although its column comes from a single table.
    const QString queries[] = {
        QStringLiteral("SELECT count(*) FROM T"),
        QStringLiteral("SELECT T.N, U.M FROM T JOIN U ON T.IDTag = U.IDTag"),
        QStringLiteral("SELECT T.N FROM T JOIN U ON T.IDTag = U.IDTag"),
        QStringLiteral("SELECT DISTINCT N FROM T"),
        QStringLiteral("SELECT N FROM T GROUP BY N"),
        QStringLiteral("SELECT N FROM T UNION SELECT M FROM U"),
    };
    for (const QString& q : queries) {
        SCOPED_TRACE(q.toStdString());
        auto rs = db.SQLSelect(q);
        ASSERT_TRUE(rs) << db.ErrorMessage().toStdString();
        // The UNION gives the two values 1 and 5; each of the other queries gives one row.
        ASSERT_EQ(rs->RecordCount(), q.contains(QStringLiteral("UNION")) ? 2 : 1);
        // Edit only prepares the change in memory and succeeds here. The refusal comes with
        // Update, so callers have to check that result too.
        ASSERT_TRUE(rs->Edit());
        rs->SetField(rs->ColumnName(1), 99);
        EXPECT_FALSE(rs->Update());
        EXPECT_TRUE(db.Error());
        db.Rollback();
    }
    EXPECT_EQ(DbReader::Value(path, kKey, QStringLiteral("SELECT N FROM T")).toLongLong(), 1);
    EXPECT_EQ(DbReader::Value(path, kKey, QStringLiteral("SELECT M FROM U")).toLongLong(), 5);
}

TEST_F(DatabaseTest, UpdateOfARowDeletedMeanwhileFails)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('gone')")));
    db.Commit();
    // The set keeps its row in memory, so after the DELETE there is still a row to edit, though
    // none in the table.
    auto rs = db.SQLSelect(QStringLiteral("SELECT * FROM T"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("DELETE FROM T")));
    db.Commit();
    ASSERT_TRUE(rs->Edit());
    rs->SetField(QStringLiteral("Text"), QStringLiteral("x"));
    // An UPDATE that matches no row is a success for SQLite. Update has to notice that nothing was
    // changed and report it, or the edit would be lost in silence.
    EXPECT_FALSE(rs->Update());
    EXPECT_TRUE(db.Error());
    db.Rollback();
    EXPECT_EQ(count(), 0);
}

TEST_F(DatabaseTest, RecordSetOutlivingItsDatabaseDoesNotCrash)
{
    // Declared outside the block so that it lives on after the Database that made it is destroyed.
    std::unique_ptr<RecordSet> rs;
    {
        Database db;
        makeFile(db);
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('a')")));
        db.Commit();
        rs = db.SQLSelect(QStringLiteral("SELECT IDTag FROM T"));
        ASSERT_TRUE(rs);
    }
    // Reading and editing need only the rows held in memory. Update needs the connection and must
    // find out that it is gone.
    EXPECT_EQ(rs->Field(QStringLiteral("IDTag")).StringValue(), QStringLiteral("a"));
    ASSERT_TRUE(rs->Edit());
    rs->SetField(QStringLiteral("IDTag"), QStringLiteral("b"));
    EXPECT_FALSE(rs->Update());
}

TEST_F(DatabaseTest, CloseDiscardsWhatWasNotCommittedAndLaterStatementsFail)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('kept')")));
    db.Commit();
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('dropped')")));
    // Left in use across Close: an existing set must not keep the connection open or the file
    // locked.
    auto rs = db.SQLSelect(QStringLiteral("SELECT IDTag FROM T"));
    ASSERT_TRUE(rs);
    db.Close();
    EXPECT_FALSE(db.IsConnected());
    EXPECT_FALSE(db.InTransaction());
    db.Close();     // twice is harmless

    // The file holds what was committed, and is not locked any more.
    EXPECT_EQ(DbReader::Column(path, kKey, QStringLiteral("SELECT IDTag FROM T")), QStringList{QStringLiteral("kept")});

    // Statements on a closed database fail and say so; nothing crashes.
    EXPECT_FALSE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('late')")));
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(db.SQLSelect(QStringLiteral("SELECT * FROM T")), nullptr);
    // Edit still works on the rows in memory, while Update and Encrypt need the connection and
    // fail.
    ASSERT_TRUE(rs->Edit());
    rs->SetField(QStringLiteral("IDTag"), QStringLiteral("edited"));
    EXPECT_FALSE(rs->Update());
    EXPECT_FALSE(db.Encrypt(kOtherKey));
    // Clears the errors collected on the closed database before it connects again.
    db.Rollback();

    // Connecting again gives the same file with the same key.
    ASSERT_TRUE(db.Connect()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(DbReader::Value(db, QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 1);
}

TEST_F(DatabaseTest, EncryptReKeysAndKeepsTheData)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('kept')")));
    db.Commit();
    ASSERT_TRUE(db.Encrypt(kOtherKey)) << db.ErrorMessage().toStdString();
    EXPECT_FALSE(db.Error());
    EXPECT_TRUE(db.IsConnected());
    // The member follows the new key, so a later Connect with this object opens the file without
    // the caller setting it again.
    EXPECT_EQ(db.EncryptionKey, kOtherKey);
    // Read over the connection that did the re-key: it goes on working and does not have to be
    // opened anew.
    EXPECT_EQ(DbReader::Value(db, QStringLiteral("SELECT IDTag FROM T")).toString(), QStringLiteral("kept"));
    db.Close();

    QString error;
    EXPECT_EQ(DbReader::Open(path, kKey, &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("26:"))) << error.toStdString();
    EXPECT_EQ(DbReader::Value(path, kOtherKey, QStringLiteral("SELECT IDTag FROM T")).toString(),
              QStringLiteral("kept"));
}

TEST_F(DatabaseTest, EncryptWithPendingChangesIsRefused)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('pending')")));
    // Refused without ending the transaction. The pending row is still there, and the Commit below
    // keeps it, as the count of 1 shows.
    EXPECT_FALSE(db.Encrypt(kOtherKey));
    EXPECT_TRUE(db.Error());
    db.Commit();
    db.Close();
    EXPECT_TRUE(DbReader::OpensWith(path, kKey));
    EXPECT_EQ(count(), 1);
}

// The engine's re-key call reports success even when it could not write the
// file (here: another connection holds a read lock). Encrypt must notice, say
// so, and leave the file and this connection on the old key.
TEST_F(DatabaseTest, ReKeyThatDidNotTakeIsReportedAndTheOldKeyStillOpens)
{
    Database db;
    makeFile(db);
    // 20 texts of 300 characters are about 6000 bytes, which fills several 1024-byte pages, so the
    // re-key has more than one page to rewrite.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, Text) VALUES (?, ?)"),
                                  {QString::number(i), QString(300, QLatin1Char('x'))}));
    db.Commit();

    Database reader;
    reader.DatabaseFile = path;
    reader.EncryptionKey = kKey;
    ASSERT_TRUE(reader.Connect());
    // Inside an explicit transaction the read lock stays after the SELECT has finished. Without
    // BEGIN it would be released at once and the re-key could go through.
    ASSERT_TRUE(reader.SQLExecute(QStringLiteral("BEGIN")));
    ASSERT_NE(reader.SQLSelect(QStringLiteral("SELECT count(*) FROM T")), nullptr);   // holds the read lock

    sqlite3_busy_timeout(db.Handle(), 50);   // fail fast instead of waiting for the lock
    EXPECT_FALSE(db.Encrypt(kOtherKey));
    EXPECT_TRUE(db.Error());
    // The message may end up in a log or on the screen, so neither key may appear in it.
    EXPECT_FALSE(db.ErrorMessage().contains(kOtherKey));
    EXPECT_FALSE(db.ErrorMessage().contains(kKey));
    EXPECT_EQ(db.EncryptionKey, kKey);
    ASSERT_TRUE(db.IsConnected());
    // The connection has to remain usable under the old key, not merely be open.
    EXPECT_EQ(DbReader::Value(db, QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 20);

    // Releases the read lock. All connections are then closed, so the checks below judge the file
    // itself and not what a connection still has in memory.
    reader.Rollback();
    reader.Close();
    db.Close();
    EXPECT_FALSE(DbReader::OpensWith(path, kOtherKey));
    EXPECT_EQ(DbReader::Value(path, kKey, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(count(), 20);
}

TEST_F(DatabaseTest, WriterInAnotherThreadWaitsForTheLock)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('main')")));
    ASSERT_TRUE(db.InTransaction());   // holds the write lock

    std::atomic<bool> started{false};
    // Plain variables written by the other thread; they are read here only after join.
    bool otherOk = false;
    int otherCode = -1;
    std::thread other([&] {
        Database db2;
        db2.DatabaseFile = path;
        db2.EncryptionKey = kKey;
        if (!db2.Connect())
            return;
        // Set just before the INSERT, so the main thread begins its pause once the other one is
        // about to meet the lock.
        started = true;
        otherOk = db2.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('other')"));
        // Saved before Commit, which clears the error state; the failure message below would
        // otherwise show 0.
        otherCode = db2.ErrorCode();
        db2.Commit();
        otherOk = otherOk && !db2.Error();
    });
    while (!started)
        std::this_thread::yield();
    // Keeps the lock long enough for the other INSERT to run into it. The pause has to stay well
    // below the time a Database waits for a lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    db.Commit();
    other.join();
    EXPECT_TRUE(otherOk) << "busy: code " << otherCode;
    EXPECT_EQ(count(), 2);
}

// The file must be a standard SQLCipher file that the command-line tool
// opens with the key, and only with it.
TEST_F(DatabaseTest, CommandLineToolOpensTheFileWithTheKeyOnly)
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (cli.isEmpty())
        GTEST_SKIP() << "the sqlcipher command-line tool is not installed";
    const QString key = QStringLiteral("Cli-Key-123");
    {
        // The block closes the connection before the tool opens the file, so the tool finds it
        // complete and unlocked.
        Database db;
        makeFile(db, key);
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO T (IDTag) VALUES ('row1')")));
        db.Commit();
    }
    // Feeds a script to the tool and returns its standard output, with standard error in err.
    // Closing the input is what makes the tool end after the last statement.
    auto run = [&](const QString& script, QString* err) {
        QProcess p;
        p.start(cli, {path});
        p.waitForStarted();
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(30000);
        *err = QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    QString err;
    EXPECT_EQ(run(QStringLiteral("PRAGMA key='%1';\nSELECT IDTag FROM T;\n").arg(key), &err), QStringLiteral("row1"));
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();

    // With no key given the encrypted file must not be readable. Output is empty and the reason
    // stands on the error channel, as with the wrong key below.
    EXPECT_TRUE(run(QStringLiteral("SELECT IDTag FROM T;\n"), &err).isEmpty());
    EXPECT_TRUE(err.contains(QStringLiteral("file is encrypted or is not a database"))) << err.toStdString();

    EXPECT_TRUE(run(QStringLiteral("PRAGMA key='wrong';\nSELECT IDTag FROM T;\n"), &err).isEmpty());
    EXPECT_TRUE(err.contains(QStringLiteral("file is encrypted or is not a database"))) << err.toStdString();
}

TEST_F(DatabaseTest, BackupIsAConsistentCopyWhileAnotherConnectionWrites)
{
    Database db;
    makeFile(db);
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE TABLE Pair (n INTEGER)")));
    // user_version is kept in the file header and in no table, so a copy made table by table would
    // lose it. The copy is checked for the 7 at the end.
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("PRAGMA user_version = 7")));
    db.Commit();

    // Each transaction of the writer adds one row to T and one to Pair, so a
    // consistent copy holds as many of each.
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::atomic<bool> done{false};
    // While the copy runs the writer goes on for a few transactions only: a
    // writer that never lets go of the file would starve any reader past
    // its busy time-out, which is no property of the copy.
    std::atomic<bool> copying{false};
    std::atomic<int> writtenWhileCopying{0};
    std::thread writer([&] {
        // Its destructor sets done on each way out of the thread, the early return included. The
        // loops that wait for the counter would otherwise never end after a failed Connect.
        struct Done {
            std::atomic<bool>& d;
            ~Done() { d = true; }
        } markDone{done};
        Database w;
        w.DatabaseFile = path;
        w.EncryptionKey = kKey;
        if (!w.Connect())
            return;
        for (int i = 0; !stop && i < 100000; ++i) {
            // After three commits during the copy the writer waits here until the copy is over;
            // stop lets it leave the wait as well.
            while (copying && writtenWhileCopying >= 3 && !stop)
                std::this_thread::yield();
            w.SQLExecute(QStringLiteral("INSERT INTO T (IDTag, N) VALUES ('w', ?)"), {i});
            w.SQLExecute(QStringLiteral("INSERT INTO Pair (n) VALUES (?)"), {i});
            // One check covers both inserts, as the first error stays set. The rollback removes
            // both, so a failed round cannot leave a row in one table only.
            if (w.Error()) {
                w.Rollback();
                continue;
            }
            w.Commit();
            ++written;
            if (copying)
                ++writtenWhileCopying;
        }
    });
    // Makes sure that there are at least 20 committed pairs before the copy starts, which is the
    // lower bound checked below.
    while (written < 20 && !done)
        std::this_thread::yield();
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    copying = true;
    const bool ok = db.BackupTo(copy);
    copying = false;
    const int atBackup = written;
    // Waits for 20 more commits after the copy, so the live file is sure to hold more rows than
    // the copy.
    while (written < atBackup + 20 && !done)
        std::this_thread::yield();
    stop = true;
    writer.join();
    // Checked only after join: leaving the test with the writer still joinable would end the whole
    // program.
    ASSERT_TRUE(ok) << db.ErrorCode() << ": " << db.ErrorMessage().toStdString();

    const qint64 rows = DbReader::Value(copy, kKey, QStringLiteral("SELECT count(*) FROM T")).toLongLong();
    const qint64 pairs = DbReader::Value(copy, kKey, QStringLiteral("SELECT count(*) FROM Pair")).toLongLong();
    EXPECT_GE(rows, 20);
    // Equal counts mean that the copy shows the state between two transactions and not the middle
    // of one.
    EXPECT_EQ(rows, pairs);
    EXPECT_LT(rows, count()) << "the writer went on after the copy";
    EXPECT_EQ(DbReader::Value(copy, kKey, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(DbReader::Value(copy, kKey, QStringLiteral("PRAGMA user_version")).toLongLong(), 7);
    EXPECT_EQ(DbReader::Tables(copy, kKey), (QStringList{QStringLiteral("Pair"), QStringLiteral("T")}));
    EXPECT_FALSE(DbReader::OpensWith(copy, kOtherKey));
}

TEST_F(DatabaseTest, BackupNeverOverwritesAFile)
{
    Database db;
    makeFile(db);
    const QString target = dir.filePath(QStringLiteral("exists.db"));
    {
        // The block closes the file, which writes its content out before BackupTo looks at the
        // target.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    EXPECT_FALSE(db.BackupTo(target));
    EXPECT_TRUE(db.Error());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("precious"));
}

TEST_F(DatabaseTest, BackupLeavesNoFileWhenItFails)
{
    Database db;
    makeFile(db);
    // The parent folders do not exist, so the target cannot be created at all. BackupTo must
    // report that and not create the folders itself.
    const QString target = dir.filePath(QStringLiteral("no/such/folder/copy.db"));
    EXPECT_FALSE(db.BackupTo(target));
    EXPECT_TRUE(db.Error());
    EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
