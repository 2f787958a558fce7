#pragma once
// Fixture of the project store tests: a temporary application folder with
// the shipped settings, an application object with the factory
// configuration, real project files created in it, and project windows
// bound to them the way the project window binds itself.
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/ShippedSettings.h"
#include "core/CoreSeams.h"
#include "framework/Database.h"
#include "framework/ListBox.h"
#ifndef IB_STORE_FIXTURE_WITH_REAL_WINDOW
#include "BareProjectWindow.h"
#endif
#include "store/GeneralTasks.h"
#include "store/ProjectTasks.h"
#include "support/AppFixture.h"
#include "support/ProjectAppFixture.h"
#include "support/DbReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <vector>

#include <sqlite3.h>

// The store's operations take a project window; in the store's own tests
// one without the window above the store. Tests of the project window that
// want these helpers define IB_STORE_FIXTURE_WITH_REAL_WINDOW first.
#ifndef IB_STORE_FIXTURE_WITH_REAL_WINDOW
using WProjectView = ibtest::BareProjectWindow;
#endif

class StoreTest : public ibtest::ProjectAppFixture {
protected:
    void TearDown() override
    {
        for (auto& view : m_views) {
            if (view) {
                if (view->ProjectDatabase)
                    view->ProjectDatabase->Close();
                delete view.data();
            }
        }
        m_views.clear();
        ibtest::ProjectAppFixture::TearDown();
    }

    // A new, empty project file in the application folder.
    QString NewProject(const QString& name = QStringLiteral("test.qov"))
    {
        const QString path = folder->File(name);
        QString error;
        EXPECT_TRUE(GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error)) << error.toStdString();
        return path;
    }

    // A project window bound to the file, its index filled, not shown.
    WProjectView* Bind(const QString& path)
    {
        auto* view = new WProjectView();
        m_views.push_back(view);
        view->ProjectData = std::make_unique<Dictionary>();
        view->ProjectSearch = std::make_unique<Dictionary>();
        view->ProjectDatabase = std::make_unique<Database>();
        view->ProjectDatabase->DatabaseFile = path;
        view->ProjectDatabase->EncryptionKey = Key();
        EXPECT_TRUE(view->ProjectDatabase->Connect());
        view->ProjectData->SetValue(QStringLiteral("FileName"), QFileInfo(path).fileName());
        view->ProjectData->SetValue(QStringLiteral("FilePath"), path);
        ListBox* list = view->LBRecordIndex;
        if (list->columnCount() < 2) {
            list->SetColumnCount(2);
            list->SetColumnType(1, ListBox::TypeCheckbox);
        }
        list->SetMultipleSelection(true);
        EXPECT_TRUE(ProjectTasks::GetRecordIndex(view, false));
        return view;
    }

    // Writes ProjectInfo.RecordIndex directly (NULL for a null QString).
    void StoreIndex(const QString& path, const QString& index)
    {
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE ProjectInfo SET RecordIndex = ?"),
                                   {index.isNull() ? QVariant() : QVariant(index)}));
        db->Commit();
        ASSERT_FALSE(db->Error());
    }

    // Runs SQL on the file through its own connection and commits it.
    void Exec(const QString& path, const QString& sql, const QVariantList& params = {})
    {
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->SQLExecute(sql, params)) << db->ErrorMessage().toStdString();
        db->Commit();
    }

    QVariant InfoValue(const QString& path, const QString& column)
    {
        return DbReader::Value(path, Key(), QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ProjectInfo"));
    }
    QList<QVariantMap> DataRows(const QString& path)
    {
        return DbReader::Rows(path, Key(), QStringLiteral("SELECT * FROM Data ORDER BY rowid"));
    }
    QVariantMap DataRow(const QString& path, const QString& idTag)
    {
        const auto rows =
            DbReader::Rows(path, Key(), QStringLiteral("SELECT * FROM Data WHERE IDTag = ?"), {idTag});
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }

    static QStringList Headlines(const ListBox* list)
    {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row)
            out << list->Cell(row, 0);
        return out;
    }
    static QStringList Tags(const ListBox* list)
    {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row)
            out << list->RowTag(row).toString();
        return out;
    }
    static void Select(ListBox* list, const QList<int>& rows)
    {
        list->SetListIndex(-1);
        for (int row : rows)
            list->SetSelected(row, true);
    }

    // An index entry as the store writes it.
    static QString Entry(const QString& idTag, const QString& headline, int level = 0,
                         bool done = false, const QString& colour = QStringLiteral("0|0|0"))
    {
        return idTag + QLatin1Char('\t') + (done ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) +
               QLatin1Char('\t') + QString::number(level) + QLatin1Char('\t') + colour + QLatin1Char('\t') +
               headline + QStringLiteral("\t\t");
    }
    // A well-formed IDTag of a fixed time and random part.
    static QString Tag(int second, int random = 12345678)
    {
        return QStringLiteral("2013-09-25 14:03:%1 ... %2").arg(second, 2, 10, QLatin1Char('0')).arg(random);
    }

    std::vector<QPointer<WProjectView>> m_views;
};

// Counts the commits and rollbacks of one connection while it lives, so a
// test can tell that an operation ran as one transaction.
class CommitCounter {
public:
    explicit CommitCounter(Database& db) : m_handle(db.Handle())
    {
        sqlite3_commit_hook(m_handle, &CommitCounter::onCommit, this);
        sqlite3_rollback_hook(m_handle, &CommitCounter::onRollback, this);
    }
    ~CommitCounter()
    {
        sqlite3_commit_hook(m_handle, nullptr, nullptr);
        sqlite3_rollback_hook(m_handle, nullptr, nullptr);
    }
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;

    int commits = 0;
    int rollbacks = 0;

private:
    static int onCommit(void* self)
    {
        ++static_cast<CommitCounter*>(self)->commits;
        return 0;
    }
    static void onRollback(void* self) { ++static_cast<CommitCounter*>(self)->rollbacks; }
    sqlite3* m_handle;
};

// Records the SQL text of every statement one connection runs while it lives.
class StatementLog {
public:
    explicit StatementLog(Database& db) : m_handle(db.Handle())
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementLog::onTrace, this);
    }
    ~StatementLog() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // The statements whose text contains `part`.
    int Count(const QString& part) const
    {
        int n = 0;
        for (const QString& sql : statements)
            n += sql.contains(part, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }
    QStringList statements;

private:
    static int onTrace(unsigned, void* self, void*, void* x)
    {
        const char* sql = static_cast<const char*>(x);
        if (sql && !QByteArray(sql).startsWith("--"))
            static_cast<StatementLog*>(self)->statements << QString::fromUtf8(sql);
        return 0;
    }
    sqlite3* m_handle;
};

// Collects what the log hands to the user (its message window) while it lives.
class ShownMessages {
public:
    ShownMessages() : m_previous(CoreSeams::hooks().ShowLogMessage)
    {
        CoreSeams::hooks().ShowLogMessage = [this](const QString& text) { messages << text; };
    }
    ~ShownMessages() { CoreSeams::hooks().ShowLogMessage = m_previous; }
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;

    bool Contains(const QString& part) const
    {
        for (const QString& m : messages)
            if (m.contains(part))
                return true;
        return false;
    }
    QStringList messages;

private:
    std::function<void(const QString&)> m_previous;
};
