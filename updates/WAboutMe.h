#pragma once
// The about box: the logo, the product name, the installed release, the
// date of the first launch, the maker line, links to the vendor's pages and
// the update window. The key "i" writes two identification lines into the
// log. One at a time; a closed about box is built anew on the next showing.
#include "framework/Localized.h"

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class WAboutMe : public QWidget {
    Q_OBJECT
public:
    // The open about box brought to the front, or a new one, shown.
    static WAboutMe* Instance();
    static WAboutMe* Existing();

    static constexpr int kWidth = 800;
    static constexpr int kHeight = 380;

    QWidget* CLogo = nullptr;
    QFrame* Line3 = nullptr;
    QPushButton* BBVisitWebsite = nullptr;
    QPushButton* BBVisitAssistance = nullptr;
    QLabel* LHeadline1 = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* LText1 = nullptr;
    QLabel* LText2 = nullptr;
    QPushButton* BBClose = nullptr;
    QPushButton* BBUpdatesCheck = nullptr;
    QLabel* LSoftware = nullptr;

    static IB_SAY_KEYED("WAboutMe", SayButtonWebsite, "-> More")
    static IB_SAY_KEYED("WAboutMe", SayButtonAssistance, "-> Help and Support Center")
    static IB_SAY_KEYED("WAboutMe", SayButtonCheckUpdates, "Check for Updates...")
    static IB_SAY_KEYED("WAboutMe", SaySoftwareDetails, "Detailed Information About This Software")
    static IB_SAY_KEYED("WAboutMe", SayWindowHeadline, "About PELLOR Mindloft")
    static IB_SAY_KEYED("WAboutMe", SayInitialExecution, "Application's first launch was on")
    static IB_SAY_KEYED("WAboutMe", SaySoftwareVersion, "Installed version:")
    // Shown for a first-launch date that cannot be read.
    static IB_SAY_KEYED("WAboutMe", SayDateUnknown, "an unknown date")

    // Where the logo's top-left corner goes so that a picture of that size
    // is centred in a canvas of that size (the fraction of a half pixel
    // dropped).
    static QPoint LogoPosition(const QSize& canvas, const QSize& picture);

    ~WAboutMe() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WAboutMe();
    void Event_Open();
    bool Event_KeyDown(const QString& key);
    void BBVisitWebsite_Open();
    void BBVisitWebsite_Action();
    void BBVisitAssistance_Action();
    void BBUpdatesCheck_Open();
    void BBUpdatesCheck_Action();
    void BBClose_Action();
    QString DateStringConverter(const QString& sqlDateTime) const;
};
