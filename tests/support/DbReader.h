#pragma once
// Reading a project or settings file back through Database, for tests that
// check what the code under test wrote. Each call opens its own connection
// and closes it again, so it sees only committed data.

#include "framework/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace DbReader {

// A connected database, or nullptr when the file does not open with key;
// *error then holds "<code>: <message>".
std::unique_ptr<Database> Open(const QString& path, const QString& key, QString* error = nullptr);

// True when path opens with key (and so is a database encrypted with it).
bool OpensWith(const QString& path, const QString& key);

// For fixtures: a new database file at path, encrypted with key, after the
// statement sql (a table, say) committed. False when any step fails.
bool MakeFile(const QString& path, const QString& key, const QString& sql);

// Every row of the query, each as column name -> value (NULL is an invalid
// QVariant, a BLOB a QByteArray). Empty on any failure; *ok tells them apart.
QList<QVariantMap> Rows(const QString& path, const QString& key, const QString& sql,
                        const QVariantList& params = {}, bool* ok = nullptr);

// The first column of the first row; an invalid QVariant when there is none.
QVariant Value(const QString& path, const QString& key, const QString& sql,
               const QVariantList& params = {});

// The first column of every row, as text (a BLOB as its UTF-8 text).
QStringList Column(const QString& path, const QString& key, const QString& sql,
                   const QVariantList& params = {});

// The names of the tables in the file, sorted.
QStringList Tables(const QString& path, const QString& key);

// The same readers on a database that is already open.
QList<QVariantMap> Rows(Database& db, const QString& sql, const QVariantList& params = {},
                        bool* ok = nullptr);
QVariant Value(Database& db, const QString& sql, const QVariantList& params = {});

}  // namespace DbReader
