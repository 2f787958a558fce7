/*
 * Gives the project tasks typed access to a window's session data, common error logging, and the
 * reading and writing of the stored record index text. AppendRowEntry writes a list row as five
 * TAB-ended fields plus a closing TAB, and ForEachIndexEntry takes that form apart again, so both
 * must change together with IndexEntryPattern. The state they work on belongs to the window's
 * session and controls; only the compiled pattern is kept here between calls.
 */
#include "store/StoreInternal.h"
#include "store/ProjectDataKeys.h"

#include "core/MyLog.h"
#include "framework/ListBox.h"
#include "store/ProjectWindow.h"

#include <QRegularExpression>

namespace StoreInternal {

Dictionary& Data(ProjectWindow* view)
{
    // Flag, Text and Int come through here too, so even a mere read creates the Dictionary. The
    // session owns it.
    if (!view->Session().ProjectData)
        view->Session().ProjectData = std::make_unique<Dictionary>();
    return *view->Session().ProjectData;
}

bool Flag(ProjectWindow* view, const QString& key) { return Data(view).Lookup(key, false).toBool(); }

QString Text(ProjectWindow* view, const QString& key)
{
    return Data(view).Lookup(key, QString()).toString();
}

int Int(ProjectWindow* view, const QString& key, int defaultValue)
{
    // A stored value that is no number, such as the text "abc", gives defaultValue instead of the
    // 0 that toInt returns on failure.
    bool ok = false;
    const int value = Data(view).Lookup(key, defaultValue).toInt(&ok);
    return ok ? value : defaultValue;
}

void LogError(const QString& message) { MyLog::AddEntry(QStringLiteral("Error"), message, true); }

void LogEngineError(const QString& where, const Database& db)
{
    LogError(where + QStringLiteral(": DB engine error... ") + QString::number(db.ErrorCode()) +
             QStringLiteral(": ") + db.ErrorMessage());
}

void LogTableError(const QString& where, const QString& table)
{
    LogError(where + QStringLiteral(": Error in project file; cannot read data from table '") + table +
             QStringLiteral("'."));
}

std::unique_ptr<RecordSet> ReadProjectInfo(ProjectWindow* view, const QString& where)
{
    Database* db = view->Session().ProjectDatabase.get();
    std::unique_ptr<RecordSet> info;
    if (db)
        info = db->SQLSelect(QStringLiteral("SELECT RecordIndex,UpdateDate FROM ProjectInfo"));
    if (!info || info->EOF_()) {
        LogTableError(where, QStringLiteral("ProjectInfo"));
        if (db)
            db->Rollback();
        return nullptr;
    }
    return info;
}

const QRegularExpression& IndexEntryPattern()
{
    static const QRegularExpression entry(QStringLiteral(
        "([^\\t\\r\\n]+)\\t([^\\t\\r\\n]*)\\t([^\\t\\r\\n]*)\\t([^\\t\\r\\n]*)\\t([^\\t]*)\\t\\t"));
    return entry;
}

namespace {

bool isAsciiSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool isFieldEnd(QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The entry that begins exactly at `p`, as the pattern would match it
// there. Each field is a run of characters up to the first TAB (line ends
// too, except in the headline), so the match at a position is unique and
// needs no backtracking.
bool entryAt(const QString& index, qsizetype p, IndexEntry& entry)
{
    const qsizetype n = index.size();
    const QChar* d = index.constData();
    QStringView* fields[] = {&entry.idTag, &entry.completed, &entry.level, &entry.colour};
    qsizetype i = p;
    for (int f = 0; f < 4; ++f) {
        const qsizetype from = i;
        while (i < n && !isFieldEnd(d[i]))
            ++i;
        // Only the first field, the IDTag, must not be empty. On failure the fields already set
        // stay in entry, so a caller may use it only after true.
        if (i >= n || d[i] != QLatin1Char('\t') || (f == 0 && i == from))
            return false;
        *fields[f] = QStringView(d + from, i - from);
        ++i;
    }
    const qsizetype from = i;
    while (i < n && d[i] != QLatin1Char('\t'))
        ++i;
    // The headline must be followed by two TABs. For "a\tTRUE\t2\t\tHead\t\t" at 0 the colour is
    // empty, the headline covers 10 to 14, i stops at 14 and end becomes 16, where the next entry
    // may begin.
    if (i + 1 >= n || d[i + 1] != QLatin1Char('\t'))
        return false;
    entry.headline = QStringView(d + from, i - from);
    entry.start = p;
    entry.end = i + 2;
    return true;
}

}  // namespace

// The fields handed to take are views into index, and one IndexEntry is reused for the whole walk.
// Whatever must outlive the call has to be copied.
qsizetype ForEachIndexEntry(const QString& index, const std::function<bool(const IndexEntry&)>& take)
{
    qsizetype position = 0;
    qsizetype unread = 0;
    const qsizetype n = index.size();
    IndexEntry entry;
    while (position < n) {
        if (!entryAt(index, position, entry)) {
            const QRegularExpressionMatch m = IndexEntryPattern().match(index, position);
            if (!m.hasMatch())
                break;
            // Found by the pattern, taken apart as any other entry.
            if (!entryAt(index, m.capturedStart(0), entry))
                break;
        }
        // Counts the text skipped before this entry: with "xx\r\n" in front of a good entry, the
        // pattern finds it at 4 and 4 is added. An entry has at least its IDTag and TABs, so
        // position always advances.
        unread += entry.start - position;
        position = entry.end;
        if (!take(entry))
            return unread;
    }
    // The tail after the last entry counts as unread too; it is 0 when the text ends with an
    // entry.
    return unread + (n - position);
}

int LevelOf(QStringView text)
{
    // A leading decimal number: blanks, a sign, at least one digit.
    qsizetype i = 0;
    while (i < text.size() && isAsciiSpace(text[i]))
        ++i;
    const qsizetype from = i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const qsizetype digits = i;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        ++i;
    // Text after the digits is ignored: " +12abc" gives from 1, digits 2 and i 4, so "+12" is
    // converted to 12. A lone sign gives 0, and so does a number too large for int.
    if (i == digits)
        return 0;
    bool ok = false;
    const int value = text.mid(from, i - from).toInt(&ok);
    return ok ? value : 0;
}

int Level(const QVariant& tag)
{
    if (tag.typeId() == QMetaType::Int || tag.typeId() == QMetaType::LongLong ||
        tag.typeId() == QMetaType::UInt || tag.typeId() == QMetaType::Double)
        return tag.toInt();
    if (tag.typeId() == QMetaType::QString)
        return LevelOf(*static_cast<const QString*>(tag.constData()));
    // Other types go through their text: an invalid variant gives an empty one and a bool gives
    // "true" or "false", so these end as 0.
    return LevelOf(tag.toString());
}

void AppendRowEntry(QString& to, const ListBox* list, int row, const QString& headline)
{
    const QChar tab = QLatin1Char('\t');
    // An empty tag, or one with a TAB or line end, would make an entry that entryAt cannot read
    // back as this row.
    to += list->RowTag(row).toString();
    to += tab;
    to += list->CellCheck(row, 1) ? QLatin1String("TRUE") : QLatin1String("FALSE");
    to += tab;
    to += QString::number(Level(list->CellTag(row, 0)));
    to += tab;
    to += list->CellTag(row, 1).toString();
    to += tab;
    to += headline;
    to += tab;
    to += tab;
}

QString RowEntry(const ListBox* list, int row, const QString& headline)
{
    QString entry;
    AppendRowEntry(entry, list, row, headline);
    return entry;
}

QList<int> SelectedRows(const ListBox* list)
{
    return list->SelectedRows();
}

void SyncLoadedRecordPosition(ProjectWindow* view)
{
    // Checked first, because Text and Int would otherwise create an empty Dictionary.
    if (!view->Session().ProjectData)
        return;
    const QString loaded = Text(view, ProjectDataKeys::CurrentRecordIDTag);
    const int position = Int(view, ProjectDataKeys::CurrentRecordIndexPosition, -1);
    if (loaded.isEmpty() || position < 0)
        return;
    ListBox* list = view->LBRecordIndex;
    // The stored row still carries the loaded record, so the scan of the whole list is spared.
    if (position < list->ListCount() && list->RowTag(position).toString() == loaded)
        return;
    int found = -1;
    for (int row = 0; row < list->ListCount(); ++row) {
        if (list->RowTag(row).toString() == loaded) {
            found = row;
            break;
        }
    }
    // A record moved from row 3 to row 5 stores 5. Once -1 is stored, later calls return early
    // until a position is set again.
    Data(view).SetValue(ProjectDataKeys::CurrentRecordIndexPosition, found);
}

void CounterRefresh(ProjectWindow* view) { view->RefreshCounter(); }
void ArrowButtons(ProjectWindow* view) { view->RefreshArrowButtons(); }
void UpdateGUI(ProjectWindow* view) { view->UpdateGUI(); }
void RepaintStatus(ProjectWindow* view) { view->RepaintStatus(); }

}  // namespace StoreInternal
