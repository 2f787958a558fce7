#pragma once
// The application's one menu bar. Its menus, items, captions and shortcuts
// are defined once (Definition); every top-level window gets its own
// QMenuBar built from that definition (BuildFor). Items carry their names as
// objectName, and a chosen item reaches its handler by that name:
//   - application handlers (File, Administration, Assistance) are bound once
//     with AddMenuHandler and serve whatever window is in front;
//   - the project-task items are bound by each project window for itself
//     with AddWindowMenuHandler, so they act on the project window in front
//     and do nothing when no project window is in front;
//   - the Edit submenu is performed by the focused text control.
#include <QList>
#include <QString>
#include <functional>

class QMenuBar;
class QWidget;

class MenuBarMain {
public:
    enum class Kind { Menu, Item, QuitItem, Separator, Submenu };

    struct Entry {
        QString name;       // objectName of the QMenu / QAction
        QString parent;     // name of the menu or submenu holding it; empty for menus
        Kind kind;
        QString caption;    // localized caption; "-" for a separator
        QString shortcut;   // framework notation, "Cmd+Shift+O"; empty for none
    };

    // The whole menu bar in build order: each menu, then its entries top to
    // bottom (the Edit submenu's entries follow the submenu itself).
    static const QList<Entry>& Definition();

    // "Cmd+Shift+O" -> "Ctrl+Shift+O": the command key is Ctrl here.
    static QString PlatformShortcut(const QString& frameworkShortcut);

    // A new QMenuBar for window, built from the definition, with the window as
    // the context of its commands. The caller puts it into its layout.
    static QMenuBar* BuildFor(QWidget* window);

    // A handler returns true when it handled the command. The quit item's
    // handler returns false after a confirmed quit; the quit then goes on.
    using Handler = std::function<bool()>;

    // Application handlers, bound by item name (a later binding replaces an
    // earlier one of the same name).
    static void AddMenuHandler(const QString& itemName, Handler handler);
    // A window's own handler for an item; dropped when the window is destroyed.
    static void AddWindowMenuHandler(QWidget* window, const QString& itemName,
                                     Handler handler);
    // Forgets every binding (tests).
    static void ClearMenuHandlers();

    // What choosing the item does, from the menu bar of window (nullptr: the
    // window in front). Returns true when some handler handled it.
    static bool Invoke(const QString& itemName, QWidget* window = nullptr);

    // The application's top-level window in front: the active window when
    // there is one, else the one most recently shown or activated.
    static QWidget* FrontWindow();
};
