#pragma once
// An encrypted SQLite database on SQLCipher's C API.
//
// Every value reaches the engine as a bound parameter; the key reaches it only
// through sqlite3_key / sqlite3_rekey. A statement that changes data opens a
// transaction when none is open, so Commit and Rollback cover everything since
// the last of them. The error state is sticky: the first failure since the
// last Commit/Rollback stays visible until the next Commit/Rollback, so a
// caller that tests Error() once after several statements never commits a
// partial change as success.
//
// A database file may come from outside, and its schema is SQL that runs
// inside the program (views, triggers, CHECK and DEFAULT expressions). Every
// connection therefore runs under a guard: an authorizer that allows only the
// kinds of statement, the pragmas and the SQL functions that the program and
// the engine's own routines for it (backups, VACUUM, ANALYZE) use, and a
// progress handler that stops a statement after StatementStepLimit steps of
// the engine, or when InterruptStatements is called (on SIGTERM). The limit
// counts steps, not time, so a slow disk never cuts a long write.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One column value of a record set row, read like the framework's field.
class DatabaseField {
public:
    DatabaseField() = default;
    explicit DatabaseField(QVariant v) : m_value(std::move(v)) {}
    QString StringValue() const;      // NULL reads as ""; a BLOB as its UTF-8 text
    qint64 IntegerValue() const;      // NULL reads as 0
    double DoubleValue() const;
    bool BooleanValue() const;        // "True"/"TRUE"/"1"... reads as true
    QByteArray BlobValue() const;
    bool IsNull() const { return m_value.isNull(); }
    const QVariant& Value() const { return m_value; }
private:
    QVariant m_value;
};

// A row to insert: column names with their values, in insertion order.
class DatabaseRecord {
public:
    void Column(const QString& name, const QString& value);     // text
    void IntegerColumn(const QString& name, qint64 value);
    void BlobColumn(const QString& name, const QByteArray& value);
    void NullColumn(const QString& name);
    void SetValue(const QString& name, const QVariant& value);   // QByteArray binds as BLOB
    const QStringList& Names() const { return m_names; }
    const QVariantList& Values() const { return m_values; }
private:
    QStringList m_names;
    QVariantList m_values;
};

class Database;

// The result of a SELECT, read into memory at once. When the statement reads
// one table, each row remembers its rowid so that Edit/Update change exactly
// that row even when two rows share a key.
class RecordSet {
public:
    bool EOF_() const;                 // past the last row (EOF is a C macro)
    bool BOF() const;
    void MoveNext();
    void MovePrevious();
    void MoveFirst();
    void MoveLast();
    int RecordCount() const;
    int FieldCount() const;
    QString ColumnName(int index1) const;                  // 1-based
    DatabaseField Field(const QString& name) const;        // case-insensitive
    DatabaseField IdxField(int index1) const;              // 1-based
    bool HasField(const QString& name) const;

    // Editing the current row: Edit, then SetField..., then Update writes the
    // changed columns of that row (by rowid) through the owning database.
    // Update returns false when the set is not editable or the write failed;
    // the database's error state then tells why.
    bool Edit();
    void SetField(const QString& name, const QVariant& value);
    bool Update();
    void Close();

private:
    friend class Database;
    Database* m_db = nullptr;
    std::weak_ptr<int> m_alive;         // expires when the database object goes
    QString m_table;                    // empty: not editable
    QStringList m_columns;
    QStringList m_origins;              // the table column behind each result column
    mutable std::vector<QVariantList> m_rows;   // mutable: read back on first use
    std::vector<qint64> m_rowids;
    int m_pos = 0;
    bool m_editing = false;
    QVariantList m_edited;
    std::vector<bool> m_changed;
    // Cells written by Update and not read back yet (row, column).
    mutable std::vector<std::pair<int, int>> m_stale;
    bool isStale(int row, int column) const;
    void refreshStale(int row) const;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString DatabaseFile;               // path of the file
    QString EncryptionKey;              // empty keys are refused

    bool CreateDatabaseFile();          // creates (or opens) and connects
    bool Connect();                     // opens and proves the key by reading the schema
    bool IsConnected() const;
    void Close();

    // nullptr on failure (Error() then tells why).
    std::unique_ptr<RecordSet> SQLSelect(const QString& sql, const QVariantList& params = {});
    bool SQLExecute(const QString& sql, const QVariantList& params = {});
    bool InsertRecord(const QString& table, const DatabaseRecord& record);
    qint64 LastRowID() const;

    bool Error() const;
    int ErrorCode() const;
    QString ErrorMessage() const;
    // After a failed Connect: the key does not open the file, or the file is
    // no database at all. Any other failure (a schema that does not load, a
    // file that cannot be read) no other key would mend.
    bool KeyRefused() const;

    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Re-keys the open database and proves the new key by reconnecting.
    bool Encrypt(const QString& newKey);

    // Copies the whole database consistently (SQLite's online backup) into a
    // new file encrypted with the same key. Safe while other connections write.
    bool BackupTo(const QString& path);

    sqlite3* Handle() const { return m_db; }

    // The engine steps one statement may take before it is stopped.
    static constexpr qint64 StatementStepLimit = 500'000'000;

    // Stops the statements that run now, on every connection and thread;
    // statements begun afterwards run. Async-signal-safe: a signal handler
    // may call it.
    static void InterruptStatements();

    // Where the guard reports a refused action or a stopped statement; the
    // application installs its log. Called on the connection's thread.
    using EventLog = void (*)(const QString& level, const QString& message, bool show);
    static void SetEventLog(EventLog log);

    // What the guard keeps per connection; the engine's callbacks see it.
    struct Guard {
        qint64 steps = 0;
        unsigned interruptsSeen = 0;
        int stopReason = 0;         // why the progress handler stopped the statement
        bool reported = false;
    };

private:
    friend class RecordSet;
    bool open(bool create);
    bool applyKey(const QString& key);
    void setError(int code, const QString& message);
    // The engine's message for a failure with code rc, or the guard's when it
    // stopped the statement.
    QString engineMessage(int rc) const;
    // A new statement starts: its steps count from zero, and only an
    // interruption asked for from now on stops it.
    void armGuard();
    // sqlite3_exec of one of our own fixed texts under a fresh count.
    int rawExec(const char* sql, char** err = nullptr);
    void clearError();
    bool ensureTransaction();
    // Prepares the one statement in text; an empty text or a failure sets
    // the error and returns false.
    bool prepareOne(const QByteArray& text, sqlite3_stmt** stmt, const char** tail);
    // Binds the statement's parameters to params[first], params[first + 1], …
    // (the caller has checked that there are enough).
    bool bindFrom(sqlite3_stmt* stmt, const QVariantList& params, int first);
    // Binds exactly params; another number of values is an error.
    bool bindExactly(sqlite3_stmt* stmt, const QVariantList& params);
    bool exec(const QString& sql, const QVariantList& params, bool changing);
    bool checkText(const QString& sql);
    bool runStatements(const QString& sql, const QVariantList& params);

    sqlite3* m_db = nullptr;
    Guard m_guard;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    int m_errorCode = 0;
    QString m_errorMessage;
    bool m_error = false;
};
