#pragma once
// The IDTags that have a row in a project's Data table, kept between index
// saves so that a save of a long index need not read every IDTag again.
// The set is trusted only while nothing has written to the file since it
// was taken: no change through the same connection (its change count) and
// no commit of another connection (the file's data version). Otherwise it
// is read again, inside the transaction of the save that asks for it.
#include <QSet>
#include <QString>
#include <QStringList>

class Database;

class StoredIDTags {
public:
    // The IDTags as the file holds them now; nullptr when the Data table
    // cannot be read (the database's error state then tells why).
    const QSet<QString>* Current(Database& db);
    // Whether the set kept is what the file holds now.
    bool Fresh(Database& db) const;
    // After a commit of this connection whose only changes to Data were
    // the rows inserted for `inserted`, in a task that began with Current()
    // or with Fresh() true: the set stays valid.
    void Committed(Database& db, const QStringList& inserted);

private:
    void stamp(Database& db);

    QSet<QString> m_tags;
    bool m_known = false;      // m_tags is what the file held at the stamp
    bool m_read = false;       // m_tags was read, maybe inside a transaction
    const void* m_handle = nullptr;
    int m_changes = 0;
    qint64 m_dataVersion = -1;
};
