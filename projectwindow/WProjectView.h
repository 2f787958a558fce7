#pragma once
// The window of one open project, and the context object of every project
// operation: ProjectTasks, GUITasks and the project dialogues receive it and
// work on its database, its run-time state and its controls.
//
// The window's own code is split by concern:
//   WProjectView.cpp          building, lifecycle, UpdateGUI, resize rule
//   WProjectView_Index.cpp    the record index list, index and search buttons
//   WProjectView_Editor.cpp   the record editor, status lamp, Save and Reload
//   WProjectView_Tasks.cpp    the Tasks menu and the project menu commands
//   WProjectView_Hints.cpp    hover hints on the info line
//   WProjectView_Panes.cpp    the attachment and hyperlink panes
//   ProjectBackup.cpp         the automatic project backup

#include "framework/Database.h"
#include "framework/Dictionary.h"
#include "framework/ListBox.h"
#include "framework/Localized.h"
#include "store/ProjectWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QPainter;
namespace SpellCheck {
class Highlighter;
}

#define IB_WPV_SAY(name, english) static IB_SAY_KEYED("WProjectView", name, english)

class WProjectView : public QWidget, public ProjectWindow {
    Q_OBJECT
public:
    explicit WProjectView(QWidget* parent = nullptr);
    ~WProjectView() override;

    // Binds the window to the project file at path, connects it and fills the
    // index. False when the window did not come up: after a refused password
    // it has closed itself; after an unreadable ProjectInfo it stays open.
    bool ShowMe(const QString& path) override;
    void UpdateGUI() override;
    void UpdateGUIRecordModified() override;

    // The rest of the face the project operations see.
    ProjectSession& Session() override { return m_session; }
    QWidget* Widget() override { return this; }
    void RefreshCounter() override;
    void RefreshArrowButtons() override;
    void RepaintStatus() override;
    void ResetSearch() override;
    void RefreshInfoLine() override;
    void AdoptRecordDocument(std::unique_ptr<QTextDocument> doc) override;

    // The area below the menu bar that holds the controls; the layout's
    // pixel places count from its top-left corner.
    QWidget* ContentArea() const { return m_content; }
    QSize ContentSize() const;
    // Resizes the window so that its content area is width x height.
    void SetContentSize(int width, int height);

    // The item of this window's menu bar with that name (menus included), or
    // nullptr when the bar holds none.
    QAction* MenuItem(const QString& name) const;

private:
    ProjectSession m_session;

public:
    // The seven public properties: the window's way onto its session.
    std::unique_ptr<Dictionary>& ProjectData = m_session.ProjectData;
    std::unique_ptr<Database>& ProjectDatabase = m_session.ProjectDatabase;
    QList<int>& LastSearchResults = m_session.LastSearchResults;
    std::unique_ptr<Dictionary>& ProjectSearch = m_session.ProjectSearch;
    bool& FontSizeAutoChangeFlag = m_session.FontSizeAutoChangeFlag;
    int& SearchNumber = m_session.SearchNumber;
    QString& LastProjectBackup = m_session.LastProjectBackup;

    // Controls, named as the design names them (those the project
    // operations work on are declared by ProjectWindow).
    QComboBox* PMFont = nullptr;
    QComboBox* PMFontSize = nullptr;
    QLabel* LInformation = nullptr;
    QPushButton* BBRecordsAdd = nullptr;
    QLabel* LTotalRecords = nullptr;
    QPushButton* BBRecordClone = nullptr;
    QPushButton* BBToggleUnderline = nullptr;
    QPushButton* BBToggleItalic = nullptr;
    QPushButton* BBToggleBold = nullptr;
    QPushButton* BBTextColour = nullptr;
    QPushButton* BBNavigateRecordsUp = nullptr;
    QPushButton* BBNavigateRecordsDown = nullptr;
    QPushButton* BBNavigateRecordsLeft = nullptr;
    QPushButton* BBNavigateRecordsRight = nullptr;
    QPushButton* BBRecordTasks = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* STHyperlinks = nullptr;
    QPushButton* BBHyperlinksAdd = nullptr;
    QPushButton* BBHyperlinkView = nullptr;
    QLabel* STAttachments = nullptr;
    QPushButton* BBAttachmentsAdd = nullptr;
    QPushButton* BBAttachmentsDownload = nullptr;
    QPushButton* BBAttachmentsExecute = nullptr;
    QTimer* TimerSaveRecord = nullptr;
    QPushButton* BBToggleNormal = nullptr;
    QPushButton* BBInsertTextTab = nullptr;
    QPushButton* BBTextColourReset = nullptr;
    QTimer* TimerCreateProjectBackup = nullptr;
    QPushButton* BBRecordsTextColour = nullptr;

    // The window's own texts.
    IB_WPV_SAY(SayInfoAddRecord, "Add a record to the database.")
    IB_WPV_SAY(SayInfoDeleteRecord, "Delete all marked records from the database.")
    IB_WPV_SAY(SayInfoCloneRecord, "Insert a copy of the selected record.")
    IB_WPV_SAY(SayInfoMoveRecordUp, "Move record one step up.")
    IB_WPV_SAY(SayInfoMoveRecordDown, "Move record one step down.")
    IB_WPV_SAY(SayInfoMoveRecordLeft, "Move record to the left.")
    IB_WPV_SAY(SayInfoMoveRecordRight, "Move record to the right.")
    IB_WPV_SAY(SayInfoIndexColour, "Choose a different text colour for this record.")
    IB_WPV_SAY(SayInfoRecordTasks, "Perform various tasks related to the project.")
    IB_WPV_SAY(SayInfoSearch, "Search the project by keywords.")
    IB_WPV_SAY(SayInfoSearchReset, "Reset the current search.")
    IB_WPV_SAY(SayInfoProjectRecordsArea, "Project overview. Click to select or double-click to edit. Use an entry's context menu for related tasks.")
    IB_WPV_SAY(SayInfoRecordContentsArea, "Contents of the currently selected record. Context menu for options.")
    IB_WPV_SAY(SayInfoRecordSave, "Save the current record to the project file.")
    IB_WPV_SAY(SayInfoRecordReset, "Discard unsaved changes of the current record.")
    IB_WPV_SAY(SayInfoRecordAttachmentsArea, "Attachments of the current record. Click to select, double-click to execute, context menu for options. Press DEL key to remove an entry.")
    IB_WPV_SAY(SayInfoAddAttachment, "Add an attachment to the current record (file will be saved encrypted).")
    IB_WPV_SAY(SayInfoDeleteAttachments, "Delete all selected attachments from the current record.")
    IB_WPV_SAY(SayInfoAttachmentsSaveFile, "Save the selected file to your local computer.")
    IB_WPV_SAY(SayInfoAttachmentsExecuteFile, "Open the selected file with its default app.")
    IB_WPV_SAY(SayInfoRecordHyperlinksArea, "Hyperlinks of the current record. Click to select or double-click to open. Press DEL key to remove an entry.")
    IB_WPV_SAY(SayInfoAddHyperlink, "Add a hyperlink to the current record.")
    IB_WPV_SAY(SayInfoDeleteHyperlinks, "Delete all selected hyperlinks from the current record.")
    IB_WPV_SAY(SayInfoVisitHyperlinks, "Visit all selected hyperlinks using your default webbrowser.")
    IB_WPV_SAY(SayButtonRecordTasks, "Tasks...")
    IB_WPV_SAY(SayShortcutBold, "B")
    IB_WPV_SAY(SayShortcutItalic, "I")
    IB_WPV_SAY(SayShortcutUnderline, "U")
    IB_WPV_SAY(SayShortcutNormal, "N")
    IB_WPV_SAY(SayTextColour, "Colour")
    IB_WPV_SAY(SayShortcutColour, "C")
    IB_WPV_SAY(SayAttachments, "Attachments")
    IB_WPV_SAY(SayHyperlinks, "Hyperlinks")
    IB_WPV_SAY(SayRecordsContextMenu1, "Insert today's date")
    IB_WPV_SAY(SayRecordsContextMenu2, "Insert current time")
    IB_WPV_SAY(SayRecordsContextMenu3, "Insert current date/time")
    IB_WPV_SAY(SayRecordsContextMenu41, "Mark entry as completed")
    IB_WPV_SAY(SayRecordsContextMenu42, "Mark entry as open")
    IB_WPV_SAY(SayRecordsContextMenu5, "Show password generator")
    IB_WPV_SAY(SayRecordsContextMenu6, "Add as new hyperlink")
    IB_WPV_SAY(SayAttachmentsContextMenu1, "Save file locally...")
    IB_WPV_SAY(SayAttachmentsContextMenu2, "Execute file")

    // --- event handlers --------------------------------------------------
    // Window events.
    void Event_Open();
    bool Event_CancelClose(bool appQuitting);   // true keeps the window open
    void Event_Close();
    void Event_Resized();
    void AddMenuHandlers();

    // Project menu commands (each returns true: the item is handled).
    bool MIProjectTaskPrint_Action();
    bool MIProjectTaskExport_Action();
    bool MIProjectTaskImport1_Action();
    bool MIProjectTaskImport2_Action();
    bool MIProjectTaskEditProjectInfo_Action();
    bool MIProjectTaskExtendedSearch_Action();
    bool MIProjectTaskSearchAndReplace_Action();

    // Record index list.
    void LBRecordIndex_Open();
    void LBRecordIndex_Change();
    bool LBRecordIndex_ConstructContextualMenu(QMenu* base);
    bool LBRecordIndex_ContextualMenuAction(QAction* item);
    void LBRecordIndex_DoubleClick(int row);
    void LBRecordIndex_CellGotFocus(int row, int column);
    void LBRecordIndex_CellAction(int row, int column);
    void LBRecordIndex_KeyUp(int key);
    bool LBRecordIndex_MouseDown(const QPoint& pos);
    void LBRecordIndex_DropObject();

    // Index buttons.
    void BBRecordsAdd_Action();
    void BBRecordsDelete_Action();
    void BBRecordClone_Action();
    void BBNavigateRecordsUp_Action();
    void BBNavigateRecordsDown_Action();
    void BBNavigateRecordsLeft_Action();
    void BBNavigateRecordsRight_Action();
    void BBRecordsTextColour_Open();
    void BBRecordsTextColour_Action(int menuValue);

    // Quick search.
    void TFSearch_KeyUp(int key);
    void BBSearch_Action();
    void BBSearchClear_Action();

    // Record editor.
    void PMFont_Open();
    void PMFont_Change();
    void PMFontSize_Open();
    void PMFontSize_Change();
    void TARecordContents_SelChange();
    void TARecordContents_KeyUp(int key);
    void TARecordContents_TextChanged();
    bool TARecordContents_ConstructContextualMenu(QMenu* base);
    bool TARecordContents_ContextualMenuAction(QAction* item);
    void BBToggleBold_Action();
    void BBToggleItalic_Action();
    void BBToggleUnderline_Action();
    void BBToggleNormal_Action();
    void BBInsertTextTab_Action();
    void BBTextColour_Action();
    void BBTextColourReset_Action();
    void CStatus_Paint(QPainter& g);
    void BBUpdateRecord_Action();
    void TimerSaveRecord_Action();
    void BBResetRecord_Action();

    // Tasks menu.
    void BBRecordTasks_Open();
    void BBRecordTasks_Action(int menuValue);

    // Attachment and hyperlink panes.
    void LBAttachments_Change();
    void LBAttachments_DoubleClick(int row);
    bool LBAttachments_ConstructContextualMenu(QMenu* base);
    bool LBAttachments_ContextualMenuAction(QAction* item);
    void BBAttachmentsAdd_Action();
    void BBAttachmentsDelete_Action();
    void BBAttachmentsDownload_Action();
    void BBAttachmentsExecute_Action();
    void LBHyperlinks_Change();
    void LBHyperlinks_DoubleClick(int row);
    void BBHyperlinksAdd_Action();
    void BBHyperlinksDelete_Action();
    void BBHyperlinkView_Action();

    // Automatic project backup: every 10 seconds, starts a backup when due.
    void TimerCreateProjectBackup_Action();

    // Binds the window's reactions to edits, and the spell checker, to the
    // document TARecordContents shows now: called after every setDocument
    // on the editor.
    void FollowEditorDocument();

    // Hover hints: the hint of a control, "" for a control without one.
    static QString HintFor(const QWidget* control);

    // Attachment and hyperlink panes: their handlers are bound here.
    void connectPanes();
    // The automatic project backup: its timer is bound here.
    void setupBackup();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectIndex();
    void connectEditor();
    void connectTasks();
    void connectHints();
    void applyAnchors();
    bool hintsEventFilter(QObject* watched, QEvent* event);
    bool indexEventFilter(QObject* watched, QEvent* event);
    // Editor changes made by the program (emptying, loading) mark nothing.
    bool programTextChange() const;
    // The unsaved-changes question before a project command; false: stop.
    // stopOnFailedSave: a Save that fails stops the command. A question
    // closed without one of its buttons always stops it.
    bool askUnsavedChanges(bool stopOnFailedSave = false);
    // Asks Save / Discard / Cancel about a modified record and, on Save,
    // saves it at once. Discard changes nothing: what it means is the caller's.
    enum class UnsavedAnswer { Unmodified, Saved, SaveFailed, Discard, Cancel, NoAnswer };
    UnsavedAnswer askAndSaveUnsaved();
    // All / Selected / Cancel for the output commands; false: stop.
    bool askAllOrSelected(const QString& headline, const QString& allMessage,
                          const QString& someMessage, const QString& allCaption,
                          const QString& someCaption, bool* all);
    bool recordGuard(int minimumRows, const QString& message);

    struct Placement {
        QWidget* widget;
        QRect base;        // at the content size 850 x 580 (pane buttons: in their heading)
        bool left, top, right, bottom;
    };
    QList<Placement> m_placements;
    QWidget* m_content = nullptr;
    QString m_showMePath;
    bool m_opened = false;
    bool m_closed = false;
    bool m_restoringSelection = false;
    int m_programTextChange = 0;
    bool m_fontPopupMovedByProgram = false;
    SpellCheck::Highlighter* m_spelling = nullptr;
    QPointer<QTextDocument> m_editorDocument;
    QWidget* m_hovered = nullptr;
    QString m_editHeadline;
};

#undef IB_WPV_SAY
