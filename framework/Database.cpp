/*
 * Opens SQLCipher-encrypted SQLite files, runs SQL on them, and returns rows that can be edited
 * and written back. Values go in through bindValue and come out through columnValue; a record set
 * keeps its rows in memory and writes changes through exec, by the rowid read beside each row.
 * Opened connections carry an authorizer and a progress handler, and armGuard must run before a
 * statement is stepped. The first error is held until clearError, so several statements can run
 * before one look at Error, which must come before Commit or Rollback, as both clear it. A write
 * opens a transaction that lasts until one of them; Close rolls back.
 */
#include "framework/Database.h"

#include "framework/Checked.h"
#include "framework/SqlDate.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

#include <atomic>

namespace {

// The SQLCipher 3.x defaults, made explicit so that a later library with other
// defaults still reads and writes the same files.
const char* const kCipherSettings =
    "PRAGMA cipher_page_size = 1024;"
    "PRAGMA kdf_iter = 64000;"
    "PRAGMA fast_kdf_iter = 2;"
    "PRAGMA cipher_use_hmac = ON;";

// A connection from another thread waits this long for a lock instead of
// failing at once.
constexpr int kBusyTimeoutMs = 5000;

// Doubles each quote inside the name and wraps the result, so that a"b becomes "a""b" and stays
// one identifier. SQL cannot take a table or column name as a bound value, so names that go into
// built statements pass through here.
QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Gives the first word in upper case, so that " vacuum;" becomes VACUUM and matches the list in
// isControlStatement. Text whose first visible character is not a letter gives a null string.
QString firstKeyword(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z]+)"));
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// Statements that manage transactions or connections themselves, or that
// SQLite refuses inside a transaction: they never open one.
bool isControlStatement(const QString& keyword)
{
    static const QStringList control = {
        QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),  QStringLiteral("END"),
        QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
        QStringLiteral("ATTACH"),   QStringLiteral("DETACH"),  QStringLiteral("VACUUM"),
        QStringLiteral("PRAGMA")};
    return control.contains(keyword);
}

// Picks the storage class from the type the QVariant holds. `index` counts from 1, as SQLite's
// parameters do. NULL is settled before the type is looked at, and a type without a case of its
// own goes in as the UTF-8 text of toString.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        // Bound in place, not copied: an attachment container can be
        // hundreds of megabytes. Every statement is finalized before the
        // parameter list it was bound from goes away.
        const auto* b = static_cast<const QByteArray*>(v.constData());
        // An empty array is stored as a blob of length zero and not as NULL; columnValue keeps the
        // same distinction on the way back.
        if (b->isEmpty())
            return sqlite3_bind_zeroblob(stmt, index, 0);
        return sqlite3_bind_blob64(stmt, index, b->constData(), static_cast<sqlite3_uint64>(b->size()),
                                   SQLITE_STATIC);
    }
    case QMetaType::Bool:
        // Booleans are stored as the integers 1 and 0.
        return sqlite3_bind_int64(stmt, index, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::ULongLong:
        // SQLite's integers are signed 64-bit numbers. A value above 9223372036854775807 keeps its
        // bits but is stored as a negative number: 18446744073709551615 becomes -1.
        return sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QDateTime:
        // The UTF-8 bytes are a temporary that dies at the end of this statement. SQLITE_TRANSIENT
        // makes the engine copy them; with SQLITE_STATIC it would read freed memory when the
        // statement is stepped.
        return sqlite3_bind_text(stmt, index,
                                 SqlDate::SQLDateTime(v.toDateTime()).toUtf8().constData(), -1,
                                 SQLITE_TRANSIENT);
    case QMetaType::QDate:
        return sqlite3_bind_text(stmt, index,
                                 v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(),
                                 -1, SQLITE_TRANSIENT);
    default: {
        const QByteArray t = v.toString().toUtf8();
        // The length is given instead of -1, so the engine does not stop at a NUL inside the text
        // but stores it whole.
        return sqlite3_bind_text64(stmt, index, t.constData(), static_cast<sqlite3_uint64>(t.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

// The type follows the value stored in this row, not the column's declared type, so one column can
// give a qint64 in one row and a QString in the next. NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        // Asked for after sqlite3_column_text: that call may convert the value, and the byte count
        // then belongs to the converted form.
        const int n = sqlite3_column_bytes(stmt, col);
        // Bytes that another writer stored as text (an attachment container,
        // say) come back exact; as UTF-8 text they would be changed for good.
        if (!QUtf8StringView(text, n).isValidUtf8())
            return QVariant(QByteArray(text, n));
        return QVariant(QString::fromUtf8(text, n));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        const int n = sqlite3_column_bytes(stmt, col);
        // The engine returns a null pointer for a blob of length zero. QByteArray("") is empty but
        // not null, so a stored empty blob does not turn into NULL when the row is read.
        return QVariant(n > 0 ? QByteArray(data, n) : QByteArray(""));
    }
    default:
        return QVariant();
    }
}

// Owns one prepared statement and finalizes it on every way out of the function that holds it.
// Finalizing a null pointer does nothing, so an early return after a failed prepare needs no extra
// care.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Only separators may follow the statement; a null tail passes. A comment counts as more text:
// SQLSelect refuses "SELECT 1; -- x", because the tail begins at the separator's end and holds a
// '-'.
bool onlyWhitespaceOrSemicolons(const char* tail)
{
    for (const char* p = tail; p && *p; ++p) {
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
    }
    return true;
}

// A SELECT whose rows each map back to one table row when its rowid is added.
bool mayBeEditable(const QString& sql)
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    // With a rowid in front, DISTINCT would keep rows it ought to merge, and one side of a UNION
    // would have a column too many. The test looks at the text alone and leans towards read-only:
    // the word UNION in a string literal also switches editing off, while the rows still read
    // normally. An aggregate such as count(*) is not caught here; its column has no origin table,
    // so the check in SQLSelect drops it.
    static const QRegularExpression notRowwise(
        QStringLiteral("^\\s*SELECT\\s+(DISTINCT|ALL)\\b|\\bGROUP\\s+BY\\b|\\bUNION\\b|"
                       "\\bINTERSECT\\b|\\bEXCEPT\\b|"
                       // the rowid read in front would move the column that
                       // an ORDER BY number names
                       "\\bORDER\\s+BY\\s+(\\d|.*,\\s*\\d)"),
        QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch() && !notRowwise.match(sql).hasMatch();
}

// Names the additional rowid column that SQLSelect puts in front. It does not show up in
// ColumnName, because the names are taken from the statement before the rowid is added.
const QString kRowidAlias = QStringLiteral("ib_rowid_");

// --- the guard on every connection ---------------------------------------

// A lock-free counter is all that a signal handler may touch.
std::atomic<unsigned> g_interrupts{0};
// An atomic that used a lock could block for ever in a signal handler that had interrupted the
// lock's holder, so a platform without a lock-free one must not compile.
static_assert(std::atomic<unsigned>::is_always_lock_free);
// Shared by the whole process and atomic, since statements on different threads may report while
// it is being set. While it is null, reports are dropped.
std::atomic<Database::EventLog> g_eventLog{nullptr};

void report(const QString& level, const QString& message, bool show)
{
    if (const Database::EventLog log = g_eventLog.load())
        log(level, message, show);
}

// The progress handler runs every kProgressEvery steps; the count is kept in
// those units.
constexpr int kProgressEvery = 1000;
// Whole-number division: a limit of 2,500,000 steps would give 2500 calls, and the stop would come
// at call 2501, so the limit is exact only to about one interval.
constexpr qint64 kProgressCalls = Database::StatementStepLimit / kProgressEvery;

// The engine returns SQLITE_INTERRUPT whichever way a statement was stopped; this value, kept in
// the guard, lets engineMessage tell the two cases apart.
enum StopReason { NotStopped = 0, StoppedByLimit, StoppedByInterrupt };

// The engine calls this while a statement runs, and a nonzero return makes the statement end with
// SQLITE_INTERRUPT. The interrupt count is compared with the one armGuard noted, not with zero: if
// a statement started at 3 and the count goes to 4, it stops, while the next one is armed with 4
// and runs. A statement shorter than one interval may finish without noticing the request.
int onProgress(void* context)
{
    auto* guard = static_cast<Database::Guard*>(context);
    if (g_interrupts.load(std::memory_order_relaxed) != guard->interruptsSeen) {
        guard->stopReason = StoppedByInterrupt;
        return 1;
    }
    if (++guard->steps > kProgressCalls) {
        guard->stopReason = StoppedByLimit;
        return 1;
    }
    return 0;
}

// Compares without regard to case, as the engine treats these names. A null name matches nothing,
// so the callers refuse it.
bool oneOf(const char* name, std::initializer_list<const char*> names)
{
    if (!name)
        return false;
    for (const char* n : names) {
        if (qstricmp(name, n) == 0)
            return true;
    }
    return false;
}

// The pragmas of the program and of the engine's key handling, and those
// that read a schema (to check a file before it is used).
bool allowedPragma(const char* name)
{
    return oneOf(name, {"cipher_page_size", "kdf_iter", "fast_kdf_iter", "cipher_use_hmac",
                        "cipher_version", "user_version", "application_id", "journal_mode",
                        "table_info", "index_list", "index_xinfo", "integrity_check", "data_version"});
}

// The SQL functions the program calls, and those that the engine's backup
// (sqlcipher_export), VACUUM and ANALYZE call for it.
bool allowedFunction(const char* name)
{
    return oneOf(name, {"count", "typeof", "sqlcipher_export", "substr", "quote", "coalesce", "length",
                        "like"});
}

const char* actionName(int action)
{
    switch (action) {
    case SQLITE_CREATE_TEMP_INDEX: case SQLITE_CREATE_TEMP_TABLE: case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW: case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
        return "creating a kind of object";
    case SQLITE_DROP_INDEX: case SQLITE_DROP_TABLE: case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE: case SQLITE_DROP_TEMP_TRIGGER: case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER: case SQLITE_DROP_VIEW: case SQLITE_DROP_VTABLE:
        return "dropping an object";
    case SQLITE_PRAGMA: return "a pragma";
    case SQLITE_FUNCTION: return "an SQL function";
    case SQLITE_RECURSIVE: return "a recursive query";
    // onAuthorize refuses these three only when they are asked for from inside, which is why the
    // text can speak of a trigger.
    case SQLITE_INSERT: case SQLITE_UPDATE: case SQLITE_DELETE:
        return "a change of rows by a trigger";
    default: return "a kind of statement";
    }
}

int onAuthorize(void*, int action, const char* third, const char* fourth, const char* /*database*/,
                const char* inner)
{
    bool allowed = false;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
        allowed = true;
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // The program keeps no trigger: a change made by one comes from the file.
        allowed = inner == nullptr;
        break;
    case SQLITE_TRANSACTION:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_REINDEX:        // asked for by CREATE INDEX itself
    case SQLITE_ANALYZE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        allowed = inner == nullptr;
        break;
    case SQLITE_PRAGMA:
        allowed = inner == nullptr && allowedPragma(third);
        break;
    case SQLITE_FUNCTION:
        // Harmless wherever it is called from, also in a trigger's condition.
        allowed = allowedFunction(fourth);
        break;
    default:
        allowed = false;
        break;
    }
    if (allowed)
        return SQLITE_OK;
    // The names come from the file or the statement: only the kind is told.
    report(QStringLiteral("Error"),
           QStringLiteral("Database.Authorize: The database engine was refused %1, which the program never asks for%2.")
               .arg(QLatin1String(actionName(action)),
                    inner ? QStringLiteral(" (asked for from inside a view or trigger)") : QString()),
           false);
    return SQLITE_DENY;
}

void installGuard(sqlite3* db, Database::Guard* guard)
{
    sqlite3_set_authorizer(db, onAuthorize, guard);
    sqlite3_progress_handler(db, kProgressEvery, onProgress, guard);
}

}  // namespace

// ---------------------------------------------------------------------------
// DatabaseField

QString DatabaseField::StringValue() const
{
    if (!m_value.isValid() || m_value.isNull())
        return QString();
    switch (m_value.typeId()) {
    case QMetaType::QByteArray:
        // Bytes that are not valid UTF-8 turn into replacement characters here; BlobValue returns
        // them unchanged.
        return QString::fromUtf8(m_value.toByteArray());
    case QMetaType::Double:
        // Fifteen significant digits hide the rounding noise of binary fractions:
        // 0.30000000000000004 reads as "0.3". DoubleValue gives the full value.
        return QString::number(m_value.toDouble(), 'g', 15);
    default:
        return m_value.toString();
    }
}

qint64 DatabaseField::IntegerValue() const
{
    if (!m_value.isValid() || m_value.isNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return m_value.toLongLong();
    case QMetaType::Double:
        // The cast cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(m_value.toDouble());
    default: {
        // Text reads like SQLite's own conversion: the leading number, else 0.
        static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d*)?([eE][-+]?\\d+)?"));
        const auto m = lead.match(StringValue());
        if (!m.hasMatch())
            return 0;
        bool ok = false;
        // Tried as a whole number first, so that long integers keep all their digits, which a
        // double would not beyond 2^53. "12abc" gives 12 here; for "3.7kg" the captured "3.7" is
        // no integer, and the double below is cut to 3.
        const qint64 i = m.captured(0).trimmed().toLongLong(&ok);
        if (ok)
            return i;
        return static_cast<qint64>(m.captured(0).trimmed().toDouble());
    }
    }
}

double DatabaseField::DoubleValue() const
{
    if (!m_value.isValid() || m_value.isNull())
        return 0.0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return m_value.toDouble();
    default: {
        // This pattern also takes a number that begins with its decimal point: ".5" gives 0.5
        // here, while IntegerValue finds no number in it and returns 0.
        static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d+)?"));
        const auto m = lead.match(StringValue());
        return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
    }
    }
}

bool DatabaseField::BooleanValue() const
{
    if (!m_value.isValid() || m_value.isNull())
        return false;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return m_value.toLongLong() != 0;
    case QMetaType::Double:
        return m_value.toDouble() != 0.0;
    default: {
        // The text is read as a whole, not by its leading number: "TRUE", "1" and " 0.5 " are
        // true, while "0", "1x", "yes" and empty text are false.
        const QString s = StringValue().trimmed();
        if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0.0;
    }
    }
}

// A value that is not a blob comes back as the UTF-8 bytes of its StringValue, so the integer 42
// gives the two characters "42". Text that columnValue found to be invalid UTF-8 is held as bytes
// already and returns exact.
QByteArray DatabaseField::BlobValue() const
{
    if (!m_value.isValid() || m_value.isNull())
        return QByteArray();
    if (m_value.typeId() == QMetaType::QByteArray)
        return m_value.toByteArray();
    return StringValue().toUtf8();
}

// ---------------------------------------------------------------------------
// DatabaseRecord

void DatabaseRecord::Column(const QString& name, const QString& value)
{
    // A null QString is written as empty text; NullColumn is the way to store NULL.
    SetValue(name, QVariant(value.isNull() ? QString(QLatin1String("")) : value));
}

void DatabaseRecord::IntegerColumn(const QString& name, qint64 value)
{
    SetValue(name, QVariant(value));
}

void DatabaseRecord::BlobColumn(const QString& name, const QByteArray& value)
{
    SetValue(name, QVariant(value));
}

void DatabaseRecord::NullColumn(const QString& name)
{
    SetValue(name, QVariant());
}

// Names match without regard to case, as SQL columns do, and a later value replaces the earlier
// one in its place: setting "Title" and then "title" leaves one column called "Title". Without
// this the INSERT would name a column twice. The two lists must keep the same length and order,
// because InsertRecord pairs them by position.
void DatabaseRecord::SetValue(const QString& name, const QVariant& value)
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_values[i] = value;
            return;
        }
    }
    m_names.append(name);
    m_values.append(value);
}

// ---------------------------------------------------------------------------
// RecordSet

bool RecordSet::EOF_() const
{
    // The position runs from -1, before the first row, to the number of rows, after the last. With
    // three rows, 0 to 2 are rows and 3 is the end. An empty set is at both ends at once, whatever
    // the position.
    return m_pos >= static_cast<int>(m_rows.size()) || m_rows.empty();
}

bool RecordSet::BOF() const
{
    return m_pos < 0 || m_rows.empty();
}

// Stops one step behind the last row, however often it is called. Like every move, it drops an
// edit that Update has not written.
void RecordSet::MoveNext()
{
    if (m_pos < static_cast<int>(m_rows.size()))
        ++m_pos;
    m_editing = false;
}

void RecordSet::MovePrevious()
{
    if (m_pos >= 0)
        --m_pos;
    m_editing = false;
}

void RecordSet::MoveFirst()
{
    m_pos = 0;
    m_editing = false;
}

void RecordSet::MoveLast()
{
    m_pos = m_rows.empty() ? 0 : static_cast<int>(m_rows.size()) - 1;
    m_editing = false;
}

int RecordSet::RecordCount() const
{
    return static_cast<int>(m_rows.size());
}

int RecordSet::FieldCount() const
{
    return Checked::ClampToInt(m_columns.size());
}

// Columns are counted from 1 here and in IdxField, while the lists inside count from 0.
QString RecordSet::ColumnName(int index1) const
{
    if (index1 < 1 || index1 > m_columns.size())
        return QString();
    return m_columns[index1 - 1];
}

// When a name occurs twice in the result, the first column wins; the later one can be reached only
// by its number.
static int columnIndex(const QStringList& columns, const QString& name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An unknown name gives a default-made field and sets no error; HasField tells whether the column
// is there.
DatabaseField RecordSet::Field(const QString& name) const
{
    const int c = columnIndex(m_columns, name);
    if (c < 0)
        return DatabaseField();
    return IdxField(c + 1);
}

// During an edit the values come from the copy, so a SetField shows at once. Otherwise a column
// that an earlier Update wrote is first read back from the table: although the method is const, it
// may run a SELECT.
DatabaseField RecordSet::IdxField(int index1) const
{
    if (index1 < 1 || index1 > m_columns.size() || BOF() || EOF_())
        return DatabaseField();
    if (m_editing)
        return DatabaseField(m_edited[index1 - 1]);
    if (isStale(m_pos, index1 - 1))
        refreshStale(m_pos);
    return DatabaseField(m_rows[m_pos][index1 - 1]);
}

bool RecordSet::isStale(int row, int column) const
{
    return std::find(m_stale.cbegin(), m_stale.cend(), std::make_pair(row, column)) != m_stale.cend();
}

// Fetches all stale columns of one row with a single SELECT. The entries leave m_stale before the
// query runs, so a read that fails, or finds the row gone, is not repeated and the written values
// stay. `columns` and `names` grow together, which ties the result to the set: if columns 1 and 4
// are stale, they come back as values 0 and 1.
void RecordSet::refreshStale(int row) const
{
    QList<int> columns;
    QStringList names;
    for (auto it = m_stale.begin(); it != m_stale.end();) {
        if (it->first == row) {
            columns.append(it->second);
            names.append(quoteIdentifier(m_origins[it->second]));
            it = m_stale.erase(it);
        } else {
            ++it;
        }
    }
    if (columns.isEmpty() || !m_db || m_alive.expired())
        return;   // the written values stand for themselves
    // A read, not a task's statement: it leaves the connection's error
    // state as it was.
    const bool error = m_db->m_error;
    const int code = m_db->m_errorCode;
    const QString message = m_db->m_errorMessage;
    const std::unique_ptr<RecordSet> stored = m_db->SQLSelect(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
            .arg(names.join(QStringLiteral(", ")), quoteIdentifier(m_table)),
        {m_rowids[static_cast<size_t>(row)]});
    m_db->m_error = error;
    m_db->m_errorCode = code;
    m_db->m_errorMessage = message;
    if (!stored || stored->m_rows.empty())
        return;
    for (qsizetype k = 0; k < columns.size(); ++k)
        m_rows[static_cast<size_t>(row)][columns[k]] = stored->m_rows.front().at(k);
}

bool RecordSet::HasField(const QString& name) const
{
    return columnIndex(m_columns, name) >= 0;
}

// The edit works on a copy, and the row in the set changes only when Update has succeeded. Whether
// the set can be written is not asked here: Update refuses a set that has no table.
bool RecordSet::Edit()
{
    if (BOF() || EOF_())
        return false;
    // The copy has to start from what the table holds, because IdxField does not look for stale
    // values while an edit is open.
    refreshStale(m_pos);
    m_editing = true;
    m_edited = m_rows[m_pos];
    m_changed.assign(m_columns.size(), false);
    return true;
}

// There is no return value: a wrong name or a missing Edit goes into the database's error state
// and shows at the next look at Error. Once the database object is gone, the call just does
// nothing.
void RecordSet::SetField(const QString& name, const QVariant& value)
{
    const int c = columnIndex(m_columns, name);
    if (!m_editing || c < 0) {
        if (m_db && !m_alive.expired())
            m_db->setError(SQLITE_MISUSE, c < 0 ? QStringLiteral("no such column: %1").arg(name)
                                                : QStringLiteral("SetField without Edit"));
        return;
    }
    m_edited[c] = value;
    m_changed[c] = true;
}

// Writes only the columns set since Edit, by their names in the table, so that a column read as
// "title AS t" still reaches title. The write joins the open transaction or starts one, and is
// lasting only after Commit. When the write fails, the edit stays open with its values.
bool RecordSet::Update()
{
    if (!m_db || m_alive.expired())
        return false;
    if (!m_editing || BOF() || EOF_()) {
        m_db->setError(SQLITE_MISUSE, QStringLiteral("Update without Edit"));
        return false;
    }
    if (m_table.isEmpty()) {
        m_db->setError(SQLITE_MISUSE,
                       QStringLiteral("The record set cannot be edited: it does not read one table by rowid."));
        return false;
    }
    QStringList sets;
    QVariantList params;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (!m_changed[c])
            continue;
        sets.append(quoteIdentifier(m_origins[c]) + QStringLiteral(" = ?"));
        params.append(m_edited[c]);
    }
    // Edit without any SetField counts as success and opens no transaction.
    if (sets.isEmpty()) {
        m_editing = false;
        return true;
    }
    params.append(m_rowids[m_pos]);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                            .arg(quoteIdentifier(m_table), sets.join(QStringLiteral(", ")));
    if (!m_db->exec(sql, params, true))
        return false;
    // An UPDATE that finds no row is no error to the engine. A count other than 1 shows that the
    // row was deleted after the set was read.
    if (sqlite3_changes(m_db->m_db) != 1) {
        m_db->setError(SQLITE_NOTFOUND, QStringLiteral("The row to update no longer exists."));
        return false;
    }
    // The set shows what the row now holds: the engine's form of each value
    // (a bool is 1 or 0, a date its SQL text, a column's affinity applied).
    // It is read back from the row when a field is next read, not here:
    // most writers never read the set again, and reading back a column
    // that lies behind a large value walks the whole value.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (!m_changed[c])
            continue;
        m_rows[m_pos][c] = m_edited[c];
        if (!isStale(m_pos, c))
            m_stale.emplace_back(m_pos, c);
    }
    m_editing = false;
    return true;
}

// The column names stay, so FieldCount and ColumnName still answer after this, while there are no
// rows left to read or edit.
void RecordSet::Close()
{
    m_stale.clear();
    m_rows.clear();
    m_rowids.clear();
    m_pos = 0;
    m_editing = false;
    m_db = nullptr;
    m_alive.reset();
}

// ---------------------------------------------------------------------------
// Database

Database::Database() = default;

Database::~Database()
{
    Close();
}

// Reaches the statements running on all connections of the process; each sees the new count at its
// next progress call. The counter is never set back, and since it is tested only for being
// different, wrapping around to 0 does no harm.
void Database::InterruptStatements()
{
    g_interrupts.fetch_add(1, std::memory_order_relaxed);
}

void Database::SetEventLog(EventLog log)
{
    g_eventLog.store(log);
}

// Gives the next statement a full allowance. Without it, the steps of all statements on a
// connection would add up until even a short one hit the limit, and one interrupt would stop
// everything that came later.
void Database::armGuard()
{
    m_guard.steps = 0;
    m_guard.stopReason = NotStopped;
    m_guard.reported = false;
    m_guard.interruptsSeen = g_interrupts.load(std::memory_order_relaxed);
}

// Runs SQL with the guard freshly armed, once for the whole text. It sets no error itself: the
// caller turns the result code into setError where it matters. A message returned through `err`
// belongs to the caller, who frees it with sqlite3_free.
int Database::rawExec(const char* sql, char** err)
{
    armGuard();
    return sqlite3_exec(m_db, sql, nullptr, nullptr, err);
}

// The low byte of a result code is its primary code, the rest is detail: 266 & 0xff is 10,
// SQLITE_IOERR. Ask for the message before anything else runs on the connection, since both the
// engine's text and the stop reason describe the latest statement.
QString Database::engineMessage(int rc) const
{
    if ((rc & 0xff) == SQLITE_INTERRUPT && m_guard.stopReason == StoppedByLimit)
        return QStringLiteral("The statement was stopped after %1 million steps of the database engine.")
            .arg(StatementStepLimit / 1'000'000);
    if ((rc & 0xff) == SQLITE_INTERRUPT && m_guard.stopReason == StoppedByInterrupt)
        return QStringLiteral("The statement was stopped because the program was asked to end.");
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
}

bool Database::IsConnected() const
{
    return m_db != nullptr;
}

void Database::setError(int code, const QString& message)
{
    // This stands before the check for an earlier error, so a stopped statement reaches the log
    // even when another failure is already held. `reported` keeps it to one report for each armed
    // statement.
    if ((code & 0xff) == SQLITE_INTERRUPT && m_guard.stopReason != NotStopped && !m_guard.reported) {
        m_guard.reported = true;
        report(QStringLiteral("Error"), QStringLiteral("Database.Step: ") + message, true);
    }
    if (m_error)
        return;     // the first failure is the one that tells what went wrong
    m_error = true;
    m_errorCode = code;
    m_errorMessage = message;
}

void Database::clearError()
{
    m_error = false;
    m_errorCode = 0;
    m_errorMessage.clear();
}

bool Database::Error() const
{
    return m_error;
}

int Database::ErrorCode() const
{
    return m_errorCode;
}

QString Database::ErrorMessage() const
{
    return m_errorMessage;
}

// The engine gives the same code for a wrong key and for a file that never was a database, so true
// can mean either.
bool Database::KeyRefused() const
{
    return m_error && (m_errorCode & 0xff) == SQLITE_NOTADB;
}

// The key must be set before anything is read from the file, and the cipher settings must follow
// before the first page is decrypted. Success here does not mean that the key is right: it is
// first tried when open reads the schema. A key too long for the engine's int length is refused,
// not cut.
bool Database::applyKey(const QString& key)
{
    const QByteArray k = key.toUtf8();
    const std::optional<int> length = Checked::ToInt(k.size());
    const int rc = length ? sqlite3_key(m_db, k.constData(), *length) : SQLITE_TOOBIG;
    if (rc != SQLITE_OK) {
        setError(rc, engineMessage(rc));
        return false;
    }
    char* err = nullptr;
    const int prc = rawExec(kCipherSettings, &err);
    if (prc != SQLITE_OK) {
        setError(prc, err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_free(err);
        return false;
    }
    return true;
}

// The common body of CreateDatabaseFile and Connect. An earlier connection is closed first, and
// its uncommitted work is rolled back. Each failure leaves m_db null, so IsConnected tells whether
// it worked. The order matters: the guard comes before any statement, then the key with its
// settings, then the first read.
bool Database::open(bool create)
{
    Close();
    clearError();
    if (EncryptionKey.isEmpty()) {
        setError(SQLITE_MISUSE, QStringLiteral("An empty encryption key is refused."));
        return false;
    }
    if (DatabaseFile.isEmpty()) {
        setError(SQLITE_CANTOPEN, QStringLiteral("No database file given."));
        return false;
    }
    const bool existed = QFileInfo::exists(DatabaseFile);
    if (!create && !existed) {
        setError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
        return false;
    }
    const QByteArray path = QFile::encodeName(DatabaseFile);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        setError(rc, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"));
        // A failed open can still leave a handle, and it has to be closed, but only after its
        // message has been read. Closing a null handle does nothing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    installGuard(m_db, &m_guard);
    if (!applyKey(EncryptionKey)) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    // Reading the schema proves the key: a wrong one fails here with
    // SQLITE_NOTADB ("file is encrypted or is not a database").
    rc = rawExec("SELECT count(*) FROM sqlite_master;");
    if (rc != SQLITE_OK) {
        setError(sqlite3_errcode(m_db), engineMessage(sqlite3_errcode(m_db)));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    // A file that already has content is left as it is: with `create` set it is opened just as
    // Connect would do it.
    if (create && QFileInfo(DatabaseFile).size() == 0) {
        // Write the first page now, so that a new file is encrypted from the
        // start instead of being an empty file that any key would open.
        rc = rawExec("PRAGMA user_version = 0;");
        if (rc != SQLITE_OK) {
            setError(sqlite3_errcode(m_db), engineMessage(sqlite3_errcode(m_db)));
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            return false;
        }
    }
    return true;
}

bool Database::CreateDatabaseFile()
{
    return open(true);
}

bool Database::Connect()
{
    return open(false);
}

// Uncommitted changes are lost. The file name, the key and the error state stay, so Connect can
// open the same file again.
void Database::Close()
{
    if (!m_db)
        return;
    if (!sqlite3_get_autocommit(m_db))
        rawExec("ROLLBACK;");
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool Database::InTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool Database::ensureTransaction()
{
    if (!m_db)
        return false;
    // Autocommit is off while a transaction is open, whether it was begun here or by a BEGIN from
    // the caller; the statement then simply joins it.
    if (!sqlite3_get_autocommit(m_db))
        return true;
    // IMMEDIATE: the statement that follows writes anyway, and taking the
    // write lock first lets a busy wait work instead of a lock-upgrade failure.
    const int rc = rawExec("BEGIN IMMEDIATE;");
    if (rc != SQLITE_OK) {
        setError(sqlite3_errcode(m_db), engineMessage(sqlite3_errcode(m_db)));
        return false;
    }
    return true;
}

// Compiles the first statement of the text and points `tail` at what follows it, inside `text`,
// which must therefore outlive the tail's use. The engine reports success with a null statement
// for blank text or a lone comment; here that is an error, while runStatements passes over it. The
// caller finalizes the statement.
bool Database::prepareOne(const QByteArray& text, sqlite3_stmt** stmt, const char** tail)
{
    const std::optional<int> length = Checked::ToInt(text.size());
    const int rc = length ? sqlite3_prepare_v2(m_db, text.constData(), *length, stmt, tail) : SQLITE_TOOBIG;
    if (rc != SQLITE_OK || !*stmt) {
        setError(rc != SQLITE_OK ? rc : SQLITE_MISUSE,
                 rc != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("empty statement"));
        return false;
    }
    return true;
}

// List positions count from 0 and SQLite's parameters from 1: with `first` = 2 and two parameters,
// values 2 and 3 go to parameters 1 and 2. The list is not checked for length here, so the caller
// must have done it.
bool Database::bindFrom(sqlite3_stmt* stmt, const QVariantList& params, int first)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 0; i < count; ++i) {
        const int rc = bindValue(stmt, i + 1, params[first + i]);
        if (rc != SQLITE_OK) {
            setError(rc, engineMessage(rc));
            return false;
        }
    }
    return true;
}

// The engine would take a parameter without a value as NULL and run on; the exact count turns such
// a slip into an error before anything runs.
bool Database::bindExactly(sqlite3_stmt* stmt, const QVariantList& params)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    if (count != params.size()) {
        setError(SQLITE_RANGE, QStringLiteral("%1 values given for %2 parameters").arg(params.size()).arg(count));
        return false;
    }
    return bindFrom(stmt, params, 0);
}

// Runs one statement and drops the rows it gives. `changing` is the caller's word that the
// statement writes and needs a transaction; it is not checked against the statement. The
// transaction starts only after the prepare and the binding have succeeded, so a faulty statement
// does not open one.
bool Database::exec(const QString& sql, const QVariantList& params, bool changing)
{
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("The database is not connected."));
        return false;
    }
    const QByteArray text = sql.toUtf8();
    Statement s;
    const char* tail = nullptr;
    if (!prepareOne(text, &s.stmt, &tail))
        return false;
    if (!bindExactly(s.stmt, params))
        return false;
    if (changing && !ensureTransaction())
        return false;
    armGuard();
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        setError(rc, engineMessage(rc));
        return false;
    }
    return true;
}

bool Database::checkText(const QString& sql)
{
    // The engine stops reading at a NUL: what follows would be dropped
    // without a word, or never read at all.
    if (sql.contains(QChar(0))) {
        setError(SQLITE_MISUSE, QStringLiteral("The SQL text holds a NUL character."));
        return false;
    }
    return true;
}

// Runs the statements one after another and hands out the values in order: in "INSERT INTO a
// VALUES (?, ?); DELETE FROM b WHERE id = ?" the first takes values 0 and 1, the second value 2.
// Each is compiled only after the one before has run, so an INSERT may follow the CREATE TABLE it
// depends on. A failure ends the run but does not undo the earlier statements: they wait in the
// open transaction for the caller's Rollback.
bool Database::runStatements(const QString& sql, const QVariantList& params)
{
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("The database is not connected."));
        return false;
    }
    if (!checkText(sql))
        return false;
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    const char* end = text.constData() + text.size();
    int used = 0;
    bool any = false;
    while (next < end) {
        Statement s;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(m_db, next, static_cast<int>(end - next), &s.stmt, &tail);
        if (rc != SQLITE_OK) {
            setError(rc, engineMessage(rc));
            return false;
        }
        const QString piece = QString::fromUtf8(next, static_cast<int>(tail - next));
        if (tail <= next)
            break;   // nothing more the engine can read
        next = tail;
        if (!s.stmt)
            continue;   // whitespace or a comment
        any = true;
        const int count = sqlite3_bind_parameter_count(s.stmt);
        if (used + count > params.size()) {
            setError(SQLITE_RANGE, QStringLiteral("%1 values given for more parameters").arg(params.size()));
            return false;
        }
        if (!bindFrom(s.stmt, params, used))
            return false;
        used += count;
        const bool changing = !sqlite3_stmt_readonly(s.stmt) && !isControlStatement(firstKeyword(piece));
        if (changing && !ensureTransaction())
            return false;
        armGuard();
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            setError(rc, engineMessage(rc));
            return false;
        }
    }
    // Values left over show up only here, after all statements have run, so this failure does not
    // mean that nothing was changed.
    if (used != params.size()) {
        setError(SQLITE_RANGE, QStringLiteral("%1 values given for %2 parameters").arg(params.size()).arg(used));
        return false;
    }
    if (!any) {
        setError(SQLITE_MISUSE, QStringLiteral("empty statement"));
        return false;
    }
    return true;
}

bool Database::SQLExecute(const QString& sql, const QVariantList& params)
{
    // Ending the transaction in SQL text means what Commit/Rollback mean.
    static const QRegularExpression ending(
        QStringLiteral("^\\s*(COMMIT|END|ROLLBACK)(\\s+TRANSACTION)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only a text that consists of the ending alone is caught, such as "commit;". Commit and
    // Rollback clear an earlier error and accept that no transaction is open, which the engine
    // itself would report as a failure. With values given or no connection, the text goes on to
    // runStatements.
    const auto m = ending.match(sql);
    if (m.hasMatch() && params.isEmpty() && m_db) {
        if (m.captured(1).toUpper() == QLatin1String("ROLLBACK"))
            Rollback();
        else
            Commit();
        return !m_error;
    }
    return runStatements(sql, params);
}

// Reads the whole result into memory, and the statement is finalized before the set is returned,
// so a set that is kept around holds no statement open. Failure gives nullptr with the error set;
// a query without matches gives an empty set.
std::unique_ptr<RecordSet> Database::SQLSelect(const QString& sql, const QVariantList& params)
{
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("The database is not connected."));
        return nullptr;
    }
    if (!checkText(sql))
        return nullptr;
    const QByteArray text = sql.toUtf8();
    Statement s;
    const char* tail = nullptr;
    if (!prepareOne(text, &s.stmt, &tail))
        return nullptr;
    int rc = SQLITE_OK;
    if (!onlyWhitespaceOrSemicolons(tail)) {
        setError(SQLITE_MISUSE, QStringLiteral("SQLSelect runs one statement."));
        return nullptr;
    }

    auto rs = std::make_unique<RecordSet>();
    rs->m_db = this;
    // The set's pointer to this object is a bare one, and the set may live longer. Its methods ask
    // whether this token has expired before they use the pointer.
    rs->m_alive = m_alive;
    const int cols = sqlite3_column_count(s.stmt);
    QString table;
    bool oneTable = cols > 0 && mayBeEditable(sql);
    for (int c = 0; c < cols; ++c) {
        rs->m_columns.append(QString::fromUtf8(sqlite3_column_name(s.stmt, c)));
        const char* t = sqlite3_column_table_name(s.stmt, c);
        // An expression has no origin column, so "SELECT id, length(title) FROM note" cannot be
        // edited, while "SELECT id, title FROM note" can. Columns from two tables, or from an
        // attached database, also make the set read-only.
        const char* o = sqlite3_column_origin_name(s.stmt, c);
        const char* d = sqlite3_column_database_name(s.stmt, c);
        rs->m_origins.append(o ? QString::fromUtf8(o) : QString());
        if (!t || !o || !d || qstrcmp(d, "main") != 0)
            oneTable = false;
        else if (c == 0)
            table = QString::fromUtf8(t);
        else if (table != QString::fromUtf8(t))
            oneTable = false;
    }

    // When every column comes from one table, read the rowid alongside so
    // that an edit changes exactly the row it was read from.
    int offset = 0;
    if (oneTable) {
        static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
        const auto m = select.match(sql);
        // "SELECT title FROM note" becomes "SELECT rowid AS ib_rowid_, title FROM note".
        const QString withRowid = sql.left(m.capturedEnd()) + QStringLiteral("rowid AS ") + kRowidAlias +
                                  QStringLiteral(", ") + sql.mid(m.capturedEnd());
        const QByteArray wtext = withRowid.toUtf8();
        sqlite3_stmt* ws = nullptr;
        const std::optional<int> wlength = Checked::ToInt(wtext.size());
        rc = wlength ? sqlite3_prepare_v2(m_db, wtext.constData(), *wlength, &ws, nullptr) : SQLITE_TOOBIG;
        // The longer statement is used only if it compiles, has exactly one more column, and its
        // first column comes from the same table. If not, as with a table that has no rowid, the
        // first statement runs as written and m_table stays empty, which Update refuses. Such a
        // miss is no error to the caller.
        bool ok = rc == SQLITE_OK && ws && sqlite3_column_count(ws) == cols + 1;
        if (ok) {
            const char* t = sqlite3_column_table_name(ws, 0);
            ok = t && table == QString::fromUtf8(t);
        }
        if (ok) {
            sqlite3_finalize(s.stmt);
            s.stmt = ws;
            offset = 1;
            rs->m_table = table;
        } else {
            sqlite3_finalize(ws);
        }
    }

    if (!bindExactly(s.stmt, params))
        return nullptr;
    // A plain SELECT opens no transaction; a statement that writes gets one, by the same rule as
    // in runStatements.
    if (!sqlite3_stmt_readonly(s.stmt) && !isControlStatement(firstKeyword(sql)) && !ensureTransaction())
        return nullptr;
    armGuard();
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(cols);
        // With the rowid in front, the caller's columns start at 1 and column 0 goes to m_rowids.
        // Both lists grow by one entry per row, so m_rowids[i] belongs to m_rows[i].
        for (int c = 0; c < cols; ++c)
            row.append(columnValue(s.stmt, c + offset));
        rs->m_rows.push_back(std::move(row));
        if (offset)
            rs->m_rowids.push_back(sqlite3_column_int64(s.stmt, 0));
    }
    if (rc != SQLITE_DONE) {
        setError(rc, engineMessage(rc));
        return nullptr;
    }
    return rs;
}

bool Database::InsertRecord(const QString& table, const DatabaseRecord& record)
{
    if (record.Names().isEmpty()) {
        // SQL has no empty column list with empty VALUES; this is its form for a row made of
        // defaults only.
        return exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table)), {}, true);
    }
    QStringList names;
    QStringList marks;
    for (const QString& n : record.Names()) {
        names.append(quoteIdentifier(n));
        marks.append(QStringLiteral("?"));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    return exec(sql, record.Values(), true);
}

// Belongs to the last successful insert on this connection. A failed InsertRecord leaves the
// earlier number in place, so look at its result first.
qint64 Database::LastRowID() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// Drops the error held from earlier statements, so check Error before calling this; afterwards
// Error speaks of the commit alone. Without an open transaction there is nothing to do, and that
// counts as success. If another connection's lock makes the COMMIT fail as busy, the transaction
// stays open and can be committed again.
void Database::Commit()
{
    clearError();
    if (!m_db || sqlite3_get_autocommit(m_db))
        return;
    const int rc = rawExec("COMMIT;");
    if (rc != SQLITE_OK)
        setError(sqlite3_errcode(m_db), engineMessage(sqlite3_errcode(m_db)));
}

void Database::Rollback()
{
    clearError();
    if (!m_db || sqlite3_get_autocommit(m_db))
        return;
    const int rc = rawExec("ROLLBACK;");
    if (rc != SQLITE_OK)
        setError(sqlite3_errcode(m_db), engineMessage(sqlite3_errcode(m_db)));
}

// Re-keys the file in place and then reopens it, so success leaves a new connection. EncryptionKey
// keeps the new key only if the file opens with it; otherwise the old key is put back and tried.
bool Database::Encrypt(const QString& newKey)
{
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("The database is not connected."));
        return false;
    }
    if (newKey.isEmpty()) {
        setError(SQLITE_MISUSE, QStringLiteral("An empty encryption key is refused."));
        return false;
    }
    // Connect closes the present connection, which would roll back uncommitted work without a
    // word.
    if (InTransaction()) {
        setError(SQLITE_MISUSE, QStringLiteral("Commit or roll back before changing the key."));
        return false;
    }
    const QByteArray k = newKey.toUtf8();
    const std::optional<int> length = Checked::ToInt(k.size());
    const int rc = length ? sqlite3_rekey(m_db, k.constData(), *length) : SQLITE_TOOBIG;
    if (rc != SQLITE_OK) {
        setError(rc, engineMessage(rc));
        return false;
    }
    // The re-key can fail without saying so; only a fresh connection with the
    // new key proves that it took.
    const QString oldKey = EncryptionKey;
    EncryptionKey = newKey;
    if (Connect())
        return true;
    // Kept now, because the Connect below clears the error state and may put its own failure
    // there. clearError then makes room, since setError would keep an error already held.
    const int code = m_errorCode;
    EncryptionKey = oldKey;
    Connect();      // leave the database usable with the key that still opens it
    clearError();
    setError(code ? code : SQLITE_ERROR, QStringLiteral("The new encryption key did not take."));
    if (!m_db) {
        // Neither key opens the file: say so rather than hide it.
        m_errorMessage = QStringLiteral("The new encryption key did not take, and the old key no longer opens the file.");
    }
    return false;
}

// Returns true only when the copy is complete and has been opened again with the key. Changes not
// yet committed on this connection are not in it.
bool Database::BackupTo(const QString& path)
{
    if (path.isEmpty()) {
        setError(SQLITE_CANTOPEN, QStringLiteral("No backup file given."));
        return false;
    }
    // Besides sparing an existing file, this is what allows the failure paths below to remove
    // `path`: whatever is there by then was made by this call.
    if (QFileInfo::exists(path)) {
        setError(SQLITE_CANTOPEN, QStringLiteral("The backup file already exists."));
        return false;
    }
    // A connection of its own copies the committed state and leaves this
    // connection's open transaction, if any, alone.
    if (!QFileInfo::exists(DatabaseFile)) {
        // Has to be found out here: the open below may create files, so a missing source would
        // become a new empty database and be copied.
        setError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
        return false;
    }
    Database source;
    source.DatabaseFile = DatabaseFile;
    source.EncryptionKey = EncryptionKey;
    // ATTACH opens the new file with the flags of the main connection, so
    // that connection must be allowed to create files.
    bool ok = source.open(true);
    if (ok) {
        // The key is a bound value, never part of the SQL text.
        ok = source.SQLExecute(QStringLiteral("ATTACH DATABASE ? AS ib_backup KEY ?"),
                               {QFileInfo(path).absoluteFilePath(), EncryptionKey});
        // The engine made the file with the usual mode; the copy holds every
        // record and is the owner's only before the first page is written.
        if (ok)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    if (ok) {
        // One read transaction: every table is copied from the same snapshot.
        ok = source.SQLExecute(QStringLiteral("BEGIN"));
        // A plain BEGIN takes no snapshot yet; the first read does. This one fixes it before the
        // export starts.
        ok = ok && source.exec(QStringLiteral("SELECT count(*) FROM main.sqlite_master"), {}, false);
        ok = ok && source.exec(QStringLiteral("SELECT sqlcipher_export('ib_backup')"), {}, false);
        // sqlcipher_export copies schema and rows only; the header values
        // that a program may set go across by hand.
        for (const char* pragma : {"user_version", "application_id"}) {
            if (!ok)
                break;
            const QVariant v = [&] {
                auto rs = source.SQLSelect(QStringLiteral("PRAGMA main.%1").arg(QLatin1String(pragma)));
                return rs && !rs->EOF_() ? rs->IdxField(1).Value() : QVariant();
            }();
            ok = v.isValid() &&
                 source.exec(QStringLiteral("PRAGMA ib_backup.%1 = %2").arg(QLatin1String(pragma)).arg(v.toLongLong()),
                             {}, false);
        }
        if (ok) {
            const int rc = source.rawExec("COMMIT;");
            if (rc != SQLITE_OK) {
                source.setError(sqlite3_errcode(source.m_db), source.engineMessage(sqlite3_errcode(source.m_db)));
                ok = false;
            }
        }
        // The engine does not detach a database while a transaction is open, so a failed copy is
        // rolled back first.
        if (!ok && source.m_db && !sqlite3_get_autocommit(source.m_db))
            source.rawExec("ROLLBACK;");
        source.rawExec("DETACH DATABASE ib_backup;");
    }
    const int code = source.ErrorCode();
    const QString message = source.ErrorMessage();
    source.Close();
    if (ok) {
        // Prove the copy opens with the key.
        Database copy;
        copy.DatabaseFile = path;
        copy.EncryptionKey = EncryptionKey;
        ok = copy.Connect();
        if (!ok) {
            setError(copy.ErrorCode(), copy.ErrorMessage());
            copy.Close();
            QFile::remove(path);
            return false;
        }
        copy.Close();
        return true;
    }
    // Reached when the copying failed. The error comes from the separate connection and is carried
    // over to this one, where the caller looks; the unfinished file is then removed.
    setError(code ? code : SQLITE_ERROR, message.isEmpty() ? QStringLiteral("The backup failed.") : message);
    QFile::remove(path);
    return false;
}
