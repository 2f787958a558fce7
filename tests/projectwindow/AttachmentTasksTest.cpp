// The attachment and hyperlink operations, driven through the project
// window's panes: the files in the record folder, the rows, the flags, and
// what reaches the project file when the record is saved.
#include "attachments/AttachmentTasks.h"
#include "attachments/WAddHyperlink.h"
#include "core/AppPaths.h"
#include "core/WLogMessage.h"
#include "framework/Container.h"
#include "framework/Dialogs.h"
#include "projectwindow/ProjectWindowFixture.h"
#include "support/SmallDisk.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>
#include <QTimer>

namespace {

using ibtest::PromptScript;

// Drives the attachment and hyperlink functions in a real project window. Each test starts with
// three records, the first one loaded and nothing attached; source files live in a folder of their
// own, so a file found in the attachment folder got there through the code under test or was put
// there by the test itself.
class AttachmentTasksTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        sources = folder->File(QStringLiteral("sources"));
        QDir().mkpath(sources);
        path = MakeProject(ThreeRecords());
        view = Open(path);
        ASSERT_TRUE(view);
        view->show();
        ClickRow(view->LBRecordIndex, 0);
        // Confirms that the click loaded record 0; AttachmentFolder() and the flags refer to the
        // loaded record.
        ASSERT_EQ(Text(view, "CurrentRecordIDTag"), Tag(0));
    }

    // Writes a source file and returns its path. The name may lead into another folder, as
    // "other/report.PDF" or "../target/a.txt" do, but that folder has to exist. An older file of
    // the same name is replaced.
    QString Source(const QString& name, const QByteArray& content,
                   QFileDevice::Permissions extra = {})
    {
        // Joined by hand: QDir::filePath() would take a name like ":colon.txt" for an absolute
        // path and drop the folder.
        const QString file = sources + QLatin1Char('/') + name;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        // Sets the full permissions, so execute bits are there just when a test asks for them
        // through extra and do not depend on the umask.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra);
        return file;
    }

    // Different bytes on each run. Random content hardly compresses, so its size holds however it
    // is stored, and an exchanged or lost byte shows in the comparison.
    static QByteArray RandomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(QRandomGenerator::global()->bounded(256));
        return bytes;
    }

    // Follows the loaded record: after a click on another row of LBRecordIndex it names another
    // folder. Keep the path in a variable if it is needed across such a switch.
    QString AttachmentFolder() const
    {
        return GeneralTasks::RecordAttachmentsFolderPath(Text(view, "CurrentRecordIDTag"));
    }
    // Hidden files count too, so a temporary file left behind by a copy would show up. The names
    // come sorted, which lets tests compare the list as a whole.
    QStringList WorkingCopies() const
    {
        return QDir(AttachmentFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A file that cannot be opened gives the same empty result as an empty one, so tests compare
    // with content that is not empty.
    static QByteArray Read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList Rows(ListBox* list) const
    {
        QStringList rows;
        for (int i = 0; i < list->ListCount(); ++i)
            rows << list->List(i);
        return rows;
    }

    // Attaches through the pane's button. The answer is queued before the click, because the click
    // runs the whole operation, file dialogue included, before it returns. The confirmation for a
    // name already attached has to be queued by the test.
    void Attach(const QString& file)
    {
        prompts.ExpectOpenFile(file);
        QTest::mouseClick(view->BBAttachmentsAdd, Qt::LeftButton);
    }

    void Save()
    {
        QTest::mouseClick(view->BBUpdateRecord, Qt::LeftButton);
        // The modified flag going down is the sign that the record is saved. Saving clears it, so
        // tests call Save() before an action whose effect on the flags they check.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Flag(view, "CurrentRecordModifiedFlag"); }, 10000));
    }

    // Opens the add-hyperlink dialogue from the pane and fills it.
    void AddLink(const QString& link, const QString& title)
    {
        // The dialogue is modal and the click below returns after it is closed, so the steps that
        // fill it are queued first and run while it is open.
        prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([=](QDialog* d) {
            auto* w = qobject_cast<WAddHyperlink*>(d);
            ASSERT_NE(w, nullptr);
            w->TFLink->setText(link);
            w->TFTitle->setText(title);
            PromptScript::PressButton(d, QStringLiteral("BBAddLink"));
        }));
        QTest::mouseClick(view->BBHyperlinksAdd, Qt::LeftButton);
    }

    // Unpacks the container that the project file holds for `record` into a
    // fresh folder; its names, sorted, and the folder.
    QStringList UnpackStored(int record, QString* unpacked)
    {
        // Reads the bytes from the project file itself and not from the window, so the result
        // shows what was really stored.
        const QByteArray stored =
            DbReader::Value(path, Key(), QStringLiteral("SELECT BinaryData FROM Data WHERE IDTag = ?"), {Tag(record)})
                .toByteArray();
        *unpacked = folder->File(QStringLiteral("unpacked"));
        // A second call in the same test uses the folder again, and files left from the first
        // would look like part of this container.
        QDir(*unpacked).removeRecursively();
        QDir().mkpath(*unpacked);
        QStringList names;
        EXPECT_TRUE(Container::Read(stored, *unpacked, &names));
        // Sorted, so that tests do not depend on the order inside the container.
        names.sort();
        return names;
    }

    // Stores `container` as the record's attachments and loads that record.
    void LoadRecordWithContainer(int record, const QByteArray& container)
    {
        {
            // The inner block ends before the click, so the change is committed and this handle is
            // gone when the window reads the record.
            auto db = DbReader::Open(path, Key());
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE Data SET BinaryData = ? WHERE IDTag = ?"),
                                       {container, Tag(record)}));
            db->Commit();
        }
        // The tests pass record 1 while record 0 is loaded, so this click is a change of record
        // and reads the new bytes.
        ClickRow(view->LBRecordIndex, record);
        ASSERT_EQ(Text(view, "CurrentRecordIDTag"), Tag(record));
    }

    static void DoubleClickRow(ListBox* list, int row)
    {
        // Mouse events of a scrolling view go to its viewport, and the centre of the row is given
        // in the viewport's coordinates.
        const QRect r = list->RowRect(row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    QString sources;
    QString path;
    WProjectView* view = nullptr;
};

TEST_F(AttachmentTasksTest, TwoFilesSurviveSaveAndSwitchingByteForByte)
{
    // 1,572,864 bytes are 1.5 times 1,048,576 and show as "1.50 MB"; 5,000 bytes are 0.0048 and
    // show as "0.00 MB".
    const QByteArray big = RandomBytes(1572864);
    const QByteArray small = RandomBytes(5000);
    const QString a = Source(QStringLiteral("report.bin"), big);
    const QString b = Source(QStringLiteral("notes.txt"), small);
    Attach(a);
    Attach(b);
    EXPECT_EQ(Rows(view->LBAttachments),
              (QStringList{QStringLiteral("1.50 MB | report.bin"), QStringLiteral("0.00 MB | notes.txt")}));
    // The tag holds the bare file name, without the size that the row's text begins with.
    EXPECT_EQ(view->LBAttachments->RowTag(0).toString(), QStringLiteral("report.bin"));
    EXPECT_TRUE(Flag(view, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(Flag(view, "CurrentRecordAttachmentsModifiedFlag"));
    EXPECT_EQ(Text(view, "SaveRecordIDTag"), Tag(0));
    EXPECT_TRUE(view->BBUpdateRecord->isEnabled());

    Save();
    // Going to another record and back makes the window fill the list from the project file again.
    ClickRow(view->LBRecordIndex, 1);
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
    ClickRow(view->LBRecordIndex, 0);
    QStringList rows = Rows(view->LBAttachments);
    // After loading, the order may differ from the order of attaching, so the rows are compared
    // sorted.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("0.00 MB | notes.txt"), QStringLiteral("1.50 MB | report.bin")}));

    // The container in the project file holds both files, byte for byte.
    QString unpacked;
    EXPECT_EQ(UnpackStored(0, &unpacked), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("report.bin")}));
    EXPECT_EQ(Read(QDir(unpacked).filePath(QStringLiteral("report.bin"))), big);
    EXPECT_EQ(Read(QDir(unpacked).filePath(QStringLiteral("notes.txt"))), small);
}

TEST_F(AttachmentTasksTest, SameNameInOtherCaseAsksAndReplacesTheAttachedFile)
{
    // "Report.pdf" and "report.PDF" differ in case alone and count as the same attachment, so the
    // second one asks before it replaces.
    Attach(Source(QStringLiteral("Report.pdf"), "old content"));
    QDir().mkpath(QDir(sources).filePath(QStringLiteral("other")));
    const QString newer = Source(QStringLiteral("other/report.PDF"), "the new and longer content");

    // Declined: nothing changes, and the result is still a refreshed window.
    Save();
    // BBAction2 on the question declines and BBAction1 confirms. The save before this step has
    // cleared the flags, so the check below would see a flag set by the declined choice.
    prompts.ExpectOpenFile(newer);
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"), PromptScript::Press(QStringLiteral("BBAction2")));
    EXPECT_TRUE(ProjectTasks::AddAttachment(view));
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(WorkingCopies(), QStringList{QStringLiteral("Report.pdf")});

    // Confirmed: one working copy under the attached name, new content, the
    // row as it was.
    prompts.ExpectOpenFile(newer);
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    EXPECT_TRUE(ProjectTasks::AddAttachment(view));
    EXPECT_EQ(WorkingCopies(), QStringList{QStringLiteral("Report.pdf")});
    // The name stays as first attached and the content is new; a copy under the new spelling would
    // have left two files on a case-sensitive file system.
    EXPECT_EQ(Read(QDir(AttachmentFolder()).filePath(QStringLiteral("Report.pdf"))),
              QByteArray("the new and longer content"));
    EXPECT_EQ(Rows(view->LBAttachments), QStringList{QStringLiteral("0.00 MB | Report.pdf")});
    EXPECT_TRUE(Flag(view, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(Flag(view, "CurrentRecordAttachmentsModifiedFlag"));
}

TEST_F(AttachmentTasksTest, AFailedReplacementKeepsTheOldAttachment)
{
    // Reading /proc/self/mem from its start fails with an I/O error, even
    // for root: a source whose copy breaks off.
    const QString broken = QStringLiteral("/proc/self/mem");
    // The probe checks the assumption on this system: the file must open and then give no byte.
    // Otherwise the copy would not fail and the test would check nothing.
    QFile probe(broken);
    if (!probe.open(QIODevice::ReadOnly) || probe.read(16).size() > 0)
        GTEST_SKIP() << "no unreadable file to copy from on this system";
    probe.close();

    // Named MEM so that the source, whose name is mem, counts as the same attachment and takes the
    // path of replacement.
    Attach(Source(QStringLiteral("MEM"), "precious"));
    Save();
    prompts.ExpectOpenFile(broken);
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    EXPECT_FALSE(ProjectTasks::AddAttachment(view));
    EXPECT_EQ(WorkingCopies(), QStringList{QStringLiteral("MEM")});
    // The old content must survive a copy that fails: writing straight over it would empty the
    // file before the first read.
    EXPECT_EQ(Read(QDir(AttachmentFolder()).filePath(QStringLiteral("MEM"))), QByteArray("precious"));
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.AddAttachment:"), QStringLiteral("Error")));
}

// A file that does not fit the disk of the record folder is not attached,
// and the message shown and logged names the system's reason.
TEST_F(AttachmentTasksTest, AFileThatDoesNotFitTheDiskIsNotAttachedAndTheMessageSaysWhy)
{
    // The small file system sits in the place of the attachment folder, so the copy runs out of
    // space there while the folder of the sources is not affected.
    ibtest::SmallDisk disk(AttachmentFolder());
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    ASSERT_TRUE(disk.Occupy(100000));
    // 2 << 20 is 2,097,152 bytes, two mebibytes, which is more than the small disk has left.
    const QString big = Source(QStringLiteral("big.bin"), RandomBytes(2 << 20));
    Attach(big);
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
    // Hidden entries are listed as well: the file "taken" comes from Occupy(), and no partial copy
    // may remain beside it.
    EXPECT_EQ(QDir(AttachmentFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("taken")});
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));
    const QString message =
        QStringLiteral("ProjectTasks.AddAttachment: cannot copy '") + big + QStringLiteral("' (No space left on device)");
    EXPECT_TRUE(LogContains(message, QStringLiteral("Error")));
    // The window is given time to come up; its text begins with the logged message and goes on
    // after a line end, hence startsWith.
    ASSERT_TRUE(QTest::qWaitFor([] { return WLogMessage::Existing() != nullptr; }, 5000));
    EXPECT_TRUE(WLogMessage::Existing()->LMessage->text().startsWith(message + QStringLiteral("\n")))
        << WLogMessage::Existing()->LMessage->text().toStdString();
}

// Stored attachments that do not fit the disk of the record folder when the
// record is loaded: the message names the system's reason, and the record's
// attachments stay as they are stored.
TEST_F(AttachmentTasksTest, AttachmentsThatDoNotFitTheDiskWhenLoadedSayWhy)
{
    const QString packed = folder->File(QStringLiteral("packed"));
    ASSERT_TRUE(QDir().mkpath(packed));
    {
        QFile f(packed + QStringLiteral("/big.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(RandomBytes(2 << 20));
    }
    QByteArray container;
    ASSERT_TRUE(Container::Pack(packed, {QStringLiteral("big.bin")}, &container));

    const QString unpackInto = GeneralTasks::RecordAttachmentsFolderPath(Tag(1));
    // Mounted before the record is loaded, because loading is what unpacks the stored files into
    // this folder.
    ibtest::SmallDisk disk(unpackInto);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    LoadRecordWithContainer(1, container);

    const QString message = QStringLiteral("ProjectTasks.GetRecordContents: The attachments of this record cannot be read (Cannot write \"") +
                            unpackInto +
                            QStringLiteral("/big.bin\": No space left on device). They stay unchanged in the project file; "
                                           "attachments cannot be added or deleted for this record.");
    EXPECT_TRUE(LogContains(message, QStringLiteral("Error")));
    ASSERT_TRUE(QTest::qWaitFor([] { return WLogMessage::Existing() != nullptr; }, 5000));
    EXPECT_TRUE(WLogMessage::Existing()->LMessage->text().startsWith(message + QStringLiteral("\n")))
        << WLogMessage::Existing()->LMessage->text().toStdString();
    // The file that broke off is removed again; a partial one left there could pass for an
    // attachment.
    EXPECT_EQ(QDir(unpackInto).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT BinaryData FROM Data WHERE IDTag = ?"), {Tag(1)})
                  .toByteArray(),
              container);
}

TEST_F(AttachmentTasksTest, RowSizesRoundToHundredthsOfAMegabyte)
{
    // Half of a hundredth is 0.005 times 1,048,576, or 5242.88 bytes. So 5,242 bytes round down to
    // 0.00 and 5,243 round up to 0.01. One byte short of a mebibyte is 0.999999 and rounds to
    // 1.00.
    const struct {
        const char* name;
        int bytes;
        const char* row;
    } cases[] = {
        {"empty", 0, "0.00 MB | empty"},
        {"five-thousand", 5000, "0.00 MB | five-thousand"},
        {"below-half", 5242, "0.00 MB | below-half"},
        {"above-half", 5243, "0.01 MB | above-half"},
        {"one-byte-short", 1048575, "1.00 MB | one-byte-short"},
        {"one-mebibyte", 1048576, "1.00 MB | one-mebibyte"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Attach(Source(QString::fromLatin1(c.name), QByteArray(c.bytes, 'x')));
        ASSERT_EQ(view->LBAttachments->ListCount(), row + 1);
        EXPECT_EQ(view->LBAttachments->List(row), QString::fromLatin1(c.row));
        EXPECT_EQ(view->LBAttachments->RowTag(row).toString(), QString::fromLatin1(c.name));
        ++row;
    }
}

// The user picks the working copy itself in the attachment folder and
// confirms the replacement: the file must not be lost on the way.
TEST_F(AttachmentTasksTest, ReplacingAnAttachmentWithItselfKeepsIt)
{
    Attach(Source(QStringLiteral("self.txt"), "kept"));
    Save();
    // Source and target are the same file here. Removing the target first, or opening it for
    // writing, would destroy the content before it was read.
    prompts.ExpectOpenFile(QDir(AttachmentFolder()).filePath(QStringLiteral("self.txt")));
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    EXPECT_TRUE(ProjectTasks::AddAttachment(view));
    EXPECT_EQ(WorkingCopies(), QStringList{QStringLiteral("self.txt")});
    EXPECT_EQ(Read(QDir(AttachmentFolder()).filePath(QStringLiteral("self.txt"))), QByteArray("kept"));
    EXPECT_EQ(Rows(view->LBAttachments), QStringList{QStringLiteral("0.00 MB | self.txt")});
}

// Qt reads a path that begins with ":" as one of its resources: a name like
// that must still be copied into, found in and deleted from the record's
// own folder.
TEST_F(AttachmentTasksTest, AFileWhoseNameBeginsWithAColonIsAttachedAndDeletedLikeAnyOther)
{
    const QString name = QStringLiteral(":colon.txt");
    Attach(Source(name, "precious"));
    EXPECT_EQ(WorkingCopies(), QStringList{name});
    Save();
    // Leaving the record and coming back unpacks the stored file anew, so the name is tested on
    // the way out of the container too.
    ClickRow(view->LBRecordIndex, 1);
    ClickRow(view->LBRecordIndex, 0);
    EXPECT_EQ(Rows(view->LBAttachments), QStringList{QStringLiteral("0.00 MB | :colon.txt")});
    EXPECT_EQ(Read(AttachmentFolder() + QLatin1Char('/') + name), QByteArray("precious"));

    ClickRow(view->LBAttachments, 0);
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this file ?"),
                         PromptScript::Press(QStringLiteral("BBAction1")));
    QTest::mouseClick(view->BBAttachmentsDelete, Qt::LeftButton);
    EXPECT_TRUE(WorkingCopies().isEmpty());
    Save();
    ClickRow(view->LBRecordIndex, 1);
    ClickRow(view->LBRecordIndex, 0);
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
}

// A row whose working copy went missing still names the file: adding the
// file again must not make a second row that shares the one new working
// copy, which deleting the broken row (as its message advises) would take
// away, and the next save would store the record without the file.
TEST_F(AttachmentTasksTest, AddingAgainTheFileOfABrokenRowRepairsThatRow)
{
    Attach(Source(QStringLiteral("a.txt"), "first"));
    const QString copy = QDir(AttachmentFolder()).filePath(QStringLiteral("a.txt"));
    // Takes the working copy away behind the window's back; the row stays and still names a.txt.
    ASSERT_TRUE(QFile::remove(copy));

    // The other spelling of the name shows that the match is made with the row and without regard
    // to case, as there is no file left to compare with.
    prompts.ExpectOpenFile(Source(QStringLiteral("A.TXT"), "again"));
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    EXPECT_TRUE(ProjectTasks::AddAttachment(view));
    ASSERT_EQ(view->LBAttachments->ListCount(), 1);
    EXPECT_EQ(view->LBAttachments->RowTag(0).toString(), QStringLiteral("a.txt"));
    EXPECT_EQ(Read(copy), QByteArray("again"));

    Save();
    QString unpacked;
    EXPECT_EQ(UnpackStored(0, &unpacked), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(Read(QDir(unpacked).filePath(QStringLiteral("a.txt"))), QByteArray("again"));
}

// A record whose stored attachments could not be read: adding a file would
// make the next save replace the unread container with the new file alone.
TEST_F(AttachmentTasksTest, NoFileIsAddedWhileTheStoredAttachmentsCouldNotBeRead)
{
    // Bytes that the container reader refuses, so loading the record leaves its attachments
    // unread.
    const QByteArray damaged("IBCONTNR this is no container");
    ASSERT_NO_FATAL_FAILURE(LoadRecordWithContainer(1, damaged));

    // No file dialogue is expected: the add is refused before it.
    EXPECT_FALSE(ProjectTasks::AddAttachment(view));
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
    EXPECT_FALSE(Flag(view, "CurrentRecordAttachmentsModifiedFlag"));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.AddAttachment:"), QStringLiteral("Error")));

    // A save of the other edits leaves the stored container as it was.
    AddLink(QStringLiteral("http://example.com"), QString());
    Save();
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT BinaryData FROM Data WHERE IDTag = ?"), {Tag(1)})
                  .toByteArray(),
              damaged);
}

// The same record on the delete side: a save after a delete would replace
// the unread container with what is left in the folder.
TEST_F(AttachmentTasksTest, NoFileIsDeletedWhileTheStoredAttachmentsCouldNotBeRead)
{
    const QByteArray damaged("IBCONTNR this is no container");
    ASSERT_NO_FATAL_FAILURE(LoadRecordWithContainer(1, damaged));
    // Makes sure the refusal below has its cause in the unread container; the button alone does
    // not show it, as it is enabled by the selected row.
    ASSERT_FALSE(ProjectTasks::AttachmentsEditable(view));
    // A row with its working copy, as if one had come through.
    const QString copy = QDir(AttachmentFolder()).filePath(QStringLiteral("a.txt"));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a");
    }
    view->LBAttachments->AddRow(ProjectTasks::AttachmentRowText(QStringLiteral("a.txt"), 1));
    view->LBAttachments->SetRowTag(0, QStringLiteral("a.txt"));
    ClickRow(view->LBAttachments, 0);
    ASSERT_TRUE(view->BBAttachmentsDelete->isEnabled());

    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this file ?"),
                         PromptScript::Press(QStringLiteral("BBAction1")));
    // The question is answered with yes and the deletion is refused all the same: row, file and
    // flags stay as they were.
    EXPECT_FALSE(ProjectTasks::DeleteSelectedAttachment(view));
    EXPECT_EQ(Rows(view->LBAttachments), QStringList{QStringLiteral("0.00 MB | a.txt")});
    EXPECT_EQ(Read(copy), QByteArray("a"));
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));
    EXPECT_FALSE(Flag(view, "CurrentRecordAttachmentsModifiedFlag"));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.DeleteSelectedAttachment:"), QStringLiteral("Error")));
    ASSERT_TRUE(WLogMessage::Existing());
    EXPECT_TRUE(WLogMessage::Existing()->LMessage->text().contains(
        QStringLiteral("ProjectTasks.DeleteSelectedAttachment:")));
    QTest::mouseClick(WLogMessage::Existing()->BBCancel, Qt::LeftButton);

    // A save of the other edits leaves the stored container as it was.
    AddLink(QStringLiteral("http://example.com"), QString());
    Save();
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT BinaryData FROM Data WHERE IDTag = ?"), {Tag(1)})
                  .toByteArray(),
              damaged);
}

TEST_F(AttachmentTasksTest, TheRealFileDialogueOpensInTheHomeFolderWithItsOwnCaptions)
{
    const QString picked = Source(QStringLiteral("picked.txt"), "picked");
    // The real dialogue this once: no answerer stands in for it.
    Dialogs::Answerer* answerer = Dialogs::CurrentAnswerer();
    // The answerer is kept in a variable and put back right after the call, before the first
    // check, so later prompts are answered by the script again.
    Dialogs::SetAnswerer(nullptr);
    QStringList captions;
    QString openedIn;
    bool modalOverWindow = false;
    // The dialogue enables Open only once it has taken the chosen name in,
    // which a loaded machine may take a while to do: the press waits for it.
    QPointer<QFileDialog> seen;
    bool openNeverEnabled = false;
    // A deadline timer made without a time counts as expired; its time is set once the dialogue is
    // found.
    QDeadlineTimer giveUp;
    QTimer poll;
    poll.setInterval(10);
    // AddAttachment() below does not return while the dialogue is open, so the test acts from this
    // timer, which the dialogue's own event loop keeps running. It works in two stages: until the
    // dialogue is found it looks through the top-level windows, then notes folder, parent and
    // captions and names the file; from then on it waits for Open to be enabled and clicks it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen) {
            auto* box = seen->findChild<QDialogButtonBox*>();
            QAbstractButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
            if (open && open->isEnabled()) {
                // Stopped before the click, so that no further tick works on a dialogue that is
                // closing.
                poll.stop();
                QTest::mouseClick(open, Qt::LeftButton);
            } else if (!giveUp.hasExpired()) {
                // The dialogue reads its folder in the background and may
                // judge the chosen name before it knows the file: name it
                // again until Open takes it.
                seen->selectFile(picked);
            } else {
                // A file-system model that never reports the folder (its
                // watcher refused on a busy machine) leaves Open disabled:
                // the choice cannot be made as a user would make it.
                poll.stop();
                // Remembered for the end of the test, where it leads to a skip instead of a
                // failure. Rejecting the dialogue lets the blocked call return.
                openNeverEnabled = true;
                seen->reject();
            }
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            seen = dialog;
            // This test answers the real dialogue itself: the prompt
            // script's guard must not take it for one that bypassed the
            // choke point while Open is still being waited for.
            dialog->setProperty(Dialogs::ModalPropertyName, true);
            giveUp.setRemainingTime(10000);
            // Read before selectFile(), which may change the dialogue's folder.
            openedIn = dialog->directory().absolutePath();
            modalOverWindow = dialog->parentWidget() == view && dialog->windowModality() == Qt::WindowModal;
            auto* box = dialog->findChild<QDialogButtonBox*>();
            if (box)
                for (QAbstractButton* b : box->buttons())
                    captions << b->text();
            dialog->selectFile(picked);
            // Leaves the rest to later ticks, as Open may not be enabled yet.
            return;
        }
    });
    poll.start();
    const bool added = ProjectTasks::AddAttachment(view);
    poll.stop();
    Dialogs::SetAnswerer(answerer);

    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Open file...")}));
    // Canonical paths, because the temporary folder may be reached through a symbolic link. The
    // test folder stands for the home folder here.
    EXPECT_EQ(QFileInfo(openedIn).canonicalFilePath(), QFileInfo(folder->Path()).canonicalFilePath());
    EXPECT_TRUE(modalOverWindow);
    // Placed after the checks on captions, folder and modality: they hold even when Open could not
    // be pressed.
    if (openNeverEnabled)
        GTEST_SKIP() << "the real file dialogue never enabled Open for an existing file on this machine";
    EXPECT_TRUE(added);
    EXPECT_EQ(WorkingCopies(), QStringList{QStringLiteral("picked.txt")});
}

TEST_F(AttachmentTasksTest, ACancelledOrMissingChoiceChangesNothing)
{
    // Two ways to get no file: the dialogue gives no name, or it names a file that does not exist.
    // Both return false and leave list, folder and flag alone.
    prompts.ExpectOpenFile(QString());
    EXPECT_FALSE(ProjectTasks::AddAttachment(view));
    prompts.ExpectOpenFile(QDir(sources).filePath(QStringLiteral("gone.txt")));
    EXPECT_FALSE(ProjectTasks::AddAttachment(view));
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
    EXPECT_TRUE(WorkingCopies().isEmpty());
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));
}

TEST_F(AttachmentTasksTest, AWorkingCopyNeverGetsTheExecuteBit)
{
    // The source carries the execute bit for owner, group and others, so a copy that took over its
    // permissions would fail the check.
    Attach(Source(QStringLiteral("tool.sh"), "#!/bin/sh\necho hi\n",
                  QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    const QFileInfo copy(QDir(AttachmentFolder()).filePath(QStringLiteral("tool.sh")));
    ASSERT_TRUE(copy.exists());
    EXPECT_FALSE(copy.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
}

TEST_F(AttachmentTasksTest, SelectingARowEnablesTheRowButtons)
{
    EXPECT_FALSE(view->BBAttachmentsDelete->isEnabled());
    Attach(Source(QStringLiteral("a.txt"), "a"));
    EXPECT_FALSE(view->BBAttachmentsDownload->isEnabled());
    ClickRow(view->LBAttachments, 0);
    EXPECT_TRUE(view->BBAttachmentsDelete->isEnabled());
    EXPECT_TRUE(view->BBAttachmentsDownload->isEnabled());
    EXPECT_TRUE(view->BBAttachmentsExecute->isEnabled());
    EXPECT_TRUE(view->BBAttachmentsAdd->isEnabled());
    // -1 clears the selection. The add button needs no row and stays enabled throughout.
    view->LBAttachments->SetListIndex(-1);
    EXPECT_FALSE(view->BBAttachmentsDelete->isEnabled());
    EXPECT_FALSE(view->BBAttachmentsDownload->isEnabled());
    EXPECT_FALSE(view->BBAttachmentsExecute->isEnabled());
    EXPECT_TRUE(view->BBAttachmentsAdd->isEnabled());
}

TEST_F(AttachmentTasksTest, DeleteAsksAndRemovesTheWorkingCopyAndTheRow)
{
    Attach(Source(QStringLiteral("a.txt"), "a"));
    Attach(Source(QStringLiteral("b.txt"), "b"));
    Save();
    ClickRow(view->LBAttachments, 0);

    // Declined first: two rows and a clear flag show that nothing happens before the answer.
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this file ?"), PromptScript::Press(QStringLiteral("BBAction2")));
    QTest::mouseClick(view->BBAttachmentsDelete, Qt::LeftButton);
    EXPECT_EQ(view->LBAttachments->ListCount(), 2);
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));

    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    QTest::mouseClick(view->BBAttachmentsDelete, Qt::LeftButton);
    EXPECT_EQ(Rows(view->LBAttachments), QStringList{QStringLiteral("0.00 MB | b.txt")});
    EXPECT_EQ(WorkingCopies(), QStringList{QStringLiteral("b.txt")});
    EXPECT_TRUE(Flag(view, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(Flag(view, "CurrentRecordAttachmentsModifiedFlag"));
    // The deletion leaves no row selected, and with that the button goes off.
    EXPECT_FALSE(view->BBAttachmentsDelete->isEnabled());
}

TEST_F(AttachmentTasksTest, DownloadSavesACopyInTheChosenFolder)
{
    Attach(Source(QStringLiteral("a.txt"), "content", QFileDevice::ExeOwner));
    const QString target = folder->File(QStringLiteral("target"));
    QDir().mkpath(target);
    // Source() puts this file outside its usual folder, into the target made one line above; it
    // has other content, so the check shows that the download replaces it without a question.
    Source(QStringLiteral("../target/a.txt"), "older file of the same name");
    Save();
    ClickRow(view->LBAttachments, 0);

    prompts.ExpectDirectory(target);
    QTest::mouseClick(view->BBAttachmentsDownload, Qt::LeftButton);
    EXPECT_EQ(Read(QDir(target).filePath(QStringLiteral("a.txt"))), QByteArray("content"));
    // Just one entry, hidden files included: nothing temporary is left beside the saved copy.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.txt")});
    EXPECT_FALSE(QFileInfo(QDir(target).filePath(QStringLiteral("a.txt"))).permissions() & QFileDevice::ExeOwner);
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));

    prompts.ExpectDirectory(QString());
    EXPECT_FALSE(ProjectTasks::DownloadAttachment(view, -1));
}

// A folder in the place of a file makes removing or replacing that file fail.
TEST_F(AttachmentTasksTest, AFailedDeleteKeepsTheRowAndTheFlags)
{
    Attach(Source(QStringLiteral("a.txt"), "a"));
    Save();
    const QString copy = QDir(AttachmentFolder()).filePath(QStringLiteral("a.txt"));
    // The working copy makes room for a folder that is not empty, so neither removing a file nor
    // removing an empty folder works on it, even for root.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QDir().mkpath(QDir(copy).filePath(QStringLiteral("inside"))));
    ClickRow(view->LBAttachments, 0);

    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    EXPECT_FALSE(ProjectTasks::DeleteSelectedAttachment(view));
    EXPECT_EQ(Rows(view->LBAttachments), QStringList{QStringLiteral("0.00 MB | a.txt")});
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));
    EXPECT_FALSE(Flag(view, "CurrentRecordAttachmentsModifiedFlag"));
    // The part in brackets is the system's own text for the error, here that of trying to unlink a
    // folder.
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.DeleteSelectedAttachment: Cannot delete the file '") + copy +
                                QStringLiteral("' (Is a directory)."),
                            QStringLiteral("Error")));
}

// The record's attachment folder cannot be made where a link to nowhere
// stands in its place: nothing is attached and the message says why.
TEST_F(AttachmentTasksTest, AnAttachmentFolderThatCannotBeMadeIsNamedWithTheReason)
{
    const QString attachments = AttachmentFolder();
    // rmdir() removes empty folders alone, which holds here as nothing has been attached yet; the
    // link then takes the free name.
    ASSERT_TRUE(QDir().rmdir(attachments));
    ASSERT_TRUE(QFile::link(folder->File(QStringLiteral("nowhere")), attachments));
    Attach(Source(QStringLiteral("a.txt"), "a"));
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));
    // The link is not followed: no folder is made at the place it points to.
    EXPECT_FALSE(QFileInfo::exists(folder->File(QStringLiteral("nowhere"))));
    // The name is taken by the link, so the system reports that it exists, although
    // QFileInfo::exists() would say no for a link to nowhere.
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.AddAttachment: Cannot create the attachment folder '") +
                                attachments + QStringLiteral("' (File exists)."),
                            QStringLiteral("Error")));
}

TEST_F(AttachmentTasksTest, AFailedDownloadReportsFalseAndLeavesTheTargetAlone)
{
    Attach(Source(QStringLiteral("a.txt"), "a"));
    const QString target = folder->File(QStringLiteral("target"));
    // A folder with content stands where the file should go, so it can be neither overwritten nor
    // replaced.
    ASSERT_TRUE(QDir().mkpath(QDir(target).filePath(QStringLiteral("a.txt/inside"))));
    ClickRow(view->LBAttachments, 0);

    prompts.ExpectDirectory(target);
    EXPECT_FALSE(ProjectTasks::DownloadAttachment(view, -1));
    EXPECT_TRUE(QFileInfo(QDir(target).filePath(QStringLiteral("a.txt"))).isDir());
    // Hidden entries included: a temporary copy made before the failure must be gone as well.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a.txt")});
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.DownloadAttachment:"), QStringLiteral("Error")));
}

TEST_F(AttachmentTasksTest, AMissingWorkingCopyShowsTheErrorAndKeepsTheRow)
{
    Attach(Source(QStringLiteral("a.txt"), "a"));
    ASSERT_TRUE(QFile::remove(QDir(AttachmentFolder()).filePath(QStringLiteral("a.txt"))));
    ClickRow(view->LBAttachments, 0);

    // Neither call gets past the missing file: no folder is asked for and no address is opened,
    // the error dialogue comes instead.
    prompts.ExpectDialog(QStringLiteral("An error occurred"), PromptScript::Press(QStringLiteral("BBAction")));
    EXPECT_FALSE(ProjectTasks::DownloadAttachment(view, -1));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.DownloadAttachment: Cannot find the selected file to download."),
                            QStringLiteral("Error")));

    prompts.ExpectDialog(QStringLiteral("An error occurred"), PromptScript::Press(QStringLiteral("BBAction")));
    EXPECT_FALSE(ProjectTasks::ExecuteAttachment(view, 0));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.ExecuteAttachment: Cannot find the selected file to execute."),
                            QStringLiteral("Error")));
    EXPECT_EQ(view->LBAttachments->ListCount(), 1);
    EXPECT_TRUE(prompts.OpenedUrls().isEmpty());
}

// The desktop refuses to open the file or the link (no program for it): a
// plain one-button note names it, the log keeps a warning, and no "serious
// problem" window comes up. The open reports failure; the visit stays true.
TEST_F(AttachmentTasksTest, AFileOrLinkTheDesktopDoesNotOpenGetsAPlainNote)
{
    Attach(Source(QStringLiteral("a.odd"), "a"));
    ClickRow(view->LBAttachments, 0);
    AddLink(QStringLiteral("https://example.com/nothing"), QStringLiteral("Web"));

    // The two rows differ in their result: an unopened file returns false, an unopened link true.
    // The calls are kept as functions, since they must run after the prompts of their case are
    // queued.
    const struct {
        const char* what;
        QString shown;
        QString logged;
        bool result;
        std::function<bool()> open;
    } cases[] = {
        {"file", QStringLiteral("Your system has no application that opens this file:\na.odd"),
         QStringLiteral("ProjectTasks.ExecuteAttachment: The system could not open the file 'a.odd'."), false,
         [&] { return ProjectTasks::ExecuteAttachment(view, -1); }},
        {"link",
         QStringLiteral("Your system has no application that opens this link:\nhttps://example.com/nothing"),
         QStringLiteral("ProjectTasks.VisitHyperlink: The system could not open the link 'https://example.com/nothing'."),
         true, [&] { return ProjectTasks::VisitHyperlink(view, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        QStringList buttons;
        QWidget* over = nullptr;
        // The false makes the scripted desktop report that nothing was opened.
        prompts.ExpectOpenUrl(QString(), false);
        // The texts are copied while the dialogue is open, as it may be gone when the call
        // returns.
        prompts.ExpectDialog(QStringLiteral("No application found"), PromptScript::Do([&](QDialog* d) {
            message = d->findChild<QLabel*>(QStringLiteral("LMessage"))->text();
            over = d->parentWidget();
            for (QPushButton* b : d->findChildren<QPushButton*>())
                buttons << b->text();
            PromptScript::PressButton(d, QStringLiteral("BBAction"));
        }));
        EXPECT_EQ(c.open(), c.result);
        // Checks inside the loop that the prompts of this case have come up, before the next case
        // queues its own.
        prompts.Verify();
        EXPECT_EQ(message, c.shown);
        EXPECT_EQ(buttons, QStringList{QStringLiteral("Okay")});
        EXPECT_EQ(over, view);
        EXPECT_TRUE(LogContains(c.logged, QStringLiteral("Warning")));
        EXPECT_FALSE(LogContains(c.logged, QStringLiteral("Error")));
        EXPECT_EQ(WLogMessage::Existing(), nullptr);
    }
    // Nothing else changes.
    EXPECT_EQ(Rows(view->LBAttachments), QStringList{QStringLiteral("0.00 MB | a.odd")});
    EXPECT_EQ(Read(QDir(AttachmentFolder()).filePath(QStringLiteral("a.odd"))), QByteArray("a"));
}

TEST_F(AttachmentTasksTest, NoRowNamedMeansNothingToSaveOrOpen)
{
    Attach(Source(QStringLiteral("a.txt"), "a"));
    // With nothing selected, -1 names no row, and 7 is past the end of the list. No prompt is
    // queued, so a dialogue or an opened address would count as unexpected.
    view->LBAttachments->SetListIndex(-1);
    EXPECT_FALSE(ProjectTasks::DownloadAttachment(view, -1));
    EXPECT_FALSE(ProjectTasks::ExecuteAttachment(view, -1));
    EXPECT_FALSE(ProjectTasks::ExecuteAttachment(view, 7));
    // A visit returns true even with no row, unlike the attachment calls.
    EXPECT_TRUE(ProjectTasks::VisitHyperlink(view, -1));
    EXPECT_TRUE(prompts.OpenedUrls().isEmpty());
}

TEST_F(AttachmentTasksTest, ARowNameThatLeavesTheAttachmentFolderNamesNoFile)
{
    // A file beside the attachment folder, and a row whose tag points at it.
    const QString outside = QDir(AttachmentFolder()).filePath(QStringLiteral("../outside.txt"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an attachment");
    }
    // The tag is what counts as the file name, and "../outside.txt" would lead one folder up from
    // the attachments.
    view->LBAttachments->AddRow(QStringLiteral("0.00 MB | ../outside.txt"));
    view->LBAttachments->SetRowTag(0, QStringLiteral("../outside.txt"));
    ClickRow(view->LBAttachments, 0);

    prompts.ExpectDialog(QStringLiteral("An error occurred"), PromptScript::Press(QStringLiteral("BBAction")));
    EXPECT_FALSE(ProjectTasks::ExecuteAttachment(view, 0));
    prompts.ExpectDialog(QStringLiteral("An error occurred"), PromptScript::Press(QStringLiteral("BBAction")));
    EXPECT_FALSE(ProjectTasks::DownloadAttachment(view, 0));
    EXPECT_TRUE(prompts.OpenedUrls().isEmpty());

    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this file ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    // Deleting such a row succeeds: the row goes, while the file it points at stays.
    EXPECT_TRUE(ProjectTasks::DeleteSelectedAttachment(view));
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
    EXPECT_EQ(Read(outside), QByteArray("not an attachment"));
}

TEST_F(AttachmentTasksTest, OpeningGoesThroughAFileUrlAndAsksFirstForPrograms)
{
    Attach(Source(QStringLiteral("photo.txt"), "just text"));
    Attach(Source(QStringLiteral("run.sh"), "#!/bin/sh\nrm -rf ~\n"));

    // A double click on a row opens that row's file.
    prompts.ExpectOpenUrl(QStringLiteral("photo.txt"));
    DoubleClickRow(view->LBAttachments, 0);
    ASSERT_EQ(prompts.OpenedUrls().size(), 1);
    EXPECT_TRUE(prompts.OpenedUrls().at(0).isLocalFile());
    EXPECT_EQ(prompts.OpenedUrls().at(0).toLocalFile(),
              QDir(AttachmentFolder()).filePath(QStringLiteral("photo.txt")));

    // A script: asked first; declined, nothing opens.
    prompts.ExpectDialog(QStringLiteral("Do you really want to open this program ?"), PromptScript::Press(QStringLiteral("BBAction2")));
    EXPECT_FALSE(ProjectTasks::ExecuteAttachment(view, 1));
    EXPECT_EQ(prompts.OpenedUrls().size(), 1);

    prompts.ExpectDialog(QStringLiteral("Do you really want to open this program ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    prompts.ExpectOpenUrl(QStringLiteral("run.sh"));
    EXPECT_TRUE(ProjectTasks::ExecuteAttachment(view, 1));
    EXPECT_EQ(prompts.OpenedUrls().size(), 2);
}

TEST_F(AttachmentTasksTest, ExecutableTypesAreRecognised)
{
    // The type shows in the first bytes or in the ending. "script" and "program" have no ending
    // and are known by "#!" and the ELF mark; "tool.py" and "macro.JS" hold plain text and are
    // known by their ending, whose case does not matter. The literal for ELF is split because
    // "\x7fE" would read the E as one more hex digit.
    const struct {
        const char* name;
        QByteArray content;
        bool executable;
    } cases[] = {
        {"readme.txt", "plain words", false},
        {"picture.png", "\x89PNG\r\n\x1a\n", false},
        {"script", "#!/usr/bin/env python3\nprint(1)\n", true},
        {"program", "\x7f" "ELF\x02\x01\x01", true},
        {"setup.EXE", "MZ\x90\x00", true},
        {"launcher.desktop", "[Desktop Entry]\nExec=xterm\n", true},
        {"tool.py", "print(1)\n", true},
        {"macro.JS", "alert(1)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProjectTasks::IsExecutableAttachment(Source(QString::fromLatin1(c.name), c.content)),
                  c.executable);
    }
}

TEST_F(AttachmentTasksTest, ContextMenuOffersItsItemsOnlyForASelectedRow)
{
    Attach(Source(QStringLiteral("a.txt"), "a"));
    {
        QMenu menu;
        view->LBAttachments_ConstructContextualMenu(&menu);
        EXPECT_TRUE(menu.isEmpty());
    }
    ClickRow(view->LBAttachments, 0);
    QMenu menu;
    view->LBAttachments_ConstructContextualMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("Save file locally..."));
    EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("Execute file"));

    prompts.ExpectOpenUrl(QStringLiteral("a.txt"));
    // The actions are handed to the handler directly, so this test covers what an item does; the
    // real menu has its own test below.
    view->LBAttachments_ContextualMenuAction(menu.actions().at(1));
    const QString target = folder->File(QStringLiteral("t"));
    QDir().mkpath(target);
    prompts.ExpectDirectory(target);
    view->LBAttachments_ContextualMenuAction(menu.actions().at(0));
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(QStringLiteral("a.txt"))));
    QAction other(QStringLiteral("Something else"));
    view->LBAttachments_ContextualMenuAction(&other);   // no prompt expected
}

TEST_F(AttachmentTasksTest, ARealContextMenuActsOnTheSelectedRow)
{
    Attach(Source(QStringLiteral("a.txt"), "a"));
    ClickRow(view->LBAttachments, 0);
    prompts.ExpectOpenUrl(QStringLiteral("a.txt"));
    // Once the menu is up, checks its items and chooses "Execute file" with
    // the keyboard, as a user does. Triggering the action directly would not
    // be what the menu returns as the chosen item.
    QStringList items;
    bool chosen = false;
    QTimer poll;
    poll.setInterval(10);
    // The menu keeps sendEvent() below from returning while it is open, so the choice is made from
    // this timer.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction* a : menu->actions()) {
            items << a->text();
            if (a->text() == QStringLiteral("Execute file")) {
                menu->setActiveAction(a);
                chosen = true;
            }
        }
        // Without the item the menu is closed by hand; otherwise it would stay open and the test
        // would hang.
        if (chosen)
            QTest::keyClick(menu, Qt::Key_Return);
        else
            menu->close();
    });
    poll.start();
    const QRect r = view->LBAttachments->RowRect(0);
    // The event carries the same point twice, in the coordinates of the viewport and in those of
    // the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(),
                            view->LBAttachments->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(view->LBAttachments->viewport(), &event);
    poll.stop();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Save file locally..."), QStringLiteral("Execute file")}));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(prompts.OpenedUrls().size(), 1);
}

TEST_F(AttachmentTasksTest, HyperlinkWithATabInItsTitleIsStoredAsOneEntry)
{
    AddLink(QStringLiteral("http://example.com/a"), QStringLiteral("A\ttitle"));
    AddLink(QStringLiteral("https://example.org"), QString());
    // A TAB parts link and title in the tag, so the one typed into the title becomes a blank. A
    // link without title is shown alone, but its tag keeps the TAB with nothing after it.
    EXPECT_EQ(Rows(view->LBHyperlinks),
              (QStringList{QStringLiteral("A title | http://example.com/a"), QStringLiteral("https://example.org")}));
    EXPECT_EQ(view->LBHyperlinks->RowTag(0).toString(), QStringLiteral("http://example.com/a\tA title"));
    EXPECT_EQ(view->LBHyperlinks->RowTag(1).toString(), QStringLiteral("https://example.org\t"));
    EXPECT_TRUE(Flag(view, "CurrentRecordModifiedFlag"));
    // Links are part of the record but not of its container, so the flag for attachments stays
    // off.
    EXPECT_FALSE(Flag(view, "CurrentRecordAttachmentsModifiedFlag"));

    Save();
    // Each stored entry is the row's tag followed by two TABs. For the link without title that
    // makes three TABs in a row: one from the tag and two that close the entry.
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT Hyperlinks FROM Data WHERE IDTag = ?"), {Tag(0)})
                  .toString(),
              QStringLiteral("http://example.com/a\tA title\t\thttps://example.org\t\t\t"));
    ClickRow(view->LBRecordIndex, 1);
    ClickRow(view->LBRecordIndex, 0);
    EXPECT_EQ(Rows(view->LBHyperlinks),
              (QStringList{QStringLiteral("A title | http://example.com/a"), QStringLiteral("https://example.org")}));
}

TEST_F(AttachmentTasksTest, CancelledLinkDialogueAddsNothing)
{
    prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Press(QStringLiteral("BBCancel")));
    EXPECT_FALSE(ProjectTasks::AddHyperlink(view, QStringLiteral("example.com")));
    EXPECT_EQ(view->LBHyperlinks->ListCount(), 0);
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));
}

TEST_F(AttachmentTasksTest, DeletingALinkAsksAndDisablesDelete)
{
    AddLink(QStringLiteral("http://a.example"), QStringLiteral("A"));
    AddLink(QStringLiteral("http://a.example"), QStringLiteral("A"));   // the same link twice: two rows
    EXPECT_EQ(view->LBHyperlinks->ListCount(), 2);
    Save();
    // The second of two equal rows is chosen; one row goes and its twin stays, so equal links are
    // not deleted together.
    ClickRow(view->LBHyperlinks, 1);
    EXPECT_TRUE(view->BBHyperlinksDelete->isEnabled());
    EXPECT_TRUE(view->BBHyperlinkView->isEnabled());

    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this link ?"), PromptScript::Press(QStringLiteral("BBAction2")));
    QTest::mouseClick(view->BBHyperlinksDelete, Qt::LeftButton);
    EXPECT_EQ(view->LBHyperlinks->ListCount(), 2);
    EXPECT_FALSE(Flag(view, "CurrentRecordModifiedFlag"));

    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this link ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    QTest::mouseClick(view->BBHyperlinksDelete, Qt::LeftButton);
    EXPECT_EQ(view->LBHyperlinks->ListCount(), 1);
    EXPECT_TRUE(Flag(view, "CurrentRecordModifiedFlag"));
    EXPECT_FALSE(view->BBHyperlinksDelete->isEnabled());
}

// After a delete no link is selected, so that choosing the link that is left
// enables Delete and View again; the list must not pass the selection on to
// a neighbour behind the buttons' back.
TEST_F(AttachmentTasksTest, AfterDeletingALinkTheLinkLeftCanBeChosenAndDeleted)
{
    // Tried with the first and the second row, because the neighbour that could inherit the
    // selection lies below in one case and above in the other.
    for (int deleted : {0, 1}) {
        SCOPED_TRACE(deleted);
        view->LBHyperlinks->DeleteAllRows();
        AddLink(QStringLiteral("http://a.example"), QStringLiteral("A"));
        AddLink(QStringLiteral("http://b.example"), QStringLiteral("B"));
        ASSERT_EQ(view->LBHyperlinks->ListCount(), 2);
        ClickRow(view->LBHyperlinks, deleted);
        prompts.ExpectDialog(QStringLiteral("Do you really want to delete this link ?"),
                             PromptScript::Press(QStringLiteral("BBAction1")));
        QTest::mouseClick(view->BBHyperlinksDelete, Qt::LeftButton);
        ASSERT_EQ(view->LBHyperlinks->ListCount(), 1);
        // No row is selected and View is off with it; the click that follows is then a real change
        // of selection, which switches the buttons on.
        EXPECT_EQ(view->LBHyperlinks->ListIndex(), -1);
        EXPECT_FALSE(view->BBHyperlinkView->isEnabled());
        // The user chooses the link that is left: it can be deleted.
        ClickRow(view->LBHyperlinks, 0);
        EXPECT_EQ(view->LBHyperlinks->ListIndex(), 0);
        EXPECT_TRUE(view->BBHyperlinksDelete->isEnabled());
    }
}

TEST_F(AttachmentTasksTest, VisitOpensWebAndMailLinksDirectlyAndAsksForOthers)
{
    AddLink(QStringLiteral("https://example.com/page?q=1"), QStringLiteral("Web"));
    AddLink(QStringLiteral("mailto:someone@example.com"), QString());
    view->LBHyperlinks->AddRow(QStringLiteral("ftp://files.example.com/x"));   // a row without TAB in its tag
    // Without a TAB the whole tag is taken as the link.
    view->LBHyperlinks->SetRowTag(2, QStringLiteral("ftp://files.example.com/x"));
    view->LBHyperlinks->AddRow(QStringLiteral("file:///etc/passwd"));
    view->LBHyperlinks->SetRowTag(3, QStringLiteral("file:///etc/passwd\t"));

    prompts.ExpectOpenUrl(QStringLiteral("https://example.com/page?q=1"));
    DoubleClickRow(view->LBHyperlinks, 0);
    prompts.ExpectOpenUrl(QStringLiteral("mailto:someone@example.com"));
    ClickRow(view->LBHyperlinks, 1);
    QTest::mouseClick(view->BBHyperlinkView, Qt::LeftButton);
    EXPECT_EQ(prompts.OpenedUrls().size(), 2);

    prompts.ExpectDialog(QStringLiteral("Do you want to open this link ?"), PromptScript::Press(QStringLiteral("BBAction2")));
    // Row 3 is asked about and declined: the count of opened addresses stays at 2, while the call
    // still returns true.
    EXPECT_TRUE(ProjectTasks::VisitHyperlink(view, 3));
    EXPECT_EQ(prompts.OpenedUrls().size(), 2);

    prompts.ExpectDialog(QStringLiteral("Do you want to open this link ?"), PromptScript::Press(QStringLiteral("BBAction1")));
    prompts.ExpectOpenUrl(QStringLiteral("ftp://files.example.com/x"));
    EXPECT_TRUE(ProjectTasks::VisitHyperlink(view, 2));
    EXPECT_EQ(prompts.OpenedUrls().size(), 3);
}

// An address longer than a line field holds by default (a long query, a
// data address) is pasted into the dialogue; the stored link and the row
// read back are the whole address, not its first 32767 characters.
TEST_F(AttachmentTasksTest, ALongAddressPastedIntoTheDialogueIsStoredWhole)
{
    // The address has 40,029 characters, beyond the 32,767 a QLineEdit takes by default. Its tag
    // has one more, the TAB before the empty title.
    const QString address = QStringLiteral("https://example.com/search?q=") + QString(40000, QLatin1Char('x'));
    prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([&](QDialog* d) {
        auto* w = qobject_cast<WAddHyperlink*>(d);
        ASSERT_NE(w, nullptr);
        QApplication::clipboard()->setText(address);
        w->TFLink->setFocus();
        w->TFLink->selectAll();
        // Pasted with the keyboard as a user would do, so the text takes the field's own way of
        // accepting input, with its length limit.
        QTest::keyClick(w->TFLink, Qt::Key_V, Qt::ControlModifier);
        PromptScript::PressButton(d, QStringLiteral("BBAddLink"));
    }));
    QTest::mouseClick(view->BBHyperlinksAdd, Qt::LeftButton);
    ASSERT_EQ(view->LBHyperlinks->ListCount(), 1);
    EXPECT_EQ(view->LBHyperlinks->RowTag(0).toString().size(), address.size() + 1);
    // Compared inside EXPECT_TRUE, so that a failure does not print 40,000 characters twice.
    EXPECT_TRUE(view->LBHyperlinks->RowTag(0).toString() == address + QLatin1Char('\t'));

    Save();
    ClickRow(view->LBRecordIndex, 1);
    ClickRow(view->LBRecordIndex, 0);
    ASSERT_EQ(view->LBHyperlinks->ListCount(), 1);
    EXPECT_EQ(view->LBHyperlinks->List(0).size(), address.size());
    EXPECT_TRUE(view->LBHyperlinks->List(0) == address);
}

}  // namespace

// The panes' hint says "Press DEL key to remove an entry": Delete and
// Backspace in either list act as its "-" button, with its question; with
// no row chosen they ask nothing.
TEST_F(AttachmentTasksTest, DeleteAndBackspaceInAPaneActAsItsMinusButton)
{
    Attach(Source(QStringLiteral("a.txt"), "a"));
    Attach(Source(QStringLiteral("b.txt"), "b"));
    AddLink(QStringLiteral("http://a.example"), QStringLiteral("A"));
    AddLink(QStringLiteral("http://b.example"), QStringLiteral("B"));
    const struct {
        const char* pane;
        ListBox* list;
        QString question;
    } cases[] = {
        {"attachments", view->LBAttachments, QStringLiteral("Do you really want to delete this file ?")},
        {"links", view->LBHyperlinks, QStringLiteral("Do you really want to delete this link ?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        ASSERT_EQ(c.list->ListCount(), 2);
        c.list->setFocus();
        c.list->SetListIndex(-1);
        QTest::keyClick(c.list, Qt::Key_Delete);   // nothing chosen: no question
        // Run after each key, so that a question missing or asked too often is found at the step
        // it belongs to.
        prompts.Verify();

        ClickRow(c.list, 0);
        // Delete is declined and Backspace confirmed, so that both keys and both answers are
        // covered with two rows.
        prompts.ExpectDialog(c.question, PromptScript::Press(QStringLiteral("BBAction2")));
        QTest::keyClick(c.list, Qt::Key_Delete);
        prompts.Verify();
        EXPECT_EQ(c.list->ListCount(), 2);

        prompts.ExpectDialog(c.question, PromptScript::Press(QStringLiteral("BBAction1")));
        QTest::keyClick(c.list, Qt::Key_Backspace);
        prompts.Verify();
        EXPECT_EQ(c.list->ListCount(), 1);
        EXPECT_TRUE(Flag(view, "CurrentRecordModifiedFlag"));
    }
}
