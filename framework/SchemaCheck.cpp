#include "framework/SchemaCheck.h"

#include "framework/Database.h"

#include <QStringList>

namespace {

// Names come from the file: shown and logged, they are kept short and free
// of line breaks and other control characters.
QString shownName(const QString& name)
{
    // Counted in UTF-16 units: a name of 70 is cut to 64, then gets three dots and the two quotes,
    // 69 in all.
    constexpr int kLongest = 64;
    QString shown = name.left(kLongest);
    for (QChar& c : shown) {
        // Format characters include the invisible marks that reverse text direction, which could
        // make a message read differently from what it holds.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    }
    if (name.size() > kLongest)
        shown += QStringLiteral("...");
    return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

// A pragma takes no bound parameter: a name from the file goes in as a
// string literal with its quotes doubled.
QString quotedLiteral(const QString& text)
{
    QString q = text;
    // it's becomes 'it''s', so a quote inside the name cannot end the literal early.
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The result points into the caller's list, so it is valid only while that list lives unchanged.
// Null means no such table.
const SchemaCheck::Table* findTable(const QList<SchemaCheck::Table>& tables, const QString& name)
{
    for (const SchemaCheck::Table& t : tables) {
        if (sameName(t.name, name))
            return &t;
    }
    return nullptr;
}

bool isWordChar(QChar c)
{
    // SQLite takes every character from 0x80 up as part of an identifier, so the scan must not
    // split a word there.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

// Skips a quoted run that starts at text[i] and ends with `close`, where a
// doubled `close` stands for itself (not for a bracket).
qsizetype skipQuoted(const QString& text, qsizetype i, QChar close, bool doubling)
{
    ++i;
    while (i < text.size()) {
        if (text[i] == close) {
            // In 'a''b' the quote at 2 is followed by another, so the scan goes on at 4, meets the
            // closing quote at 5 and returns 6. An unclosed run returns the text's size, which
            // ends the caller's loop.
            if (doubling && i + 1 < text.size() && text[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// Columns must agree in number, order, name and declared type; case and the amount of white space
// in a type do not matter.
bool columnsMatch(Database& db, const SchemaCheck::Table& expected)
{
    auto rs = db.SQLSelect(QStringLiteral("PRAGMA table_info(%1)").arg(quotedLiteral(expected.name)));
    if (!rs)
        return false;
    qsizetype index = 0;
    for (; !rs->EOF_(); rs->MoveNext(), ++index) {
        // Catches a surplus column before the list is read out of range; too few columns show in
        // the final comparison of index with the list's size.
        if (index >= expected.columns.size())
            return false;
        const SchemaCheck::Column& column = expected.columns.at(index);
        if (!sameName(rs->Field(QStringLiteral("name")).StringValue(), column.name))
            return false;
        if (rs->Field(QStringLiteral("type")).StringValue().simplified().compare(column.type.simplified(),
                                                                                  Qt::CaseInsensitive) != 0)
            return false;
        if (!rs->Field(QStringLiteral("dflt_value")).IsNull())
            return false;
    }
    return index == expected.columns.size();
}

// A plain index: not partial, and every key column a column of the table.
bool isPlainIndex(Database& db, const QString& table, const QString& index)
{
    auto list = db.SQLSelect(QStringLiteral("PRAGMA index_list(%1)").arg(quotedLiteral(table)));
    if (!list)
        return false;
    bool listed = false;
    for (; !list->EOF_(); list->MoveNext()) {
        // Compared exactly, since the name was itself read from sqlite_master.
        if (list->Field(QStringLiteral("name")).StringValue() != index)
            continue;
        listed = true;
        if (list->Field(QStringLiteral("partial")).IntegerValue() != 0)
            return false;
    }
    if (!listed)
        return false;
    auto columns = db.SQLSelect(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quotedLiteral(index)));
    if (!columns)
        return false;
    int keys = 0;
    for (; !columns->EOF_(); columns->MoveNext()) {
        // index_xinfo also lists columns stored but not searched by, such as the rowid (cid -1)
        // that ends an ordinary index. Without this skip the test on cid below would refuse
        // ordinary indexes.
        if (columns->Field(QStringLiteral("key")).IntegerValue() == 0)
            continue;
        ++keys;
        // -2 marks an expression, -1 the rowid.
        if (columns->Field(QStringLiteral("cid")).IntegerValue() < 0)
            return false;
    }
    return keys > 0;
}

}  // namespace

namespace SchemaCheck {

// Scans words, not substrings: a column named checked or one quoted as "default" is no hit, nor is
// a keyword inside a comment or string.
bool HoldsExpressionClause(const QString& createText)
{
    static const QStringList forbidden = {QStringLiteral("DEFAULT"), QStringLiteral("CHECK"),
                                          QStringLiteral("COLLATE"), QStringLiteral("REFERENCES")};
    const QString& t = createText;
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        const QChar next = i + 1 < t.size() ? t[i + 1] : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = t.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? t.size() : end + 1;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = t.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? t.size() : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            i = skipQuoted(t, i, c, true);
        } else if (c == QLatin1Char('[')) {
            i = skipQuoted(t, i, QLatin1Char(']'), false);
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < t.size() && isWordChar(t[i]))
                ++i;
            const QString word = t.mid(start, i - start);
            for (const QString& f : forbidden) {
                if (sameName(word, f))
                    return true;
            }
        } else {
            ++i;
        }
    }
    return false;
}

// Returns an empty string when the schema fits, otherwise the first problem met in the order of
// sqlite_master.
QString Problem(Database& db, const QList<Table>& required, const QList<Table>& optional)
{
    struct Object {
        QString type, name, table, sql;
    };
    QList<Object> objects;
    {
        auto rs = db.SQLSelect(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
        if (!rs)
            return QStringLiteral("its schema cannot be read (%1)").arg(db.ErrorMessage());
        for (; !rs->EOF_(); rs->MoveNext()) {
            objects.append({rs->Field(QStringLiteral("type")).StringValue(),
                            rs->Field(QStringLiteral("name")).StringValue(),
                            rs->Field(QStringLiteral("tbl_name")).StringValue(),
                            rs->Field(QStringLiteral("sql")).StringValue()});
        }
    }
    const auto notBelonging = [](const QString& kind, const QString& name) {
        return QStringLiteral("the %1 %2 does not belong in the file").arg(kind, shownName(name));
    };

    // Holds addresses of elements of required and optional, which is how the last loop recognises
    // a table already met.
    QList<const Table*> seen;
    for (const Object& o : objects) {
        if (o.type == QLatin1String("table")) {
            // Must come before the name lookup: a virtual table bearing an expected name would
            // otherwise go on to the column check as if it were an ordinary one.
            if (o.sql.simplified().startsWith(QStringLiteral("CREATE VIRTUAL"), Qt::CaseInsensitive))
                return notBelonging(QStringLiteral("virtual table"), o.name);
            const Table* expected = findTable(required, o.name);
            if (!expected)
                expected = findTable(optional, o.name);
            if (!expected)
                return notBelonging(QStringLiteral("table"), o.name);
            if (HoldsExpressionClause(o.sql))
                return QStringLiteral("the table %1 holds a DEFAULT, CHECK, COLLATE or REFERENCES clause")
                    .arg(shownName(o.name));
            if (!columnsMatch(db, *expected))
                return QStringLiteral("the table %1 does not have the expected columns").arg(shownName(o.name));
            seen.append(expected);
        } else if (o.type == QLatin1String("index")) {
            const Table* on = findTable(required, o.table);
            if (!on)
                return QStringLiteral("the index %1 on %2 does not belong in the file")
                    .arg(shownName(o.name), shownName(o.table));
            if (!isPlainIndex(db, on->name, o.name))
                return QStringLiteral("the index %1 is not a plain index on columns").arg(shownName(o.name));
        } else {
            const bool named = o.type == QLatin1String("view") || o.type == QLatin1String("trigger");
            return notBelonging(named ? o.type : QStringLiteral("object"), o.name);
        }
    }
    // Optional tables may be absent, so only the required ones are looked for.
    for (const Table& t : required) {
        if (!seen.contains(&t))
            return QStringLiteral("the table %1 is missing").arg(shownName(t.name));
    }
    return QString();
}

}  // namespace SchemaCheck
