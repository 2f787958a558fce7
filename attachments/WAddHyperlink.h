#pragma once
// The dialogue in which the user enters a new hyperlink for the loaded
// record: a link address, completed with a scheme before it is used, and an
// optional description. Validate checks the address over HTTP or HTTPS on a
// thread of its own; a timer polls the verdict. The dialogue stores nothing:
// ShowMe hands the link back as "<address>" TAB "<description>".

#include "attachments/LinkVerifier.h"
#include "framework/Localized.h"

#include <QDialog>
#include <QString>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class WAddHyperlink : public QDialog {
    Q_OBJECT
public:
    explicit WAddHyperlink(QWidget* parent = nullptr);
    ~WAddHyperlink() override;

    // Places the preset, shows the dialogue as a sheet over parent and waits.
    // "" when cancelled or closed any other way; else the completed address,
    // one TAB and the description (TAB, CR and LF in either made blanks).
    static QString ShowMe(QWidget* parent, const QString& preset);

    // Completes the text of TFLink with "http://" or "mailto:" in place.
    void VerifyUserInput();

    // The answer: set by Add, "" otherwise.
    QString UserInput;
    // What a running check shares with this dialogue; new for every check.
    std::shared_ptr<VerifyLinkCommunication> ThreadVerifyLinkCommunication;

    QLabel* LHeadline = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* STLink = nullptr;
    QLineEdit* TFLink = nullptr;
    QPushButton* BBVerifyLink = nullptr;
    QLabel* STTitle = nullptr;
    QLineEdit* TFTitle = nullptr;
    QProgressBar* PWTaskRunning = nullptr;
    QLabel* STVerifyLinkResult = nullptr;
    QPushButton* BBAddLink = nullptr;
    QPushButton* BBCancel = nullptr;
    QTimer* TimerVerifyLink = nullptr;

    static IB_SAY_KEYED("WAddHyperlink", SayHeadline, "Add an external link to this record")
    static IB_SAY_KEYED("WAddHyperlink", SaySTLink, "Link address (URL):")
    static IB_SAY_KEYED("WAddHyperlink", SaySTTitle, "Description:")
    static IB_SAY_KEYED("WAddHyperlink", SayBBVerifyLink, "Validate...")
    static IB_SAY_KEYED("WAddHyperlink", SayButtonAddLink, "Add link")
    static IB_SAY_KEYED("WAddHyperlink", SayResultOkay, "The URL has been successfully validated.")
    static IB_SAY_KEYED("WAddHyperlink", SayResultError,
                        "Cannot find this URL.\rPlease check your entries and try it again.")

private:
    void placePreset(const QString& preset);
    void setResultLabel(const QColor& colour, const QString& text);

    void TFLink_TextChange();
    void TFTitle_TextChange();
    void BBAddLink_Action();
    void BBCancel_Action();
    void BBVerifyLink_Action();
    void TimerVerifyLink_Action();
};
