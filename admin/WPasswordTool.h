#pragma once
// The password generator: composes random passwords from the ticked
// character classes and hands each one to the window it was opened from,
// the project information window (its password field) or the project
// window's record editor (replacing the selection, left selected).
//
// One generator per project window, over that window and never bound to
// another project. A target that has closed meanwhile gets nothing: the
// generator then only shows its password.
#include "admin/PasswordGenerator.h"
#include "framework/Localized.h"

#include <QDialog>
#include <QPointer>

class ProjectWindow;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class WProjectInformation;

class WPasswordTool : public QDialog {
    Q_OBJECT
public:
    // The generator of view: the open one, or a new one, shown.
    static WPasswordTool* For(ProjectWindow* view);
    static WPasswordTool* Existing(ProjectWindow* view);

    // The hand-over target: the information window, or the project window's
    // editor. Each clears the other. Always true.
    bool ShowMe1(WProjectInformation* target);
    bool ShowMe2(ProjectWindow* target);

    QLineEdit* TFPassword = nullptr;
    QPushButton* BBCreatePassword = nullptr;
    QPushButton* BBClose = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* LOptionsPasswordLength = nullptr;
    QLineEdit* TFOptionsPasswordLength = nullptr;
    QPushButton* BBOptionsPasswordLengthPlus = nullptr;
    QPushButton* BBOptionsPasswordLengthMinus = nullptr;
    QCheckBox* CBOptionsCapitalChars = nullptr;
    QCheckBox* CBOptionsLowerCaseChars = nullptr;
    QCheckBox* CBOptionsNumbers = nullptr;
    QCheckBox* CBOptionsSpecialChars = nullptr;
    QCheckBox* CBOptionsEasyToRemember = nullptr;

    static IB_SAY_KEYED("WPasswordTool", SayTitle, "Password Tool")
    static IB_SAY_KEYED("WPasswordTool", SayBBCreatePassword, "Create password")
    static IB_SAY_KEYED("WPasswordTool", SayLOptionsPasswordLength, "Password length")
    static IB_SAY_KEYED("WPasswordTool", SayCBOptionsCapitalChars, "UPPER-CASE characters")
    static IB_SAY_KEYED("WPasswordTool", SayCBOptionsLowerCaseChars, "lower-case characters")
    static IB_SAY_KEYED("WPasswordTool", SayCBOptionsNumbers, "Num63r5")
    static IB_SAY_KEYED("WPasswordTool", SayCBOptionsSpecialChars, "Special characters")
    static IB_SAY_KEYED("WPasswordTool", SayCBOptionsEasyToRemember, "Easy to remember passwords")

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WPasswordTool(ProjectWindow* view);

    void BBCreatePassword_Action();
    void BBOptionsPasswordLengthMinus_Action();
    void BBOptionsPasswordLengthPlus_Action();
    bool TFOptionsPasswordLength_KeyDown(const QString& keyText, int key);
    void TFOptionsPasswordLength_KeyUp();
    void Options_Action();
    // The ticked classes.
    PasswordGenerator::Options options() const;
    QString CreatePassword() const;
    bool OptionsValidation() const;

    ProjectWindow* m_view;
    QPointer<WProjectInformation> MyWProjectInformation;
    QPointer<QWidget> MyWProjectView;   // the project window, while its editor is the target
};
