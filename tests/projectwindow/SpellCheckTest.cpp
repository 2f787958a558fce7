// Spell checking in the project window: the record editor marks misspelt
// words without marking the record, follows the editor onto another
// document, and the quick search field and the hidden work areas have none.
#include "ProjectWindowFixture.h"

#include "framework/SpellCheck.h"
#include "support/SpellMarks.h"

#include <QLineEdit>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextLayout>

namespace {

using Ranges = QList<std::pair<int, int>>;

// Each pair is a mark's start and length, counted from the start of the block, so {11, 5} covers
// characters 11 to 15.
Ranges Marks(const QTextBlock& block) { return ibtest::SpellMarks(block); }

// The highlighter may hang below the editor or only below its document, so both are searched. The
// first search compares documents, which passes over a highlighter still tied to one the editor no
// longer shows.
QSyntaxHighlighter* HighlighterOf(QTextEdit* area)
{
    for (QSyntaxHighlighter* h : area->findChildren<QSyntaxHighlighter*>())
        if (h->document() == area->document())
            return h;
    return area->document()->findChild<QSyntaxHighlighter*>();
}

}  // namespace

class SpellCheckTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        // A skip in SetUp keeps the test body from running, so every test here can count on a
        // speller.
        if (!SpellCheck::ProcessSpeller())
            GTEST_SKIP() << "no Hunspell dictionary installed (scripts/deps.sh installs hunspell-en-us)";
    }

    QList<FixtureRecord> Records() const
    {
        // The first record pairs a line with two misspelt words with a line that has none; the
        // second only gives a row to switch to.
        return {{QStringLiteral("First"), 0, false, QStringLiteral("0|0|0"),
                 QStringLiteral("Thiss is a tesst\nAll words here are right")},
                {QStringLiteral("Second"), 0, false, QStringLiteral("0|0|0"), QStringLiteral("other")}};
    }
};

TEST_F(SpellCheckTest, MarkingTheMisspeltWordsOfALoadedRecordLeavesItUnmodified)
{
    const QString path = MakeProject(Records());
    // Read before the window opens, so the comparison at the end covers loading, marking and
    // switching.
    const QString stored = StoredText(path, Tag(0));
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    QTextDocument* doc = v->TARecordContents->document();
    ASSERT_EQ(doc->firstBlock().text(), QStringLiteral("Thiss is a tesst"));
    ASSERT_TRUE(QTest::qWaitFor([doc] { return Marks(doc->firstBlock()) == (Ranges{{0, 5}, {11, 5}}); }, 5000));
    EXPECT_EQ(Marks(doc->lastBlock()), Ranges());

    QSyntaxHighlighter* h = HighlighterOf(v->TARecordContents);
    ASSERT_TRUE(h);
    // Reapplying marks makes a QTextDocument report changed contents though no character changed.
    // The checks below need that report to be told apart from an edit.
    h->rehighlight();
    h->rehighlightBlock(doc->firstBlock());
    QApplication::processEvents();
    EXPECT_FALSE(v->BBUpdateRecord->isEnabled());
    EXPECT_FALSE(v->BBResetRecord->isEnabled());
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_FALSE(v->TimerSaveRecord->isActive());
    EXPECT_EQ(Marks(doc->firstBlock()), (Ranges{{0, 5}, {11, 5}}));

    // Switching records asks nothing and writes nothing.
    ClickRow(v->LBRecordIndex, 1);
    ASSERT_EQ(v->TARecordContents->toPlainText(), QStringLiteral("other"));
    EXPECT_EQ(StoredText(path, Tag(0)), stored);
}

TEST_F(SpellCheckTest, RealEditsStillMarkTheRecord)
{
    // The cases reach the document by different ways: keyboard, button, cursor insertion and a
    // bare format change. The two format cases change no characters, so comparing plain text would
    // miss them.
    const struct {
        const char* name;
        std::function<void(WProjectView*)> edit;
    } cases[] = {
        {"typing a character", [](WProjectView* v) { QTest::keyClicks(v->TARecordContents, QStringLiteral("x")); }},
        {"bold on a selection",
         [](WProjectView* v) {
             QTextCursor c(v->TARecordContents->document());
             c.setPosition(6);
             c.setPosition(8, QTextCursor::KeepAnchor);
             // The cursor is separate from the editor's own, so the selection has to be handed
             // back before the button can act on it.
             v->TARecordContents->setTextCursor(c);
             QTest::mouseClick(v->BBToggleBold, Qt::LeftButton);
         }},
        {"text put in by a program", [](WProjectView* v) { v->TARecordContents->textCursor().insertText(QStringLiteral("y")); }},
        {"a format set on the text",
         [](WProjectView* v) {
             QTextCursor c(v->TARecordContents->document());
             c.setPosition(0);
             c.setPosition(5, QTextCursor::KeepAnchor);
             QTextCharFormat italic;
             italic.setFontItalic(true);
             c.mergeCharFormat(italic);
         }},
    };
    const QString path = MakeProject(Records());
    WProjectView* v = Open(path);
    // Each round saves its edit into the same record, so later cases run on changed text. Their
    // ranges need only cover some characters, not a certain word.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Going by way of row 1 makes the click on row 0 a real change of record in later rounds
        // too, when row 0 is already current.
        ClickRow(v->LBRecordIndex, 1);
        ClickRow(v->LBRecordIndex, 0);
        ASSERT_FALSE(v->BBUpdateRecord->isEnabled());
        c.edit(v);
        EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
        EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
        // Saved, so that the next case starts unmodified.
        QTest::mouseClick(v->BBUpdateRecord, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([v] { return !Flag(v, "CurrentRecordModifiedFlag"); }, 5000));
    }
}

TEST_F(SpellCheckTest, AfterTheEditorIsGivenAnotherDocumentItsMarksAndEditsFollowIt)
{
    WProjectView* v = Open(MakeProject(Records()));
    ClickRow(v->LBRecordIndex, 0);
    ASSERT_FALSE(v->BBUpdateRecord->isEnabled());

    // setDocument does not take ownership, so the editor is made the parent and deletes the
    // document with itself.
    auto* next = new QTextDocument(v->TARecordContents);
    next->setPlainText(QStringLiteral("A neww text"));
    v->TARecordContents->setDocument(next);
    // Has to come after setDocument, since it works on the document the editor holds at that
    // moment.
    v->FollowEditorDocument();
    QSyntaxHighlighter* h = HighlighterOf(v->TARecordContents);
    ASSERT_TRUE(h);
    // The fallback in HighlighterOf does not compare documents, so the attachment is checked on
    // its own.
    EXPECT_EQ(h->document(), next);
    ASSERT_TRUE(QTest::qWaitFor([next] { return Marks(next->firstBlock()) == (Ranges{{2, 4}}); }, 5000));
    h->rehighlight();
    EXPECT_FALSE(v->BBUpdateRecord->isEnabled());

    QTextCursor end(next);
    end.movePosition(QTextCursor::End);
    v->TARecordContents->setTextCursor(end);
    // "A neww text" has 11 characters, so the typed space lands at 11 and "wurd" at 12 to 15,
    // which gives {12, 4} beside the earlier {2, 4}.
    QTest::keyClicks(v->TARecordContents, QStringLiteral(" wurd"));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
    EXPECT_EQ(Marks(next->firstBlock()), (Ranges{{2, 4}, {12, 4}}));
}

TEST_F(SpellCheckTest, TheSearchFieldAndTheHiddenWorkAreasAreNotChecked)
{
    WProjectView* v = Open(MakeProject(Records()));
    ClickRow(v->LBRecordIndex, 0);
    // Shows that checking is active in this window; otherwise the missing highlighters below would
    // prove nothing.
    ASSERT_TRUE(HighlighterOf(v->TARecordContents));
    for (QTextEdit* area : {v->TAPrintHelper, v->TAReplacementHelper}) {
        SCOPED_TRACE(area->objectName().toStdString());
        // The same words are marked in the record editor, so an empty result here cannot come from
        // correct spelling.
        area->setPlainText(QStringLiteral("Thiss is a tesst"));
        QApplication::processEvents();
        EXPECT_EQ(area->findChild<QSyntaxHighlighter*>(), nullptr);
        EXPECT_EQ(area->document()->findChild<QSyntaxHighlighter*>(), nullptr);
        EXPECT_EQ(Marks(area->document()->firstBlock()), Ranges());
    }
    EXPECT_EQ(v->TFSearch->findChild<SpellCheck::LineHighlighter*>(), nullptr);
}
