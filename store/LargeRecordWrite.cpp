#include "store/LargeRecordWrite.h"

#include "framework/Database.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

#include <sqlite3.h>

namespace LargeRecordWrite {

namespace {
Outcome write(const QString& file, const QString& key, const QString& sql, const Rtf::Snapshot& snapshot,
              const QVariantList& rest)
{
    Outcome outcome;
    QVariantList values{Rtf::Write(snapshot)};
    values += rest;
    Database db;
    db.DatabaseFile = file;
    db.EncryptionKey = key;
    const auto failed = [&outcome, &db] {
        outcome.code = db.ErrorCode();
        outcome.message = db.ErrorMessage();
        db.Rollback();
        db.Close();
        return outcome;
    };
    if (!db.Connect() || !db.SQLExecute(sql, values))
        return failed();
    if (sqlite3_changes(db.Handle()) != 1) {
        outcome.rowGone = true;
        db.Rollback();
        db.Close();
        return outcome;
    }
    db.Commit();
    if (db.Error())
        return failed();
    outcome.written = true;
    db.Close();
    return outcome;
}
}  // namespace

Outcome Run(const QString& file, const QString& key, const QString& sql, const Rtf::Snapshot& snapshot,
            const QVariantList& rest)
{
    Outcome outcome;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { outcome = write(file, key, sql, snapshot, rest); }));
    worker->setObjectName(QStringLiteral("LargeRecordWrite"));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    return outcome;
}

}  // namespace LargeRecordWrite
