// The attachment and hyperlink panes: which buttons a selection enables and
// which operation each button, double click and context-menu item starts,
// on which row.
#include "ProjectWindowFixture.h"

#include "PopupMenus.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

using namespace popupmenus;
using ibtest::PromptScript;

namespace {

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

void DoubleClickAt(ListBox* list, const QPoint& at)
{
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QPoint RowCentre(ListBox* list, int row)
{
    return list->RowRect(row).center();
}

QPoint BelowLastRow(ListBox* list)
{
    const QRect last = list->RowRect(list->ListCount() - 1);
    return QPoint(last.center().x(), last.bottom() + 10);
}

}  // namespace

class PanesTest : public ProjectWindowTest {
protected:
    // A project whose first record has two hyperlinks; the window with
    // that record loaded.
    WProjectView* OpenWithLinks()
    {
        const QString path = MakeProject(ThreeRecords());
        auto db = DbReader::Open(path, Key());
        EXPECT_TRUE(db);
        EXPECT_TRUE(db->SQLExecute(QStringLiteral("UPDATE Data SET Hyperlinks = ? WHERE IDTag = ?"),
                                   {QStringLiteral("https://a.example/\tSite A\t\thttps://b.example/\tSite B\t\t"),
                                    Tag(0)}));
        db->Commit();
        db.reset();
        WProjectView* v = Open(path);
        ClickRow(v->LBRecordIndex, 0);
        return v;
    }
    // Attaches a new file through the + button.
    QString Attach(WProjectView* v, const QString& name, const QByteArray& content)
    {
        const QString source = folder->File(name);
        QFile f(source);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        prompts.ExpectOpenFile(source);
        Click(v->BBAttachmentsAdd);
        return source;
    }
};

TEST_F(PanesTest, SelectionsEnableTheRowButtonsOfTheirPaneOnly)
{
    WProjectView* v = OpenWithLinks();
    ASSERT_EQ(v->LBHyperlinks->ListCount(), 2);
    EXPECT_TRUE(v->BBAttachmentsAdd->isEnabled());
    for (QPushButton* b : {v->BBAttachmentsDelete, v->BBAttachmentsDownload, v->BBAttachmentsExecute,
                           v->BBHyperlinksDelete, v->BBHyperlinkView})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    Attach(v, QStringLiteral("notes.txt"), "some notes");
    ASSERT_EQ(v->LBAttachments->ListCount(), 1);
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    ClickRow(v->LBAttachments, 0);
    EXPECT_TRUE(v->BBAttachmentsDelete->isEnabled());
    EXPECT_TRUE(v->BBAttachmentsDownload->isEnabled());
    EXPECT_TRUE(v->BBAttachmentsExecute->isEnabled());
    EXPECT_FALSE(v->BBHyperlinksDelete->isEnabled());
    EXPECT_FALSE(v->BBHyperlinkView->isEnabled());

    ClickRow(v->LBHyperlinks, 1);
    EXPECT_TRUE(v->BBHyperlinksDelete->isEnabled());
    EXPECT_TRUE(v->BBHyperlinkView->isEnabled());
    EXPECT_TRUE(v->BBAttachmentsAdd->isEnabled());
}

TEST_F(PanesTest, DoubleClicksOpenTheRowUnderThePointerOrElseTheSelectedRow)
{
    WProjectView* v = OpenWithLinks();
    prompts.ExpectOpenUrl(QStringLiteral("https://b.example/"));
    DoubleClickAt(v->LBHyperlinks, RowCentre(v->LBHyperlinks, 1));
    ClickRow(v->LBHyperlinks, 0);
    prompts.ExpectOpenUrl(QStringLiteral("https://a.example/"));
    DoubleClickAt(v->LBHyperlinks, BelowLastRow(v->LBHyperlinks));
    EXPECT_EQ(prompts.OpenedUrls().size(), 2);

    Attach(v, QStringLiteral("notes.txt"), "some notes");
    prompts.ExpectOpenUrl(QStringLiteral("notes.txt"));
    DoubleClickAt(v->LBAttachments, RowCentre(v->LBAttachments, 0));
    ASSERT_EQ(prompts.OpenedUrls().size(), 3);
    EXPECT_TRUE(prompts.OpenedUrls().last().isLocalFile());
}

TEST_F(PanesTest, ButtonsActOnTheSelectedRow)
{
    WProjectView* v = OpenWithLinks();
    ClickRow(v->LBHyperlinks, 1);
    prompts.ExpectOpenUrl(QStringLiteral("https://b.example/"));
    Click(v->BBHyperlinkView);

    // The add-hyperlink dialogue opens with its own text; cancelled, nothing changes.
    prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Reject());
    Click(v->BBHyperlinksAdd);
    EXPECT_EQ(v->LBHyperlinks->ListCount(), 2);
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));

    // Deleting asks; only a confirmation removes the row and disables the button.
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this link ?"),
                         PromptScript::Press(QStringLiteral("BBAction2")));
    Click(v->BBHyperlinksDelete);
    EXPECT_EQ(v->LBHyperlinks->ListCount(), 2);
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this link ?"),
                         PromptScript::Press(QStringLiteral("BBAction1")));
    Click(v->BBHyperlinksDelete);
    EXPECT_EQ(v->LBHyperlinks->ListCount(), 1);
    EXPECT_FALSE(v->BBHyperlinksDelete->isEnabled());
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));

    Attach(v, QStringLiteral("notes.txt"), "some notes");
    ClickRow(v->LBAttachments, 0);
    const QString target = folder->File(QStringLiteral("saved"));
    QDir().mkpath(target);
    prompts.ExpectDirectory(target);
    Click(v->BBAttachmentsDownload);
    QFile saved(target + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("some notes"));
    prompts.ExpectOpenUrl(QStringLiteral("notes.txt"));
    Click(v->BBAttachmentsExecute);
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this file ?"),
                         PromptScript::Press(QStringLiteral("BBAction1")));
    Click(v->BBAttachmentsDelete);
    EXPECT_EQ(v->LBAttachments->ListCount(), 0);
    EXPECT_FALSE(v->BBAttachmentsDelete->isEnabled());
}

TEST_F(PanesTest, AttachmentContextMenuActsOnTheSelectedRowOnly)
{
    WProjectView* v = OpenWithLinks();
    Attach(v, QStringLiteral("first.txt"), "first");
    Attach(v, QStringLiteral("second.txt"), "second");
    ASSERT_EQ(v->LBAttachments->ListCount(), 2);
    ListBox* list = v->LBAttachments;
    const QPoint overSecond = RowCentre(list, 1);
    // As a right click does: the press first, then the menu request.
    auto open = [&] {
        QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, overSecond);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, overSecond);
        ContextMenuOn(list->viewport(), overSecond);
    };

    // No selected row: no menu at all, and the click selects none.
    list->SetListIndex(-1);
    bool shown = false;
    OnPopup(open, [&](QMenu*) { shown = true; });
    EXPECT_FALSE(shown);
    EXPECT_EQ(list->ListIndex(), -1);

    ClickRow(list, 0);
    EXPECT_EQ(MenuRows(open), (QStringList{QStringLiteral("Save file locally..."), QStringLiteral("Execute file")}));
    // Over the second row, the first (selected) one is opened.
    prompts.ExpectOpenUrl(QStringLiteral("first.txt"));
    EXPECT_TRUE(Choose(open, QStringLiteral("Execute file")));
    const QString target = folder->File(QStringLiteral("saved"));
    QDir().mkpath(target);
    prompts.ExpectDirectory(target);
    EXPECT_TRUE(Choose(open, QStringLiteral("Save file locally...")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/first.txt")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/second.txt")));
    EXPECT_EQ(list->ListIndex(), 0);
}

TEST_F(PanesTest, AMissingWorkingCopyGivesTheBrokenFileMessage)
{
    WProjectView* v = OpenWithLinks();
    Attach(v, QStringLiteral("gone.txt"), "soon gone");
    ASSERT_TRUE(QFile::remove(GeneralTasks::RecordAttachmentsFolderPath(Tag(0)) + QStringLiteral("/gone.txt")));
    ClickRow(v->LBAttachments, 0);
    for (QPushButton* b : {v->BBAttachmentsExecute, v->BBAttachmentsDownload}) {
        SCOPED_TRACE(b->objectName().toStdString());
        prompts.ExpectDialog(QStringLiteral("An error occurred"), PromptScript::Press(QStringLiteral("Okay")));
        Click(b);
    }
    prompts.ExpectDialog(QStringLiteral("An error occurred"), PromptScript::Press(QStringLiteral("Okay")));
    DoubleClickAt(v->LBAttachments, RowCentre(v->LBAttachments, 0));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.ExecuteAttachment: Cannot find the selected file to execute."),
                            QStringLiteral("Error")));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.DownloadAttachment: Cannot find the selected file to download."),
                            QStringLiteral("Error")));
}

TEST_F(PanesTest, TheUserCannotDeselectAPaneRow)
{
    WProjectView* v = OpenWithLinks();
    ClickRow(v->LBHyperlinks, 1);
    ClickRow(v->LBHyperlinks, 1, Qt::ControlModifier);
    EXPECT_EQ(v->LBHyperlinks->ListIndex(), 1);
    QTest::mouseClick(v->LBHyperlinks->viewport(), Qt::LeftButton, Qt::NoModifier,
                      BelowLastRow(v->LBHyperlinks));
    EXPECT_EQ(v->LBHyperlinks->ListIndex(), 1);
    EXPECT_TRUE(v->BBHyperlinksDelete->isEnabled());
    EXPECT_TRUE(v->BBHyperlinkView->isEnabled());
}

// When the first record chosen cannot be read, no record is loaded and the
// selection goes back to none: neither pane may then take a new hyperlink
// or file, which no save could store and which would hold every later
// switch behind a save that cannot succeed.
TEST_F(PanesTest, NoPaneTakesNewEntriesWhileNoRecordCouldBeLoaded)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ASSERT_TRUE(v);
    HideDataTable(path, true);
    ClickRow(v->LBRecordIndex, 1);   // the read fails and is logged
    HideDataTable(path, false);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), QString());
    ASSERT_EQ(v->LBRecordIndex->ListIndex(), -1);
    EXPECT_FALSE(v->BBAttachmentsAdd->isEnabled());
    EXPECT_FALSE(v->BBHyperlinksAdd->isEnabled());

    // Were the add button still pressable, the link would mark a record
    // that is not there as changed; the next record would not load.
    if (v->BBHyperlinksAdd->isEnabled()) {
        prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("TFLink"))->setText(QStringLiteral("http://example.com"));
            PromptScript::PressButton(d, QStringLiteral("BBAddLink"));
        }));
        Click(v->BBHyperlinksAdd);
    }
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    ClickRow(v->LBRecordIndex, 1);
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
}
