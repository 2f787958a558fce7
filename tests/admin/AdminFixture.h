#pragma once
// What the administration tests start from: the project fixture, project
// files made in the application folder, and readers of their rows under a
// given key.
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "store/GeneralTasks.h"
#include "support/DbReader.h"
#include "support/ProjectAppFixture.h"

#include <QDateTime>
#include <QFile>
#include <QString>

namespace admintest {

class AdminTest : public ibtest::ProjectAppFixture {
protected:
    QString NewProject(const QString& name = QStringLiteral("Ideas.qov"))
    {
        const QString path = folder->File(name);
        QString error;
        EXPECT_TRUE(GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error))
            << error.toStdString();
        return path;
    }

    // Adds `count` records with a text of `size` characters each.
    static void AddRecords(const QString& path, const QString& key, int count, int size)
    {
        auto db = DbReader::Open(path, key);
        ASSERT_TRUE(db);
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(db->SQLExecute(QStringLiteral("INSERT INTO Data (IDTag, Text) VALUES (?, ?)"),
                                       {QStringLiteral("2026-01-01 00:00:00 ... %1").arg(10000000 + i),
                                        QString(size, QChar(u'a' + i % 26))}));
        }
        db->Commit();
        ASSERT_FALSE(db->Error());
    }

    static QString Flag(const QString& path, const QString& key)
    {
        return DbReader::Value(path, key, QStringLiteral("SELECT PasswordFlag FROM ProjectInfo")).toString();
    }

    // The file exported without encryption, as bytes (empty when the key
    // does not open it).
    QByteArray PlainBytes(const QString& path, const QString& key)
    {
        const QString plain = folder->File(QStringLiteral("plain-%1.db").arg(++m_plain));
        auto db = DbReader::Open(path, key);
        if (!db)
            return {};
        {
            // The connection may not create files: the export goes into an
            // empty file made here.
            QFile empty(plain);
            EXPECT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(db->SQLExecute(QStringLiteral("ATTACH DATABASE ? AS plaintext KEY ''"), {plain}));
        EXPECT_TRUE(db->SQLSelect(QStringLiteral("SELECT sqlcipher_export('plaintext')")));
        db->SQLExecute(QStringLiteral("DETACH DATABASE plaintext"));
        db->Close();
        QFile f(plain);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("SQLite format 3"));
        return bytes;
    }

private:
    int m_plain = 0;
};

}  // namespace admintest
