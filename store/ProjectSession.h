#pragma once
// The state of one open project: its database connection, the per-window
// run-time dictionary, the search parameters and results, and the backup
// time. The project window owns it; the project operations and the windows
// of other subsystems work on it through the window's ProjectWindow face.
#include "framework/Database.h"
#include "framework/Dictionary.h"
#include "store/RecordTextLoad.h"
#include "store/StoredIDTags.h"

#include <QList>
#include <QString>
#include <memory>

class ProjectSession {
public:
    std::unique_ptr<Dictionary> ProjectData;      // created when the window binds to a file
    std::unique_ptr<Database> ProjectDatabase;    // open while the window is
    std::unique_ptr<Dictionary> ProjectSearch;    // the search windows' parameters
    QList<int> LastSearchResults;                 // rows marked by the last search
    int SearchNumber = 0;                         // which of the highlight colours is next
    QString LastProjectBackup;                    // SQL date-time of the last backup
    bool FontSizeAutoChangeFlag = false;
    StoredIDTags StoredTags;                      // the IDTags with a Data row, between index saves
    // True while a worker writes the loaded record (the window waits for it,
    // its timers and painting going on).
    bool SaveInBackground = false;
    // The text of the loaded record while a worker still reads it; last, so
    // that its worker is waited for before the rest of the session goes.
    std::unique_ptr<RecordTextLoad> TextLoad;

    // The bound project file, from ProjectData; "" before binding.
    QString FilePath() const;
    QString FileName() const;
};
