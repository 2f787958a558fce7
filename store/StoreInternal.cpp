#include "store/StoreInternal.h"
#include "store/ProjectDataKeys.h"

#include "core/MyLog.h"
#include "framework/ListBox.h"
#include "store/ProjectWindow.h"

#include <QRegularExpression>

namespace StoreInternal {

Dictionary& Data(ProjectWindow* view)
{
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

int Level(const QVariant& tag)
{
    if (tag.typeId() == QMetaType::Int || tag.typeId() == QMetaType::LongLong ||
        tag.typeId() == QMetaType::UInt || tag.typeId() == QMetaType::Double)
        return tag.toInt();
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]+"));
    const QRegularExpressionMatch m = number.match(tag.toString());
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int value = m.captured(0).trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString RowEntry(const ListBox* list, int row, const QString& headline)
{
    const QChar tab = QLatin1Char('\t');
    QString entry = list->RowTag(row).toString();
    entry += tab;
    entry += list->CellCheck(row, 1) ? QLatin1String("TRUE") : QLatin1String("FALSE");
    entry += tab;
    entry += QString::number(Level(list->CellTag(row, 0)));
    entry += tab;
    entry += list->CellTag(row, 1).toString();
    entry += tab;
    entry += headline;
    entry += tab;
    entry += tab;
    return entry;
}

QList<int> SelectedRows(const ListBox* list)
{
    return list->SelectedRows();
}

void SyncLoadedRecordPosition(ProjectWindow* view)
{
    if (!view->Session().ProjectData)
        return;
    const QString loaded = Text(view, ProjectDataKeys::CurrentRecordIDTag);
    const int position = Int(view, ProjectDataKeys::CurrentRecordIndexPosition, -1);
    if (loaded.isEmpty() || position < 0)
        return;
    ListBox* list = view->LBRecordIndex;
    if (position < list->ListCount() && list->RowTag(position).toString() == loaded)
        return;
    int found = -1;
    for (int row = 0; row < list->ListCount(); ++row) {
        if (list->RowTag(row).toString() == loaded) {
            found = row;
            break;
        }
    }
    Data(view).SetValue(ProjectDataKeys::CurrentRecordIndexPosition, found);
}

void CounterRefresh(ProjectWindow* view) { view->RefreshCounter(); }
void ArrowButtons(ProjectWindow* view) { view->RefreshArrowButtons(); }
void UpdateGUI(ProjectWindow* view) { view->UpdateGUI(); }
void RepaintStatus(ProjectWindow* view) { view->RepaintStatus(); }

}  // namespace StoreInternal
