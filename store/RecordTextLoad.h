#pragma once
// A large record read on a worker thread. Reading and decrypting tens of
// megabytes of a record's row, and reading its RTF, would hold the window
// for seconds: the worker does both, through a connection of its own to the
// project file. The text goes into a document of its own, created on the
// worker, with no layout and no widget; once read it is moved to the
// receiver's thread and handed over there, where the editor takes it in one
// step.
#include "framework/Database.h"

#include <QString>
#include <QTextDocument>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;

class RecordTextLoad {
public:
    struct Row {
        bool read = false;                   // false: the row could not be read
        QString idTag;
        std::unique_ptr<QTextDocument> doc;  // the styled text, of the receiver's thread
        DatabaseField binary;                // BinaryData
        QString hyperlinks;
    };
    using Done = std::function<void(Row)>;

    // Records whose stored text has at least this many bytes are read on a
    // worker; smaller ones read in moments, and at once.
    static constexpr qint64 BackgroundSize = 64 * 1024;

    // Starts reading the Data row `rowid`, which must carry `idTag`, from
    // the project file through a new connection with `key`. `done` runs in
    // the thread of `receiver` (which must outlive this object) with what
    // was read, unless the load has been abandoned by then.
    RecordTextLoad(const QString& file, const QString& key, qint64 rowid, const QString& idTag,
                   QObject* receiver, Done done);
    // Abandons the load and waits for the worker, which stops within moments.
    ~RecordTextLoad();
    RecordTextLoad(const RecordTextLoad&) = delete;
    RecordTextLoad& operator=(const RecordTextLoad&) = delete;

    // The worker stops at its next look, and what it read is never handed
    // over (also when it is read already and on its way).
    void Abandon();

    // How many loads have their worker running now, in this process.
    static int Running();

    // For tests: while held, a worker that has read its record waits before
    // handing it over (an abandoned one ends at once), so that the state
    // during a load can be looked at for as long as needed.
    static void HoldForTests(bool hold);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
};
