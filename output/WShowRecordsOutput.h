#pragma once
// The concatenated view: one window for the whole application that shows a
// project's concatenated output read-only, with an information line
// (characters, display lines, paragraphs, size of the RTF form), and saves
// it as plain text or RTF or prints it. A new showing replaces what an open
// viewer shows and leaves its place and size as the user made them.
#include "framework/Localized.h"

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTextDocument;
class QTextEdit;
namespace SpellCheck {
class Highlighter;
}

class WShowRecordsOutput : public QWidget {
    Q_OBJECT
public:
    // The viewer: the open one, or a new one, shown and centred.
    static WShowRecordsOutput* Instance();
    // The open viewer, or nullptr.
    static WShowRecordsOutput* Existing();

    // Shows document (the viewer takes it over) under the title
    // "Concatenated View: <name>". Always true.
    bool ShowMe(const QString& name, QTextDocument* document);

    // The information line for the text area's content as it is laid out.
    QString InfoText() const;

    static constexpr int kWidth = 569;
    static constexpr int kHeight = 580;
    static constexpr int kMinHeight = 150;

    QLabel* LInformation = nullptr;
    QTextEdit* TAContents = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* BBSaveDocument = nullptr;
    QPushButton* BBPrintDocument = nullptr;
    QPushButton* BBClose = nullptr;

    static IB_SAY_KEYED("WShowRecordsOutput", SaySaveView, "Save...")
    static IB_SAY_KEYED("WShowRecordsOutput", SayPrintView, "Print...")
    static IB_SAY_KEYED("WShowRecordsOutput", SayTitle, "Concatenated View")
    static IB_SAY_KEYED("WShowRecordsOutput", SayInfoCharacters, "Characters")
    static IB_SAY_KEYED("WShowRecordsOutput", SayInfoLines, "Lines")
    static IB_SAY_KEYED("WShowRecordsOutput", SayInfoParagraphs, "Paragraphs")
    static IB_SAY_KEYED("WShowRecordsOutput", SayInfoDataSize, "Data size")

    // The count and size formats of the information line: digits grouped by
    // thousands ("12,480"), and two decimals ("15.27").
    static QString FormatCount(qint64 n);
    static QString FormatSize(double kilobytes);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WShowRecordsOutput();
    void BBSaveDocument_Open();
    void BBSaveDocument_Action(int row);
    void BBClose_Action();
    void BBPrintDocument_Action();
    void Event_Open();
    void Event_Resized();
    bool UpdateInfo();

    QWidget* m_content = nullptr;
    // What a resize leaves as it is, counted once per shown document: the
    // document cannot be edited.
    qint64 m_characters = 0;
    double m_dataSizeKB = 0;
    SpellCheck::Highlighter* m_spelling = nullptr;
};
