#pragma once
// The requests to end that a Unix program receives (SIGTERM from a logout or
// kill, SIGINT from Ctrl+C in a terminal, SIGHUP when the terminal goes)
// answered with the application's ordinary quit order, as if the user had
// chosen Quit and confirmed it: every window's close check still runs, so
// unsaved edits are asked about, and a refusal keeps the program running.
//
// The signal handler itself only stops the database statements that run
// and writes one byte to a pipe; the pipe's read end is watched on the main
// thread, where the quit runs. A signal that comes
// while a dialogue waits for its answer (an event loop nested in the
// application's own) is held until the dialogue is answered: a quit from
// inside that loop would close windows whose code still waits on the dialogue
// below it, and ending the loops would make the dialogue return unanswered.
//
// One object at a time catches the signals.
#include <QObject>

#include <iterator>
#include <signal.h>

class QSocketNotifier;
class QTimer;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Catches the signals from now on; until Serve they are only held. A
    // signal that was ignored when the program started stays ignored (a
    // program started with nohup keeps running when its terminal goes).
    explicit TerminationSignals(QObject* parent = nullptr);
    // The signals' former handling comes back.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool IsCatching() const { return m_readFd >= 0; }

    // Needs the application object's event loop: from now on each signal,
    // and one already held, runs the quit order on the main thread.
    void Serve();

    // A signal came while a dialogue was waiting; the quit runs once the
    // application's own event loop is back in charge.
    bool QuitPending() const { return m_pending; }

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    void takeSignals();
    void quitWhenFree();

    int m_readFd = -1;
    int m_writeFd = -1;
    struct sigaction m_previous[std::size(kSignals)] = {};
    bool m_caught[std::size(kSignals)] = {};
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry = nullptr;
    bool m_pending = false;
};
