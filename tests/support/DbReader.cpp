/*
 * Opens encrypted database files through Database and copies query results into Qt values. The
 * readers that take a path open a connection for the one call, and it goes again on return, so
 * their results do not depend on it. Open and MakeFile both lift the statement guard as soon as
 * the connection exists, before they run or hand on any SQL.
 */
#include "support/DbReader.h"

#include <sqlite3.h>

namespace {
// A fixture stands for any outside tool that writes a file (triggers,
// renamed tables, crafted schemas): the program's own guard on which
// statements may run does not bind it.
void liftGuard(Database& db)
{
    // A null callback removes SQLite's authorizer from this one connection, so the handle must
    // already be open.
    sqlite3_set_authorizer(db.Handle(), nullptr, nullptr);
}
}  // namespace

namespace DbReader {

std::unique_ptr<Database> Open(const QString& path, const QString& key, QString* error)
{
    auto db = std::make_unique<Database>();
    db->DatabaseFile = path;
    db->EncryptionKey = key;
    if (!db->Connect()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(db->ErrorCode()).arg(db->ErrorMessage());
        return nullptr;
    }
    if (error)
        error->clear();
    liftGuard(*db);
    return db;
}

bool OpensWith(const QString& path, const QString& key)
{
    return Open(path, key) != nullptr;
}

bool MakeFile(const QString& path, const QString& key, const QString& sql)
{
    Database db;
    db.DatabaseFile = path;
    db.EncryptionKey = key;
    if (!db.CreateDatabaseFile())
        return false;
    liftGuard(db);
    if (!db.SQLExecute(sql))
        return false;
    // Error() is read after the commit, so a commit that fails also makes the result false.
    db.Commit();
    const bool ok = !db.Error();
    db.Close();
    return ok;
}

QList<QVariantMap> Rows(Database& db, const QString& sql, const QVariantList& params, bool* ok)
{
    QList<QVariantMap> rows;
    auto rs = db.SQLSelect(sql, params);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return rows;
    while (!rs->EOF_()) {
        QVariantMap row;
        // Columns count from 1. Columns of the same name share one key and the later value wins:
        // SELECT 1 AS a, 2 AS a gives a single entry, a = 2.
        for (int c = 1; c <= rs->FieldCount(); ++c)
            row.insert(rs->ColumnName(c), rs->IdxField(c).Value());
        rows.append(row);
        rs->MoveNext();
    }
    return rows;
}

QVariant Value(Database& db, const QString& sql, const QVariantList& params)
{
    auto rs = db.SQLSelect(sql, params);
    // An invalid QVariant can mean a failed query, no row or a stored NULL; Rows with ok tells a
    // failure apart.
    if (!rs || rs->EOF_() || rs->FieldCount() < 1)
        return QVariant();
    return rs->IdxField(1).Value();
}

QList<QVariantMap> Rows(const QString& path, const QString& key, const QString& sql,
                        const QVariantList& params, bool* ok)
{
    auto db = Open(path, key);
    if (!db) {
        if (ok)
            *ok = false;
        return {};
    }
    return Rows(*db, sql, params, ok);
}

QVariant Value(const QString& path, const QString& key, const QString& sql, const QVariantList& params)
{
    auto db = Open(path, key);
    return db ? Value(*db, sql, params) : QVariant();
}

QStringList Column(const QString& path, const QString& key, const QString& sql, const QVariantList& params)
{
    QStringList out;
    auto db = Open(path, key);
    if (!db)
        return out;
    // rs is declared after db and so is destroyed before it, while the connection still exists.
    auto rs = db->SQLSelect(sql, params);
    if (!rs || rs->FieldCount() < 1)
        return out;
    for (; !rs->EOF_(); rs->MoveNext())
        out.append(rs->IdxField(1).StringValue());
    return out;
}

QStringList Tables(const QString& path, const QString& key)
{
    return Column(path, key,
                  QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
}

}  // namespace DbReader
