#pragma once
#include "framework/ListBox.h"

#include <QLineEdit>

// The in-place editor that is open in the list, if any (a closed one may
// linger until its deferred deletion).
inline QLineEdit* OpenCellEditor(ListBox* list)
{
    for (QLineEdit* e : list->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}
