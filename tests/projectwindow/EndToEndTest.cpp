// The whole application as a user meets it: the real start-up, the menu
// bar's New and Open commands, a project window in which records are added,
// named, written in styled text, given attachments and hyperlinks, arranged
// and sorted; the window closed, the project opened again and everything
// found as it was left; then the quit with its confirmation.
#include "CellEditor.h"
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/CoreSeams.h"
#include "core/IdeabookApplication.h"
#include "core/MenuBarMain.h"
#include "core/MyIdentity.h"
#include "core/QuitRequest.h"
#include "core/SayProject.h"
#include "core/ShippedSettings.h"
#include "core/Startup.h"
#include "core/TerminationSignals.h"
#include "core/WLogQuitAppMessage.h"
#include "core/WMain.h"
#include "framework/Checked.h"
#include "framework/Database.h"
#include "framework/ListBox.h"
#include "framework/Rtf.h"
#include "projectwindow/ProjectBackup.h"
#include "projectwindow/ProjectCommands.h"
#include "projectwindow/WProjectView.h"
#include "store/GeneralTasks.h"
#include "support/AppFixture.h"
#include "support/CoreStartup.h"
#include "support/DbReader.h"
#include "support/LargeRecordProject.h"
#include "support/PromptScript.h"

#include "PopupMenus.h"
#include "store/ProjectTasks.h"
#include "store/RecordTextLoad.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <gtest/gtest.h>

using ibtest::PromptScript;

namespace {

const QString kDiscardQuestion = QStringLiteral("Do you want to discard your changes ?");

// One run of the editor's text with the formats a user can set.
struct TextRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;
    bool operator==(const TextRun& o) const
    {
        return text == o.text && bold == o.bold && italic == o.italic && underline == o.underline
            && colour == o.colour;
    }
};

std::ostream& operator<<(std::ostream& os, const TextRun& r)
{
    return os << "{\"" << r.text.toStdString() << "\" b" << r.bold << " i" << r.italic << " u"
              << r.underline << " " << r.colour.name().toStdString() << "}";
}

// The runs of a document, neighbours of the same format joined and empty
// ones left out, so that the comparison is about what the user sees.
QList<TextRun> RunsOf(const QTextDocument* doc)
{
    QList<TextRun> runs;
    bool mayJoin = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin()) {
            runs << TextRun{QStringLiteral("\n")};
            mayJoin = false;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.text().isEmpty())
                continue;
            const QTextCharFormat cf = f.charFormat();
            TextRun r{f.text(), cf.fontWeight() >= QFont::Bold, cf.fontItalic(), cf.fontUnderline(),
                  cf.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : cf.foreground().color()};
            if (mayJoin) {
                TextRun& last = runs.last();
                if (last.bold == r.bold && last.italic == r.italic && last.underline == r.underline
                    && last.colour == r.colour) {
                    last.text += r.text;
                    continue;
                }
            }
            runs << r;
            mayJoin = true;
        }
    }
    // A trailing empty paragraph is not something the user typed.
    while (!runs.isEmpty() && runs.last().text == QLatin1String("\n"))
        runs.removeLast();
    return runs;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read ") + path.toUtf8() + '>';
    return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Types text into a widget key by key, as a keyboard delivers it: each
// character (a surrogate pair as one) arrives as the text of a key press.
void Type(QWidget* w, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        QString ch = text.mid(i, 1);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ch = text.mid(i++, 2);
        const int key = ch.size() == 1 && ch.at(0).unicode() < 128 ? int(ch.at(0).toUpper().unicode())
                                                                   : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}


void ClickRow(ListBox* list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    list->ScrollToRow(row);
    const QRect r = list->RowRect(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, QPoint(r.left() + 30, r.center().y()));
}

// The visible project windows.
QList<WProjectView*> ProjectWindows()
{
    QList<WProjectView*> views;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* v = qobject_cast<WProjectView*>(w); v && v->isVisible())
            views << v;
    }
    return views;
}

WProjectView* ProjectWindowTitled(const QString& title)
{
    for (WProjectView* v : ProjectWindows())
        if (v->windowTitle() == title)
            return v;
    return nullptr;
}

// Chooses a menu-bar item of `window` as a user does: the item's action in
// that window's own menu bar.
bool ChooseMenuItem(QWidget* window, const QString& itemName)
{
    QMenuBar* bar = window->findChild<QMenuBar*>();
    if (!bar) {
        ADD_FAILURE() << "no menu bar in " << window->objectName().toStdString();
        return false;
    }
    QAction* item = bar->findChild<QAction*>(itemName);
    if (!item) {
        for (QAction* a : bar->findChildren<QAction*>(Qt::FindChildrenRecursively))
            if (a->objectName() == itemName)
                item = a;
    }
    if (!item) {
        ADD_FAILURE() << "no menu item " << itemName.toStdString();
        return false;
    }
    window->activateWindow();
    QApplication::processEvents();
    item->trigger();
    QApplication::processEvents();
    return true;
}

// Names a record as the user does: a double click on its row, the new
// headline typed over the old one, Return.
void RenameRow(ListBox* list, int row, const QString& headline)
{
    const QRect r = list->RowRect(row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 30, r.center().y()));
    QLineEdit* editor = OpenCellEditor(list);
    ASSERT_TRUE(editor) << "no headline editor on row " << row;
    editor->selectAll();
    QTest::keyClicks(editor, headline);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

QStringList Headlines(ListBox* list)
{
    QStringList rows;
    for (int r = 0; r < list->ListCount(); ++r)
        rows << list->Cell(r, 0);
    return rows;
}

int RowOf(ListBox* list, const QString& headline)
{
    for (int r = 0; r < list->ListCount(); ++r)
        if (list->Cell(r, 0).trimmed() == headline)
            return r;
    return -1;
}

bool Modified(WProjectView* v)
{
    return v->ProjectData->Lookup(QStringLiteral("CurrentRecordModifiedFlag"), false).toBool();
}

// The Save button: its 100 ms timer saves the record.
bool SaveWithButton(WProjectView* v)
{
    Click(v->BBUpdateRecord);
    return QTest::qWaitFor([v] { return !Modified(v) && !v->TimerSaveRecord->isActive(); }, 5000);
}

}  // namespace

class EndToEndTest : public ibtest::AppFixture {
protected:
    void SetUp() override
    {
        ibtest::RegisterCoreStartup();
        ibtest::AppFixture::SetUp();
        ASSERT_TRUE(App::instance());
        // The start window's 10 ms check has run.
        WaitForStartWindowCheck();
    }

    bool WithStartup() const override { return true; }

    static void WaitForStartWindowCheck()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                WMain* m = WMain::Existing();
                return !m || !m->TimerAutoCloseWindow->isActive();
            },
            5000));
        QApplication::processEvents();
    }

    QString ProjectPath(const QString& name = QStringLiteral("Notes.qov")) const
    {
        return GeneralTasks::CanonicalProjectPath(folder->File(name));
    }

    // The menu bar's New command, the file named in its dialogue.
    WProjectView* NewProjectFromMenu(QWidget* from, const QString& path)
    {
        const QList<WProjectView*> before = ProjectWindows();
        prompts.ExpectSaveFile(path);
        if (!ChooseMenuItem(from, QStringLiteral("MIFileNewProject")))
            return nullptr;
        return NewWindow(before);
    }

    WProjectView* OpenProjectFromMenu(QWidget* from, const QString& path)
    {
        const QList<WProjectView*> before = ProjectWindows();
        prompts.ExpectOpenFile(path);
        if (!ChooseMenuItem(from, QStringLiteral("MIFileLoadProject")))
            return nullptr;
        return NewWindow(before);
    }

    // The one project window that is not among `before`.
    static WProjectView* NewWindow(const QList<WProjectView*>& before)
    {
        const QList<WProjectView*> now = ProjectWindows();
        EXPECT_EQ(now.size(), before.size() + 1) << "no project window came up";
        for (WProjectView* w : now)
            if (!before.contains(w))
                return w;
        return nullptr;
    }

    void AddHyperlink(WProjectView* v, const QString& address, const QString& description)
    {
        prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([&](QDialog* d) {
            auto* link = d->findChild<QLineEdit*>(QStringLiteral("TFLink"));
            auto* title = d->findChild<QLineEdit*>(QStringLiteral("TFTitle"));
            ASSERT_TRUE(link && title) << PromptScript::Describe(d).toStdString();
            // The field comes with a scheme preset; the user types over it.
            link->selectAll();
            QTest::keyClicks(link, address);
            QTest::keyClicks(title, description);
            PromptScript::PressButton(d, QStringLiteral("BBAddLink"));
        }));
        Click(v->BBHyperlinksAdd);
    }

    void Attach(WProjectView* v, const QString& source)
    {
        prompts.ExpectOpenFile(source);
        Click(v->BBAttachmentsAdd);
    }

    // Every byte value, and more than one block of the container's copy loop.
    static QByteArray BinaryContent()
    {
        QByteArray data;
        for (int i = 0; i < 70000; ++i)
            data.append(char((i * 7 + i / 256) & 0xff));
        return data;
    }
};

// The main path: create, fill, arrange, close, reopen, find it all, quit.
TEST_F(EndToEndTest, ProjectMadeThroughTheMenusComesBackExactly)
{
    EXPECT_TRUE(LogContains(QStringLiteral("Starting application. Hello :-)")));
    QPointer<WMain> start = WMain::Existing();
    ASSERT_TRUE(start) << "the start window is not there after the start-up";
    ASSERT_TRUE(start->isVisible());

    const QString path = ProjectPath();
    WProjectView* v = NewProjectFromMenu(start, path);
    ASSERT_TRUE(v);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Notes.qov"));
    EXPECT_EQ(GeneralTasks::OpenProjectFiles(), QStringList{path});
    EXPECT_TRUE(App::instance()->ConfigDetails.Lookup(QStringLiteral("RecentProjectFiles"), QString())
                    .toString()
                    .startsWith(path));
    ListBox* index = v->LBRecordIndex;
    EXPECT_EQ(index->ListCount(), 0);

    // Three records, each named in place.
    for (int i = 0; i < 3; ++i)
        Click(v->BBRecordsAdd);
    ASSERT_EQ(index->ListCount(), 3);
    const QStringList names = {QStringLiteral("Groceries"), QStringLiteral("Appointments"),
                               QStringLiteral("Books to read")};
    for (int i = 0; i < 3; ++i)
        RenameRow(index, i, names[i]);
    ASSERT_EQ(Headlines(index), names);

    // Record "Groceries": plain, bold, italic+underline and coloured text.
    ClickRow(index, 0);
    ASSERT_TRUE(v->TARecordContents->isEnabled());
    Type(v->TARecordContents, QStringLiteral("Milk "));
    Click(v->BBToggleBold);
    Type(v->TARecordContents, QStringLiteral("and bread"));
    Click(v->BBToggleBold);
    Click(v->BBToggleItalic);
    Click(v->BBToggleUnderline);
    Type(v->TARecordContents, QStringLiteral(" today"));
    Click(v->BBToggleNormal);
    QTest::keyClick(v->TARecordContents, Qt::Key_Return);
    prompts.ExpectColor(QColor(200, 30, 40));
    Click(v->BBTextColour);
    Type(v->TARecordContents, QString::fromUtf8("Käse € 𝄞"));
    EXPECT_TRUE(Modified(v));
    const QList<TextRun> groceries = RunsOf(v->TARecordContents->document());
    // A new record's body is one blank in the default style; the typing
    // follows it.
    const QList<TextRun> expectedGroceries = {
        {QStringLiteral(" Milk "), false, false, false, Qt::black},
        {QStringLiteral("and bread"), true, false, false, Qt::black},
        {QStringLiteral(" today"), false, true, true, Qt::black},
        {QStringLiteral("\n"), false, false, false, Qt::black},
        {QString::fromUtf8("Käse € 𝄞"), false, false, false, QColor(200, 30, 40)}};
    ASSERT_EQ(groceries, expectedGroceries);

    // Switching saves without asking; the second record gets an attachment.
    ClickRow(index, 1);
    EXPECT_FALSE(Modified(v));
    Type(v->TARecordContents, QStringLiteral("Dentist on Monday"));
    const QString binary = folder->File(QStringLiteral("scan.bin"));
    WriteFile(binary, BinaryContent());
    const QString notes = folder->File(QStringLiteral("Notes and ideas.txt"));
    WriteFile(notes, QByteArray("line one\nline two\n"));
    Attach(v, binary);
    Attach(v, notes);
    ASSERT_EQ(v->LBAttachments->ListCount(), 2);
    ASSERT_TRUE(SaveWithButton(v));
    EXPECT_EQ(v->BBUpdateRecord->text(), QStringLiteral("Save"));

    // The third record gets two hyperlinks and is saved by the next switch.
    ClickRow(index, 2);
    Type(v->TARecordContents, QStringLiteral("A list of books"));
    AddHyperlink(v, QStringLiteral("https://books.example.org/list?a=1&b=2"), QStringLiteral("Book list"));
    AddHyperlink(v, QStringLiteral("www.example.com"), QStringLiteral("Example"));
    ASSERT_EQ(v->LBHyperlinks->ListCount(), 2);
    const QStringList linkRows = {v->LBHyperlinks->Cell(0, 0), v->LBHyperlinks->Cell(1, 0)};
    ClickRow(index, 0);
    EXPECT_FALSE(Modified(v));
    EXPECT_EQ(RunsOf(v->TARecordContents->document()), expectedGroceries)
        << "the first record did not come back as saved by the switch";

    // Sorted Z-A, then arranged by hand: "Groceries" first, "Appointments"
    // indented under it, "Books to read" last and completed and orange.
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([](QDialog* d) {
        auto* scheme = d->findChild<QComboBox*>(QStringLiteral("PMSortScheme"));
        ASSERT_TRUE(scheme);
        const int row = scheme->findText(QStringLiteral("in alphabetical order (Z-A)"));
        ASSERT_GE(row, 0);
        scheme->setCurrentIndex(row);
        PromptScript::PressButton(d, QStringLiteral("BBAction1"));
    }));
    prompts.ExpectDialog(QStringLiteral("Do you want to sort the index of records ?"),
                         PromptScript::Press(QStringLiteral("Proceed")));
    ASSERT_TRUE(popupmenus::ChooseFromMenu([v] { Click(v->BBRecordTasks); }, 7));
    ASSERT_EQ(Headlines(index), (QStringList{QStringLiteral("Groceries"), QStringLiteral("Books to read"),
                                             QStringLiteral("Appointments")}));
    ClickRow(index, RowOf(index, QStringLiteral("Appointments")));
    Click(v->BBNavigateRecordsUp);
    Click(v->BBNavigateRecordsRight);
    ClickRow(index, RowOf(index, QStringLiteral("Books to read")));
    EXPECT_TRUE(popupmenus::Choose([v] { Click(v->BBRecordsTextColour); }, QStringLiteral("Orange")));
    const QRect booksRow = index->RowRect(2);
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, booksRow.center(),
                                index->viewport()->mapToGlobal(booksRow.center()));
        EXPECT_TRUE(popupmenus::Choose([&] { QApplication::sendEvent(index->viewport(), &event); },
                                       QStringLiteral("Mark entry as completed")));
    }
    const QStringList arranged = {QStringLiteral("Groceries"), QStringLiteral("   Appointments"),
                                  QStringLiteral("Books to read")};
    ASSERT_EQ(Headlines(index), arranged);

    // An unsaved edit when the window closes: Save.
    Type(v->TARecordContents, QStringLiteral(" (unsaved)"));
    prompts.ExpectDialog(kDiscardQuestion, PromptScript::Press(QStringLiteral("Save")));
    QPointer<WProjectView> closing = v;
    EXPECT_TRUE(v->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(closing.isNull());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
    // The start window is there (again) to go on from.
    ASSERT_TRUE(WMain::Existing());
    ASSERT_TRUE(WMain::Existing()->isVisible());
    const QStringList workspace =
        QDir(AppPaths::WorkspaceFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(workspace, QStringList{QStringLiteral("Temporary")}) << "record folders left behind";

    // Opened again through the menu: everything as it was left.
    v = OpenProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    index = v->LBRecordIndex;
    ASSERT_EQ(Headlines(index), arranged);
    EXPECT_EQ(index->CellTag(0, 0).toInt(), 0);
    EXPECT_EQ(index->CellTag(1, 0).toInt(), 1);
    EXPECT_EQ(index->CellTag(2, 0).toInt(), 0);
    EXPECT_FALSE(index->CellCheck(0, 1));
    EXPECT_FALSE(index->CellCheck(1, 1));
    EXPECT_TRUE(index->CellCheck(2, 1));
    EXPECT_EQ(index->CellTag(2, 1).toString(), QStringLiteral("255|100|0"));
    EXPECT_EQ(index->CellTag(0, 1).toString(), QStringLiteral("0|0|0"));

    ClickRow(index, 0);
    EXPECT_EQ(RunsOf(v->TARecordContents->document()), expectedGroceries);
    EXPECT_EQ(v->LBAttachments->ListCount(), 0);
    EXPECT_EQ(v->LBHyperlinks->ListCount(), 0);

    ClickRow(index, 1);
    EXPECT_EQ(v->TARecordContents->toPlainText().toStdString(), " Dentist on Monday");
    ASSERT_EQ(v->LBAttachments->ListCount(), 2);
    QStringList attached = {v->LBAttachments->Cell(0, 0), v->LBAttachments->Cell(1, 0)};
    attached.sort();
    EXPECT_EQ(attached, (QStringList{QStringLiteral("0.00 MB | Notes and ideas.txt"),
                                     QStringLiteral("0.07 MB | scan.bin")}));
    // Saved to a folder of the user's choice, both come back byte for byte.
    const QString saved = folder->File(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    for (int row = 0; row < 2; ++row) {
        ClickRow(v->LBAttachments, row);
        prompts.ExpectDirectory(saved);
        Click(v->BBAttachmentsDownload);
    }
    EXPECT_EQ(ReadAll(saved + QStringLiteral("/scan.bin")), BinaryContent());
    EXPECT_EQ(ReadAll(saved + QStringLiteral("/Notes and ideas.txt")), QByteArray("line one\nline two\n"));

    ClickRow(index, 2);
    EXPECT_EQ(v->TARecordContents->toPlainText().toStdString(), " A list of books (unsaved)");
    ASSERT_EQ(v->LBHyperlinks->ListCount(), 2);
    EXPECT_EQ((QStringList{v->LBHyperlinks->Cell(0, 0), v->LBHyperlinks->Cell(1, 0)}), linkRows);
    prompts.ExpectOpenUrl(QStringLiteral("https://books.example.org/list?a=1&b=2"));
    ClickRow(v->LBHyperlinks, 0);
    Click(v->BBHyperlinkView);
    prompts.ExpectOpenUrl(QStringLiteral("http://www.example.com"));
    ClickRow(v->LBHyperlinks, 1);
    Click(v->BBHyperlinkView);
    EXPECT_FALSE(Modified(v));

    // Quit from the project window's menu bar, confirmed.
    prompts.ExpectDialog(QStringLiteral("WAppQuitConfirmation"), PromptScript::Press(QStringLiteral("BBQuit")));
    QPointer<WProjectView> last = v;
    ChooseMenuItem(v, QStringLiteral("MIAppQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull() || !last->isVisible());
    EXPECT_TRUE(ProjectWindows().isEmpty());
    EXPECT_TRUE(!WMain::Existing() || !WMain::Existing()->isVisible());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
    EXPECT_TRUE(LogContains(QStringLiteral("User confirmed to quit the application now.")));
    ASSERT_FALSE(LogMessages().isEmpty());
    EXPECT_EQ(LogMessages().last().toStdString(), "Goodbye.");
    EXPECT_FALSE(LogContains(QString(), QStringLiteral("Error")));
}

// The start window's buttons and the document-open requests: one window per
// project file however it is named, and a quit that a modified record can
// stop.
TEST_F(EndToEndTest, EachProjectOpensOnceAndAQuitWaitsForUnsavedEdits)
{
    const QString first = ProjectPath(QStringLiteral("First.qov"));
    const QString second = ProjectPath(QStringLiteral("Second.qov"));
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(first, QDateTime::currentDateTime()));
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(second, QDateTime::currentDateTime()));

    QPointer<WMain> start = WMain::Existing();
    ASSERT_TRUE(start && start->isVisible());
    prompts.ExpectOpenFile(first);
    Click(start->BBLoadProject);
    QApplication::processEvents();
    ASSERT_EQ(ProjectWindows().size(), 1);
    WProjectView* a = ProjectWindows().first();
    EXPECT_EQ(a->windowTitle(), QStringLiteral("First.qov"));
    // The start window gave way to it.
    EXPECT_TRUE(start.isNull() || !start->isVisible());

    // The same file again, from the menu and as document-open requests
    // under other names for it: refused with a note each time.
    ASSERT_TRUE(QFile::link(first, folder->File(QStringLiteral("Link to first.qov"))));
    prompts.ExpectOpenFile(first);
    prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("BBAction")));
    ChooseMenuItem(a, QStringLiteral("MIFileLoadProject"));
    prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("BBAction")));
    App::instance()->Event_OpenDocument(folder->File(QStringLiteral("Link to first.qov")));
    prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("BBAction")));
    App::instance()->Event_OpenDocument(folder->Path() + QStringLiteral("/./First.qov"));
    EXPECT_EQ(ProjectWindows().size(), 1);
    // Nor may File>New make a fresh, empty file in its place.
    prompts.ExpectSaveFile(first);
    prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("BBAction")));
    ChooseMenuItem(a, QStringLiteral("MIFileNewProject"));
    EXPECT_EQ(ProjectWindows().size(), 1);
    EXPECT_TRUE(DbReader::OpensWith(first, ShippedSettings::DefaultProjectKey()));
    // A path that names no file is ignored.
    App::instance()->Event_OpenDocument(folder->File(QStringLiteral("Missing.qov")));
    EXPECT_EQ(ProjectWindows().size(), 1);

    App::instance()->Event_OpenDocument(second);
    ASSERT_EQ(ProjectWindows().size(), 2);
    WProjectView* b = ProjectWindowTitled(QStringLiteral("Second.qov"));
    ASSERT_TRUE(b);
    EXPECT_EQ(GeneralTasks::OpenProjectFiles(), (QStringList{first, second}));

    Click(b->BBRecordsAdd);
    ClickRow(b->LBRecordIndex, 0);
    Type(b->TARecordContents, QStringLiteral("keep me"));
    ASSERT_TRUE(Modified(b));

    // Quit, confirmed; the unsaved record's question is cancelled: the
    // application runs on with both windows and the edits.
    prompts.ExpectDialog(QStringLiteral("WAppQuitConfirmation"), PromptScript::Press(QStringLiteral("BBQuit")));
    prompts.ExpectDialog(kDiscardQuestion, PromptScript::Press(QStringLiteral("Cancel")));
    ChooseMenuItem(a, QStringLiteral("MIAppQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // (A window that closed before the refusal stays closed.)
    ASSERT_TRUE(ProjectWindows().contains(b));
    EXPECT_TRUE(Modified(b));
    EXPECT_TRUE(b->TARecordContents->toPlainText().contains(QStringLiteral("keep me")));
    EXPECT_FALSE(LogContains(QStringLiteral("Goodbye.")));

    // Quit again, this time saving.
    prompts.ExpectDialog(QStringLiteral("WAppQuitConfirmation"), PromptScript::Press(QStringLiteral("BBQuit")));
    prompts.ExpectDialog(kDiscardQuestion, PromptScript::Press(QStringLiteral("Save")));
    ChooseMenuItem(b, QStringLiteral("MIAppQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ProjectWindows().isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup
                     && w->windowType() != Qt::ToolTip)
            << "still open after the quit: " << w->metaObject()->className() << " "
            << w->objectName().toStdString();
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
    EXPECT_EQ(LogMessages().last().toStdString(), "Goodbye.");
    const QStringList texts =
        DbReader::Column(second, ShippedSettings::DefaultProjectKey(), QStringLiteral("SELECT Text FROM Data"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(Rtf::PlainText(texts.first()).contains(QStringLiteral("keep me")));
}

// Paths named on the command line arrive once the start-up is done; the
// start window then closes itself in favour of the project window.
class CommandLineStartTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        // The project must exist before the start-up that names it.
        m_project = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_project->isValid());
        m_path = GeneralTasks::CanonicalProjectPath(m_project->filePath(QStringLiteral("Diary.qov")));
        EndToEndTest::SetUp();
    }
    void RunStartup() override
    {
        // Made here, inside the fixture's application folder, with the
        // shipped key loaded.
        ASSERT_TRUE(GeneralTasks::CreateProjectFile(m_path, QDateTime::currentDateTime()));
        m_app = Startup::Run({m_path, m_project->filePath(QStringLiteral("Nothing here.qov"))});
    }
    void RunShutdown() override
    {
        m_app.reset();
        CoreSeams::ResetToDefaults();
    }

    std::unique_ptr<QTemporaryDir> m_project;
    QString m_path;
    std::unique_ptr<App> m_app;
};

TEST_F(CommandLineStartTest, NamedProjectOpensAfterTheStartUpAndTheStartWindowGivesWay)
{
    // SetUp waited for the start window's check; the request came before it.
    ASSERT_TRUE(QTest::qWaitFor([] { return !ProjectWindows().isEmpty(); }, 2000));
    ASSERT_EQ(ProjectWindows().size(), 1);
    EXPECT_EQ(ProjectWindows().first()->windowTitle(), QStringLiteral("Diary.qov"));
    EXPECT_EQ(GeneralTasks::OpenProjectFiles(), QStringList{m_path});
    EXPECT_TRUE(QTest::qWaitFor([] { return !WMain::Existing() || !WMain::Existing()->isVisible(); }, 2000));
    EXPECT_TRUE(LogContains(QStringLiteral("Starting application. Hello :-)")));

    // Closing the only project window brings the start window back.
    ProjectWindows().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_TRUE(WMain::Existing());
    EXPECT_TRUE(WMain::Existing()->isVisible());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());

    // Its Quit button asks first.
    prompts.ExpectDialog(QStringLiteral("WAppQuitConfirmation"), PromptScript::Press(QStringLiteral("BBCancel")));
    Click(WMain::Existing()->BBQuit);
    ASSERT_TRUE(WMain::Existing() && WMain::Existing()->isVisible());
    prompts.ExpectDialog(QStringLiteral("WAppQuitConfirmation"), PromptScript::Press(QStringLiteral("BBQuit")));
    Click(WMain::Existing()->BBQuit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!WMain::Existing() || !WMain::Existing()->isVisible());
    EXPECT_EQ(LogMessages().last().toStdString(), "Goodbye.");
}

// A record's files and links through replacing, cloning, deleting and a
// reopening: the copy owns what it was given, byte for byte.
TEST_F(EndToEndTest, ACloneKeepsItsFilesAndLinksWhenTheOriginalGoes)
{
    const QString path = ProjectPath(QStringLiteral("Files.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ListBox* index = v->LBRecordIndex;
    Click(v->BBRecordsAdd);
    RenameRow(index, 0, QStringLiteral("Holiday"));
    ClickRow(index, 0);
    Type(v->TARecordContents, QStringLiteral("Pictures"));

    const QByteArray firstPhoto(3000, 'A');
    QByteArray secondPhoto = BinaryContent();
    secondPhoto.truncate(12345);
    QDir().mkpath(folder->File(QStringLiteral("old")));
    QDir().mkpath(folder->File(QStringLiteral("new")));
    const QString oldPhoto = folder->File(QStringLiteral("old/Photo.JPG"));
    const QString newPhoto = folder->File(QStringLiteral("new/photo.jpg"));
    WriteFile(oldPhoto, firstPhoto);
    WriteFile(newPhoto, secondPhoto);
    Attach(v, oldPhoto);
    AddHyperlink(v, QStringLiteral("https://maps.example.net/"), QStringLiteral("Map"));
    ASSERT_TRUE(SaveWithButton(v));

    // The same name in other letter case asks, and replaces.
    prompts.ExpectOpenFile(newPhoto);
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    Click(v->BBAttachmentsAdd);
    ASSERT_EQ(v->LBAttachments->ListCount(), 1);
    ASSERT_TRUE(SaveWithButton(v));

    // Cloned; the original then loses its file and is deleted.
    Click(v->BBRecordClone);
    ASSERT_EQ(Headlines(index), (QStringList{QStringLiteral("Holiday"), QStringLiteral("Holiday [copy]")}));
    ClickRow(v->LBAttachments, 0);
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    Click(v->BBAttachmentsDelete);
    ASSERT_EQ(v->LBAttachments->ListCount(), 0);
    ClickRow(index, 1);
    ASSERT_EQ(v->LBAttachments->ListCount(), 1) << "the copy lost its file with the original's";
    ClickRow(index, 0);
    EXPECT_EQ(v->LBAttachments->ListCount(), 0) << "the deletion was not saved by the switch";
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                         PromptScript::Press(QStringLiteral("Yes, remove record")));
    Click(v->BBRecordsDelete);
    ASSERT_EQ(Headlines(index), QStringList{QStringLiteral("Holiday [copy]")});
    EXPECT_TRUE(v->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    v = OpenProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ASSERT_EQ(Headlines(v->LBRecordIndex), QStringList{QStringLiteral("Holiday [copy]")});
    ClickRow(v->LBRecordIndex, 0);
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed().toStdString(), "Pictures");
    ASSERT_EQ(v->LBHyperlinks->ListCount(), 1);
    EXPECT_TRUE(v->LBHyperlinks->Cell(0, 0).contains(QStringLiteral("Map")));
    ASSERT_EQ(v->LBAttachments->ListCount(), 1);
    EXPECT_TRUE(v->LBAttachments->Cell(0, 0).endsWith(QStringLiteral("photo.jpg"), Qt::CaseInsensitive));
    const QString saved = folder->File(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    ClickRow(v->LBAttachments, 0);
    prompts.ExpectDirectory(saved);
    Click(v->BBAttachmentsDownload);
    const QStringList savedFiles = QDir(saved).entryList(QDir::Files);
    ASSERT_EQ(savedFiles.size(), 1);
    EXPECT_EQ(ReadAll(saved + QLatin1Char('/') + savedFiles.first()), secondPhoto);
    // Exactly one Data row is left: the deleted original took its row along.
    EXPECT_EQ(DbReader::Column(path, ShippedSettings::DefaultProjectKey(), QStringLiteral("SELECT IDTag FROM Data")).size(), 1);
}

// What one run leaves for the next: the recent projects and the settings
// come back, stale working folders and temporary files are swept.
TEST_F(EndToEndTest, TheNextStartKeepsTheRecentListAndSweepsTheWorkingFolders)
{
    const QString path = ProjectPath(QStringLiteral("Journal.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    Click(v->BBRecordsAdd);
    ClickRow(v->LBRecordIndex, 0);
    const QString source = folder->File(QStringLiteral("page.txt"));
    WriteFile(source, "page one");
    Attach(v, source);
    ASSERT_TRUE(SaveWithButton(v));
    const QString tag = v->LBRecordIndex->RowTag(0).toString();
    const QString recordFolder = GeneralTasks::RecordFolderPath(tag);
    ASSERT_FALSE(recordFolder.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(recordFolder + QStringLiteral("/Attachments/page.txt")));

    prompts.ExpectDialog(QStringLiteral("WAppQuitConfirmation"), PromptScript::Press(QStringLiteral("BBQuit")));
    ChooseMenuItem(v, QStringLiteral("MIAppQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(ProjectWindows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(recordFolder)) << "the quit left the record folder";

    // What a run that ended abnormally would leave behind.
    const QString stale = AppPaths::WorkspaceFolder() + QStringLiteral("/20240305101112123456789");
    QDir().mkpath(stale + QStringLiteral("/Attachments"));
    WriteFile(stale + QStringLiteral("/Attachments/left.txt"), "left over");
    const QString temporary = AppPaths::TemporaryFolder() + QStringLiteral("/Journal.qov.1.backup1");
    WriteFile(temporary, "old backup");
    const QString keep = AppPaths::WorkspaceFolder() + QStringLiteral("/My notes");
    QDir().mkpath(keep);

    RunShutdown();
    RunStartup();
    ASSERT_TRUE(App::instance());
    WaitForStartWindowCheck();
    EXPECT_EQ(LogMessages().count(QStringLiteral("Starting application. Hello :-)")), 2);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_TRUE(QFileInfo(keep).isDir()) << "a folder of the user's own was swept";
    EXPECT_EQ(App::instance()->ConfigDetails.Lookup(QStringLiteral("RecentProjectFiles"), QString())
                  .toString()
                  .split(QLatin1Char('\t'))
                  .value(0)
                  .toStdString(),
              path.toStdString());

    // And the project opens as it was left.
    v = OpenProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->LBRecordIndex->ListCount(), 1);
    ClickRow(v->LBRecordIndex, 0);
    ASSERT_EQ(v->LBAttachments->ListCount(), 1);
    EXPECT_EQ(ReadAll(recordFolder + QStringLiteral("/Attachments/page.txt")), QByteArray("page one"));
}

// Files that are not sound projects: the user is told what happened, no
// window is left holding the file, and it can be opened again.
TEST_F(EndToEndTest, UnsoundProjectFilesAreNeverLeftMarkedOpen)
{
    const QString notAProject = ProjectPath(QStringLiteral("Letter.qov"));
    WriteFile(notAProject, "Dear reader, this is plain text.");
    QPointer<WMain> start = WMain::Existing();
    ASSERT_TRUE(start);
    prompts.ExpectOpenFile(notAProject);
    Click(start->BBLoadProject);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ProjectWindows().isEmpty());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
    ASSERT_TRUE(WMain::Existing() && WMain::Existing()->isVisible()) << "the start window went away";
    EXPECT_EQ(ReadAll(notAProject), QByteArray("Dear reader, this is plain text.")) << "the file was changed";

    // A database without the project tables: it is refused with the reason,
    // and no window is left holding it.
    const QString damaged = ProjectPath(QStringLiteral("Damaged.qov"));
    ASSERT_TRUE(DbReader::MakeFile(damaged, ShippedSettings::DefaultProjectKey(),
                                   QStringLiteral("CREATE TABLE Other (Value VARCHAR)")));
    const QByteArray damagedBytes = ReadAll(damaged);
    prompts.ExpectOpenFile(damaged);
    ChooseMenuItem(WMain::Existing(), QStringLiteral("MIFileLoadProject"));
    EXPECT_TRUE(LogContains(QStringLiteral("WProjectView.ShowMe: The file is not opened and is left unchanged: "
                                           "the table 'Other' does not belong in the file."),
                            QStringLiteral("Error")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(ProjectWindows().isEmpty());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty()) << "the damaged file stays marked open";
    EXPECT_EQ(ReadAll(damaged), damagedBytes) << "the refused file was changed";

    // Repaired (here: made anew), it opens.
    QFile::remove(damaged);
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(damaged, QDateTime::currentDateTime()));
    WProjectView* v = OpenProjectFromMenu(WMain::Existing(), damaged);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Damaged.qov"));
}

// The menu bar's keyboard shortcuts reach their commands while the user
// types in the editor, and the Edit items work on the focused text.
TEST_F(EndToEndTest, ShortcutsAndTheEditMenuWorkFromTheEditor)
{
    const QString path = ProjectPath(QStringLiteral("Keys.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    if (WMain* m = WMain::Existing())
        m->close();
    Click(v->BBRecordsAdd);
    ClickRow(v->LBRecordIndex, 0);
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v));
    v->TARecordContents->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(v->TARecordContents->hasFocus());
    Type(v->TARecordContents, QStringLiteral("copy me"));

    // Edit > Select all, Copy; then into the search field, Edit > Paste.
    ChooseMenuItem(v, QStringLiteral("EditSelectAll"));
    EXPECT_EQ(v->TARecordContents->textCursor().selectedText().trimmed().toStdString(), "copy me");
    ChooseMenuItem(v, QStringLiteral("EditCopy"));
    v->TFSearch->setFocus();
    QApplication::processEvents();
    ChooseMenuItem(v, QStringLiteral("EditPaste"));
    EXPECT_EQ(v->TFSearch->text().trimmed().toStdString(), "copy me");

    // Ctrl+O from the editor asks for a file (cancelled here).
    v->TARecordContents->setFocus();
    QApplication::processEvents();
    prompts.ExpectOpenFile(QString());
    QTest::keyClick(v->TARecordContents, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(prompts.PendingSteps(), 0) << "Ctrl+O did not reach the Open command";
    // Ctrl+Q asks to quit (cancelled: everything stays).
    prompts.ExpectDialog(QStringLiteral("WAppQuitConfirmation"), PromptScript::Press(QStringLiteral("BBCancel")));
    QTest::keyClick(v->TARecordContents, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(prompts.PendingSteps(), 0) << "Ctrl+Q did not reach the Quit command";
    EXPECT_EQ(ProjectWindows().size(), 1);
    EXPECT_TRUE(Modified(v));
}

// The index is arranged while the loaded record has unsaved edits: the
// edits stay with their own record wherever it moves.
TEST_F(EndToEndTest, ArrangingTheIndexKeepsUnsavedEditsWithTheirRecord)
{
    const QString path = ProjectPath(QStringLiteral("Arrange.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ListBox* index = v->LBRecordIndex;
    for (int i = 0; i < 4; ++i)
        Click(v->BBRecordsAdd);
    const QStringList names = {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                               QStringLiteral("Delta")};
    for (int i = 0; i < 4; ++i)
        RenameRow(index, i, names[i]);
    for (int i = 0; i < 4; ++i) {
        ClickRow(index, i);
        Type(v->TARecordContents, names[i].toLower());
    }
    ClickRow(index, 0);

    // Bravo edited, then moved down twice and indented, unsaved all along.
    ClickRow(index, 1);
    Type(v->TARecordContents, QStringLiteral(" edited"));
    ASSERT_TRUE(Modified(v));
    Click(v->BBNavigateRecordsDown);
    Click(v->BBNavigateRecordsDown);
    Click(v->BBNavigateRecordsRight);
    ASSERT_EQ(Headlines(index), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Charlie"),
                                             QStringLiteral("Delta"), QStringLiteral("   Bravo")}));
    // Another record is renamed in place meanwhile.
    RenameRow(index, 0, QStringLiteral("Alpha one"));
    // Switching saves the edits into Bravo, not into the row where Bravo was.
    ClickRow(index, RowOf(index, QStringLiteral("Charlie")));
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed().toStdString(), "charlie");
    ClickRow(index, RowOf(index, QStringLiteral("Bravo")));
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed().toStdString(), "bravo edited");

    // Delta deleted while Bravo is edited again: the edits stay Bravo's.
    Type(v->TARecordContents, QStringLiteral(" twice"));
    ClickRow(index, RowOf(index, QStringLiteral("Delta")));
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                         PromptScript::Press(QStringLiteral("Yes, remove record")));
    Click(v->BBRecordsDelete);
    ASSERT_EQ(Headlines(index), (QStringList{QStringLiteral("Alpha one"), QStringLiteral("Charlie"),
                                             QStringLiteral("   Bravo")}));

    EXPECT_TRUE(v->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    v = OpenProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    index = v->LBRecordIndex;
    ASSERT_EQ(Headlines(index), (QStringList{QStringLiteral("Alpha one"), QStringLiteral("Charlie"),
                                             QStringLiteral("   Bravo")}));
    const QStringList expected = {QStringLiteral("alpha"), QStringLiteral("charlie"),
                                  QStringLiteral("bravo edited twice")};
    for (int row = 0; row < 3; ++row) {
        ClickRow(index, row);
        EXPECT_EQ(v->TARecordContents->toPlainText().trimmed().toStdString(), expected[row].toStdString())
            << "row " << row;
    }
    EXPECT_EQ(DbReader::Column(path, ShippedSettings::DefaultProjectKey(), QStringLiteral("SELECT IDTag FROM Data")).size(), 3);
}

// Names and texts beyond plain ASCII, in folders with blanks, and a size
// chosen for part of the text: all of it as it was after a reopening.
TEST_F(EndToEndTest, AccentsBlanksAndSizesSurviveTheRoundTrip)
{
    const QString place = folder->File(QString::fromUtf8("Données perso"));
    ASSERT_TRUE(QDir().mkpath(place));
    const QString path = GeneralTasks::CanonicalProjectPath(place + QString::fromUtf8("/Mes idées 2024.qov"));
    // This time through the start window's own button, which then gives way.
    ASSERT_TRUE(WMain::Existing());
    prompts.ExpectSaveFile(path);
    Click(WMain::Existing()->BBCreateNewProject);
    QApplication::processEvents();
    EXPECT_TRUE(!WMain::Existing() || !WMain::Existing()->isVisible());
    ASSERT_EQ(ProjectWindows().size(), 1);
    WProjectView* v = ProjectWindows().first();
    EXPECT_EQ(v->windowTitle().toStdString(), "Mes idées 2024.qov");
    ListBox* index = v->LBRecordIndex;
    Click(v->BBRecordsAdd);
    Click(v->BBRecordsAdd);
    const QString headline = QString::fromUtf8("Café ☕ & crème");
    {
        // The headline editor takes typed text like any line edit.
        const QRect r = index->RowRect(0);
        QTest::mouseDClick(index->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 30, r.center().y()));
        QLineEdit* editor = OpenCellEditor(index);
        ASSERT_TRUE(editor);
        editor->selectAll();
        Type(editor, headline);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    ASSERT_EQ(index->Cell(0, 0).toStdString(), headline.toStdString());

    ClickRow(index, 0);
    const QString body = QString::fromUtf8("Grüße aus Köln — 東京 🙂 \\{braces} ");
    Type(v->TARecordContents, body);
    // The last word in 20 points, chosen from the size pop-up.
    Type(v->TARecordContents, QStringLiteral("big"));
    QTextCursor c = v->TARecordContents->textCursor();
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
    v->TARecordContents->setTextCursor(c);
    const int twenty = v->PMFontSize->findText(QStringLiteral("20"));
    ASSERT_GE(twenty, 0);
    v->PMFontSize->setCurrentIndex(twenty);
    // Then a TAB from the toolbar and a word in another font.
    c.movePosition(QTextCursor::End);
    v->TARecordContents->setTextCursor(c);
    Click(v->BBInsertTextTab);
    Type(v->TARecordContents, QStringLiteral("other"));
    c = v->TARecordContents->textCursor();
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 5);
    v->TARecordContents->setTextCursor(c);
    QString otherFont;
    for (int i = 0; i < v->PMFont->count() && otherFont.isEmpty(); ++i)
        if (v->PMFont->itemText(i).compare(QStringLiteral("Helvetica"), Qt::CaseInsensitive) != 0)
            otherFont = v->PMFont->itemText(i);
    ASSERT_FALSE(otherFont.isEmpty()) << "only one font is installed";
    v->PMFont->setCurrentIndex(v->PMFont->findText(otherFont));
    const QString attachment = place + QString::fromUtf8("/résumé final (v2).txt");
    WriteFile(attachment, QString::fromUtf8("Lebenslauf – ß").toUtf8());
    Attach(v, attachment);
    ClickRow(index, 1);   // saves

    EXPECT_TRUE(v->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    v = OpenProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->LBRecordIndex->Cell(0, 0).toStdString(), headline.toStdString());
    ClickRow(v->LBRecordIndex, 0);
    const QString shown = v->TARecordContents->toPlainText();
    EXPECT_EQ(shown.toStdString(), (QStringLiteral(" ") + body + QStringLiteral("big\tother")).toStdString());
    // The sizes: the default 12 points up to "big", 20 for it; the font of
    // the last word.
    QTextCursor at(v->TARecordContents->document());
    at.setPosition(5);
    EXPECT_EQ(at.charFormat().fontPointSize(), 12);
    EXPECT_EQ(at.charFormat().fontFamilies().toStringList().value(0).toStdString(), "Helvetica");
    at.setPosition(Checked::ClampToInt(shown.size() - 7));
    EXPECT_EQ(at.charFormat().fontPointSize(), 20);
    at.setPosition(Checked::ClampToInt(shown.size() - 1));
    EXPECT_EQ(at.charFormat().fontFamilies().toStringList().value(0).toStdString(), otherFont.toStdString());
    ASSERT_EQ(v->LBAttachments->ListCount(), 1);
    EXPECT_TRUE(v->LBAttachments->Cell(0, 0).endsWith(QString::fromUtf8("résumé final (v2).txt")))
        << v->LBAttachments->Cell(0, 0).toStdString();
    const QString saved = folder->File(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    ClickRow(v->LBAttachments, 0);
    prompts.ExpectDirectory(saved);
    Click(v->BBAttachmentsDownload);
    EXPECT_EQ(ReadAll(saved + QString::fromUtf8("/résumé final (v2).txt")), QString::fromUtf8("Lebenslauf – ß").toUtf8());
}

// A serious error while a project is open: the fatal-error window's one
// button ends the application without questions and without leftovers.
TEST_F(EndToEndTest, AfterASeriousErrorTheQuitAsksNothingAndLeavesNoWorkingFiles)
{
    const QString path = ProjectPath(QStringLiteral("Crash.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    Click(v->BBRecordsAdd);
    ClickRow(v->LBRecordIndex, 0);
    const QString source = folder->File(QStringLiteral("kept.txt"));
    WriteFile(source, "kept");
    Attach(v, source);
    ASSERT_TRUE(SaveWithButton(v));
    const QString recordFolder = GeneralTasks::RecordFolderPath(v->LBRecordIndex->RowTag(0).toString());
    ASSERT_TRUE(QFileInfo(recordFolder).isDir());
    Type(v->TARecordContents, QStringLiteral("never saved"));
    ASSERT_TRUE(Modified(v));

    IdeabookApplication::HandleEscapedException(std::make_exception_ptr(std::runtime_error("disk on fire")));
    QApplication::processEvents();
    EXPECT_TRUE(LogContains(QStringLiteral("App.UnhandledException: disk on fire"), QStringLiteral("Error")));
    QPointer<WLogQuitAppMessage> fatal = WLogQuitAppMessage::Existing();
    ASSERT_TRUE(fatal && fatal->isVisible()) << "the fatal-error window did not come up";

    // No prompt is expected from here on: the fixture's script fails on any.
    Click(fatal->BBQuit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(ProjectWindows().isEmpty());
    EXPECT_TRUE(fatal.isNull() || !fatal->isVisible());
    EXPECT_TRUE(!WMain::Existing() || !WMain::Existing()->isVisible());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(recordFolder));
    EXPECT_TRUE(LogContains(QStringLiteral("Please excuse, but I have to quit."), QStringLiteral("Error")));
    EXPECT_EQ(LogMessages().last().toStdString(), "Goodbye.");
    // The saved state is what the file holds; the unsaved words are not.
    const QStringList texts =
        DbReader::Column(path, ShippedSettings::DefaultProjectKey(), QStringLiteral("SELECT Text FROM Data"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_FALSE(Rtf::PlainText(texts.first()).contains(QStringLiteral("never saved")));
}

// Reloading a record throws away what was not saved, files included: a
// file attached and then discarded never reaches the project, a file
// deleted and then discarded comes back whole.
TEST_F(EndToEndTest, ReloadDiscardsUnsavedFilesBothWays)
{
    const QString path = ProjectPath(QStringLiteral("Reload.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    Click(v->BBRecordsAdd);
    Click(v->BBRecordsAdd);
    ClickRow(v->LBRecordIndex, 0);
    const QString kept = folder->File(QStringLiteral("kept.txt"));
    const QString extra = folder->File(QStringLiteral("extra.txt"));
    WriteFile(kept, "kept contents");
    WriteFile(extra, "extra contents");
    Attach(v, kept);
    ASSERT_TRUE(SaveWithButton(v));

    // Attached, then discarded by Reload.
    Attach(v, extra);
    ASSERT_EQ(v->LBAttachments->ListCount(), 2);
    prompts.ExpectDialog(QStringLiteral("Do you want to reload the record ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    Click(v->BBResetRecord);
    ASSERT_EQ(v->LBAttachments->ListCount(), 1);
    EXPECT_TRUE(v->LBAttachments->Cell(0, 0).endsWith(QStringLiteral("kept.txt")));
    EXPECT_FALSE(Modified(v));
    // A later save of a text edit must not bring the discarded file along.
    Type(v->TARecordContents, QStringLiteral("later edit"));
    ASSERT_TRUE(SaveWithButton(v));

    // Deleted, then discarded by Reload.
    ClickRow(v->LBAttachments, 0);
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    Click(v->BBAttachmentsDelete);
    ASSERT_EQ(v->LBAttachments->ListCount(), 0);
    prompts.ExpectDialog(QStringLiteral("Do you want to reload the record ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    Click(v->BBResetRecord);
    ASSERT_EQ(v->LBAttachments->ListCount(), 1);
    ClickRow(v->LBRecordIndex, 1);
    ClickRow(v->LBRecordIndex, 0);

    EXPECT_TRUE(v->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    v = OpenProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ClickRow(v->LBRecordIndex, 0);
    EXPECT_TRUE(v->TARecordContents->toPlainText().contains(QStringLiteral("later edit")));
    ASSERT_EQ(v->LBAttachments->ListCount(), 1) << "a discarded file came back or a kept one went";
    const QString saved = folder->File(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    ClickRow(v->LBAttachments, 0);
    prompts.ExpectDirectory(saved);
    Click(v->BBAttachmentsDownload);
    EXPECT_EQ(QDir(saved).entryList(QDir::Files), QStringList{QStringLiteral("kept.txt")});
    EXPECT_EQ(ReadAll(saved + QStringLiteral("/kept.txt")), QByteArray("kept contents"));
}

// The user is quicker than the Save button's timer: a record saved and at
// once switched away from, or deleted, is stored once and stays deleted.
TEST_F(EndToEndTest, ActingBeforeTheSaveTimerFiresLosesNothingAndRevivesNothing)
{
    const QString path = ProjectPath(QStringLiteral("Quick.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ListBox* index = v->LBRecordIndex;
    for (int i = 0; i < 3; ++i)
        Click(v->BBRecordsAdd);
    ClickRow(index, 0);
    Type(v->TARecordContents, QStringLiteral("first"));
    Click(v->BBUpdateRecord);
    ClickRow(index, 1);   // before the timer
    Type(v->TARecordContents, QStringLiteral("second"));
    // The save timer was started for the first record; once it has fired,
    // the second record is still the one in the editor.
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->TimerSaveRecord->isActive(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(v->TARecordContents->toPlainText().contains(QStringLiteral("second")));

    Click(v->BBUpdateRecord);
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                         PromptScript::Press(QStringLiteral("Yes, remove record")));
    Click(v->BBRecordsDelete);   // before the timer
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->TimerSaveRecord->isActive(); }, 5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(index->ListCount(), 2);
    const QString key = ShippedSettings::DefaultProjectKey();
    EXPECT_EQ(DbReader::Column(path, key, QStringLiteral("SELECT IDTag FROM Data")).size(), 2)
        << "the deleted record's row came back";
    QStringList texts;
    for (const QString& t : DbReader::Column(path, key, QStringLiteral("SELECT Text FROM Data")))
        texts << Rtf::PlainText(t).trimmed();
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QString(), QStringLiteral("first")}));
    EXPECT_FALSE(LogContains(QString(), QStringLiteral("Error")));
}

// Sorting while the loaded record has unsaved edits: asked first, saved,
// and the records keep their own texts at their new places.
TEST_F(EndToEndTest, SortingWhileEditingAsksSavesAndKeepsEachRecordsText)
{
    const QString path = ProjectPath(QStringLiteral("Sort.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ListBox* index = v->LBRecordIndex;
    const QStringList names = {QStringLiteral("Zulu"), QStringLiteral("Mike"), QStringLiteral("Alpha")};
    for (int i = 0; i < 3; ++i)
        Click(v->BBRecordsAdd);
    for (int i = 0; i < 3; ++i)
        RenameRow(index, i, names[i]);
    ClickRow(index, 0);
    Type(v->TARecordContents, QStringLiteral("zulu"));
    ASSERT_TRUE(Modified(v));

    prompts.ExpectDialog(kDiscardQuestion, PromptScript::Press(QStringLiteral("Save")));
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Press(QStringLiteral("BBAction1")));
    prompts.ExpectDialog(QStringLiteral("Do you want to sort the index of records ?"),
                         PromptScript::Press(QStringLiteral("Proceed")));
    ASSERT_TRUE(popupmenus::ChooseFromMenu([v] { Click(v->BBRecordTasks); }, 7));
    ASSERT_EQ(Headlines(index), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Mike"), QStringLiteral("Zulu")}));
    EXPECT_FALSE(Modified(v));
    // The rebuilt list has no row selected; the editor then shows no record
    // rather than one that no row stands for.
    EXPECT_EQ(index->ListIndex(), -1);
    EXPECT_FALSE(v->TARecordContents->isEnabled());
    EXPECT_TRUE(v->TARecordContents->toPlainText().isEmpty());

    ClickRow(index, 2);
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed().toStdString(), "zulu");
    Type(v->TARecordContents, QStringLiteral(" more"));
    ClickRow(index, 1);
    EXPECT_TRUE(v->TARecordContents->toPlainText().trimmed().isEmpty());
    ClickRow(index, 2);
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed().toStdString(), "zulu more");
    ClickRow(index, 0);
    EXPECT_TRUE(v->TARecordContents->toPlainText().trimmed().isEmpty()) << "Alpha got Zulu's words";
}

// The automatic backup as the settings database hands it over: switched on
// and stored, read back at the next start as stored text, then a tick of
// the window's backup timer makes a sound copy of the open project.
TEST_F(EndToEndTest, BackupSwitchedOnInTheSettingsBacksUpAfterTheNextStart)
{
    App::instance()->ConfigDetails.SetValue(QStringLiteral("AutoProjectBackup"), true);
    ASSERT_TRUE(MyIdentity::ConfigSave(true));
    RunShutdown();
    RunStartup();
    ASSERT_TRUE(App::instance());
    WaitForStartWindowCheck();

    const QString path = ProjectPath(QStringLiteral("Safe.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    Click(v->BBRecordsAdd);
    RenameRow(v->LBRecordIndex, 0, QStringLiteral("Important"));
    ClickRow(v->LBRecordIndex, 0);
    Type(v->TARecordContents, QStringLiteral("do not lose this"));
    ASSERT_TRUE(SaveWithButton(v));
    // The Tasks menu offers the backups once they are on.
    const QStringList rows = popupmenus::MenuRows([v] { Click(v->BBRecordTasks); });
    EXPECT_TRUE(rows.contains(SayProject::SnapshotContextMenu1())) << rows.join(QLatin1Char('|')).toStdString();

    v->TimerCreateProjectBackup_Action();
    ASSERT_TRUE(QTest::qWaitFor([] { return ProjectBackup::RunningBackups() == 0; }, 15000));
    QCoreApplication::processEvents();
    const QStringList backups = QDir(AppPaths::TemporaryFolder())
                                    .entryList({QStringLiteral("Safe.qov.*.backup1")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1) << QDir(AppPaths::TemporaryFolder()).entryList().join(QLatin1Char(' ')).toStdString();
    const QString copy = AppPaths::TemporaryFolder() + QLatin1Char('/') + backups.first();
    const QString key = ShippedSettings::DefaultProjectKey();
    EXPECT_TRUE(DbReader::Value(copy, key, QStringLiteral("SELECT RecordIndex FROM ProjectInfo"))
                    .toString()
                    .contains(QStringLiteral("\tImportant\t\t")));
    const QStringList texts = DbReader::Column(copy, key, QStringLiteral("SELECT Text FROM Data"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(Rtf::PlainText(texts.first()).contains(QStringLiteral("do not lose this")));

    // A window that closes while its backup runs, and the quit right after.
    const QString second = ProjectPath(QStringLiteral("Busy.qov"));
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(second, QDateTime::currentDateTime()));
    WProjectView* busy = OpenProjectFromMenu(v, second);
    ASSERT_TRUE(busy);
    busy->TimerCreateProjectBackup_Action();
    EXPECT_TRUE(busy->close());
    prompts.ExpectDialog(QStringLiteral("WAppQuitConfirmation"), PromptScript::Press(QStringLiteral("BBQuit")));
    ChooseMenuItem(v, QStringLiteral("MIAppQuit"));
    ASSERT_TRUE(QTest::qWaitFor([] { return ProjectBackup::RunningBackups() == 0; }, 15000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ProjectWindows().isEmpty());
    EXPECT_EQ(LogMessages().last().toStdString(), "Goodbye.");
}

// Undo in the editor never reaches back into the record loaded before: a
// switch or a reload starts the editor's history afresh.
TEST_F(EndToEndTest, UndoStaysWithinTheLoadedRecord)
{
    const QString path = ProjectPath(QStringLiteral("Undo.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ListBox* index = v->LBRecordIndex;
    Click(v->BBRecordsAdd);
    Click(v->BBRecordsAdd);
    ClickRow(index, 0);
    Type(v->TARecordContents, QStringLiteral("first record"));
    ClickRow(index, 1);
    Type(v->TARecordContents, QStringLiteral("second"));
    ClickRow(index, 0);
    const QString loaded = v->TARecordContents->toPlainText();
    ASSERT_EQ(loaded.trimmed().toStdString(), "first record");

    // Edit > Undo, several times, right after the switch.
    v->TARecordContents->setFocus();
    for (int i = 0; i < 5; ++i)
        ChooseMenuItem(v, QStringLiteral("EditUndo"));
    EXPECT_EQ(v->TARecordContents->toPlainText().toStdString(), loaded.toStdString())
        << "undo brought back text of another record";
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(v->TARecordContents, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(v->TARecordContents->toPlainText().toStdString(), loaded.toStdString());
    ClickRow(index, 1);
    ClickRow(index, 0);
    QStringList plain;
    for (const QString& t :
         DbReader::Column(path, ShippedSettings::DefaultProjectKey(), QStringLiteral("SELECT Text FROM Data")))
        plain << Rtf::PlainText(t).trimmed();
    plain.sort();
    EXPECT_EQ(plain, (QStringList{QStringLiteral("first record"), QStringLiteral("second")}));
}

// The log viewer, opened from a project window's menu bar, shows what this
// run wrote.
TEST_F(EndToEndTest, TheLogViewerShowsThisRun)
{
    const QString path = ProjectPath(QStringLiteral("Logged.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ChooseMenuItem(v, QStringLiteral("MIAdminLogs"));
    QWidget* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QString::fromLatin1(w->metaObject()->className()) == QLatin1String("WViewLogs"))
            viewer = w;
    ASSERT_TRUE(viewer) << "the log viewer did not open";
    QString shown;
    for (QTextEdit* t : viewer->findChildren<QTextEdit*>())
        shown += t->toPlainText();
    for (QPlainTextEdit* t : viewer->findChildren<QPlainTextEdit*>())
        shown += t->toPlainText();
    for (QListWidget* l : viewer->findChildren<QListWidget*>())
        for (int i = 0; i < l->count(); ++i)
            shown += l->item(i)->text() + QLatin1Char('\n');
    for (QTreeWidget* l : viewer->findChildren<QTreeWidget*>())
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            for (int c = 0; c < l->columnCount(); ++c)
                shown += l->topLevelItem(i)->text(c) + QLatin1Char('\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("Starting application. Hello :-)"))) << shown.left(2000).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("New project file Logged.qov successfully created.")))
        << shown.left(2000).toStdString();
}

// A project file copied beside itself holds records of the same identity.
// Both open at once, each window's working copies are its own: closing one
// leaves the other's files whole, and its next save stores all of them.
TEST_F(EndToEndTest, ACopiedProjectOpenBesideItsOriginalKeepsItsOwnFiles)
{
    const QString original = ProjectPath(QStringLiteral("Original.qov"));
    WProjectView* a = NewProjectFromMenu(WMain::Existing(), original);
    ASSERT_TRUE(a);
    Click(a->BBRecordsAdd);
    ClickRow(a->LBRecordIndex, 0);
    const QString one = folder->File(QStringLiteral("one.txt"));
    const QString two = folder->File(QStringLiteral("two.txt"));
    WriteFile(one, "first file");
    WriteFile(two, "second file");
    Attach(a, one);
    Attach(a, two);
    ASSERT_TRUE(SaveWithButton(a));
    EXPECT_TRUE(a->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString copy = ProjectPath(QStringLiteral("Copy of original.qov"));
    ASSERT_TRUE(QFile::copy(original, copy));
    a = OpenProjectFromMenu(WMain::Existing(), original);
    ASSERT_TRUE(a);
    WProjectView* b = OpenProjectFromMenu(a, copy);
    ASSERT_TRUE(b);
    ClickRow(a->LBRecordIndex, 0);
    ClickRow(b->LBRecordIndex, 0);
    ASSERT_EQ(a->LBAttachments->ListCount(), 2);
    ASSERT_EQ(b->LBAttachments->ListCount(), 2);

    // The copy's window closes; the original's window goes on working.
    EXPECT_TRUE(b->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The original's window still has its working copies.
    const QString working = GeneralTasks::RecordAttachmentsFolderPath(a->LBRecordIndex->RowTag(0).toString());
    EXPECT_TRUE(QFileInfo::exists(working + QStringLiteral("/one.txt")) && QFileInfo::exists(working + QStringLiteral("/two.txt")))
        << "the other window's close took this window's working copies";
    const QString saved = folder->File(QStringLiteral("saved"));

    // A third file, saved by a switch: all three are in the file afterwards.
    const QString three = folder->File(QStringLiteral("three.txt"));
    WriteFile(three, "third file");
    Attach(a, three);
    ASSERT_EQ(a->LBAttachments->ListCount(), 3);
    ClickRow(a->LBRecordIndex, 0, Qt::ControlModifier);   // deselect: saves
    QCoreApplication::processEvents();
    QPointer<WProjectView> guard = a;
    if (guard && guard->isVisible()) {
        // Whatever the save did, the window closes without a question left.
        if (Modified(a))
            prompts.ExpectDialog(kDiscardQuestion, PromptScript::Press(QStringLiteral("Discard")));
        a->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WProjectView* reopened = OpenProjectFromMenu(WMain::Existing(), original);
    ASSERT_TRUE(reopened);
    ClickRow(reopened->LBRecordIndex, 0);
    ASSERT_TRUE(QDir().mkpath(saved));
    for (int row = 0; row < reopened->LBAttachments->ListCount(); ++row) {
        ClickRow(reopened->LBAttachments, row);
        prompts.ExpectDirectory(saved);
        Click(reopened->BBAttachmentsDownload);
    }
    EXPECT_EQ(ReadAll(saved + QStringLiteral("/one.txt")), QByteArray("first file"));
    EXPECT_EQ(ReadAll(saved + QStringLiteral("/two.txt")), QByteArray("second file"));
    EXPECT_EQ(ReadAll(saved + QStringLiteral("/three.txt")), QByteArray("third file"));
}

// A copy whose record holds other files than the original's: loading that
// record in the copy's window leaves the original window's working copies
// as they were, and each window stores its own files, whichever closes first.
TEST_F(EndToEndTest, LoadingARecordInACopyLeavesTheOriginalsWorkingFilesAlone)
{
    const QString original = ProjectPath(QStringLiteral("Original.qov"));
    const QString copy = ProjectPath(QStringLiteral("Copy of original.qov"));
    ASSERT_TRUE(QDir().mkpath(folder->File(QStringLiteral("mine"))));
    ASSERT_TRUE(QDir().mkpath(folder->File(QStringLiteral("theirs"))));
    const QString mine = folder->File(QStringLiteral("mine/one.txt"));
    const QString theirs = folder->File(QStringLiteral("theirs/one.txt"));
    const QString three = folder->File(QStringLiteral("theirs/three.txt"));
    WriteFile(mine, "the original's file");
    WriteFile(theirs, "the copy's file");
    WriteFile(three, "only in the copy");

    WProjectView* a = NewProjectFromMenu(WMain::Existing(), original);
    ASSERT_TRUE(a);
    Click(a->BBRecordsAdd);
    ClickRow(a->LBRecordIndex, 0);
    Attach(a, mine);
    ASSERT_TRUE(SaveWithButton(a));
    const QString tag = a->LBRecordIndex->RowTag(0).toString();
    EXPECT_TRUE(a->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QFile::copy(original, copy));

    // In the copy the record's one.txt is replaced and three.txt added.
    WProjectView* b = OpenProjectFromMenu(WMain::Existing(), copy);
    ASSERT_TRUE(b);
    ClickRow(b->LBRecordIndex, 0);
    prompts.ExpectOpenFile(theirs);
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    Click(b->BBAttachmentsAdd);
    Attach(b, three);
    ASSERT_EQ(b->LBAttachments->ListCount(), 2);
    ASSERT_TRUE(SaveWithButton(b));
    EXPECT_TRUE(b->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    a = OpenProjectFromMenu(WMain::Existing(), original);
    ASSERT_TRUE(a);
    ClickRow(a->LBRecordIndex, 0);
    const QString working = GeneralTasks::RecordAttachmentsFolderPath(tag);
    ASSERT_EQ(QDir(working).entryList(QDir::Files), QStringList{QStringLiteral("one.txt")});
    b = OpenProjectFromMenu(a, copy);
    ASSERT_TRUE(b);
    ClickRow(b->LBRecordIndex, 0);
    ASSERT_EQ(b->LBAttachments->ListCount(), 2);

    EXPECT_EQ(QDir(working).entryList(QDir::Files), QStringList{QStringLiteral("one.txt")})
        << "the copy's load put its files among the original's";
    EXPECT_EQ(ReadAll(working + QStringLiteral("/one.txt")), QByteArray("the original's file"));
    EXPECT_EQ(a->LBAttachments->ListCount(), 1);

    // The original's window closes first; the copy's keeps its files and
    // stores them with its next save.
    EXPECT_TRUE(a->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Type(b->TARecordContents, QStringLiteral("edited in the copy"));
    ASSERT_TRUE(SaveWithButton(b));
    EXPECT_TRUE(b->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QDir(AppPaths::WorkspaceFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Temporary")})
        << "a closed window left its working folder";

    // What each file holds now, saved out of a window opened on it.
    auto storedFiles = [&](const QString& project, const QString& into) {
        QMap<QString, QByteArray> files;
        WProjectView* v = OpenProjectFromMenu(WMain::Existing(), project);
        if (!v) {
            ADD_FAILURE() << "cannot open " << project.toStdString();
            return files;
        }
        ClickRow(v->LBRecordIndex, 0);
        EXPECT_TRUE(QDir().mkpath(into));
        for (int row = 0; row < v->LBAttachments->ListCount(); ++row) {
            ClickRow(v->LBAttachments, row);
            prompts.ExpectDirectory(into);
            Click(v->BBAttachmentsDownload);
        }
        EXPECT_TRUE(v->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& name : QDir(into).entryList(QDir::Files))
            files.insert(name, ReadAll(into + QLatin1Char('/') + name));
        return files;
    };
    const QMap<QString, QByteArray> inOriginal = {{QStringLiteral("one.txt"), QByteArray("the original's file")}};
    const QMap<QString, QByteArray> inCopy = {{QStringLiteral("one.txt"), QByteArray("the copy's file")},
                                              {QStringLiteral("three.txt"), QByteArray("only in the copy")}};
    EXPECT_EQ(storedFiles(original, folder->File(QStringLiteral("from original"))), inOriginal);
    EXPECT_EQ(storedFiles(copy, folder->File(QStringLiteral("from copy"))), inCopy);
}

// The default font, size and colour as the settings database hands them
// over after a restart shape a new record's text, and the colour reset
// button gives the stored default colour.
TEST_F(EndToEndTest, TheStoredDefaultFontShapesNewRecords)
{
    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultFont"), QStringLiteral("Courier New"));
    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultFontSize"), 16);
    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultTextColour"), QStringLiteral("0|0|139"));
    ASSERT_TRUE(MyIdentity::ConfigSave(true));
    RunShutdown();
    RunStartup();
    ASSERT_TRUE(App::instance());
    WaitForStartWindowCheck();

    const QString path = ProjectPath(QStringLiteral("Fonts.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    Click(v->BBRecordsAdd);
    Click(v->BBRecordsAdd);
    ClickRow(v->LBRecordIndex, 0);
    Type(v->TARecordContents, QStringLiteral("typed"));
    prompts.ExpectColor(QColor(0, 160, 0));
    Click(v->BBTextColour);
    Type(v->TARecordContents, QStringLiteral("green"));
    Click(v->BBTextColourReset);
    Type(v->TARecordContents, QStringLiteral("back"));
    ClickRow(v->LBRecordIndex, 1);
    ClickRow(v->LBRecordIndex, 0);

    QTextCursor at(v->TARecordContents->document());
    const QString shown = v->TARecordContents->toPlainText();
    ASSERT_EQ(shown.toStdString(), " typedgreenback");
    at.setPosition(3);
    EXPECT_EQ(at.charFormat().fontFamilies().toStringList().value(0).toStdString(), "Courier New");
    EXPECT_EQ(at.charFormat().fontPointSize(), 16);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0, 0, 139));
    at.setPosition(8);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0, 160, 0));
    at.setPosition(Checked::ClampToInt(shown.size()));
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0, 0, 139));
    EXPECT_EQ(at.charFormat().fontPointSize(), 16);
}

// Several records deleted at once, the loaded one among them: their rows,
// their files and the loaded record's working copies all go; the rest stays.
TEST_F(EndToEndTest, DeletingSeveralRecordsTakesTheirRowsAndWorkingFilesAlong)
{
    const QString path = ProjectPath(QStringLiteral("Delete.qov"));
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ListBox* index = v->LBRecordIndex;
    for (int i = 0; i < 3; ++i)
        Click(v->BBRecordsAdd);
    const QStringList names = {QStringLiteral("Gone one"), QStringLiteral("Stays"), QStringLiteral("Gone two")};
    for (int i = 0; i < 3; ++i)
        RenameRow(index, i, names[i]);
    ClickRow(index, 1);
    Type(v->TARecordContents, QStringLiteral("still here"));
    ClickRow(index, 0);
    const QString source = folder->File(QStringLiteral("secret.txt"));
    WriteFile(source, "decrypted copy");
    Attach(v, source);
    ASSERT_TRUE(SaveWithButton(v));
    const QString working = GeneralTasks::RecordFolderPath(index->RowTag(0).toString());
    ASSERT_TRUE(QFileInfo(working).isDir());
    Type(v->TARecordContents, QStringLiteral("unsaved"));

    ClickRow(index, 2, Qt::ControlModifier);
    ASSERT_EQ(index->SelCount(), 2);
    prompts.ExpectDialog(QString(), PromptScript::Press(QStringLiteral("BBAction1")));
    Click(v->BBRecordsDelete);
    ASSERT_EQ(Headlines(index), QStringList{QStringLiteral("Stays")});
    EXPECT_FALSE(QFileInfo::exists(working)) << "the deleted record's decrypted working copies stay on disk";
    EXPECT_EQ(v->LBAttachments->ListCount(), 0);
    EXPECT_FALSE(v->TARecordContents->toPlainText().contains(QStringLiteral("unsaved")));
    EXPECT_EQ(v->LTotalRecords->text().toStdString(), "1 record");

    EXPECT_TRUE(v->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString key = ShippedSettings::DefaultProjectKey();
    EXPECT_EQ(DbReader::Column(path, key, QStringLiteral("SELECT IDTag FROM Data")).size(), 1);
    v = OpenProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ASSERT_EQ(Headlines(v->LBRecordIndex), QStringList{QStringLiteral("Stays")});
    ClickRow(v->LBRecordIndex, 0);
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed().toStdString(), "still here");
}

// With two project windows, a project command from a window's menu bar or
// its shortcut acts on that window; from the start window it acts on none.
TEST_F(EndToEndTest, ProjectCommandsActOnTheWindowInFront)
{
    QList<QPair<QString, WProjectView*>> reached;
    ProjectCommands::SetStandIn([&](WProjectView* w, const ProjectCommands::DoorCall& call) {
        reached.append({call.door, w});
        return ProjectCommands::DoorResult{};
    });
    struct Restore {
        ~Restore() { ProjectCommands::SetStandIn({}); }
    } restore;

    WProjectView* a = NewProjectFromMenu(WMain::Existing(), ProjectPath(QStringLiteral("A.qov")));
    ASSERT_TRUE(a);
    WProjectView* b = NewProjectFromMenu(a, ProjectPath(QStringLiteral("B.qov")));
    ASSERT_TRUE(b);
    ASSERT_NE(a, b);

    ChooseMenuItem(b, QStringLiteral("MIProjectTaskEditProjectInfo"));
    ChooseMenuItem(a, QStringLiteral("MIProjectTaskEditProjectInfo"));
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    QTest::keyClick(b, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(reached.size(), 3);
    EXPECT_EQ(reached[0].first.toStdString(), "ProjectInformation");
    EXPECT_EQ(reached[0].second, b);
    EXPECT_EQ(reached[1].second, a);
    EXPECT_EQ(reached[2].second, b);

    if (WMain* start = WMain::Existing(); start && start->isVisible()) {
        ChooseMenuItem(start, QStringLiteral("MIProjectTaskEditProjectInfo"));
        EXPECT_EQ(reached.size(), 3) << "a project command from the start window reached a project";
    }
}

// --- requests to end from outside --------------------------------------------

namespace {

// Runs an event loop of the test's own, as the program's exec() does, so
// that a dialogue's loop is nested in it as it is in the program. It ends
// when `done` holds or a quit ends it; false when `done` still does not hold
// after 20 s.
bool RunEventLoopUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// The record folders with decrypted working copies under Workspace/.
QStringList WorkingFolders()
{
    QStringList names = QDir(AppPaths::WorkspaceFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("Temporary"));
    return names;
}

}  // namespace

// SIGTERM takes the quit order, as the Quit item does after its confirmation:
// the unsaved record's question is asked; refused, the program runs on with
// the edits and their files; answered with Save, the record is in the file,
// the working copies are gone and the log ends with "Goodbye.".
TEST_F(EndToEndTest, ASignalToEndAsksAboutUnsavedEditsBeforeItQuits)
{
    TerminationSignals endRequests;
    ASSERT_TRUE(endRequests.IsCatching());
    endRequests.Serve();

    const QString path = ProjectPath();
    WProjectView* v = NewProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    Click(v->BBRecordsAdd);
    ClickRow(v->LBRecordIndex, 0);
    const QString source = folder->File(QStringLiteral("letter.txt"));
    WriteFile(source, "attached");
    Attach(v, source);
    Type(v->TARecordContents, QStringLiteral("keep me"));
    ASSERT_TRUE(Modified(v));
    ASSERT_FALSE(WorkingFolders().isEmpty());

    prompts.ExpectDialog(kDiscardQuestion, PromptScript::Press(QStringLiteral("Cancel")));
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(RunEventLoopUntil([&] { return prompts.PendingSteps() == 0 && !QuitRequest::InProgress(); }));
    ASSERT_TRUE(ProjectWindows().contains(v));
    EXPECT_TRUE(Modified(v));
    EXPECT_TRUE(v->TARecordContents->toPlainText().contains(QStringLiteral("keep me")));
    EXPECT_EQ(v->LBAttachments->ListCount(), 1);
    EXPECT_FALSE(WorkingFolders().isEmpty());
    EXPECT_FALSE(LogContains(QStringLiteral("Goodbye.")));

    prompts.ExpectDialog(kDiscardQuestion, PromptScript::Press(QStringLiteral("Save")));
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(RunEventLoopUntil([&] { return LogContains(QStringLiteral("Goodbye.")); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ProjectWindows().isEmpty());
    EXPECT_TRUE(!WMain::Existing() || !WMain::Existing()->isVisible());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
    EXPECT_EQ(LogMessages().last().toStdString(), "Goodbye.");
    EXPECT_TRUE(WorkingFolders().isEmpty()) << WorkingFolders().join(QLatin1Char(' ')).toStdString();
    const QStringList texts =
        DbReader::Column(path, ShippedSettings::DefaultProjectKey(), QStringLiteral("SELECT Text FROM Data"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(Rtf::PlainText(texts.first()).contains(QStringLiteral("keep me")));
}

// A signal that comes while a window's dialogue waits for its answer is held:
// the dialogue stays up and the window's code below it goes on once it is
// answered; only then does the quit run.
TEST_F(EndToEndTest, ASignalToEndWaitsForTheOpenDialogue)
{
    TerminationSignals endRequests;
    ASSERT_TRUE(endRequests.IsCatching());
    endRequests.Serve();

    WProjectView* v = NewProjectFromMenu(WMain::Existing(), ProjectPath());
    ASSERT_TRUE(v);
    Click(v->BBRecordsAdd);
    ClickRow(v->LBRecordIndex, 0);

    bool asked = false;
    prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([&](QDialog* d) {
        asked = true;
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return endRequests.QuitPending(); }, 5000));
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(ProjectWindows().contains(v));
        EXPECT_FALSE(LogContains(QStringLiteral("Goodbye.")));
        d->reject();
    }));
    QTimer::singleShot(0, v, [v] { Click(v->BBHyperlinksAdd); });
    ASSERT_TRUE(RunEventLoopUntil([&] { return LogContains(QStringLiteral("Goodbye.")); }));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(endRequests.QuitPending());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ProjectWindows().isEmpty());
    EXPECT_EQ(LogMessages().last().toStdString(), "Goodbye.");
    EXPECT_FALSE(LogContains(QString(), QStringLiteral("Error")));
}

// A signal to end while a large record's text is still being read: the quit
// asks nothing, does not wait for the reading, and leaves the project file
// as it was.
TEST_F(EndToEndTest, ASignalToEndDuringALargeRecordsLoadQuitsAtOnceAndChangesNothing)
{
    TerminationSignals endRequests;
    ASSERT_TRUE(endRequests.IsCatching());
    endRequests.Serve();

    const QString path = ProjectPath();
    ASSERT_TRUE(largerecord::MakeOneRecordProject(
        path, largerecord::StyledRtf(QStringLiteral("Large"), 20 * 1024 * 1024)));
    const QByteArray before = ReadAll(path);

    WProjectView* v = OpenProjectFromMenu(WMain::Existing(), path);
    ASSERT_TRUE(v);
    ClickRow(v->LBRecordIndex, 0);
    ASSERT_TRUE(ProjectTasks::RecordTextLoading(v));

    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(RunEventLoopUntil([&] { return LogContains(QStringLiteral("Goodbye.")); }));
    const qint64 ended = clock.elapsed();
    std::cout << "[ figures  ] quit " << ended << " ms after SIGTERM" << std::endl;
    EXPECT_LT(ended, 2000);
    EXPECT_EQ(RecordTextLoad::Running(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ProjectWindows().isEmpty());
    EXPECT_TRUE(WorkingFolders().isEmpty());
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_FALSE(LogContains(QString(), QStringLiteral("Error")));
}

// A quit chosen in one window while another window's close still waits for
// the answer to its unsaved-changes question: the question stays up and its
// answer counts; the quit does not end the program under it.
TEST_F(EndToEndTest, AQuitFromAnotherWindowWaitsForTheOpenUnsavedQuestion)
{
    const QString pathA = ProjectPath(QStringLiteral("A.qov"));
    WProjectView* a = NewProjectFromMenu(WMain::Existing(), pathA);
    ASSERT_TRUE(a);
    WProjectView* b = NewProjectFromMenu(a, ProjectPath(QStringLiteral("B.qov")));
    ASSERT_TRUE(b);
    Click(a->BBRecordsAdd);
    ClickRow(a->LBRecordIndex, 0);
    Type(a->TARecordContents, QStringLiteral("keep me"));
    ASSERT_TRUE(Modified(a));

    bool stillAsking = false;
    prompts.ExpectDialog(kDiscardQuestion, PromptScript::Do([&](QDialog* d) {
        // The question is modal to its own window only: the user turns to
        // the other one and quits from its menu.
        ChooseMenuItem(b, QStringLiteral("MIAppQuit"));
        stillAsking = d && d->isVisible();
        if (stillAsking)
            PromptScript::PressButton(d, QStringLiteral("Save"));
    }));
    prompts.ExpectDialog(QStringLiteral("WAppQuitConfirmation"), PromptScript::Press(QStringLiteral("BBQuit")));
    QTimer::singleShot(0, a, [a] { a->close(); });
    RunEventLoopUntil([&] { return prompts.PendingSteps() == 0 && !QuitRequest::InProgress(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stillAsking) << "the quit closed the question without an answer";
    // Either the program runs on with B, or it quit with A closed properly;
    // never "Goodbye." with A's edits still in an open window.
    if (LogContains(QStringLiteral("Goodbye."))) {
        EXPECT_TRUE(ProjectWindows().isEmpty());
    }
    const QStringList texts =
        DbReader::Column(pathA, ShippedSettings::DefaultProjectKey(), QStringLiteral("SELECT Text FROM Data"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(Rtf::PlainText(texts.first()).contains(QStringLiteral("keep me")));
}
