#pragma once
// The settings window: edits the live configuration App::ConfigDetails.
// Every edit is live at once and enables BBSave, whose enabled state is the
// window's only unsaved-changes flag. Save writes the configuration; a close
// with unsaved edits asks whether to save them or to reload the stored
// configuration. The More tasks button restores, resets, prints or saves the
// configuration sheet, and exports or imports the settings database.
//
// One shared instance, built anew after every close; a plain document
// window, 700 x 600, fixed.
#include "framework/Dictionary.h"
#include "framework/Localized.h"

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

// A field status sign: a 40 x 20 box, grey on its top and left edges and
// filled in light green; each paint runs the window's store step.
class FieldStatusSign : public QWidget {
    Q_OBJECT
public:
    FieldStatusSign(QWidget* parent, std::function<void()> onPaint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_onPaint;
};

class WManageConfiguration : public QWidget {
    Q_OBJECT
public:
    // The open window, or a new one, built and shown.
    static WManageConfiguration* Instance();
    // The open window; nullptr when none is open.
    static WManageConfiguration* Existing();
    // Makes the window visible and brings it to the front.
    void Show();

    static constexpr int kWidth = 700;
    static constexpr int kHeight = 600;

    // The controls, in creation order; each is named by its objectName.
    QTabWidget* TabPanel1 = nullptr;
    QFrame* Tab0Line1 = nullptr;
    QLabel* LTab0Section1 = nullptr;
    FieldStatusSign* CSignCBUpdateAutoSearch = nullptr;
    QCheckBox* CBUpdateAutoSearch = nullptr;
    QPushButton* BBNewsletter = nullptr;
    QLabel* LNewsletter = nullptr;
    QLabel* LTab1Section1 = nullptr;
    QFrame* Tab1Line1 = nullptr;
    QComboBox* PMDefaultFont = nullptr;
    QLabel* LPMDefaultFont = nullptr;
    QTextEdit* TAFontDemo = nullptr;
    QLabel* LRecordSeparator = nullptr;
    FieldStatusSign* CSignRecordSeparator = nullptr;
    QComboBox* PMRecordSeparator = nullptr;
    QLineEdit* TFCustomRecordSeparator = nullptr;
    QComboBox* PMDefaultFontSize = nullptr;
    FieldStatusSign* CSignDefaultLayout = nullptr;
    QLabel* LPMDefaultFontSize = nullptr;
    QLabel* LPMDefaultTextColour = nullptr;
    QPushButton* BBDefaultTextColour = nullptr;
    QFrame* Tab1Line2 = nullptr;
    QLabel* LTab1Section2 = nullptr;
    QPushButton* BBSelectHomeDirectory = nullptr;
    QLabel* LFileAssociationsInfo = nullptr;
    QPushButton* BBSetFileAssociations = nullptr;
    QFrame* Tab1Line4 = nullptr;
    QLabel* LTab0Section3 = nullptr;
    QLabel* LHomeDirectoryInfo = nullptr;
    QLabel* LTab0Section2 = nullptr;
    QFrame* Tab1Line3 = nullptr;
    QComboBox* PMDefaultExportFont = nullptr;
    QLabel* LPMDefaultExportFont = nullptr;
    QComboBox* PMDefaultExportFontSize = nullptr;
    QLabel* LPMDefaultExportFontSize = nullptr;
    QLabel* LPMDefaultExportTextColour = nullptr;
    QPushButton* BBDefaultExportTextColour = nullptr;
    FieldStatusSign* CSignDefaultExportLayout = nullptr;
    QTextEdit* TAExportFontDemo = nullptr;
    QLabel* LExportLayoutHeadline = nullptr;
    QPushButton* BBDeleteFileAssociations = nullptr;
    QLabel* LTab0Section4 = nullptr;
    QFrame* Tab1Line5 = nullptr;
    QCheckBox* CBProjectBackup = nullptr;
    FieldStatusSign* CSignCBProjectBackup = nullptr;
    QPushButton* BBClose = nullptr;
    QPushButton* BBSave = nullptr;
    QPushButton* BBTasks = nullptr;
    QTextEdit* TAPrintConfigHelper = nullptr;

    ~WManageConfiguration() override;

    static IB_SAY_KEYED("WManageConfiguration", SayTab1, "General Behaviour")
    static IB_SAY_KEYED("WManageConfiguration", SayLTab1Section1, "Layout")
    static IB_SAY_KEYED("WManageConfiguration", SayLPMDefaultFont, "Font type")
    static IB_SAY_KEYED("WManageConfiguration", SayLPMDefaultFontSize, "Font size")
    static IB_SAY_KEYED("WManageConfiguration", SayLPMDefaultTextColour, "Text colour")
    static IB_SAY_KEYED("WManageConfiguration", SayBBDefaultTextColour, "Select colour...")
    static IB_SAY_KEYED("WManageConfiguration", SayFontDemoText, "Sample text: You are my pellor ! :-) 123 abc")
    static IB_SAY_KEYED("WManageConfiguration", SayLTab1Section2, "Sharing Options")
    static IB_SAY_KEYED("WManageConfiguration", SayLRecordSeparator, "Record separator (view, print, export)")
    static IB_SAY_KEYED("WManageConfiguration", SayRBRecordSeparatorDefault, "Dashed line (---), 60 chars")
    static IB_SAY_KEYED("WManageConfiguration", SayRBRecordSeparatorSolidLine, "Solid line (___), 60 chars")
    static IB_SAY_KEYED("WManageConfiguration", SayRBRecordSeparatorStars, "Stars (***), 60 chars")
    static IB_SAY_KEYED("WManageConfiguration", SayRBRecordSeparatorHash, "Hashes (###), 60 chars")
    static IB_SAY_KEYED("WManageConfiguration", SayRBRecordSeparatorEqualitySign, "Equality signs (===), 55 chars")
    static IB_SAY_KEYED("WManageConfiguration", SayRBRecordSeparatorNone, "None (empty line)")
    static IB_SAY_KEYED("WManageConfiguration", SayRBRecordSeparatorCustom, "Custom separator; use the following string:")
    static IB_SAY_KEYED("WManageConfiguration", SayLExportLayoutHeadline,
                        "Text styles used for \"pure text\" output (view, print)")
    static IB_SAY_KEYED("WManageConfiguration", SayLPMDefaultExportFont, "Font type")
    static IB_SAY_KEYED("WManageConfiguration", SayLPMDefaultExportFontSize, "Font size")
    static IB_SAY_KEYED("WManageConfiguration", SayLPMDefaultExportTextColour, "Text colour")
    static IB_SAY_KEYED("WManageConfiguration", SayLTab0Section2, "Default Home Directory")
    static IB_SAY_KEYED("WManageConfiguration", SayBBSelectHomeDirectory, "Select location...")
    static IB_SAY_KEYED("WManageConfiguration", SayCurrentHomeDirectory, "Path")
    static IB_SAY_KEYED("WManageConfiguration", SayLTab0Section3, "File Associations")
    static IB_SAY_KEYED("WManageConfiguration", SayBBSetFileAssociations, "Set file associations")
    static IB_SAY_KEYED("WManageConfiguration", SayBBDeleteFileAssociations, "Remove file associations")
    static IB_SAY_KEYED("WManageConfiguration", SayFileAssociationsInfo,
                        "*.qov project files are associated with PELLOR Mindloft, so you may open them by "
                        "double-clicking a project. If this is not working, please use above button to "
                        "reassign file associations (see documentation for details).")
    static IB_SAY_KEYED("WManageConfiguration", SayLTab0Section4, "Project Snapshots")
    static IB_SAY_KEYED("WManageConfiguration", SayCBProjectBackup, "Automatically backup project files")

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WManageConfiguration();
    void Layout();
    void CreateControls();
    void _CreateControls0(QWidget* window, QWidget* page1, QWidget* page2);
    void _CreateControls1(QWidget* window, QWidget* page1, QWidget* page2);
    void ConnectHandlers();
    void RunOpenHandlers();

    void CSignCBUpdateAutoSearch_Paint();
    void CBUpdateAutoSearch_Open();
    void CBUpdateAutoSearch_Action();
    void BBNewsletter_Action();
    void PMDefaultFont_Open();
    void PMDefaultFont_Change();
    void CSignRecordSeparator_Paint();
    void PMRecordSeparator_Change();
    void PMRecordSeparator_Open();
    void TFCustomRecordSeparator_Open();
    void TFCustomRecordSeparator_TextChange();
    void TFCustomRecordSeparator_KeyUp();
    void PMDefaultFontSize_Open();
    void PMDefaultFontSize_Change();
    void CSignDefaultLayout_Paint();
    void BBDefaultTextColour_Action();
    void BBSelectHomeDirectory_Action();
    void BBSetFileAssociations_Open();
    void LHomeDirectoryInfo_Open();
    void PMDefaultExportFont_Open();
    void PMDefaultExportFont_Change();
    void PMDefaultExportFontSize_Open();
    void PMDefaultExportFontSize_Change();
    void BBDefaultExportTextColour_Action();
    void CSignDefaultExportLayout_Paint();
    void BBDeleteFileAssociations_Open();
    void CBProjectBackup_Open();
    void CBProjectBackup_Action();
    void CSignCBProjectBackup_Paint();
    void BBClose_Action();
    void BBSave_Action();
    void BBTasks_Open();
    void BBTasks_Action(int menuValue);

    void Event_Open();
    void Event_Activate();
    // False: the window may close (the close check never keeps it open).
    bool Event_CancelClose();

    // The twin steps of the two layout groups.
    struct LayoutGroup {
        QString fontKey, sizeKey, colourKey;
        int factorySize;
        QComboBox* fontPopup;
        QComboBox* sizePopup;
        QTextEdit* sample;
        FieldStatusSign* sign;
    };
    LayoutGroup DefaultGroup() const;
    LayoutGroup ExportGroup() const;
    void FontPopupOpen(const LayoutGroup& group);
    void FontChange(const LayoutGroup& group);
    void SizePopupOpen(const LayoutGroup& group);
    void SizeChange(const LayoutGroup& group);
    void ColourAction(const LayoutGroup& group);
    void ShowSampleText(const LayoutGroup& group);

    void SwitchOpen(QCheckBox* box, const QString& key, FieldStatusSign* sign);
    void SwitchAction(QCheckBox* box, const QString& key, FieldStatusSign* sign);

    // A live configuration value, and the writing of one.
    QVariant Config(const QString& key) const;
    void SetConfig(const QString& key, const QVariant& value);
    bool ConfigSwitch(const QString& key) const;

    // After a restore, a factory reset or an import: a new window in place of
    // this one, built from the configuration now in memory.
    void ReopenWindow();
    // The question asked before a task replaces the live configuration.
    bool Confirmed();
    void ShowCompletionNote();

    Dictionary MissingElements;
    bool FlagCloseWindowImmediately = false;
    bool FlagSaveButtonStatus = false;
    // Where each control on a tab page sits in window coordinates; the
    // page's origin is known only once the tab panel is laid out.
    QList<QPair<QWidget*, QRect>> m_pagePlaces;
    QWidget* m_content = nullptr;
};
