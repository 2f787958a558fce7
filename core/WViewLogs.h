#pragma once
// The log viewer: one of the four log files in a read-only view, summed up
// in one line (entries, warnings, errors); it refreshes, prints the shown log
// with a header, and saves a copy of it. Not modal.
#include "framework/Localized.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

class WViewLogs : public QWidget {
    Q_OBJECT
public:
    // The shared instance, created and shown on first use; a later use
    // brings the open viewer to the front without reloading.
    static WViewLogs* Instance();
    static WViewLogs* Existing();

    // The summary line of a shown text (exposed for the viewer's counting).
    static QString Summary(const QString& text);

    static constexpr int kWidth = 700;
    static constexpr int kHeight = 400;

    QComboBox* PMAvailableLogs = nullptr;
    QLabel* LSummary = nullptr;
    QPushButton* BBRefreshView = nullptr;
    QFrame* Line1 = nullptr;
    QTextEdit* TALogContents = nullptr;
    QPushButton* BBPrint = nullptr;
    QPushButton* BBSave = nullptr;
    QPushButton* BBCancel = nullptr;

    static IB_SAY_KEYED("WViewLogs", SayWindowHeadline, "Logfile Viewer & Software Health Report")
    static IB_SAY_KEYED("WViewLogs", SayCurrentLog, "Active standard logfile")
    static IB_SAY_KEYED("WViewLogs", SayLog1, "Log - Backup 1")
    static IB_SAY_KEYED("WViewLogs", SayLog2, "Log - Backup 2")
    static IB_SAY_KEYED("WViewLogs", SayLog3, "Log - Backup 3")
    static IB_SAY_KEYED("WViewLogs", SaySave, "Save as file...")
    static IB_SAY_KEYED("WViewLogs", SayLSummary1, "Total entries: ")
    static IB_SAY_KEYED("WViewLogs", SayLSummary2, "Warnings: ")
    static IB_SAY_KEYED("WViewLogs", SayLSummary3, "Errors: ")
    static IB_SAY_KEYED("WViewLogs", SaySaveDialogTitle, "Save copy of selected log file...")
    static IB_SAY_KEYED("WViewLogs", SayRefreshView, "Refresh")

    ~WViewLogs() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WViewLogs();
    void Event_Open();
    void PMAvailableLogs_Open();
    void PMAvailableLogs_Change();
    void BBRefreshView_Action();
    void TALogContents_TextChange();
    void BBPrint_Action();
    void BBSave_Action();
    void BBCancel_Action();
    void loadLog(int row);
    void layoutControls();
    QWidget* m_content = nullptr;
};
