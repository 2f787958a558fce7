#include "store/StoredIDTags.h"

#include "framework/Database.h"

#include <sqlite3.h>

namespace {

qint64 dataVersion(Database& db)
{
    // Changes only with commits of other connections: ours are counted apart.
    std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("PRAGMA data_version"));
    return rs && !rs->EOF_() ? rs->IdxField(1).IntegerValue() : -1;
}

}  // namespace

bool StoredIDTags::Fresh(Database& db) const
{
    return m_known && db.Handle() && m_handle == db.Handle() && sqlite3_total_changes(db.Handle()) == m_changes
        && m_dataVersion >= 0 && dataVersion(db) == m_dataVersion;
}

void StoredIDTags::stamp(Database& db)
{
    m_handle = db.Handle();
    m_changes = m_handle ? sqlite3_total_changes(db.Handle()) : 0;
    m_dataVersion = dataVersion(db);
    m_known = m_handle && m_dataVersion >= 0;
}

const QSet<QString>* StoredIDTags::Current(Database& db)
{
    if (Fresh(db))
        return &m_tags;
    m_known = false;
    m_read = false;
    m_tags.clear();
    std::unique_ptr<RecordSet> rows = db.SQLSelect(QStringLiteral("SELECT IDTag FROM Data"));
    if (!rows)
        return nullptr;
    m_tags.reserve(rows->RecordCount());
    for (; !rows->EOF_(); rows->MoveNext())
        m_tags.insert(rows->IdxField(1).StringValue());
    m_read = true;
    // Read inside an open transaction, the set may hold rows that a
    // rollback takes away again: it is trusted only after a commit.
    if (db.Handle() && sqlite3_get_autocommit(db.Handle()))
        stamp(db);
    return &m_tags;
}

void StoredIDTags::Committed(Database& db, const QStringList& inserted)
{
    if (!m_read) {
        m_known = false;
        return;
    }
    for (const QString& tag : inserted)
        m_tags.insert(tag);
    stamp(db);
}
