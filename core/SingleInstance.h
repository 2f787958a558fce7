#pragma once
// One running instance per application folder. The first start holds a lock
// file in System/ and listens on a local socket that only its user can reach;
// a second start in the same folder hands its document paths to the first
// one and ends, before it touches the log or any folder of the first.
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock of the current application folder. False when another
    // live process holds it; true without a lock when System/ or the lock
    // file cannot be made at all.
    bool Acquire();
    bool IsPrimary() const { return m_lock != nullptr; }

    // The first instance: serve hand-overs; each received path is passed to
    // onDocument on the main thread, in the order sent.
    bool Listen(std::function<void(const QString&)> onDocument);
    // Called once after each hand-over, after its paths: a second start
    // without paths only asks the first one to come to the front.
    void SetOnHandOver(std::function<void()> onHandOver) { m_onHandOver = std::move(onHandOver); }

    // A second instance: send the paths (made absolute against the current
    // folder) to the first one. False when it could not be reached within
    // timeoutMs.
    static bool HandOver(const QStringList& paths, int timeoutMs = 5000);

    // The socket name for the current application folder.
    static QString ServerName();

    // The running program's side: each path handed over is opened as a
    // document-open request (App::Event_OpenDocument), and the window that
    // then holds it comes to the front; a hand-over that brought no window
    // forward brings the window in front to the front again. False when the
    // socket could not be opened.
    bool ServeDocuments();

private:
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::function<void(const QString&)> m_onDocument;
    std::function<void()> m_onHandOver;
};
