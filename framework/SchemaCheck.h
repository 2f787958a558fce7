#pragma once
// Checks the schema of a database file before the program uses it.
//
// A file from outside can hold SQL that runs inside the program: a view or a
// trigger, a CHECK or DEFAULT expression, an expression or partial index. The
// engine evaluates those while it loads the schema or writes a row, without
// asking the connection's authorizer, so the schema itself must be known to
// hold none of them: only the expected tables with exactly their columns and
// declared types, plain indexes on their columns, and the allowed extras.

#include <QList>
#include <QString>

class Database;

namespace SchemaCheck {

struct Column {
    QString name;
    QString type;       // the declared type, compared without regard to case
};

struct Table {
    QString name;
    QList<Column> columns;
};

// "" when the main schema of `db` holds every table of `required`, none but
// those and `optional` (each with exactly its columns, in order, and no
// DEFAULT, CHECK, COLLATE or REFERENCES in its CREATE text), and no object
// but plain indexes on the required tables. Otherwise a text that names the
// first offending object, e.g. "it holds the view 'v', which the file never
// holds". Reads only; the file is not changed.
QString Problem(Database& db, const QList<Table>& required, const QList<Table>& optional);

// True when the CREATE text holds DEFAULT, CHECK, COLLATE or REFERENCES as a
// keyword (not inside a quoted name, a string or a comment).
bool HoldsExpressionClause(const QString& createText);

}  // namespace SchemaCheck
