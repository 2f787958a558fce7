#pragma once
// The wait cursor over work that blocks the event loop for long: a scoped
// guard, created when the work begins. The cursor shows once the work has
// run longer than its deadline at one of the work's checkpoints, or at once
// when the work ahead is known to be long; it goes when the guard does.
// Work that ends quickly never shows it.
#include <QElapsedTimer>

class BusyCursor {
public:
    static constexpr int DefaultDeadlineMs = 500;
    // Bytes that take about the deadline to read or write with the
    // encryption: a container at least this big is long work.
    static constexpr qint64 LongWorkBytes = 16 * 1024 * 1024;

    explicit BusyCursor(int deadlineMs = DefaultDeadlineMs);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // A checkpoint: shows the cursor when the deadline has passed.
    void Check();
    // The work ahead moves this many bytes: shows the cursor at once when
    // that is long work.
    void Expect(qint64 bytes);
    bool Shown() const { return m_shown; }

private:
    void show();

    QElapsedTimer m_timer;
    int m_deadlineMs;
    bool m_shown = false;
};
