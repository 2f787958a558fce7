#pragma once
// The points where the application core hands over to windows and modules
// that live elsewhere: the core windows (log message, fatal error, menu bar,
// start window, quit confirmation, log viewer), the project store's openers,
// the project window, the settings, update and recent-projects windows.
//
// Each seam is a replaceable function. CoreSeams.cpp holds the defaults:
// the core's own windows, and a harmless stand-in (nothing shown, nothing
// opened) for everything above the core, which installs its real seams with
// Install() at start-up. Tests replace a seam to watch what the core asks
// for, and call ResetToDefaults() in teardown.
#include "framework/Dictionary.h"

#include <QString>
#include <functional>

class QWidget;

namespace CoreSeams {

using MenuHandler = std::function<bool()>;

struct Hooks {
    // WLogMessage::ShowMe(text): shows a log message, does not wait. Called
    // on the main thread only.
    std::function<void(const QString& text)> ShowLogMessage;
    // The fatal-error window WLogQuitAppMessage: brings it on screen.
    std::function<void()> ShowFatalError;

    // Builds the one menu bar MenuBarMain (its first use).
    std::function<void()> MakeMenuBar;
    // Binds a handler to the menu item of that name in MenuBarMain.
    std::function<void(const QString& itemName, MenuHandler handler)> AddMenuHandler;
    // Takes the shared start window WMain, which creates and shows it.
    std::function<void()> MakeDefaultView;

    // WAppQuitConfirmation::ShowMe(title, headline, message): "1" confirmed.
    std::function<QString(const QString&, const QString&, const QString&)> AskQuitConfirmation;
    // WGenericOneButtonNote::ShowMe(headline, message, caption).
    std::function<QString(const QString&, const QString&, const QString&)> ShowNote;

    std::function<void()> ShowLogViewer;      // WViewLogs, not modal
    std::function<void()> ShowSettings;       // WManageConfiguration
    std::function<void()> ShowUpdatesCheck;   // WUpdatesCheck
    std::function<void()> ShowAbout;          // WAboutMe
    std::function<void()> ShowOpenRecent;     // WOpenRecentFile::ShowMe

    std::function<bool()> LoadProject;                 // GeneralTasks::LoadProject
    std::function<Dictionary()> CreateNewProject;      // GeneralTasks::CreateNewProject
    std::function<void()> CleanupRecordsFolderStructure;  // GeneralTasks, at start-up

    // A new WProjectView bound to path with ShowMe; ShowMe's result. When it
    // fails before the window recorded the path, recorded is set false so the
    // caller withdraws the path from OpenProjectFiles itself.
    std::function<bool(const QString& path, bool* recorded)> OpenProjectWindow;

    // MyIdentity::UpdatesCheck: one update search; key UpdateAvailable.
    std::function<Dictionary()> UpdatesCheck;

    // Brings the project window that holds the file at path to the front;
    // false when none holds it.
    std::function<bool(const QString& path)> BringProjectWindowToFront;

    // True for a project window (the start window gives way to them).
    std::function<bool(const QWidget* window)> IsProjectWindow;
};

// The seams in use now.
Hooks& hooks();
// The subsystems above the core install their seams at start-up: the change
// applies to the seams in use and to what ResetToDefaults goes back to.
void Install(const std::function<void(Hooks&)>& change);
// Back to what was installed (tests, in teardown).
void ResetToDefaults();

// The handlers bound through the default AddMenuHandler, by item name in the
// order of binding; the menu bar can look them up until it binds its own.
QStringList BoundMenuItemNames();
MenuHandler BoundMenuHandler(const QString& itemName);

}  // namespace CoreSeams
