#pragma once
// A large record's text written away from the main thread. Writing tens of
// megabytes of RTF and storing them (encrypted, journalled) takes seconds:
// a worker does both through a connection of its own to the project file,
// while the main thread goes on running its timers and painting the
// windows. User input waits meanwhile, as it does under a modal dialogue,
// so that nothing can change the record or start another save.
#include "framework/Rtf.h"

#include <QString>
#include <QVariantList>

namespace LargeRecordWrite {

struct Outcome {
    bool written = false;    // executed, one row changed, committed
    bool rowGone = false;    // executed, but no row changed: nothing written
    int code = 0;            // the engine's error otherwise
    QString message;
};

// Runs `sql` with the RTF of `snapshot` as its first value and `rest` after
// it, on a worker, in a transaction of its own that it commits when the
// statement changed exactly one row; returns once the worker has ended. The
// calling thread's connection must hold no transaction.
Outcome Run(const QString& file, const QString& key, const QString& sql, const Rtf::Snapshot& snapshot,
            const QVariantList& rest);

}  // namespace LargeRecordWrite
