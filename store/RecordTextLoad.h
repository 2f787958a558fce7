#pragma once
// A record's text read on a worker thread. A large record's RTF takes long
// to read: read on the main thread it would hold the window all that time.
// The text goes into a document of its own, created on the worker, with no
// layout and no widget; once read it is moved to the receiver's thread and
// handed over there, where the editor takes it in one step.
#include <QString>
#include <QTextDocument>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;

class RecordTextLoad {
public:
    using Done = std::function<void(std::unique_ptr<QTextDocument>)>;

    // Records whose RTF has at least this many characters are read on a
    // worker; smaller ones read in moments, and at once.
    static constexpr qsizetype BackgroundSize = 64 * 1024;

    // Starts reading `rtf`. `done` runs in the thread of `receiver` (which
    // must outlive this object) with the document, unless the load has been
    // abandoned by then.
    RecordTextLoad(const QString& rtf, QObject* receiver, Done done);
    // Abandons the load and waits for the worker, which stops within moments.
    ~RecordTextLoad();
    RecordTextLoad(const RecordTextLoad&) = delete;
    RecordTextLoad& operator=(const RecordTextLoad&) = delete;

    // The worker stops at its next look, and its document is never handed
    // over (also when it is read already and on its way).
    void Abandon();

    // How many loads have their worker running now, in this process.
    static int Running();

    // For tests: while held, a worker that has read its text waits before
    // handing it over (an abandoned one ends at once), so that the state
    // during a load can be looked at for as long as needed.
    static void HoldForTests(bool hold);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
};
