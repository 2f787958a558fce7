// The one menu bar: its structure item by item, and where its commands go.
#include "core/MenuBarMain.h"
#include "core/QuitRequest.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace {

// One expected entry of the menu bar. The rows stand in the order in which walk() visits the
// actions, so a submenu's rows follow directly after its own entry.
struct Row {
    const char* parent;   // "" for the menus of the bar
    const char* name;
    const char* caption;  // "-" for a separator
    const char* shortcut; // as the user sees it on this platform
};

// The menu bar as the user must find it, top to bottom, left to right.
const Row kMenuBar[] = {
    {"", "FileMenu", "File", ""},
    {"FileMenu", "MIFileNewProject", "Create new project file...", "Ctrl+N"},
    {"FileMenu", "MIFileLoadProject", "Open project file...", "Ctrl+O"},
    {"FileMenu", "MIFileSeparator1", "-", ""},
    {"FileMenu", "MIFileOpenRecent", "Recently used project files...", "Ctrl+Shift+O"},
    {"FileMenu", "MIFileSeparator2", "-", ""},
    {"FileMenu", "MIAppQuit", "Quit application", "Ctrl+Q"},
    {"", "GeneralTasksMenu", "Project Tasks", ""},
    {"GeneralTasksMenu", "MIProjectTaskPrint", "Print marked/all records", "Ctrl+P"},
    {"GeneralTasksMenu", "MIProjectTaskExport", "Export marked/all records", ""},
    {"GeneralTasksMenu", "MIGeneralTasksSeparator2", "-", ""},
    {"GeneralTasksMenu", "MIProjectTaskImport1", "Import text file as new record", ""},
    {"GeneralTasksMenu", "MIProjectTaskImport2", "Batch import of text files", ""},
    {"GeneralTasksMenu", "MIGeneralTasksSeparator3", "-", ""},
    {"GeneralTasksMenu", "MIProjectTaskEditProjectInfo", "Edit project information", "Ctrl+E"},
    {"GeneralTasksMenu", "MIGeneralTasksSeparator4", "-", ""},
    {"GeneralTasksMenu", "MIProjectTaskExtendedSearch", "Advanced search", "Ctrl+F"},
    {"GeneralTasksMenu", "MIProjectTaskSearchAndReplace", "Search and replace...", "Ctrl+Shift+F"},
    {"GeneralTasksMenu", "MIGeneralTasksSeparator5", "-", ""},
    {"GeneralTasksMenu", "EditMenu", "Edit", ""},
    {"EditMenu", "EditUndo", "Undo", "Ctrl+Z"},
    {"EditMenu", "MIGeneralTasksEditSeparator1", "-", ""},
    {"EditMenu", "EditCut", "Cut", "Ctrl+X"},
    {"EditMenu", "EditCopy", "Copy", "Ctrl+C"},
    {"EditMenu", "EditPaste", "Insert", "Ctrl+V"},
    {"EditMenu", "MIGeneralTasksEditSeparator2", "-", ""},
    {"EditMenu", "EditSelectAll", "Select all", "Ctrl+A"},
    {"", "AdminMenu", "Administration", ""},
    {"AdminMenu", "MIAdminGeneralSettings", "General preferences...", "Ctrl+,"},
    {"AdminMenu", "MIAdminSeparator1", "-", ""},
    {"AdminMenu", "MIAdminLogs", "View log files...", ""},
    {"", "AssistanceMenu", "Assistance", ""},
    {"AssistanceMenu", "MIAssistanceAbout", "About this software", "Ctrl+I"},
    {"AssistanceMenu", "MIAssistanceUpdates", "Check for updates now...", ""},
    {"AssistanceMenu", "MIAssistanceSeparator1", "-", ""},
    {"AssistanceMenu", "MIAssistanceWebHelp", "-> Help and Support Center", "Ctrl+H"},
};

// Walks a built QMenuBar in the user's order, flattening the Edit submenu
// right after its entry.
void walk(const QList<QAction*>& actions, const QString& parent, QList<QStringList>& out,
          QList<QAction*>& flat)
{
    // Adds to both lists in step, so out[i] describes the action flat[i]. Items are filed under
    // the object name of the action that opens their menu, not under that of the QMenu.
    for (QAction* a : actions) {
        // A separator has no caption of its own, so "-" stands for it and matches the table.
        const QString caption = a->isSeparator() ? QStringLiteral("-") : a->text();
        // The portable form spells a shortcut the same on any platform, such as "Ctrl+N", where
        // the native form may use symbols.
        out.append({parent, a->objectName(), caption,
                    a->shortcut().toString(QKeySequence::PortableText)});
        flat.append(a);
        // Plain items and separators have no menu, which ends the recursion.
        if (QMenu* m = a->menu())
            walk(m->actions(), a->objectName(), out, flat);
    }
}

class MenuBarMainTest : public ibtest::AppFixture {
protected:
    void TearDown() override
    {
        // Handlers are registered through static functions and so outlive a test, while the
        // lambdas refer to its local variables. They must be gone before the next test can trigger
        // an item.
        MenuBarMain::ClearMenuHandlers();
        QuitRequest::SetHandler({});
        AppFixture::TearDown();
    }

    // A top-level window with its own menu bar, as every window has.
    std::unique_ptr<QWidget> makeWindow()
    {
        auto w = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(w.get());
        // Set through the layout, the bar becomes part of the window, where findChild can reach
        // it, and the tests can still add widgets below it.
        layout->setMenuBar(MenuBarMain::BuildFor(w.get()));
        return w;
    }
};

QAction* actionOf(QWidget* window, const QString& name)
{
    // Goes by the window's own bar, because each window has a separate action of the same name.
    // The second search descends into the menus, so items of the Edit submenu are found too. The
    // result is null if the bar or the item is absent.
    auto* bar = window->findChild<QMenuBar*>("MenuBarMain");
    return bar ? bar->findChild<QAction*>(name) : nullptr;
}

}  // namespace

TEST_F(MenuBarMainTest, BuiltMenuBarMatchesTheDefinitionItemByItem)
{
    auto window = makeWindow();
    auto* bar = window->findChild<QMenuBar*>("MenuBarMain");
    ASSERT_NE(bar, nullptr);
    QList<QStringList> built;
    QList<QAction*> flat;
    walk(bar->actions(), QString(), built, flat);

    const int expected = int(std::size(kMenuBar));
    // Stops here on a wrong count, since the loop below indexes the built lists by the table's
    // length.
    ASSERT_EQ(built.size(), expected);
    for (int i = 0; i < expected; ++i) {
        const Row& r = kMenuBar[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(built[i], QStringList({r.parent, r.name, r.caption, r.shortcut}));
        // Only the quit item is of the quit-item kind.
        EXPECT_EQ(flat[i]->menuRole() == QAction::QuitRole, QString(r.name) == "MIAppQuit");
        // No handler has been registered in this test, so an item stays enabled even when nothing
        // would take its command.
        EXPECT_TRUE(flat[i]->isEnabled());
    }

    // The definition itself says the same (names, parents, captions).
    const auto& def = MenuBarMain::Definition();
    ASSERT_EQ(def.size(), expected);
    for (int i = 0; i < expected; ++i) {
        EXPECT_EQ(def[i].name, kMenuBar[i].name);
        EXPECT_EQ(def[i].parent, kMenuBar[i].parent);
        EXPECT_EQ(def[i].caption, kMenuBar[i].caption);
        // The definition keeps its shortcuts in the "Cmd+" form, so they are translated before
        // they are compared with what the user sees.
        EXPECT_EQ(MenuBarMain::PlatformShortcut(def[i].shortcut), kMenuBar[i].shortcut);
    }
}

TEST(MenuBarMainShortcutTest, CommandKeyBecomesCtrl)
{
    // Only the modifier is renamed: Shift and the key, even a comma, stay in place. An item
    // without a shortcut keeps its empty text.
    struct { const char* in; const char* out; } cases[] = {
        {"Cmd+N", "Ctrl+N"}, {"Cmd+Shift+O", "Ctrl+Shift+O"}, {"Cmd+,", "Ctrl+,"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarMain::PlatformShortcut(c.in), c.out);
}

TEST_F(MenuBarMainTest, ProjectItemsActOnTheWindowWhoseMenuBarWasUsed)
{
    auto a = makeWindow();
    auto b = makeWindow();
    a->show();
    b->show();
    QStringList calls;
    const char* items[] = {"MIProjectTaskPrint", "MIProjectTaskExport", "MIProjectTaskImport1",
                           "MIProjectTaskImport2", "MIProjectTaskEditProjectInfo",
                           "MIProjectTaskExtendedSearch", "MIProjectTaskSearchAndReplace"};
    for (const char* item : items) {
        // The same item is registered once for each window, so the window is part of what selects
        // the handler. The lambda copies item, since the loop variable is gone when the action is
        // triggered, but refers to calls, which lives as long as the test.
        MenuBarMain::AddWindowMenuHandler(a.get(), item, [&calls, item] {
            calls << QStringLiteral("A:") + item;
            return true;
        });
        MenuBarMain::AddWindowMenuHandler(b.get(), item, [&calls, item] {
            calls << QStringLiteral("B:") + item;
            return true;
        });
    }
    for (const char* item : items) {
        calls.clear();
        QAction* action = actionOf(b.get(), item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        // Comparing the whole list shows two things at once: the right handler ran, and the other
        // window's did not run as well.
        EXPECT_EQ(calls, QStringList{QStringLiteral("B:") + item});
        calls.clear();
        actionOf(a.get(), item)->trigger();
        EXPECT_EQ(calls, QStringList{QStringLiteral("A:") + item});
    }
}

TEST_F(MenuBarMainTest, ProjectItemsDoNothingWithoutAProjectWindowInFront)
{
    auto project = makeWindow();
    auto tool = makeWindow();
    int calls = 0;
    // Only the project window gets a handler. The tool window is shown after it and has the same
    // menu item, but nothing registered for it.
    MenuBarMain::AddWindowMenuHandler(project.get(), "MIProjectTaskPrint", [&] {
        ++calls;
        return true;
    });
    project->show();
    tool->show();
    actionOf(tool.get(), "MIProjectTaskPrint")->trigger();
    EXPECT_EQ(calls, 0);
    // Triggering an action returns nothing, so Invoke is called as well: it reports false when no
    // handler took the command. It must not fall back to the project window, although that one is
    // open and could print.
    EXPECT_FALSE(MenuBarMain::Invoke("MIProjectTaskPrint", tool.get()));
}

TEST_F(MenuBarMainTest, ApplicationItemsReachTheirHandlerFromAnyWindow)
{
    auto a = makeWindow();
    auto b = makeWindow();
    QStringList calls;
    for (const char* item : {"MIFileNewProject", "MIAdminLogs", "MIAssistanceWebHelp"}) {
        // Registered without a window, so the menu bar of either window leads to the same handler.
        MenuBarMain::AddMenuHandler(item, [&calls, item] {
            calls << item;
            return true;
        });
    }
    actionOf(a.get(), "MIFileNewProject")->trigger();
    actionOf(b.get(), "MIAdminLogs")->trigger();
    actionOf(b.get(), "MIAssistanceWebHelp")->trigger();
    EXPECT_EQ(calls, QStringList({"MIFileNewProject", "MIAdminLogs", "MIAssistanceWebHelp"}));
}

TEST_F(MenuBarMainTest, QuitItemQuitsOnlyWhenItsHandlerReturnsFalse)
{
    auto w = makeWindow();
    int quits = 0;
    // Takes the place of the real quit, so the test can count the requests and look at the exit
    // code.
    QuitRequest::SetHandler([&](int code) {
        EXPECT_EQ(code, 0);
        ++quits;
    });
    bool confirm = false;
    // True means that the command is dealt with and goes no further; false lets the quit proceed.
    // With confirm false the handler returns true and quits stays 0; with confirm true it returns
    // false and quits becomes 1.
    MenuBarMain::AddMenuHandler("MIAppQuit", [&] { return !confirm; });

    actionOf(w.get(), "MIAppQuit")->trigger();   // cancelled: handled, no quit
    EXPECT_EQ(quits, 0);
    confirm = true;
    actionOf(w.get(), "MIAppQuit")->trigger();   // confirmed: the quit goes on
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuBarMainTest, EditItemsActOnTheFocusedTextControl)
{
    auto w = makeWindow();
    auto* field = new QLineEdit(w.get());
    auto* area = new QTextEdit(w.get());
    auto* button = new QPushButton(QStringLiteral("Button"), w.get());
    w->layout()->addWidget(field);
    w->layout()->addWidget(area);
    w->layout()->addWidget(button);
    w->show();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get());   // not relied on: offscreen fakes it
    field->setText("field text");
    area->setPlainText("area text");
    // Goes through the window's own menu action, the same way as a click, so the command has to
    // find the focused control by itself.
    auto choose = [&](const char* item) {
        QAction* action = actionOf(w.get(), item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    };

    // The steps build on each other: the selection serves both copy and cut, and the cut leaves
    // "area text" on the clipboard for the later paste. setPlainText starts with an empty undo
    // history, so a single undo takes back just the cut.
    area->setFocus();
    choose("EditSelectAll");
    EXPECT_EQ(area->textCursor().selectedText(), "area text");
    choose("EditCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), "area text");
    choose("EditCut");
    EXPECT_EQ(area->toPlainText(), "");
    choose("EditUndo");
    EXPECT_EQ(area->toPlainText(), "area text");
    EXPECT_EQ(field->text(), "field text");

    field->setFocus();
    choose("EditSelectAll");
    EXPECT_EQ(field->selectedText(), "field text");
    // The field's text is still selected, so the pasted text replaces it instead of being added to
    // it.
    choose("EditPaste");   // captioned "Insert"
    EXPECT_EQ(field->text(), "area text");
    EXPECT_EQ(area->toPlainText(), "area text");

    // A focused control that holds no text takes no edit command.
    button->setFocus();
    // Invoke is used for its result. The command must be refused and not passed to the field,
    // which had the focus just before.
    EXPECT_FALSE(MenuBarMain::Invoke("EditSelectAll", w.get()));
    EXPECT_FALSE(MenuBarMain::Invoke("EditPaste", w.get()));
    EXPECT_EQ(field->text(), "area text");
    EXPECT_EQ(area->toPlainText(), "area text");
}

TEST_F(MenuBarMainTest, EditItemsLeaveAReadOnlyFieldAsItIs)
{
    auto w = makeWindow();
    auto* field = new QLineEdit(w.get());
    w->layout()->addWidget(field);
    field->setText("shown only");
    field->setReadOnly(true);
    w->show();
    field->setFocus();
    // A text of its own on the clipboard shows both errors: a paste that gets through would put it
    // into the field, and a cut that gets through would overwrite it.
    QApplication::clipboard()->setText("from the clipboard");
    auto choose = [&](const char* item) {
        QAction* action = actionOf(w.get(), item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    };
    for (const char* item : {"EditCut", "EditPaste", "EditUndo"}) {
        SCOPED_TRACE(item);
        // Selecting the text first gives cut and paste something to remove; without a selection
        // the field might stay unchanged for that reason alone.
        choose("EditSelectAll");
        choose(item);
        EXPECT_EQ(field->text(), "shown only");
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "from the clipboard");
    // Its text can still be selected and copied.
    choose("EditSelectAll");
    EXPECT_EQ(field->selectedText(), "shown only");
    choose("EditCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), "shown only");

    // A read-only text area keeps what the program put into it.
    auto* area = new QTextEdit(w.get());
    w->layout()->addWidget(area);
    area->setReadOnly(true);
    area->setPlainText("log");
    // A cursor on the document edits it in spite of the read-only flag and leaves a step in the
    // undo history. It starts at position 0, so the text becomes "header\nlog", and an undo that
    // got through would take the header away again.
    QTextCursor(area->document()).insertText("header\n");
    area->setFocus();
    // Undo comes first, while the insertion is the latest step in the history.
    for (const char* item : {"EditUndo", "EditCut", "EditPaste"}) {
        SCOPED_TRACE(item);
        choose("EditSelectAll");
        choose(item);
        EXPECT_EQ(area->toPlainText(), "header\nlog");
    }
}

TEST_F(MenuBarMainTest, ShortcutsOfTheProjectItemsReachTheWindowInFront)
{
    auto a = makeWindow();
    auto b = makeWindow();
    QStringList calls;
    const struct {
        const char* item;
        int key;
        Qt::KeyboardModifiers modifiers;
    } shortcuts[] = {
        {"MIProjectTaskPrint", Qt::Key_P, Qt::ControlModifier},
        {"MIProjectTaskEditProjectInfo", Qt::Key_E, Qt::ControlModifier},
        {"MIProjectTaskExtendedSearch", Qt::Key_F, Qt::ControlModifier},
        {"MIProjectTaskSearchAndReplace", Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const auto& s : shortcuts) {
        const QString item = QString::fromLatin1(s.item);
        MenuBarMain::AddWindowMenuHandler(a.get(), item, [&calls, item] {
            calls << "A:" + item;
            return true;
        });
        MenuBarMain::AddWindowMenuHandler(b.get(), item, [&calls, item] {
            calls << "B:" + item;
            return true;
        });
    }
    a->show();
    b->show();
    // The window shown last comes first and then the other, so the order of showing or registering
    // cannot explain the result.
    for (QWidget* front : {b.get(), a.get()}) {
        front->activateWindow();
        // Qt delivers window shortcuts only to the active window, so here, unlike in the edit
        // test, the wait must succeed before keys are sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(front));
        const QString who = front == a.get() ? "A:" : "B:";
        for (const auto& s : shortcuts) {
            SCOPED_TRACE(s.item);
            calls.clear();
            QTest::keyClick(front, Qt::Key(s.key), s.modifiers);
            // Two of the items share the F key and differ only in Shift. The exact list shows that
            // Ctrl+Shift+F does not set off the plain Ctrl+F item too.
            EXPECT_EQ(calls, QStringList{who + s.item});
            // The command without a window named goes to the window in front.
            calls.clear();
            EXPECT_TRUE(MenuBarMain::Invoke(s.item));
            EXPECT_EQ(calls, QStringList{who + s.item});
        }
    }
}
