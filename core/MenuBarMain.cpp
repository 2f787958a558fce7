/*
 * Describes the menu bar once as a flat list, builds a QMenuBar for each window from it and routes
 * a chosen item to the code that handles it. A triggered action calls Invoke with its window. Edit
 * commands go straight to the text control with the focus; other items try the window's own
 * handler, then the application's, and an unhandled quit ends in QuitRequest. Without a given
 * window, Invoke takes the active one or asks FrontTracker. The handler tables have no lock and
 * belong to the GUI thread.
 */
#include "core/MenuBarMain.h"

#include "core/QuitRequest.h"
#include "core/Say1.h"
#include "core/SayProject.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace {
using Kind = MenuBarMain::Kind;
using Entry = MenuBarMain::Entry;

// The order of the entries is the order on screen. A menu or submenu has to stand before the
// entries that name it as parent, because BuildFor looks the parent up among the menus it has made
// so far. The names also serve as object names and, except for menus and separators, as the keys
// for Invoke.
QList<Entry> buildDefinition()
{
    const QString sep = QStringLiteral("-");
    QList<Entry> d;
    auto menu = [&](const char* name, QString caption) {
        d.append({QString::fromLatin1(name), QString(), Kind::Menu, caption, QString()});
    };
    auto item = [&](const char* parent, const char* name, QString caption, const char* shortcut,
                    Kind kind = Kind::Item) {
        d.append({QString::fromLatin1(name), QString::fromLatin1(parent), kind, caption,
                  QString::fromLatin1(shortcut)});
    };
    auto separator = [&](const char* parent, const char* name) {
        d.append({QString::fromLatin1(name), QString::fromLatin1(parent), Kind::Separator, sep,
                  QString()});
    };

    menu("FileMenu", Say1::MenuFile());
    item("FileMenu", "MIFileNewProject", SayProject::CreateNewProject(), "Cmd+N");
    item("FileMenu", "MIFileLoadProject", SayProject::LoadProject(), "Cmd+O");
    separator("FileMenu", "MIFileSeparator1");
    item("FileMenu", "MIFileOpenRecent", SayProject::OpenRecent(), "Cmd+Shift+O");
    separator("FileMenu", "MIFileSeparator2");
    item("FileMenu", "MIAppQuit", Say1::MenuFileQuit(), "Cmd+Q", Kind::QuitItem);

    menu("GeneralTasksMenu", SayProject::GeneralTasks());
    item("GeneralTasksMenu", "MIProjectTaskPrint", SayProject::PrintContextMenu1(), "Cmd+P");
    item("GeneralTasksMenu", "MIProjectTaskExport", SayProject::ExportContextMenu1(), "");
    separator("GeneralTasksMenu", "MIGeneralTasksSeparator2");
    item("GeneralTasksMenu", "MIProjectTaskImport1", SayProject::ImportContextMenu1(), "");
    item("GeneralTasksMenu", "MIProjectTaskImport2", SayProject::ImportContextMenu2(), "");
    separator("GeneralTasksMenu", "MIGeneralTasksSeparator3");
    item("GeneralTasksMenu", "MIProjectTaskEditProjectInfo", SayProject::EditProjectInfo(), "Cmd+E");
    separator("GeneralTasksMenu", "MIGeneralTasksSeparator4");
    item("GeneralTasksMenu", "MIProjectTaskExtendedSearch", SayProject::ExtendedSearch(), "Cmd+F");
    item("GeneralTasksMenu", "MIProjectTaskSearchAndReplace", SayProject::SearchAndReplace(), "Cmd+Shift+F");
    separator("GeneralTasksMenu", "MIGeneralTasksSeparator5");
    // A child of GeneralTasksMenu and a parent at once: the Edit entries that follow name it as
    // their menu.
    item("GeneralTasksMenu", "EditMenu", Say1::Edit(), "", Kind::Submenu);
    item("EditMenu", "EditUndo", Say1::Undo(), "Cmd+Z");
    separator("EditMenu", "MIGeneralTasksEditSeparator1");
    item("EditMenu", "EditCut", Say1::Cut(), "Cmd+X");
    item("EditMenu", "EditCopy", Say1::Copy(), "Cmd+C");
    item("EditMenu", "EditPaste", Say1::Insert(), "Cmd+V");
    separator("EditMenu", "MIGeneralTasksEditSeparator2");
    item("EditMenu", "EditSelectAll", Say1::SelectAll(), "Cmd+A");

    menu("AdminMenu", Say1::MenuAdmin());
    item("AdminMenu", "MIAdminGeneralSettings", Say1::MenuAdminGeneralSettings(), "Cmd+,");
    separator("AdminMenu", "MIAdminSeparator1");
    item("AdminMenu", "MIAdminLogs", Say1::MenuAdminLogs(), "");

    menu("AssistanceMenu", Say1::MenuAssistance());
    item("AssistanceMenu", "MIAssistanceAbout", Say1::MenuAssistanceAbout(), "Cmd+I");
    item("AssistanceMenu", "MIAssistanceUpdates", Say1::MenuAssistanceChkUpdates(), "");
    separator("AssistanceMenu", "MIAssistanceSeparator1");
    item("AssistanceMenu", "MIAssistanceWebHelp", Say1::MenuAssistanceCustServ(), "Cmd+H");
    return d;
}

// Handlers are stored and looked up under this form, so "MIAppQuit" and "miappquit" mean the same
// item.
QString key(const QString& name) { return name.toLower(); }

QHash<QString, MenuBarMain::Handler>& appHandlers()
{
    static QHash<QString, MenuBarMain::Handler> h;
    return h;
}

// The window pointer is only a key and is not followed. Its entry must go when the window is
// destroyed, as a later window could get the same address and inherit the handlers.
QHash<QWidget*, QHash<QString, MenuBarMain::Handler>>& windowHandlers()
{
    static QHash<QWidget*, QHash<QString, MenuBarMain::Handler>> h;
    return h;
}

// Remembers the order in which top-level windows were last shown or
// activated, so that "the window in front" is known even where the platform
// reports no active window.
class FrontTracker : public QObject {
public:
    // Made on the first call, which needs an existing QApplication since the filter is installed
    // on it. Windows shown or activated before that call are not known to the tracker.
    static FrontTracker& instance()
    {
        static FrontTracker* t = [] {
            auto* tracker = new FrontTracker;
            qApp->installEventFilter(tracker);
            return tracker;
        }();
        return *t;
    }

    QWidget* front()
    {
        // The latest window is at the end, so the search runs backwards. Hidden windows are passed
        // over and destroyed ones read as null.
        for (int i = int(m_order.size()) - 1; i >= 0; --i) {
            QWidget* w = m_order[i];
            if (w && w->isVisible())
                return w;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) {
                const Qt::WindowType type = w->windowType();
                // Pop-ups are windows to Qt as well; without this test an opened menu or a tool
                // tip would become the window in front.
                if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet ||
                    type == Qt::Tool) {
                    // Takes out the window's old place, then the null entries of destroyed
                    // windows, before the window goes to the end. Each window is thus listed once:
                    // first, second, third becomes second, third, first when the first is
                    // activated.
                    m_order.removeAll(QPointer<QWidget>(w));
                    m_order.removeAll(QPointer<QWidget>());
                    m_order.append(w);
                }
            }
        }
        // The tracker only watches: returning false lets each event go on to its receiver.
        return false;
    }

private:
    QList<QPointer<QWidget>> m_order;
};

// Tells the commands that act on a text control from the items that handlers serve; a handler
// added under one of these names would not be reached through Invoke.
bool isEditItem(const QString& name)
{
    static const QStringList edit = {QStringLiteral("EditUndo"), QStringLiteral("EditCut"),
                                     QStringLiteral("EditCopy"), QStringLiteral("EditPaste"),
                                     QStringLiteral("EditSelectAll")};
    return edit.contains(name, Qt::CaseInsensitive);
}

// One edit command (by its lower-case item name) on a text control.
template <class TextControl>
void runEditCommand(TextControl* e, const QString& n)
{
    // Expects a lower-case name that passed isEditItem: whatever is not one of the four names
    // tested ends up as "select all".
    if (n == u"editundo") e->undo();
    else if (n == u"editcut") e->cut();
    else if (n == u"editcopy") e->copy();
    else if (n == u"editpaste") e->paste();
    else e->selectAll();
}

// A rich or plain text view: its own undo would take back even what the
// program put into a read-only view; cut and paste it already refuses there.
template <class TextView>
void runTextViewEdit(TextView* e, const QString& n)
{
    if (e->isReadOnly() && n == u"editundo")
        return;
    runEditCommand(e, n);
}

// The edit commands go to the text control that has the focus: the one of
// the window whose menu bar was used (its focus stays put while its menu is
// open, and even where the platform reports no active window), else the
// application's.
bool performEdit(const QString& name, QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    if (window) {
        QWidget* top = window->window();
        // The focus may be in another window or nowhere; the window then still knows which of its
        // controls had it last. If it knows none, the command is reported as not handled.
        if (!focus || focus->window() != top)
            focus = top->focusWidget();
    }
    if (!focus)
        return false;
    const QString n = name.toLower();
    // An editable combo box can have the focus itself, while its text, selection and undo steps
    // belong to the line edit inside it.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        focus = combo->lineEdit();
    if (auto* e = qobject_cast<QLineEdit*>(focus)) {
        // QLineEdit's own cut, paste and undo change even a read-only field;
        // a field the user may not edit only lets its text be copied.
        const bool changes = n == u"editundo" || n == u"editcut" || n == u"editpaste";
        if (!(e->isReadOnly() && changes))
            runEditCommand(e, n);
        // Also true when a read-only field ignored the command: the command had found its target
        // and must not look for another.
        return true;
    }
    if (auto* e = qobject_cast<QTextEdit*>(focus)) {
        runTextViewEdit(e, n);
        return true;
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(focus)) {
        runTextViewEdit(e, n);
        return true;
    }
    // A selectable label can still be copied from.
    if (auto* l = qobject_cast<QLabel*>(focus); l && n == u"editcopy" && l->hasSelectedText()) {
        QApplication::clipboard()->setText(l->selectedText());
        return true;
    }
    // The focus is on something without text to edit, or on a label with nothing selected or a
    // command other than copy.
    return false;
}
}  // namespace

const QList<Entry>& MenuBarMain::Definition()
{
    // Captions are looked up once, when the menu bar is first built.
    static const QList<Entry> d = buildDefinition();
    return d;
}

// Qt reads "Ctrl" as the Command key on macOS and as Control elsewhere, so one text serves all
// platforms: "Cmd+Shift+O" becomes "Ctrl+Shift+O". Parts other than "Cmd" stay as they are.
QString MenuBarMain::PlatformShortcut(const QString& frameworkShortcut)
{
    QStringList parts = frameworkShortcut.split(QLatin1Char('+'));
    // "Cmd+," splits into {"Cmd", ","}; a trailing "+" key would split into
    // an empty last part, which is the key itself.
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].compare(QStringLiteral("Cmd"), Qt::CaseInsensitive) == 0)
            parts[i] = QStringLiteral("Ctrl");
    }
    return parts.join(QLatin1Char('+'));
}

QMenuBar* MenuBarMain::BuildFor(QWidget* window)
{
    // Started before the bar is built, so that the tracker already listens when a window under
    // construction is shown.
    FrontTracker::instance();
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBarMain"));
    QHash<QString, QMenu*> menus;
    // Turns null when the window is destroyed; Invoke then falls back to the window in front
    // instead of using a dead pointer.
    const QPointer<QWidget> context(window);
    for (const Entry& e : Definition()) {
        switch (e.kind) {
        case Kind::Menu: {
            QMenu* m = bar->addMenu(e.caption);
            m->setObjectName(e.name);
            m->menuAction()->setObjectName(e.name);
            menus.insert(e.name, m);
            break;
        }
        case Kind::Submenu: {
            QMenu* parent = menus.value(e.parent);
            QMenu* m = parent->addMenu(e.caption);
            m->setObjectName(e.name);
            m->menuAction()->setObjectName(e.name);
            menus.insert(e.name, m);
            break;
        }
        case Kind::Separator: {
            QAction* a = menus.value(e.parent)->addSeparator();
            a->setObjectName(e.name);
            break;
        }
        case Kind::Item:
        case Kind::QuitItem: {
            QAction* a = menus.value(e.parent)->addAction(e.caption);
            a->setObjectName(e.name);
            // By default Qt on macOS guesses from the caption whether an item belongs in the
            // application menu. NoRole keeps an item where the definition puts it, and only the
            // quit item is marked to be moved there.
            a->setMenuRole(e.kind == Kind::QuitItem ? QAction::QuitRole : QAction::NoRole);
            if (!e.shortcut.isEmpty())
                a->setShortcut(QKeySequence(PlatformShortcut(e.shortcut)));
            const QString name = e.name;
            // With the bar as the context object the connection ends when the bar is destroyed.
            QObject::connect(a, &QAction::triggered, bar,
                             [name, context] { MenuBarMain::Invoke(name, context.data()); });
            break;
        }
        }
    }
    return bar;
}

void MenuBarMain::AddMenuHandler(const QString& itemName, Handler handler)
{
    // There is one handler per item: adding another under the same name, in any case, replaces the
    // first.
    appHandlers().insert(key(itemName), std::move(handler));
}

void MenuBarMain::AddWindowMenuHandler(QWidget* window, const QString& itemName, Handler handler)
{
    if (!window)
        return;
    auto& all = windowHandlers();
    // The clean-up is connected with a window's first handler and not again for its later ones.
    // When destroyed is sent the widget is already being torn down, so the lambda uses the address
    // as a key and nothing more.
    if (!all.contains(window)) {
        QObject::connect(window, &QObject::destroyed, qApp,
                         [window] { windowHandlers().remove(window); });
    }
    all[window].insert(key(itemName), std::move(handler));
}

void MenuBarMain::ClearMenuHandlers()
{
    appHandlers().clear();
    // The destroyed-connections stay; removing an absent key is harmless.
    windowHandlers().clear();
}

// Returns true once something has taken the command. A handler that returns false passes it on,
// from the window to the application and, for the quit item, to the quit itself.
bool MenuBarMain::Invoke(const QString& itemName, QWidget* window)
{
    if (isEditItem(itemName))
        return performEdit(itemName, window);

    // Handlers are looked up under the top-level window, so they have to be registered for that
    // one; those added for a child widget would not be found.
    QWidget* target = window ? window->window() : FrontWindow();
    const QString k = key(itemName);
    if (target) {
        const auto it = windowHandlers().constFind(target);
        if (it != windowHandlers().constEnd() && it->contains(k)) {
            Handler h = it->value(k);   // a copy: the handler may close its window
            if (h && h())
                return true;
        }
    }
    if (appHandlers().contains(k)) {
        // Copied before the call like the window's handler, since the handler may change the table
        // it came from. Neither the target window nor the iterator is used after a handler has
        // run.
        Handler h = appHandlers().value(k);
        if (h && h())
            return true;
    }
    // The quit item's own handling: a quit that no handler took over (or that
    // its handler confirmed by returning false) goes on.
    if (k == u"miappquit") {
        QuitRequest::Quit(0);
        return true;
    }
    return false;
}

QWidget* MenuBarMain::FrontWindow()
{
    // Qt reports no active window when, for example, another application is in front; the window
    // last shown or activated and still visible then stands in. The result is null if there is
    // none.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return FrontTracker::instance().front();
}
