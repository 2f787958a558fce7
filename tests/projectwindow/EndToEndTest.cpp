// The whole application as a user meets it: the real start-up, the menu
// bar's New and Open commands, a project window in which records are added,
// named, written in styled text, given attachments and hyperlinks, arranged
// and sorted; the window closed, the project opened again and everything
// found as it was left; then the quit with its confirmation.
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/CoreSeams.h"
#include "core/MenuBarMain.h"
#include "core/ShippedSettings.h"
#include "core/Startup.h"
#include "core/WMain.h"
#include "framework/ListBox.h"
#include "projectwindow/WProjectView.h"
#include "store/GeneralTasks.h"
#include "support/AppFixture.h"
#include "support/CoreStartup.h"
#include "support/DbReader.h"
#include "support/PromptScript.h"

#include "PopupMenus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

using ibtest::PromptScript;

namespace {

const QString kDiscardQuestion = QStringLiteral("Do you want to discard your changes ?");

// One run of the editor's text with the formats a user can set.
struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;
    bool operator==(const Run& o) const
    {
        return text == o.text && bold == o.bold && italic == o.italic && underline == o.underline
            && colour == o.colour;
    }
};

std::ostream& operator<<(std::ostream& os, const Run& r)
{
    return os << "{\"" << r.text.toStdString() << "\" b" << r.bold << " i" << r.italic << " u"
              << r.underline << " " << r.colour.name().toStdString() << "}";
}

// The runs of a document, neighbours of the same format joined and empty
// ones left out, so that the comparison is about what the user sees.
QList<Run> RunsOf(const QTextDocument* doc)
{
    QList<Run> runs;
    bool mayJoin = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin()) {
            runs << Run{QStringLiteral("\n")};
            mayJoin = false;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.text().isEmpty())
                continue;
            const QTextCharFormat cf = f.charFormat();
            Run r{f.text(), cf.fontWeight() >= QFont::Bold, cf.fontItalic(), cf.fontUnderline(),
                  cf.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : cf.foreground().color()};
            if (mayJoin) {
                Run& last = runs.last();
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

void ClickRow(ListBox* list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    list->scrollToItem(list->topLevelItem(row));
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, QPoint(r.left() + 30, r.center().y()));
}

// The visible project windows, in creation order.
QList<WProjectView*> ProjectWindows()
{
    QList<WProjectView*> views;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* v = qobject_cast<WProjectView*>(w); v && v->isVisible())
            views << v;
    }
    return views;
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

// The in-place headline editor that is open in the list, if any.
QLineEdit* OpenCellEditor(ListBox* list)
{
    for (QLineEdit* e : list->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Names a record as the user does: a double click on its row, the new
// headline typed over the old one, Return.
void RenameRow(ListBox* list, int row, const QString& headline)
{
    const QRect r = list->visualItemRect(list->topLevelItem(row));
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
        QTest::qWait(30);
    }

    bool WithStartup() const override { return true; }

    QString ProjectPath(const QString& name = QStringLiteral("Notes.qov")) const
    {
        return GeneralTasks::CanonicalProjectPath(folder->File(name));
    }

    // The menu bar's New command, the file named in its dialogue.
    WProjectView* NewProjectFromMenu(QWidget* from, const QString& path)
    {
        const int before = ProjectWindows().size();
        prompts.ExpectSaveFile(path);
        if (!ChooseMenuItem(from, QStringLiteral("MIFileNewProject")))
            return nullptr;
        const QList<WProjectView*> views = ProjectWindows();
        EXPECT_EQ(views.size(), before + 1) << "no project window came up";
        return views.size() > before ? views.last() : nullptr;
    }

    WProjectView* OpenProjectFromMenu(QWidget* from, const QString& path)
    {
        const int before = ProjectWindows().size();
        prompts.ExpectOpenFile(path);
        if (!ChooseMenuItem(from, QStringLiteral("MIFileLoadProject")))
            return nullptr;
        const QList<WProjectView*> views = ProjectWindows();
        EXPECT_EQ(views.size(), before + 1) << "no project window came up";
        return views.size() > before ? views.last() : nullptr;
    }

    void AddHyperlink(WProjectView* v, const QString& address, const QString& description)
    {
        prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([&](QDialog* d) {
            auto* link = d->findChild<QLineEdit*>(QStringLiteral("TFLink"));
            auto* title = d->findChild<QLineEdit*>(QStringLiteral("TFTitle"));
            ASSERT_TRUE(link && title) << PromptScript::Describe(d).toStdString();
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
    QTest::keyClicks(v->TARecordContents, QStringLiteral("Milk "));
    Click(v->BBToggleBold);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("and bread"));
    Click(v->BBToggleBold);
    Click(v->BBToggleItalic);
    Click(v->BBToggleUnderline);
    QTest::keyClicks(v->TARecordContents, QStringLiteral(" today"));
    Click(v->BBToggleNormal);
    QTest::keyClick(v->TARecordContents, Qt::Key_Return);
    prompts.ExpectColor(QColor(200, 30, 40));
    Click(v->BBTextColour);
    QTest::keyClicks(v->TARecordContents, QString::fromUtf8("Käse € 𝄞"));
    EXPECT_TRUE(Modified(v));
    const QList<Run> groceries = RunsOf(v->TARecordContents->document());
    const QList<Run> expectedGroceries = {
        {QStringLiteral("Milk "), false, false, false, Qt::black},
        {QStringLiteral("and bread"), true, false, false, Qt::black},
        {QStringLiteral(" today"), false, true, true, Qt::black},
        {QStringLiteral("\n"), false, false, false, Qt::black},
        {QString::fromUtf8("Käse € 𝄞"), false, false, false, QColor(200, 30, 40)}};
    // What the editor shows is what the user typed (the check of the test
    // itself; the stored form is checked after the reopening).
    ASSERT_EQ(groceries.size(), 5) << ::testing::PrintToString(groceries);

    // Switching saves without asking; the second record gets an attachment.
    ClickRow(index, 1);
    EXPECT_FALSE(Modified(v));
    QTest::keyClicks(v->TARecordContents, QStringLiteral("Dentist on Monday"));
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
    QTest::keyClicks(v->TARecordContents, QStringLiteral("A list of books"));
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
    const QRect booksRow = index->visualItemRect(index->topLevelItem(2));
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
    QTest::keyClicks(v->TARecordContents, QStringLiteral(" (unsaved)"));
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
    EXPECT_EQ(v->TARecordContents->toPlainText(), QStringLiteral("Dentist on Monday"));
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
    EXPECT_EQ(v->TARecordContents->toPlainText(), QStringLiteral("A list of books (unsaved)"));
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
    EXPECT_EQ(LogMessages().last(), QStringLiteral("Goodbye."));
    EXPECT_FALSE(LogContains(QString(), QStringLiteral("Error")));
}
