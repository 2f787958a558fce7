#pragma once
// A scoped transaction on a Database: whatever the task wrote is rolled back
// when the guard goes out of scope without a successful Commit, so an early
// return or a forgotten path never leaves changes pending for the next,
// unrelated commit. The connection opens the transaction itself with the
// first changing statement; the guard only decides how it ends.
#include "framework/Database.h"

class Transaction {
public:
    explicit Transaction(Database* db) : m_db(db) {}
    explicit Transaction(Database& db) : m_db(&db) {}
    ~Transaction()
    {
        if (m_db && !m_ended)
            m_db->Rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits unless a statement of the task failed; true when committed.
    // A failed commit leaves the guard to roll back.
    bool Commit()
    {
        if (!m_db || m_db->Error())
            return false;
        m_db->Commit();
        m_ended = !m_db->Error();
        return m_ended;
    }
    // Rolls back now (also clears the connection's error state).
    void Rollback()
    {
        if (m_db)
            m_db->Rollback();
        m_ended = true;
    }

private:
    Database* m_db;
    bool m_ended = false;
};
