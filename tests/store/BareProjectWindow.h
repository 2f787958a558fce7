#pragma once
// A project window for the store's own tests: the controls and the session
// that the project operations work on, with no layout, menus or handlers of
// its own, so that the store is tested without the project window above it.
#include "framework/ListBox.h"
#include "store/GeneralTasks.h"
#include "store/ProjectWindow.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace ibtest {

class BareProjectWindow : public QWidget, public ProjectWindow {
public:
    BareProjectWindow()
    {
        LBRecordIndex = new ListBox(this);
        TARecordContents = new QTextEdit(this);
        LBAttachments = new ListBox(this);
        LBHyperlinks = new ListBox(this);
        TAPrintHelper = new QTextEdit(this);
        TAReplacementHelper = new QTextEdit(this);
        TFSearch = new QLineEdit(this);
        BBUpdateRecord = new QPushButton(this);
        BBResetRecord = new QPushButton(this);
        BBRecordsDelete = new QPushButton(this);
        BBAttachmentsDelete = new QPushButton(this);
        BBHyperlinksDelete = new QPushButton(this);
        BBSearch = new QPushButton(this);
        CStatus = new QWidget(this);
        // As the project window sets them up.
        for (ListBox* pane : {LBAttachments, LBHyperlinks}) {
            pane->SetColumnCount(1);
            pane->SetMultipleSelection(false);
            pane->SetSelectionRequired(true);
        }
    }

    ~BareProjectWindow() override { GeneralTasks::ReleaseRecordFolders(static_cast<const ProjectWindow*>(this)); }

    ProjectSession& Session() override { return m_session; }
    QWidget* Widget() override { return this; }
    bool ShowMe(const QString&) override { return false; }
    void UpdateGUI() override { ++updates; }
    void UpdateGUIRecordModified() override {}
    void RefreshCounter() override {}
    void RefreshArrowButtons() override {}
    void RepaintStatus() override { CStatus->repaint(); }
    void ResetSearch() override { m_session.LastSearchResults.clear(); }
    void RefreshInfoLine() override {}

    int updates = 0;

protected:
    // Closing gives the record folders back, as a project window's close does.
    void closeEvent(QCloseEvent* event) override
    {
        GeneralTasks::ReleaseRecordFolders(static_cast<const ProjectWindow*>(this));
        QWidget::closeEvent(event);
    }

private:
    ProjectSession m_session;

public:
    std::unique_ptr<Dictionary>& ProjectData = m_session.ProjectData;
    std::unique_ptr<Database>& ProjectDatabase = m_session.ProjectDatabase;
    std::unique_ptr<Dictionary>& ProjectSearch = m_session.ProjectSearch;
};

}  // namespace ibtest
