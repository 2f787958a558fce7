// The record output block: its plain text byte for byte and its style runs,
// for each option and the edge cases of headlines and lists.
#include "output/OutputFixture.h"

#include "core/App.h"
#include "framework/Database.h"
#include "framework/ListBox.h"
#include "output/OutputTasks.h"
#include "output/RecordOutput.h"
#include "support/ProjectAppFixture.h"

#include <QTextCursor>
#include <QTextDocument>
#include <memory>

using namespace outputtest;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
// Seventy dashes without a line end. The block adds the line end itself, so the expected texts
// append it.
const QString kSeparator = QString(70, QLatin1Char('-'));

// The record's own text: two runs of styles the pieces never use.
const Run kHello = R(QStringLiteral("Hello "), QStringLiteral("Arial"), 14, true, false, false, QColor(200, 10, 10));
const Run kWorld = R(QStringLiteral("world"), QStringLiteral("Times"), 10, false, true, true, QColor(0, 0, 255));

// One row of the table in EachOptionGivesItsTextAndRuns. The rows are filled by position, so the
// order of the fields matters: three neighbouring bools can be swapped without an error from the
// compiler.
struct BlockCase {
    const char* name;
    QString separator;
    bool headlines, attachments, hyperlinks;
    QString headline;
    bool completed;
    // Names in one string, each closed by a TAB. A name without its TAB is left out of the block:
    // "a.pdf\tb.jpg" lists a.pdf alone.
    QString storedAttachments;
    QString storedHyperlinks;
    QString expectedText;
    // Neighbouring pieces of equal style count as one run, so the closing line ends and the lists
    // after them stand in a single Plain run.
    QList<Run> expectedRuns;
};

class RecordBlockTest : public ibtest::ProjectAppFixture {
protected:
    // Builds one block in a fresh document from a table row. The separator travels through the
    // application's configuration, as AppendBlock has no argument for it, so it must be set before
    // the call.
    std::unique_ptr<QTextDocument> Block(const BlockCase& c)
    {
        App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultRecordSeparatorLine"), c.separator);
        RecordOutput::RecordData record;
        record.rtf = RecordRtf({kHello, kWorld});
        record.attachments = c.storedAttachments;
        record.hyperlinks = c.storedHyperlinks;
        RecordOutput::IndexRow row;
        row.headline = c.headline;
        // The colour is stored as text, red, green and blue parted by bars; it is the value kRed
        // stands for in the expected runs.
        row.colour = QStringLiteral("255|0|0");
        row.completed = c.completed;
        auto doc = std::make_unique<QTextDocument>();
        QTextCursor cursor(doc.get());
        RecordOutput::AppendBlock(cursor, record, row,
                                  RecordOutput::FromSettings(Settings(QStringLiteral("rtf"), c.headlines,
                                                                      c.attachments, c.hyperlinks)));
        return doc;
    }
};

}  // namespace

TEST_F(RecordBlockTest, EachOptionGivesItsTextAndRuns)
{
    const QString sep = kSeparator + QLatin1Char('\n');
    const QList<BlockCase> cases = {
        {"all options off", kSeparator, false, false, false, QStringLiteral("Head"), false,
         QStringLiteral("a.pdf\t"), QStringLiteral("http://a.org\tA\t\t"),
         sep + QStringLiteral("Hello world\n\n"),
         {Plain(sep), kHello, kWorld, Plain(QStringLiteral("\n\n"))}},
        {"open headline", kSeparator, true, false, false, QStringLiteral("Head"), false, {}, {},
         sep + QStringLiteral("-  Head\n\nHello world\n\n"),
         {Plain(sep), Head(QStringLiteral("- "), false, kRed), Head(QStringLiteral(" Head\n\n"), true, kRed),
          kHello, kWorld, Plain(QStringLiteral("\n\n"))}},
        {"completed headline", kSeparator, true, false, false, QStringLiteral("Head"), true, {}, {},
         sep + QStringLiteral("\u2714 Head\n\nHello world\n\n"),
         {Plain(sep), Head(QStringLiteral("\u2714 "), false, kRed), Head(QStringLiteral("Head\n\n"), true, kRed),
          kHello, kWorld, Plain(QStringLiteral("\n\n"))}},
        {"indented headline keeps its blanks", kSeparator, true, false, false, QStringLiteral("      Sub"), true,
         {}, {}, sep + QStringLiteral("\u2714       Sub\n\nHello world\n\n"),
         {Plain(sep), Head(QStringLiteral("\u2714 "), false, kRed),
          Head(QStringLiteral("      Sub\n\n"), true, kRed), kHello, kWorld, Plain(QStringLiteral("\n\n"))}},
        {"empty headline", kSeparator, true, false, false, QString(), false, {}, {},
         sep + QStringLiteral("-  \n\nHello world\n\n"),
         {Plain(sep), Head(QStringLiteral("- "), false, kRed), Head(QStringLiteral(" \n\n"), true, kRed), kHello,
          kWorld, Plain(QStringLiteral("\n\n"))}},
        {"two attachments", kSeparator, false, true, false, QString(), false, QStringLiteral("a.pdf\tb.jpg\t"), {},
         sep + QStringLiteral("Hello world\n\nAttachments:\n\n     a.pdf\n     b.jpg\n\n"),
         {Plain(sep), kHello, kWorld,
          Plain(QStringLiteral("\n\nAttachments:\n\n     a.pdf\n     b.jpg\n\n"))}},
        {"a last name without its TAB", kSeparator, false, true, false, QString(), false,
         QStringLiteral("a.pdf\tb.jpg"), {}, sep + QStringLiteral("Hello world\n\nAttachments:\n\n     a.pdf\n\n"),
         {Plain(sep), kHello, kWorld, Plain(QStringLiteral("\n\nAttachments:\n\n     a.pdf\n\n"))}},
        {"attachments on, none stored", kSeparator, false, true, false, QString(), false, QString(), {},
         sep + QStringLiteral("Hello world\n\n"), {Plain(sep), kHello, kWorld, Plain(QStringLiteral("\n\n"))}},
        {"hyperlinks with and without title", kSeparator, false, false, true, QString(), false, {},
         QStringLiteral("http://a.org\tSite A\t\thttp://b.org\t\t\thttp://c.org\tcut"),
         sep + QStringLiteral("Hello world\n\nHyperlinks:\n\n     Site A | http://a.org\n      | http://b.org\n\n"),
         {Plain(sep), kHello, kWorld,
          Plain(QStringLiteral("\n\nHyperlinks:\n\n     Site A | http://a.org\n      | http://b.org\n\n"))}},
        {"both lists", kSeparator, false, true, true, QString(), false, QStringLiteral("a.pdf\t"),
         QStringLiteral("http://a.org\tA\t\t"),
         sep + QStringLiteral("Hello world\n\nAttachments:\n\n     a.pdf\n\nHyperlinks:\n\n     A | http://a.org\n\n"),
         {Plain(sep), kHello, kWorld,
          Plain(QStringLiteral("\n\nAttachments:\n\n     a.pdf\n\nHyperlinks:\n\n     A | http://a.org\n\n"))}},
        {"a separator of ten blanks", QString(10, QLatin1Char(' ')), false, false, false, QString(), false, {}, {},
         QStringLiteral("          \nHello world\n\n"),
         {Plain(QStringLiteral("          \n")), kHello, kWorld, Plain(QStringLiteral("\n\n"))}},
        {"a custom separator", QStringLiteral("=*= record =*="), false, false, false, QString(), false, {}, {},
         QStringLiteral("=*= record =*=\nHello world\n\n"),
         {Plain(QStringLiteral("=*= record =*=\n")), kHello, kWorld, Plain(QStringLiteral("\n\n"))}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = Block(c);
        EXPECT_EQ(RecordOutput::PlainText(*doc).toStdString(), c.expectedText.toStdString());
        EXPECT_EQ(Runs(*doc), c.expectedRuns);
    }
}

// The two line ends after a text are added whatever the text ends in: "line\n" plus "\n\n" makes
// three.
TEST_F(RecordBlockTest, TextEndingInALineEndIsFollowedByThreeInAll)
{
    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultRecordSeparatorLine"), QStringLiteral("--"));
    RecordOutput::RecordData record;
    record.rtf = RecordRtf({R(QStringLiteral("line\n"), QStringLiteral("Arial"), 12, false, false, false, kBlack)});
    QTextDocument doc;
    QTextCursor cursor(&doc);
    RecordOutput::AppendBlock(cursor, record, {}, RecordOutput::FromSettings(Settings("txt", false, false, false)));
    EXPECT_EQ(RecordOutput::PlainText(doc), QStringLiteral("--\nline\n\n\n"));

    // An empty stored text gives no runs at all between the pieces.
    QTextDocument empty;
    QTextCursor c2(&empty);
    RecordOutput::AppendBlock(c2, {}, {}, RecordOutput::FromSettings(Settings("txt", false, false, false)));
    // The separator's line end and the two closing ones meet with nothing between them, which
    // makes three line ends in a row.
    EXPECT_EQ(RecordOutput::PlainText(empty), QStringLiteral("--\n\n\n"));
    EXPECT_EQ(Runs(empty), QList<outputtest::Run>{Plain(QStringLiteral("--\n\n\n"))});
}

TEST_F(RecordBlockTest, GeneratedFromARecordSetWithNullAttachments)
{
    Database db;
    db.DatabaseFile = folder->File(QStringLiteral("rows.db"));
    db.EncryptionKey = QStringLiteral("k");
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE TABLE Data (IDTag VARCHAR, Text VARCHAR, Attachments VARCHAR, "
                                             "Hyperlinks VARCHAR)")));
    // Attachments is NULL while its option is on further down: NULL must act like an empty list
    // and bring no "Attachments:" heading. The one link has an empty title.
    ASSERT_TRUE(db.SQLExecute(QStringLiteral("INSERT INTO Data VALUES ('t', ?, NULL, ?)"),
                              {RecordRtf({kHello}), QStringLiteral("http://x.org\t\t\t")}));
    db.Commit();
    auto rs = db.SQLSelect(QStringLiteral("SELECT Text,Attachments,Hyperlinks FROM Data"));
    ASSERT_TRUE(rs);
    App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultRecordSeparatorLine"), QStringLiteral("#"));
    const auto block = ProjectTasks::GenerateConcatenatedOutput(nullptr, *rs, QStringLiteral("H"),
                                                                QStringLiteral("0|128|0"), false,
                                                                Settings("rtf", true, true, true));
    EXPECT_EQ(RecordOutput::PlainText(*block),
              QStringLiteral("#\n-  H\n\nHello \n\nHyperlinks:\n\n      | http://x.org\n\n"));
    // Run 0 is the separator, run 1 the mark, run 2 the headline in the colour passed as
    // "0|128|0".
    EXPECT_EQ(Runs(*block).at(2), Head(QStringLiteral(" H\n\n"), true, QColor(0, 128, 0)));
    // The block is made from the current row without moving on, so a caller that walks the set has
    // to advance it itself.
    EXPECT_FALSE(rs->EOF_()) << "the record set stays on its row";
}

TEST_F(RecordBlockTest, FixStyledTextHandsOnTheSameDocumentAndItsRtf)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("abc"));
    const Dictionary forms = ProjectTasks::FixStyledText(&doc);
    EXPECT_EQ(forms.Keys(), (QStringList{QStringLiteral("StyledText"), QStringLiteral("RTFData")}));
    auto* shared = forms.Value(QStringLiteral("StyledText")).value<QTextDocument*>();
    ASSERT_EQ(shared, &doc);
    // A new cursor starts at position 0, so the x lands in front. That it shows up in doc proves
    // the dictionary holds the document itself and not a copy.
    QTextCursor(shared).insertText(QStringLiteral("x"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("xabc"));
    // The RTF was written at the time of the call, so the later x is missing from it.
    EXPECT_EQ(Rtf::PlainText(forms.Value(QStringLiteral("RTFData")).toString()), QStringLiteral("abc"));
}

TEST(RecordOutputRows, SelectedRowsComeInIndexOrder)
{
    ListBox list;
    list.SetColumnCount(2);
    list.SetMultipleSelection(true);
    for (int i = 0; i < 9; ++i) {
        list.AddRow(QStringLiteral("Row %1").arg(i));
        list.SetRowTag(i, QStringLiteral("tag%1").arg(i));
        list.SetCellTag(i, 1, QStringLiteral("0|0|0"));
    }
    // The check in column 1, counted from 0, is what ChosenRows reports as completed.
    list.SetCellCheck(5, 1, true);
    // Selected out of order, while the result must follow the list, 2, 5, 7, and not the order of
    // selection.
    for (int row : {5, 2, 7})
        list.SetSelected(row, true);
    const auto chosen = RecordOutput::ChosenRows(list, false);
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(chosen[0].idTag, QStringLiteral("tag2"));
    EXPECT_EQ(chosen[1].idTag, QStringLiteral("tag5"));
    EXPECT_TRUE(chosen[1].completed);
    EXPECT_EQ(chosen[2].idTag, QStringLiteral("tag7"));
    // With true the selection does not count and the nine rows come back.
    EXPECT_EQ(RecordOutput::ChosenRows(list, true).size(), 9);
}
