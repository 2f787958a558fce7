#pragma once
// The recent-projects window: the five entries of the recent projects list
// as buttons, and the chosen project opened in a new project window, as the
// other openers open one (a project already open is refused). It changes
// nothing but the list of open project files.
#include "framework/Localized.h"

#include <QStringList>
#include <QWidget>

class QFrame;
class QPushButton;

class WOpenRecentFile : public QWidget {
    Q_OBJECT
public:
    // The open window, or a new one, placed and shown.
    static WOpenRecentFile* Instance();
    static WOpenRecentFile* Existing();

    // Fills the buttons from the current list. Always true.
    bool ShowMe();

    QFrame* Line1 = nullptr;
    QPushButton* BBClose = nullptr;
    QPushButton* BBRecentFile1 = nullptr;
    QPushButton* BBRecentFile2 = nullptr;
    QPushButton* BBRecentFile3 = nullptr;
    QPushButton* BBRecentFile4 = nullptr;
    QPushButton* BBRecentFile5 = nullptr;

    static IB_SAY_KEYED("WOpenRecentFile", SayTitle, "Recently Used Project Files")
    static IB_SAY_KEYED("WOpenRecentFile", SayNotAvailable, "Not (longer) available")

    // Where the window opens on a screen of the given size: its middle at a
    // quarter of the height, centred.
    static QPoint Placement(const QSize& screen);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WOpenRecentFile();

    void SetControls();
    void BBRecentFile_Action(int entry);
    QPushButton* button(int entry) const;

    QStringList ProjectFilePaths;
};
