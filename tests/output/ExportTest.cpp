// Exporting records to a file: the bytes written for each form, the choice
// of rows, replacing an existing file, and failures that leave it alone.
#include "output/OutputFixture.h"

#include "projectwindow/ProjectWindowFixture.h"
#include "projectwindow/PopupMenus.h"

#include "output/OutputFiles.h"
#include "output/OutputTasks.h"
#include "output/RecordOutput.h"
#include "support/SmallDisk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QIODevice>

using ibtest::PromptScript;
using outputtest::Settings;

// Adds to the project window fixture a fixed separator line and a project whose texts, fonts and
// links are known, so that whole output files can be compared.
class ExportTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        // Set after the base set-up and before a test exports; the expected files put this line in
        // front of each record.
        App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultRecordSeparatorLine"),
                                                QStringLiteral("-----"));
    }
    void TearDown() override
    {
        // Takes back a writer that a test has installed, which would otherwise go on failing the
        // writes of later tests.
        OutputFiles::SetWriter({});
        ProjectWindowTest::TearDown();
    }

    // The three fixture records; the first with two attachments and a link
    // without a title.
    WProjectView* OpenFixture()
    {
        // The project file is changed directly in the database before the view opens it, so the
        // view starts with the prepared contents.
        const QString path = MakeProject(ThreeRecords());
        auto db = DbReader::Open(path, Key());
        EXPECT_TRUE(db);
        // Each attachment name ends with a tab. The link has an address but empty further fields,
        // which the export shows as a blank title in front of the bar.
        EXPECT_TRUE(db->SQLExecute(QStringLiteral("UPDATE Data SET Attachments = ?, Hyperlinks = ? WHERE IDTag = ?"),
                                   {QStringLiteral("a.pdf\tb.jpg\t"), QStringLiteral("http://a.org\t\t\t"), Tag(0)}));
        // Record texts in fonts of their own, so that the files do not
        // depend on the machine's default font.
        const QStringList texts = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
        // The second text is bold and the third underlined, so the RTF export has a style to carry
        // over while the plain text must show no trace of it.
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(db->SQLExecute(QStringLiteral("UPDATE Data SET Text = ? WHERE IDTag = ?"),
                                       {outputtest::RecordRtf({outputtest::R(texts[i], QStringLiteral("Arial"), 10,
                                                                             i == 1, false, i == 2,
                                                                             QColor(0, 0, 0))}),
                                        Tag(i)}));
        // The commit makes the changes visible to the connection that Open makes, and the reset
        // lets go of this one first.
        db->Commit();
        db.reset();
        m_project = path;
        return Open(path);
    }

    // Path of the open project, kept so that a test can hide the data table behind the view's
    // back.
    QString m_project;
};

TEST_F(ExportTest, PlainTextOfAllRecordsByteForByte)
{
    WProjectView* v = OpenFixture();
    const QString target = folder->File(QStringLiteral("out.txt"));
    prompts.ExpectSaveFile(target);
    // The three flags ask for headlines, attachments and hyperlinks; the last argument takes all
    // records instead of the selected ones.
    EXPECT_TRUE(ProjectTasks::ExportRecords(v, Settings(QStringLiteral("txt"), true, true, true), true));
    // Indentation is three blanks a level: Third, at level 2, stands 2 + 6 = 8 blanks after its
    // hyphen. The sections for attachments and links appear for the first record alone, as the
    // others have none.
    const QByteArray expected =
        "-----\n-  First\n\none\n\nAttachments:\n\n     a.pdf\n     b.jpg\n\nHyperlinks:\n\n      | http://a.org\n\n"
        "-----\n\xE2\x9C\x94    Second\n\ntwo\n\n"
        "-----\n-        Third\n\nthree\n\n";
    EXPECT_EQ(outputtest::FileBytes(target), expected);
    // The save dialogue offered plain-text files, in the home folder.
    ASSERT_FALSE(prompts.FileRequests().isEmpty());
    const Dialogs::FileRequest request = prompts.FileRequests().last();
    EXPECT_TRUE(request.filter.contains(QStringLiteral("*.txt")));
    EXPECT_FALSE(request.filter.contains(QStringLiteral("*.rtf")));
    EXPECT_EQ(request.startFolder, folder->Path());
    EXPECT_EQ(request.acceptCaption, QStringLiteral("Save"));
    EXPECT_EQ(request.cancelCaption, QStringLiteral("Cancel"));
}

TEST_F(ExportTest, RtfOfTheSelectedRecordsByteForByte)
{
    WProjectView* v = OpenFixture();
    // Selected from the bottom up, so an export in the order of the clicks would put Third first
    // and fail.
    ClickRow(v->LBRecordIndex, 2);
    ClickRow(v->LBRecordIndex, 0, Qt::ControlModifier);
    const QString target = folder->File(QStringLiteral("out.rtf"));
    prompts.ExpectSaveFile(target);
    EXPECT_TRUE(ProjectTasks::ExportRecords(v, Settings(QStringLiteral("rtf"), true, false, false), false));
    // Rows 0 and 2 in index order: the separator and the list pieces in
    // Courier New 11, the headline line in 12 (bold from its third
    // character, in the index colour), the record texts as stored.
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Courier New;}{\\f1\\fnil Arial;}}"
        "{\\colortbl\\red0\\green0\\blue0;\\red22\\green62\\blue255;}\\uc0 "
        "\\ql\\f0\\fs22 -----\\par \\fs24 - \\b  First\\par\\par \\b0\\f1\\fs20 one\\par "
        "\\f0\\fs22 \\par -----\\par \\cf1\\fs24 - \\b        Third\\par\\par "
        "\\b0\\ul\\f1\\cf0\\fs20 three\\par \\ul0\\f0\\fs22 \\par }";
    const QByteArray written = outputtest::FileBytes(target);
    EXPECT_TRUE(written.startsWith("{\\rtf1")) << written.constData();
    // Read back, the file gives the text and the styles of the output.
    QTextDocument back;
    // Reading the file back checks its meaning apart from its exact bytes: a change in how the
    // codes are laid out fails the byte comparison but not these checks.
    Rtf::Read(QString::fromUtf8(written), back);
    EXPECT_EQ(RecordOutput::PlainText(back),
              QStringLiteral("-----\n-  First\n\none\n\n-----\n-        Third\n\nthree\n\n"));
    const auto runs = outputtest::Runs(back);
    ASSERT_GE(runs.size(), 3);
    EXPECT_EQ(runs[0], outputtest::Plain(QStringLiteral("-----\n")));
    // The mark and its blank are the two characters before the bold part, so they form a run of
    // their own in black.
    EXPECT_EQ(runs[1], outputtest::Head(QStringLiteral("- "), false, QColor(0, 0, 0)));
    EXPECT_EQ(written, expected) << written.constData();
    ASSERT_FALSE(prompts.FileRequests().isEmpty());
    EXPECT_TRUE(prompts.FileRequests().last().filter.contains(QStringLiteral("*.rtf")));
    EXPECT_FALSE(prompts.FileRequests().last().filter.contains(QStringLiteral("*.txt")));
}

TEST_F(ExportTest, ReplacesAnExistingFileWhole)
{
    WProjectView* v = OpenFixture();
    const QString target = folder->File(QStringLiteral("old.txt"));
    // The new export is 11 bytes long, so writing over the 5000 old ones without cutting the file
    // would leave a tail of X.
    outputtest::WriteBytes(target, QByteArray(5000, 'X'));
    prompts.ExpectSaveFile(target);
    // With the three flags off, a record comes out as the separator line and its text.
    ClickRow(v->LBRecordIndex, 1);
    EXPECT_TRUE(ProjectTasks::ExportRecords(v, Settings(QStringLiteral("txt"), false, false, false), false));
    EXPECT_EQ(outputtest::FileBytes(target), QByteArray("-----\ntwo\n\n"));
}

TEST_F(ExportTest, AFailedWriteLeavesTheOldFileAndIsReported)
{
    WProjectView* v = OpenFixture();
    const QString target = folder->File(QStringLiteral("keep.txt"));
    const QByteArray old("the earlier export\n");
    outputtest::WriteBytes(target, old);
    // Had the export gone straight into the target, these three bytes would have damaged the old
    // file before the failure was known; -1 reports the failed write.
    OutputFiles::SetWriter([](QIODevice& file, const QByteArray& bytes) -> qint64 {
        file.write(bytes.left(3));   // a disk that fills up after three bytes
        return -1;
    });
    prompts.ExpectSaveFile(target);
    EXPECT_FALSE(ProjectTasks::ExportRecords(v, Settings(QStringLiteral("txt"), false, false, false), true));
    EXPECT_EQ(outputtest::FileBytes(target), old);
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.ExportRecords: The file could not be written: ") + target,
                            QStringLiteral("Error")));
    // The pattern also catches a temporary file named after the target, hidden or not, that a
    // failed export left behind.
    EXPECT_EQ(QDir(folder->Path()).entryList({QStringLiteral("keep.txt*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.txt")});
}

// An export larger than what is left on the disk: the message names the
// system's reason and no part of the file is left.
TEST_F(ExportTest, AnExportThatDoesNotFitTheDiskSaysWhy)
{
    const QString small = folder->File(QStringLiteral("small"));
    ibtest::SmallDisk disk(small);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    // What is taken has to leave less room than the 300 KiB of text exported below, or the write
    // would succeed.
    ASSERT_TRUE(disk.Occupy(900 * 1024));
    FixtureRecord big;
    big.headline = QStringLiteral("Big");
    big.text = QString(300 * 1024, QLatin1Char('b'));
    WProjectView* v = Open(MakeProject({big}));
    const QString target = small + QStringLiteral("/export.txt");
    prompts.ExpectSaveFile(target);
    EXPECT_FALSE(ProjectTasks::ExportRecords(v, Settings(QStringLiteral("txt"), false, false, false), true));
    // The reason in brackets is the system's own text for a full disk, so it has to be picked up
    // from the failed write and passed on.
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.ExportRecords: The file could not be written: ") + target +
                                QStringLiteral(" (No space left on device)."),
                            QStringLiteral("Error")))
        << LogMessages().join(QLatin1Char('\n')).toStdString();
    // Hidden entries are listed as well, so a leftover under whatever name would show; the file
    // that fills the disk is the one entry expected.
    EXPECT_EQ(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("taken")});
}

TEST_F(ExportTest, AnUnreadableRecordWritesNothing)
{
    WProjectView* v = OpenFixture();
    const QString target = folder->File(QStringLiteral("keep.rtf"));
    outputtest::WriteBytes(target, "before");
    // The table goes away after the view has opened, so the list still offers records whose texts
    // can no longer be read.
    HideDataTable(m_project, true);
    prompts.ExpectSaveFile(target);
    EXPECT_FALSE(ProjectTasks::ExportRecords(v, Settings(QStringLiteral("rtf"), false, false, false), true));
    // The target was already chosen when the read failed, yet it keeps its old content: nothing
    // may be written before the records are read.
    EXPECT_EQ(outputtest::FileBytes(target), QByteArray("before"));
    EXPECT_TRUE(LogContains(
        QStringLiteral("ProjectTasks.ExportRecords: Error in project file; cannot read data from table 'Data'."),
        QStringLiteral("Error")));
    // The table is put back so that the tear-down meets a complete project file.
    HideDataTable(m_project, false);
}

TEST_F(ExportTest, CancelledOrNothingChosenReadsNothing)
{
    WProjectView* v = OpenFixture();
    HideDataTable(m_project, true);   // a record read would be logged
    // An empty file name stands for a cancelled dialogue.
    prompts.ExpectSaveFile(QString());
    EXPECT_FALSE(ProjectTasks::ExportRecords(v, Settings(QStringLiteral("txt"), false, false, false), true));
    // No row selected and not all: no dialogue, nothing read.
    v->LBRecordIndex->SetListIndex(-1);
    // No answer is scripted for this call, as it has to return before asking for a file.
    EXPECT_FALSE(ProjectTasks::ExportRecords(v, Settings(QStringLiteral("txt"), false, false, false), false));
    EXPECT_FALSE(LogContains(QStringLiteral("cannot read data")));
    HideDataTable(m_project, false);
}

TEST_F(ExportTest, FromTheTasksMenuThroughTheSheet)
{
    WProjectView* v = OpenFixture();
    v->LBRecordIndex->SetListIndex(-1);
    const QString target = folder->File(QStringLiteral("menu.txt"));
    // The answers are lined up before the click, in the order of the dialogues: the question, the
    // options sheet, then the file. No row is selected, and proceeding exports the three records.
    prompts.ExpectDialog(QStringLiteral("Export records"), PromptScript::Press(QStringLiteral("Proceed")));
    prompts.ExpectDialog(QStringLiteral("Set export options..."), PromptScript::Do([](QDialog* d) {
        auto* format = d->findChild<QComboBox*>(QStringLiteral("PMOutputFormat"));
        ASSERT_TRUE(format);
        EXPECT_EQ(format->itemText(0), QStringLiteral("Pure text (.txt file)"));
        auto* links = d->findChild<QCheckBox*>(QStringLiteral("CBHyperlinks"));
        // The click goes near the left edge, where the box is drawn; the middle of a wide widget
        // may lie beyond its label and change nothing.
        QTest::mouseClick(links, Qt::LeftButton, {}, QPoint(8, links->height() / 2));
        EXPECT_TRUE(links->isChecked());
        PromptScript::PressButton(d, QStringLiteral("Start data export..."));
    }));
    prompts.ExpectSaveFile(target);
    ASSERT_TRUE(popupmenus::ChooseFromMenu([v] { QTest::mouseClick(v->BBRecordTasks, Qt::LeftButton); }, 2));
    // Headlines and attachments stay off because the sheet's other boxes were not touched, and the
    // heading for links appears just for the record that has one.
    EXPECT_EQ(outputtest::FileBytes(target), QByteArray("-----\none\n\nHyperlinks:\n\n      | http://a.org\n\n"
                                            "-----\ntwo\n\n-----\nthree\n\n"));
}
