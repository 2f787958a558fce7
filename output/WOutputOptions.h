#pragma once
// The output option sheets: before records are shown, printed or exported,
// a sheet over the project window asks for the format and whether the
// headlines, the attachment lists and the hyperlink lists are included.
// The three sheets differ only in four texts.
//
// ShowMe returns the sheet's UserSettings: after the start button
// OutputFormat ("txt" or "rtf"), ShowHeadlines, IncludeAttachments,
// IncludeHyperlinks (Booleans) and SuccessFlag True; after the cancel
// button, or a close without a button, SuccessFlag False alone. Each
// showing starts afresh (first format row, boxes unchecked). Each project
// window has its own sheet of each kind; a second request while that sheet
// is up gets SuccessFlag False.
#include "framework/Dictionary.h"
#include "framework/Localized.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class ProjectWindow;

class WOutputOptionsSheet : public QDialog {
    Q_OBJECT
public:
    QLabel* LHeadline = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* LOutputFormat = nullptr;
    QComboBox* PMOutputFormat = nullptr;
    QCheckBox* CBHeadlines = nullptr;
    QCheckBox* CBAttachments = nullptr;
    QCheckBox* CBHyperlinks = nullptr;
    QPushButton* BBAction1 = nullptr;
    QPushButton* BBAction2 = nullptr;

    Dictionary UserSettings;

    struct Texts {
        QString headline;
        QString firstRow;    // gives "txt"
        QString secondRow;   // gives "rtf"
        QString start;
    };

protected:
    WOutputOptionsSheet(QWidget* parent, const QString& name, const Texts& texts);
    // Shows a new sheet of the class named `name` over the window and waits.
    template <typename Sheet>
    static Dictionary Show(ProjectWindow* view);

private:
    void BBAction1_Action();
    void BBAction2_Action();
    void PMOutputFormat_Open(const Texts& texts);
    void Event_Open();
};

class WShowRecordsOptions : public WOutputOptionsSheet {
    Q_OBJECT
public:
    static Dictionary ShowMe(ProjectWindow* view);
    explicit WShowRecordsOptions(QWidget* parent);

    static IB_SAY_KEYED("WShowRecordsOptions", SayHeadline, "Set viewing options...")
    static IB_SAY_KEYED("WShowRecordsOptions", SayPureText, "Pure text (no formattings)")
    static IB_SAY_KEYED("WShowRecordsOptions", SayRichText, "Rich text (with formattings)")
    static IB_SAY_KEYED("WShowRecordsOptions", SayStartViewing, "View records...")
};

class WPrintOptions : public WOutputOptionsSheet {
    Q_OBJECT
public:
    static Dictionary ShowMe(ProjectWindow* view);
    explicit WPrintOptions(QWidget* parent);

    static IB_SAY_KEYED("WPrintOptions", SayHeadline, "Set print options...")
    static IB_SAY_KEYED("WPrintOptions", SayUnformattedText, "Unformatted text (no formattings)")
    static IB_SAY_KEYED("WPrintOptions", SayStartPrinting, "Start printing...")
    static IB_SAY_KEYED("WPrintOptions", SayFormattedText, "Formatted text (as shown on screen)")
};

class WExportOptions : public WOutputOptionsSheet {
    Q_OBJECT
public:
    static Dictionary ShowMe(ProjectWindow* view);
    explicit WExportOptions(QWidget* parent);

    static IB_SAY_KEYED("WExportOptions", SayHeadline, "Set export options...")
    static IB_SAY_KEYED("WExportOptions", SayStartExport, "Start data export...")
};
