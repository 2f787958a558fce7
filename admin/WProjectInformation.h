#pragma once
// The project information window: the description of an open project, its
// password protection and the clean-up of its file. A sheet over one
// project window, one per project window and never bound to another.
//
// Whether the project is protected is read from the key its window's
// connection was opened with; the password field is filled from that key.
// The save and the clean-up run on worker threads over connections of their
// own, each on values captured at the click, and report through a status
// record that a 1000 ms timer on the main thread polls; no worker touches a
// widget.
#include "framework/Localized.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class ProjectWindow;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class WProjectInformation : public QDialog {
    Q_OBJECT
public:
    // The information window of view: the open one, or a new one.
    static WProjectInformation* For(ProjectWindow* view);
    // The open one of view, or nullptr.
    static WProjectInformation* Existing(ProjectWindow* view);

    // Fills the form from the project file and shows the window; false when
    // ProjectInfo cannot be read (logged and shown).
    bool ShowMe();

    // The password generator's hand-over: the field takes the password, the
    // form counts as changed and Save follows the Save rule.
    void TakeGeneratedPassword(const QString& password);

    bool FlagUnsavedModifications = false;
    bool PasswordChangedFlag = false;

    QGroupBox* GB1 = nullptr;
    QLabel* LProjectDescription = nullptr;
    QLineEdit* TFProjectDescription = nullptr;
    QCheckBox* CBEncryption = nullptr;
    QLineEdit* TFProjectPassword = nullptr;
    QPushButton* BBPasswordTool = nullptr;
    QLabel* LNote = nullptr;
    QLabel* LInformation1 = nullptr;
    QWidget* CStatus = nullptr;
    QPushButton* BBSave = nullptr;
    QPushButton* BBClose = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* BBCleanProject = nullptr;
    QLabel* LInformation2 = nullptr;
    QTimer* TimerSaveDatabaseSettings = nullptr;
    QTimer* TimerCleanupProject = nullptr;

    static IB_SAY_KEYED("WProjectInformation", SayTitle, "Project Information")
    static IB_SAY_KEYED("WProjectInformation", SayProjectDescription, "Project summary")
    static IB_SAY_KEYED("WProjectInformation", SayCBEncryption, "Enable strong encryption; new password:")
    static IB_SAY_KEYED("WProjectInformation", SayLNoteStrongSecurity,
                        "Strong data encryption is enabled ! Please keep your password confidential.")
    static IB_SAY_KEYED("WProjectInformation", SayLNoteNormalSecurity, "Standard data encryption is enabled !")
    static IB_SAY_KEYED("WProjectInformation", SayBBSave, "Save")
    static IB_SAY_KEYED("WProjectInformation", SayBBCleanProject, "Clean up project file...")
    static IB_SAY_KEYED("WProjectInformation", SayLProjectFileCleanedUp,
                        "The project file has been cleaned up successfully.")
    static IB_SAY_KEYED("WProjectInformation", SayLProjectFileNotCleanedUp,
                        "The project file could not be cleaned up. Please check project file.")

    // The status records the workers share with the window.
    struct SaveCommunication;
    struct CleanupCommunication;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WProjectInformation(ProjectWindow* view);
    ~WProjectInformation() override;

    void TFProjectDescription_KeyUp();
    void CBEncryption_Action();
    void TFProjectPassword_TextChange();
    void TFProjectPassword_KeyUp();
    void BBSave_Action();
    void BBClose_Action();
    void BBCleanProject_Action();
    void BBPasswordTool_Action();
    void TimerSaveDatabaseSettings_Action();
    void TimerCleanupProject_Action();

    bool saveAllowed() const;
    // The record in the project window's editor has unsaved changes: no
    // clean-up meanwhile.
    bool recordModified() const;
    void applySaveRule();
    void setNote(bool strong);
    void setInformation(QLabel* label, const QColor& colour, const QString& text);
    void repaintLamp();
    QColor lampColour() const;
    // Save, Close, clean-up and generator buttons as after a save ended.
    void enableAfterSave();

    friend class LampWidget;
    ProjectWindow* m_view;
    QPointer<QWidget> m_viewWidget;
    bool m_cleanupDone = false;
    std::shared_ptr<SaveCommunication> ThreadSaveDatabaseSettingsCommunication;
    std::shared_ptr<CleanupCommunication> ThreadCleanupProjectCommunication;
};
