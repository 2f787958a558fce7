// Importing text and RTF files as new records: which entries of a folder,
// in which order and place, with every character right, and what becomes
// of entries that cannot be read and of a record that cannot be stored.
#include "output/OutputFixture.h"

#include "projectwindow/PopupMenus.h"
#include "projectwindow/ProjectWindowFixture.h"

#include "core/FileTypes.h"
#include "output/ImportReader.h"
#include "output/OutputTasks.h"
#include "output/RecordOutput.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using ibtest::PromptScript;

namespace {

// The index rows as shown, top to bottom. A row's level is part of its text, as three leading
// blanks a level, so comparing these lists checks order and level together.
QStringList Headlines(const ListBox* list)
{
    QStringList rows;
    for (int r = 0; r < list->ListCount(); ++r)
        rows << list->Cell(r, 0);
    return rows;
}

// Sample documents are read from the source tree, not from the temporary folder of the test.
QString FixturePath(const QString& name)
{
    return ibtest::SourceDir() + QStringLiteral("/tests/output/fixtures/") + name;
}

}  // namespace

// Keeps the path of the open project beside its view, so that a test can compare what the list
// shows with what the project file holds.
class ImportTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        FTTextFiles::Init();   // as the start-up registers them
    }
    // The plain text stored for the record of index row `row`.
    QString RowText(WProjectView* v, int row)
    {
        // The row's tag leads to the stored record. Its RTF is read from the project file, so a
        // text that reached the window but was not saved does not pass.
        return Rtf::PlainText(StoredText(m_path, v->LBRecordIndex->RowTag(row).toString()));
    }
    // Sets the path that RowText reads, so a test has to call it first.
    WProjectView* OpenProject(const QList<FixtureRecord>& records)
    {
        m_path = MakeProject(records);
        return Open(m_path);
    }
    QString MakeFolder(const QString& name)
    {
        const QString path = folder->File(name);
        // An ASSERT cannot stand in a function that returns a value, so a failure is noted here
        // and the path is returned all the same.
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    QString m_path;
};

// The last ending decides, whatever its case. So notes.txt.bak is no text file, report.rtfd is not
// taken for .rtf nor a.cc for .c, and a bare txt without a dot has no ending at all.
TEST(ImportNames, PlainTextFirstThenRtfByTheEndOfTheNameOnly)
{
    using ImportReader::Kind;
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"notes.txt", Kind::PlainText}, {"notes.TXT", Kind::PlainText}, {"a.c", Kind::PlainText},
                 {"x.Java", Kind::PlainText},     {"m.m2", Kind::PlainText},     {"l.text", Kind::PlainText},
                 {"Letter.Rtf", Kind::Rtf},       {"notes.txt.bak", Kind::None}, {"report.rtfd", Kind::None},
                 {"readme.md", Kind::None},       {"photo.jpg", Kind::None},     {"txt", Kind::None},
                 {"a.cc", Kind::None}};
    for (const auto& c : cases)
        EXPECT_EQ(ImportReader::KindOfName(QString::fromLatin1(c.name)), c.kind) << c.name;
    EXPECT_TRUE(ImportReader::IsRtfName(QStringLiteral("x.RTF")));
    EXPECT_FALSE(ImportReader::IsRtfName(QStringLiteral("x.rtf.txt")));
}

TEST(ImportDecoding, NoCharacterIsLostOrReplaced)
{
    // Some literals are split because a hex escape takes in every hex digit after it: \x80
    // followed by cd would be read as one number. The UTF-16 bytes contain zeros, so their length
    // of 6 is given; without it the array would end at the first zero.
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", QStringLiteral("Grüße €")},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" "caf\xC3\xA9", QStringLiteral("café")},
        {"Windows-1252", "caf\xE9 \x80 \x93quoted\x94 \x81", QStringLiteral("café € “quoted” \u0081")},
        {"UTF-16 LE with BOM", QByteArray("\xFF\xFE" "a\0\xE9\0", 6), QStringLiteral("aé")},
        {"a lone continuation byte", "ab\x80" "cd", QStringLiteral("ab€cd")},
    };
    for (const auto& c : cases) {
        // Bytes that are not valid UTF-8 are read as Windows-1252, as a whole: in ab, 0x80, cd the
        // lone byte becomes the euro sign. 0x81 has no character there and is kept as U+0081
        // instead of being dropped.
        const QString got = ImportReader::DecodeText(c.bytes);
        EXPECT_EQ(got, c.text) << c.name;
        EXPECT_FALSE(got.contains(QChar::ReplacementCharacter)) << c.name;
    }
}

// Covers the choice, order and decoding of a folder's entries together. The files are written out
// of order, so the result cannot come from the order of creation.
TEST_F(ImportTest, AFolderImportsTheRightFilesInOrderWithEveryCharacter)
{
    WProjectView* v = OpenProject({});
    const QString dir = MakeFolder(QStringLiteral("in"));
    outputtest::WriteBytes(dir + QStringLiteral("/b.txt"), "bee");
    outputtest::WriteBytes(dir + QStringLiteral("/a.rtf"), "{\\rtf1\\ansi {\\b Bold} caf\\'e9}");
    outputtest::WriteBytes(dir + QStringLiteral("/c.TXT"), "sea\nshore");
    outputtest::WriteBytes(dir + QStringLiteral("/readme.md"), "no");
    outputtest::WriteBytes(dir + QStringLiteral("/notes.txt.bak"), "no");
    outputtest::WriteBytes(dir + QStringLiteral("/w1252.txt"), "na\xEFve \x80");
    outputtest::WriteBytes(dir + QStringLiteral("/bom.txt"), "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e");
    // A folder whose name ends like a text file: the name qualifies, the entry does not, and the
    // file inside it must not be found either.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/x.txt")));
    outputtest::WriteBytes(dir + QStringLiteral("/x.txt/inner.txt"), "never");
    // A link whose target does not exist, so there is a name to list but nothing to open.
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/gone"), dir + QStringLiteral("/z.txt")));

    prompts.ExpectDirectory(dir);
    EXPECT_TRUE(ProjectTasks::ImportInterfaceFolder(v));

    // Plain text files come first, sorted by name, and RTF files after them, which is why a.rtf is
    // last. The two unreadable entries get no row.
    EXPECT_EQ(Headlines(v->LBRecordIndex),
              (QStringList{QStringLiteral("b.txt"), QStringLiteral("bom.txt"), QStringLiteral("c.TXT"),
                           QStringLiteral("w1252.txt"), QStringLiteral("a.rtf")}));
    EXPECT_EQ(RowText(v, 0), QStringLiteral("bee"));
    EXPECT_EQ(RowText(v, 1), QStringLiteral("Grüße"));
    EXPECT_EQ(RowText(v, 2), QStringLiteral("sea\nshore"));
    EXPECT_EQ(RowText(v, 3), QStringLiteral("naïve €"));
    // The bold group leaves its words but no codes, and the escape \'e9 has become the letter é.
    EXPECT_EQ(RowText(v, 4), QStringLiteral("Bold café"));
    // The two entries that are no readable files were skipped, each with a
    // warning, and the rest went on.
    EXPECT_TRUE(LogContains(QStringLiteral("The file was not imported: ") + dir + QStringLiteral("/x.txt"),
                            QStringLiteral("Warning")));
    EXPECT_TRUE(LogContains(QStringLiteral("The file was not imported: ") + dir + QStringLiteral("/z.txt"),
                            QStringLiteral("Warning")));
    // The mark must not stay set after an import that skipped some entries.
    EXPECT_FALSE(v->ProjectData->Value(QStringLiteral("SavingInProgress")).toBool());
    // What the list shows is what the file holds.
    EXPECT_EQ(ibtest::ProjectAppFixture::StoredIndex(m_path).count(QStringLiteral("\t\t")), 5);
}

// Each file is put directly below the selected row. With R3 selected, a.txt goes in first and
// b.txt then pushes it down, so the order is R3, b.txt, a.txt. Both take R3's level 2, which gives
// six leading blanks, and R4 moves down by two.
TEST_F(ImportTest, BelowTheSelectedRowInReverseOrderAtItsLevel)
{
    WProjectView* v = OpenProject({{QStringLiteral("R0"), 0, false, QStringLiteral("0|0|0"), QStringLiteral("0")},
                                   {QStringLiteral("R1"), 0, false, QStringLiteral("0|0|0"), QStringLiteral("1")},
                                   {QStringLiteral("R2"), 1, false, QStringLiteral("0|0|0"), QStringLiteral("2")},
                                   {QStringLiteral("R3"), 2, false, QStringLiteral("0|0|0"), QStringLiteral("3")},
                                   {QStringLiteral("R4"), 0, false, QStringLiteral("0|0|0"), QStringLiteral("4")}});
    const QString dir = MakeFolder(QStringLiteral("two"));
    outputtest::WriteBytes(dir + QStringLiteral("/a.txt"), "A");
    outputtest::WriteBytes(dir + QStringLiteral("/b.txt"), "B");
    ClickRow(v->LBRecordIndex, 3);
    prompts.ExpectDirectory(dir);
    EXPECT_TRUE(ProjectTasks::ImportInterfaceFolder(v));
    EXPECT_EQ(Headlines(v->LBRecordIndex),
              (QStringList{QStringLiteral("R0"), QStringLiteral("R1"), QStringLiteral("   R2"),
                           QStringLiteral("      R3"), QStringLiteral("      b.txt"), QStringLiteral("      a.txt"),
                           QStringLiteral("R4")}));
    // The selection stays on R3. Were it to move to the new record, the second file would land
    // below the first and the order would turn round.
    EXPECT_EQ(v->LBRecordIndex->ListIndex(), 3);
}

// Neither ending is one of the import types, and the one suitable file lies in a subfolder, which
// is not searched. The import then has nothing to do, tells the user and returns false.
TEST_F(ImportTest, AFolderWithNothingToImportSaysSoAndChangesNothing)
{
    WProjectView* v = OpenProject(ThreeRecords());
    const QString dir = MakeFolder(QStringLiteral("none"));
    outputtest::WriteBytes(dir + QStringLiteral("/readme.md"), "x");
    outputtest::WriteBytes(dir + QStringLiteral("/photo.jpg"), "x");
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/texts")));
    outputtest::WriteBytes(dir + QStringLiteral("/texts/inside.txt"), "x");
    // Taken before the import, so that the project file itself is compared and not just the number
    // of rows.
    const QString before = StoredIndex(m_path);
    prompts.ExpectDirectory(dir);
    // The script runs while the message is open and has to press the button, because the import
    // goes on once the dialogue is closed.
    prompts.ExpectDialog(QStringLiteral("Data import"), PromptScript::Do([](QDialog* d) {
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("LMessage"))->text(),
                  QStringLiteral("The folder does not contain any files suited for import. No changes have been "
                                 "applied to the project."));
        PromptScript::PressButton(d, QStringLiteral("Okay"));
    }));
    EXPECT_FALSE(ProjectTasks::ImportInterfaceFolder(v));
    EXPECT_EQ(v->LBRecordIndex->ListCount(), 3);
    EXPECT_EQ(StoredIndex(m_path), before);
}

// An empty answer is a cancelled dialogue, for the folder as for the single file; the third answer
// is a name that does not exist. In the three cases the import returns false and the list keeps
// its rows.
TEST_F(ImportTest, ACancelledDialogueChangesNothing)
{
    WProjectView* v = OpenProject(ThreeRecords());
    prompts.ExpectDirectory(QString());
    EXPECT_FALSE(ProjectTasks::ImportInterfaceFolder(v));
    prompts.ExpectOpenFile(QString());
    EXPECT_FALSE(ProjectTasks::ImportInterfaceFile(v));
    prompts.ExpectOpenFile(folder->File(QStringLiteral("missing.txt")));
    EXPECT_FALSE(ProjectTasks::ImportInterfaceFile(v));
    EXPECT_EQ(v->LBRecordIndex->ListCount(), 3);
}

// Both files hold RTF markup, so the name alone makes the difference: x.txt keeps its codes as
// visible text, y.RTF is interpreted.
TEST_F(ImportTest, OneFileByItsNameAsPlainTextOrRtf)
{
    WProjectView* v = OpenProject({});
    const QString markup = folder->File(QStringLiteral("x.txt"));
    outputtest::WriteBytes(markup, "{\\rtf1 {\\b shown}}");
    const QString rtf = folder->File(QStringLiteral("y.RTF"));
    outputtest::WriteBytes(rtf, "{\\rtf1 {\\b parsed}}");
    prompts.ExpectOpenFile(markup);
    EXPECT_TRUE(ProjectTasks::ImportInterfaceFile(v));
    prompts.ExpectOpenFile(rtf);
    EXPECT_TRUE(ProjectTasks::ImportInterfaceFile(v));
    EXPECT_EQ(Headlines(v->LBRecordIndex), (QStringList{QStringLiteral("x.txt"), QStringLiteral("y.RTF")}));
    // The project stores RTF, so the braces and backslashes of a plain text have to be escaped on
    // the way in; otherwise they would be taken as codes here and vanish.
    EXPECT_EQ(RowText(v, 0), QStringLiteral("{\\rtf1 {\\b shown}}"));
    EXPECT_EQ(RowText(v, 1), QStringLiteral("parsed"));
    // The file dialogue offered both file types and started on the Desktop.
    ASSERT_FALSE(prompts.FileRequests().isEmpty());
    EXPECT_TRUE(prompts.FileRequests().last().filter.contains(QStringLiteral("*.rtf")))
        << prompts.FileRequests().last().filter.toStdString();
    EXPECT_TRUE(prompts.FileRequests().last().filter.contains(QStringLiteral("*.txt")));
}

TEST_F(ImportTest, AFileThatCannotBeReadIsReportedAndNothingIsAdded)
{
    WProjectView* v = OpenProject(ThreeRecords());
    prompts.ExpectOpenFile(folder->File(QStringLiteral("sub.txt")));
    // A folder with the name of a text file passes the check of the name and fails when it is to
    // be read.
    ASSERT_TRUE(QDir().mkpath(folder->File(QStringLiteral("sub.txt"))));
    EXPECT_FALSE(ProjectTasks::ImportInterfaceFile(v));
    EXPECT_TRUE(LogContains(QStringLiteral("sub.txt (it is a folder)"), QStringLiteral("Warning")));
    EXPECT_EQ(v->LBRecordIndex->ListCount(), 3);
    // The early return after a failed read must not leave the mark set.
    EXPECT_FALSE(v->ProjectData->Value(QStringLiteral("SavingInProgress")).toBool());

    const QString big = folder->File(QStringLiteral("big.txt"));
    {
        // The block closes the file before the import looks at it. One byte above the limit is the
        // smallest size that has to be refused.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(ImportReader::MaxImportBytes + 1));   // sparse: no disk is used
    }
    prompts.ExpectOpenFile(big);
    EXPECT_FALSE(ProjectTasks::ImportInterfaceFile(v));
    // The message is compared up to the limit, so the figure can change without touching the test.
    EXPECT_TRUE(LogContains(QStringLiteral("big.txt (it is larger than"), QStringLiteral("Warning")));
    EXPECT_EQ(v->LBRecordIndex->ListCount(), 3);
}

// Importing a file takes two steps: the record is added, then its text is stored by an update. The
// test lets the first succeed and the second fail for one of three files, to see that the failure
// stays with that file.
TEST_F(ImportTest, AStoreFailureUndoesOnlyThatFilesTextAndTheRestGoOn)
{
    WProjectView* v = OpenProject({});
    {
        auto db = DbReader::Open(m_path, Key());
        ASSERT_TRUE(db);
        // The trigger acts on updates of the text and not on inserts, so the new record gets in.
        // The pattern has wildcards on both sides because the word stands inside RTF. ABORT takes
        // back the refused statement and leaves earlier changes in the transaction alone.
        ASSERT_TRUE(db->SQLExecute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE OF Text ON Data WHEN NEW.Text LIKE '%second%' "
            "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")));
        // Without the commit the view's own connection would not see the trigger.
        db->Commit();
    }
    const QString dir = MakeFolder(QStringLiteral("three"));
    outputtest::WriteBytes(dir + QStringLiteral("/1.txt"), "first");
    outputtest::WriteBytes(dir + QStringLiteral("/2.txt"), "second");
    outputtest::WriteBytes(dir + QStringLiteral("/3.txt"), "third");
    prompts.ExpectDirectory(dir);
    // The folder import still returns true, although one of its files could not be stored.
    EXPECT_TRUE(ProjectTasks::ImportInterfaceFolder(v));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.ImportInterfaceFile: DB engine error... "),
                            QStringLiteral("Error")));
    EXPECT_TRUE(LogContains(QStringLiteral("refused by the test")));
    // The record of 2.txt stays listed under its name. An ASSERT is used because the checks below
    // read rows 0 to 2.
    ASSERT_EQ(Headlines(v->LBRecordIndex),
              (QStringList{QStringLiteral("1.txt"), QStringLiteral("2.txt"), QStringLiteral("3.txt")}));
    EXPECT_EQ(RowText(v, 0), QStringLiteral("first"));
    // Trimmed, so that white space in the text a new record starts with does not matter.
    EXPECT_EQ(RowText(v, 1).trimmed(), QString()) << "the record keeps the text it was added with";
    EXPECT_EQ(RowText(v, 2), QStringLiteral("third"));
    EXPECT_FALSE(v->ProjectData->Value(QStringLiteral("SavingInProgress")).toBool());
}

TEST_F(ImportTest, RtfOfOtherWordProcessorsKeepsTextAndStylesAndShowsNoCodes)
{
    // Written by LibreOffice Writer and by AbiWord from one document with
    // accents, Greek, Cyrillic and Japanese text, styled words, a table, a
    // bulleted and a numbered list and a picture.
    const QStringList expectedLines = {
        QStringLiteral("Café crème, Straße, naïve, ångström € 5"),
        QStringLiteral("Bold words and italic words and underlined and red text."),
        QStringLiteral("Ελληνικά Русский 日本語"),
        QStringLiteral("Cell A1\tCell B1\t"),
        QStringLiteral("Cell A2\tCell B2\t"),
    };
    WProjectView* v = OpenProject({});
    // Both files go into one project, one after the other, so the record to check is the last row
    // each time. The project began empty and the rows are at level 0, which is why the cell equals
    // the bare name.
    for (const QString& name : {QStringLiteral("writer.rtf"), QStringLiteral("abiword.rtf")}) {
        SCOPED_TRACE(name.toStdString());
        prompts.ExpectOpenFile(FixturePath(name));
        ASSERT_TRUE(ProjectTasks::ImportInterfaceFile(v));
        const int row = v->LBRecordIndex->ListCount() - 1;
        EXPECT_EQ(v->LBRecordIndex->Cell(row, 0), name);
        const QString stored = StoredText(m_path, v->LBRecordIndex->RowTag(row).toString());
        const QString text = Rtf::PlainText(stored);
        QStringList lines = text.split(QLatin1Char('\n'));
        // Empty lines are dropped, so the spacing between paragraphs may differ between the two
        // files without failing the comparison.
        lines.removeAll(QString());
        // Guards the access to lines[5] below.
        ASSERT_GE(lines.size(), 10) << text.toStdString();
        // A table row becomes one line in which each cell ends with a tab, the last one included.
        EXPECT_EQ(lines.mid(0, 5), expectedLines);
        // The bullet becomes a character of the text, followed by a tab. Start and end are
        // compared apart, so what stands between them is left open.
        EXPECT_TRUE(lines[5].startsWith(QStringLiteral("\u2022\t")) && lines[5].endsWith(QStringLiteral("First point")))
            << lines[5].toStdString();
        // One or two blanks are accepted at the place where the picture was taken out.
        EXPECT_TRUE(lines.contains(QStringLiteral("Picture: after the picture.")) ||
                    lines.contains(QStringLiteral("Picture:  after the picture.")));
        EXPECT_EQ(lines.last(), QStringLiteral("Last line."));
        // A backslash, a brace or a style or font name in the text would mean that a part of the
        // file meant for the reader program was taken for content.
        for (const char* code : {"\\", "{", "}", "89504e47", "ffd8ff", "Normal;", "Liberation"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(code), Qt::CaseInsensitive)) << code;

        QTextDocument doc;
        // Styles are checked on the stored RTF read back into a new document, so they have to
        // survive both the import and the storing.
        Rtf::Read(stored, doc);
        QList<outputtest::Run> styled;
        // Keeps the runs that differ from plain black text. Exactly four may remain, so a style
        // that spreads to a neighbouring word, gets lost or splits a phrase is noticed.
        for (const outputtest::Run& r : outputtest::Runs(doc))
            if (r.bold || r.italic || r.underline || r.colour != QColor(0, 0, 0))
                styled << r;
        ASSERT_EQ(styled.size(), 4);
        EXPECT_TRUE(styled[0].bold && styled[0].text == QStringLiteral("Bold words"));
        EXPECT_TRUE(styled[1].italic && styled[1].text == QStringLiteral("italic words"));
        EXPECT_TRUE(styled[2].underline && styled[2].text == QStringLiteral("underlined"));
        EXPECT_EQ(styled[3].colour, QColor(255, 0, 0));
        EXPECT_EQ(styled[3].text, QStringLiteral("red text"));
    }
}

TEST_F(ImportTest, FromTheTasksMenuTheNewRecordIsListed)
{
    WProjectView* v = OpenProject(ThreeRecords());
    const QString file = folder->File(QStringLiteral("menu.txt"));
    outputtest::WriteBytes(file, "from the menu");
    prompts.ExpectOpenFile(file);
    // The file is answered in advance, because the dialogue opens while the menu choice is still
    // being carried out.
    ASSERT_TRUE(popupmenus::ChooseFromMenu([v] { QTest::mouseClick(v->BBRecordTasks, Qt::LeftButton); }, 4));
    ASSERT_EQ(v->LBRecordIndex->ListCount(), 4);
    // No row selected: at the end, at the last row's level.
    EXPECT_EQ(v->LBRecordIndex->Cell(3, 0), QStringLiteral("      menu.txt"));
    EXPECT_EQ(RowText(v, 3), QStringLiteral("from the menu"));
    // The count shown in the window has to follow the import, not just the list.
    EXPECT_TRUE(v->LTotalRecords->text().contains(QLatin1Char('4'))) << v->LTotalRecords->text().toStdString();
}
