#pragma once
// The check behind the add-hyperlink dialogue's Validate button: one GET of
// the link over HTTP or HTTPS on a thread of its own, whose verdict the
// dialogue polls from the main thread.
//
// The thread and the dialogue share nothing but a VerifyLinkCommunication.
// The thread writes `Result` and `URLTitle` before `Status`; a reader that
// has seen `Status` 1 therefore sees both. The thread never touches a
// widget, and it keeps the communication alive on its own, so a dialogue
// that closes while a check runs is neither waited for nor written to.

#include "framework/Dictionary.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariant>
#include <memory>

// The dictionary the dialogue and its check share: keys `URL`, `Result`
// ("TRUE", "FALSE", "TIMEOUT"), `URLTitle` and `Status` (1 when done).
class VerifyLinkCommunication {
public:
    void SetValue(const QString& key, const QVariant& value);
    QVariant Lookup(const QString& key, const QVariant& defaultValue) const;
    bool HasKey(const QString& key) const;

private:
    mutable QMutex m_mutex;
    Dictionary m_values;
};

namespace LinkCheck {

// What one GET brought back.
struct Answer {
    bool statusArrived = false;   // an HTTP status line was received
    int status = 0;
    QByteArray body;   // at most its first MiB
};

// The GET itself, synchronous, in the calling thread (which needs no event
// loop of its own). Only http and https URLs are fetched, with certificate
// checks on and no redirect followed; anything else gives no answer.
// `timeoutMs`: give up when the exchange makes no progress for this long.
// `stopGeneration`: StopGeneration() when the check began; a StopAll since
// ends it.
quint64 StopGeneration();
Answer Fetch(const QString& url, int timeoutMs, quint64 stopGeneration = StopGeneration());

// The verdict of an answer: "TRUE" for 200 and every 3xx, "FALSE" for 4xx
// and 5xx, "" for any other status, and "TIMEOUT" only when no status
// arrived at all.
QString Verdict(const Answer& answer);

// The text of the first <title> element (any letter case), with TAB, CR and
// LF made blanks; "" when there is none.
QString Title(const QByteArray& body);

// The time-out of a check, 10 seconds unless a test set another.
int TimeoutMs();
void SetTimeoutMs(int ms);

// Number of checks still running in the process (tests wait for 0 before
// they end, so that no check outlives the application object).
int RunningChecks();

// Ends every running check at once (its verdict is then a time-out that no
// one reads) and waits, at most `waitMs`, for their threads to leave the
// network code: the program calls it when it ends, so that no check outlives
// the application object. Checks started later run normally.
void StopAll(int waitMs);

}  // namespace LinkCheck

// The check's thread. It deletes itself when its run ends.
class ThreadVerifyLink : public QThread {
    Q_OBJECT
public:
    // Starts a check of communication's `URL`; the thread owns itself.
    static ThreadVerifyLink* Start(std::shared_ptr<VerifyLinkCommunication> communication);

protected:
    void run() override;

private:
    explicit ThreadVerifyLink(std::shared_ptr<VerifyLinkCommunication> communication);
    std::shared_ptr<VerifyLinkCommunication> m_communication;
    int m_timeoutMs;
    quint64 m_stopGeneration;
};
