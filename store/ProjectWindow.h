#pragma once
// What the project operations, the attachment tasks and the windows of the
// later subsystems see of a project window: its session, the few controls
// their tasks work on, the window as the parent of sheets and questions, and
// its refresh calls. The project window implements it; nothing below the
// project window knows the window's class.
#include "store/ProjectSession.h"

#include "framework/ListBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <memory>

class ProjectWindow {
public:
    virtual ~ProjectWindow();

    virtual ProjectSession& Session() = 0;
    // The window itself: the parent of sheets and questions.
    virtual QWidget* Widget() = 0;

    // Binds the window to the project file at path, connects it and fills
    // the index; false when the window did not come up.
    virtual bool ShowMe(const QString& path) = 0;

    // The refresh calls.
    virtual void UpdateGUI() = 0;
    virtual void UpdateGUIRecordModified() = 0;
    // The records counter and the arrow buttons.
    virtual void RefreshCounter() = 0;
    virtual void RefreshArrowButtons() = 0;
    // The status lamp, painted now (the tasks light it around slow work).
    virtual void RepaintStatus() = 0;
    // Ends the search display: the search field emptied, its clear button
    // off, the found count 0 and the highlighted rows repainted plain.
    virtual void ResetSearch() = 0;
    // The information line, showing the ProjectData value Description.
    virtual void RefreshInfoLine() = 0;
    // Puts `doc` (of the main thread, without a parent) into the editor in
    // place of its document, which goes; the editor's document-wide settings
    // carry over. A window that listens to its editor's document listens
    // to the new one from here on.
    virtual void AdoptRecordDocument(std::unique_ptr<QTextDocument> doc);

    // The controls the tasks work on; set once when the window builds them.
    ListBox* LBRecordIndex = nullptr;
    QTextEdit* TARecordContents = nullptr;
    ListBox* LBAttachments = nullptr;
    ListBox* LBHyperlinks = nullptr;
    QTextEdit* TAPrintHelper = nullptr;
    QTextEdit* TAReplacementHelper = nullptr;
    QLineEdit* TFSearch = nullptr;
    QPushButton* BBUpdateRecord = nullptr;
    QPushButton* BBResetRecord = nullptr;
    QPushButton* BBRecordsDelete = nullptr;
    QPushButton* BBAttachmentsDelete = nullptr;
    QPushButton* BBHyperlinksDelete = nullptr;
    QPushButton* BBSearch = nullptr;
    QPushButton* BBSearchClear = nullptr;
    QWidget* CStatus = nullptr;

protected:
    ProjectWindow() = default;
    ProjectWindow(const ProjectWindow&) = delete;
    ProjectWindow& operator=(const ProjectWindow&) = delete;
};
