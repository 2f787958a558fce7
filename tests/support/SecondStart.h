#pragma once
// A second start in the current application folder, handing `paths` over
// to the first instance from a thread of its own while this thread's event
// loop serves the hand-over. True when the first instance took them.
#include "core/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStringList>

#include <atomic>
#include <thread>

namespace ibtest {

inline bool SecondStart(const QStringList& paths)
{
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread second([&] {
        ok = SingleInstance::HandOver(paths);
        done = true;
    });
    QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    second.join();
    QCoreApplication::processEvents();
    return ok;
}

}  // namespace ibtest
