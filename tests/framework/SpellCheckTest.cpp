// Spell checking: which dictionary is loaded from which folders, the words
// that are checked, the marks in text areas (also after the area is given
// another document, and not on a very large text) and in one-line fields.
#include "framework/SpellCheck.h"

#include "framework/Checked.h"
#include "support/SpellMarks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Ranges = QList<std::pair<int, int>>;

// A dictionary of these words, in that character set, in folder.
void WriteDictionary(const QString& folder, const QString& name, const QByteArray& words,
                     const QByteArray& encoding = "UTF-8")
{
    QDir().mkpath(folder);
    QFile aff(QDir(folder).filePath(name + QStringLiteral(".aff")));
    // A failed ASSERT leaves only this helper, not the test that called it, so the test then goes
    // on without the dictionary.
    ASSERT_TRUE(aff.open(QIODevice::WriteOnly));
    // The SET line must name the character set the bytes of the words are in, because the words
    // are written out as given, without conversion.
    aff.write("SET " + encoding + "\nWORDCHARS '\n");
    aff.close();
    QFile dic(QDir(folder).filePath(name + QStringLiteral(".dic")));
    ASSERT_TRUE(dic.open(QIODevice::WriteOnly));
    const QList<QByteArray> list = words.split(' ');
    // The first line of a .dic file is the number of entries, then comes one word a line: "hallo
    // welt" is written as 2, hallo, welt. Words must be parted by exactly one space, since a
    // double one would add an empty entry to the list.
    dic.write(QByteArray::number(list.size()) + '\n' + list.join('\n') + '\n');
    dic.close();
}

// Each pair is the start and the length of a mark, counted from the beginning of its block and not
// of the document.
Ranges Marks(const QTextBlock& block) { return ibtest::SpellMarks(block); }
using ibtest::RedPixels;

// Each test gets a fresh temporary folder and a speller loaded from its "main" subfolder. The
// editors and fields are locals of the test bodies, so they are gone before the speller whose raw
// pointer they were given.
class SpellCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WriteDictionary(Folder("main"), QStringLiteral("en_US"), "this is a test hello world don't");
        speller = SpellCheck::Speller::Load({Folder("main")}, QStringLiteral("en_US"));
        ASSERT_TRUE(speller);
    }
    // Events still pending from the widgets of the test are handled here, while the speller
    // exists, and do not run into the next test.
    void TearDown() override { QApplication::processEvents(); }

    // Only builds the path. A folder exists once something is written to it, which is why
    // "missing" and "nowhere" can stand for folders that are not there.
    QString Folder(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Declared before the speller, so it is destroyed after it: the folder with the dictionary
    // files is removed only when the speller is gone.
    QTemporaryDir dir;
    std::unique_ptr<SpellCheck::Speller> speller;
};

TEST_F(SpellCheckTest, TheUsersLanguageWhenInstalledElseAmericanEnglishElseNone)
{
    WriteDictionary(Folder("de"), QStringLiteral("de_DE"), "hallo welt");
    WriteDictionary(Folder("us"), QStringLiteral("en_US"), "hello world");
    // Only half of a dictionary is none.
    QDir().mkpath(Folder("half"));
    // The .aff file alone is copied, under the name of another language, so fr_FR has no .dic file
    // in this folder.
    QFile::copy(QDir(Folder("de")).filePath(QStringLiteral("de_DE.aff")),
                QDir(Folder("half")).filePath(QStringLiteral("fr_FR.aff")));
    // The language counts for more than the order of the folders: in the second case us comes
    // first and holds en_US, yet de_DE is loaded from de. en_US is tried only when no folder has
    // the language asked for, and a folder that is missing or has half a dictionary is passed
    // over.
    const struct {
        QStringList folders;
        QString language;
        QString loaded;   // empty: none
        QString folder;
    } cases[] = {
        {{Folder("de"), Folder("us")}, QStringLiteral("de_DE"), QStringLiteral("de_DE"), Folder("de")},
        {{Folder("us"), Folder("de")}, QStringLiteral("de_DE"), QStringLiteral("de_DE"), Folder("de")},
        {{Folder("missing"), Folder("us")}, QStringLiteral("de_DE"), QStringLiteral("en_US"), Folder("us")},
        {{Folder("half"), Folder("us")}, QStringLiteral("fr_FR"), QStringLiteral("en_US"), Folder("us")},
        {{Folder("us")}, QStringLiteral("C"), QStringLiteral("en_US"), Folder("us")},
        {{Folder("de")}, QStringLiteral("fr_FR"), QString(), QString()},
        {{}, QStringLiteral("en_US"), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folders.join(QLatin1Char(' ')).toStdString() + " / " + c.language.toStdString());
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check of a later one.
        QString why;
        const std::unique_ptr<SpellCheck::Speller> s = SpellCheck::Speller::Load(c.folders, c.language, &why);
        if (c.loaded.isEmpty()) {
            EXPECT_FALSE(s);
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Language(), c.loaded);
        // absolutePath() drops the file name from the dictionary's path, while absoluteFilePath()
        // keeps the last part of the folder's, so both sides name the folder.
        EXPECT_EQ(QFileInfo(s->DicPath()).absolutePath(), QFileInfo(c.folder).absoluteFilePath());
    }
}

TEST_F(SpellCheckTest, TheReasonWhenNoDictionaryIsFoundNamesTheLanguagesAndFolders)
{
    QString why;
    EXPECT_FALSE(SpellCheck::Speller::Load({Folder("nowhere")}, QStringLiteral("de_DE"), &why));
    EXPECT_EQ(why, QStringLiteral("Spell checking is off: no dictionary for de_DE or en_US in ") + Folder("nowhere") +
                       QStringLiteral("."));
}

TEST_F(SpellCheckTest, WordsAreCheckedInTheDictionarysCharacterSet)
{
    // "café" in ISO 8859-1: the é is one byte, 0xE9.
    WriteDictionary(Folder("latin"), QStringLiteral("fr_FR"), "caf\xe9 the", "ISO8859-1");
    const std::unique_ptr<SpellCheck::Speller> s = SpellCheck::Speller::Load({Folder("latin")}, QStringLiteral("fr_FR"));
    ASSERT_TRUE(s);
    // The speller has to turn the word into the dictionary's set before looking it up: in UTF-8
    // the é would be the two bytes 0xC3 0xA9 and match nothing.
    EXPECT_TRUE(s->IsCorrect(QStringLiteral("caf\u00e9")));
    EXPECT_FALSE(s->IsCorrect(QStringLiteral("cafe")));
    // Characters the set cannot hold are in none of its words.
    EXPECT_FALSE(s->IsCorrect(QStringLiteral("caf\u00e9\u65e5")));
    // Asked after a word that could not be converted, so a failed conversion must not spoil the
    // words that follow.
    EXPECT_TRUE(s->IsCorrect(QStringLiteral("the")));
}

TEST_F(SpellCheckTest, MisspeltWordsAreFoundBetweenSpacesPunctuationAndDigits)
{
    // The ranges are start and length in the text. In "Hello, wrld! (world)" the comma is at 5 and
    // the space at 6, so wrld is {7, 4}. The apostrophe belongs to the word: don't takes up 0 to 4
    // and is found whole, and dont starts at 6.
    const struct {
        QString text;
        Ranges misspelt;
    } cases[] = {
        {QStringLiteral("Thiss is a tesst"), {{0, 5}, {11, 5}}},
        {QStringLiteral("This is a test."), {}},
        {QStringLiteral("Hello, wrld! (world)"), {{7, 4}}},
        {QStringLiteral("don't dont"), {{6, 4}}},
        // Words holding digits are never checked; a number is no word.
        {QStringLiteral("abc123 4th 2024 test"), {}},
        {QStringLiteral("\ttest\t\tteest "), {{7, 5}}},
        {QString(), {}},
        {QString(200, QLatin1Char('x')), {{0, 200}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SpellCheck::MisspeltWords(c.text, *speller), c.misspelt);
    }
}

TEST_F(SpellCheckTest, ATextAreaShowsTheMarksAsTheTextChangesAndWithoutADictionaryNone)
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("Thiss is a tesst\nhello world"));
    SpellCheck::Highlighter* h = SpellCheck::Attach(&editor, speller.get());
    ASSERT_TRUE(h);
    QTextDocument* doc = editor.document();
    // The first marking is done from the event loop, so it has to be waited for. The wait ends as
    // soon as the marks are there; 5000 ms is only the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Marks(doc->firstBlock()) == (Ranges{{0, 5}, {11, 5}}); }, 5000));
    EXPECT_EQ(Marks(doc->lastBlock()), Ranges());
    const QList<QTextLayout::FormatRange> formats = doc->firstBlock().layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.first().format.underlineColor(), QColor(Qt::red));

    // Typing mends one word and misspells another in the next line.
    QTextCursor cursor(doc->firstBlock());
    // Position 4 is the second s of Thiss. Deleting it leaves "This is a tesst", which moves tesst
    // from 11 to 10.
    cursor.setPosition(4);
    cursor.deleteChar();
    cursor.movePosition(QTextCursor::End);
    // The keys go to the editor's own cursor, which moving the local one does not touch.
    editor.setTextCursor(cursor);
    QTest::keyClicks(&editor, QStringLiteral(" wurld"));
    // No waiting here: an edit is marked before the key click returns. The parentheses around the
    // range keep the macro from splitting it at its comma.
    EXPECT_EQ(Marks(doc->firstBlock()), (Ranges{{10, 5}}));
    EXPECT_EQ(Marks(doc->lastBlock()), (Ranges{{12, 5}}));
    // The marks are no part of the text's own formats.
    EXPECT_NE(QTextCursor(doc->firstBlock()).charFormat().underlineStyle(), QTextCharFormat::SpellCheckUnderline);

    QTextEdit bare;
    EXPECT_EQ(SpellCheck::Attach(&bare, nullptr), nullptr);
    bare.setPlainText(QStringLiteral("Thiss"));
    QTest::keyClicks(&bare, QStringLiteral(" tesst"));
    // Gives a deferred marking, if there were one, the chance to run before the checks that
    // nothing is marked.
    QApplication::processEvents();
    EXPECT_EQ(bare.findChild<QSyntaxHighlighter*>(), nullptr);
    EXPECT_EQ(Marks(bare.document()->firstBlock()), Ranges());
}

TEST_F(SpellCheckTest, TheMarksFollowTheAreaOntoAnotherDocument)
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("tesst"));
    SpellCheck::Highlighter* h = SpellCheck::Attach(&editor, speller.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Marks(editor.document()->firstBlock()) == (Ranges{{0, 5}}); }, 5000));

    // The area deletes the document it owned; the highlighter lives on.
    auto* next = new QTextDocument(&editor);
    next->setPlainText(QStringLiteral("hello wrld"));
    // Becomes null by itself when the document is deleted, which is how the test sees that the old
    // one is gone.
    QPointer<QTextDocument> old = editor.document();
    editor.setDocument(next);
    // The highlighter is told of the new document by this call, so it follows each setDocument()
    // in these tests.
    h->FollowEditor();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(h->document(), next);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Marks(next->firstBlock()) == (Ranges{{6, 4}}); }, 5000));
    QTest::keyClicks(&editor, QStringLiteral("helo "));
    // The cursor of a newly set document is at its start, so the text is now "helo hello wrld" and
    // wrld has moved from 6 to 11.
    EXPECT_EQ(Marks(next->firstBlock()), (Ranges{{0, 4}, {11, 4}}));

    // A document that stays loses its marks without announcing an edit.
    auto kept = std::make_unique<QTextDocument>();
    kept->setPlainText(QStringLiteral("wrld"));
    editor.setDocument(kept.get());
    h->FollowEditor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Marks(kept->firstBlock()) == (Ranges{{0, 4}}); }, 5000));
    // Set up only after the marks are in place, and kept to the end of the test. It therefore
    // covers the removal of the marks, the second marking and the deletion of the highlighter.
    QSignalSpy changes(kept.get(), &QTextDocument::contentsChange);
    editor.setDocument(next);
    h->FollowEditor();
    // Checked without a turn of the event loop: the marks must be gone when FollowEditor()
    // returns.
    EXPECT_EQ(Marks(kept->firstBlock()), Ranges());
    EXPECT_EQ(changes.count(), 0);
    // Nor does a highlighter that goes.
    editor.setDocument(kept.get());
    h->FollowEditor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Marks(kept->firstBlock()) == (Ranges{{0, 4}}); }, 5000));
    // Deleted while the editor and the document are both still in use, so the destructor itself
    // has to take the marks off.
    delete h;
    EXPECT_EQ(Marks(kept->firstBlock()), Ranges());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SpellCheckTest, AVeryLargeTextIsLeftUncheckedUntilItIsSmallAgain)
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("tesst"));
    SpellCheck::Highlighter* h = SpellCheck::Attach(&editor, speller.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Marks(editor.document()->firstBlock()) == (Ranges{{0, 5}}); }, 5000));

    const QString line = QStringLiteral("tesst hello\n");
    // A line has 12 characters. Dividing rounds down and the added line makes up for it, so the
    // text is always over the limit: a limit of 100 would give 9 lines, 108 characters.
    const QString large = line.repeated(SpellCheck::Highlighter::CheckedCharacterLimit / line.size() + 1);
    editor.setPlainText(large);
    // The highlighter lets go of the document within setPlainText(), but lives on and can be asked
    // again later.
    EXPECT_EQ(h->document(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(Marks(editor.document()->firstBlock()), Ranges());
    // The text ends in a line break, so the last block is empty and could have no marks anyway.
    // The one before it is the last with a misspelt word.
    EXPECT_EQ(Marks(editor.document()->lastBlock().previous()), Ranges());

    // A large document given to the area is not checked either.
    auto* next = new QTextDocument(&editor);
    next->setPlainText(large);
    editor.setDocument(next);
    h->FollowEditor();
    EXPECT_EQ(h->document(), nullptr);

    editor.setPlainText(QStringLiteral("hello tesst"));
    // The text was replaced within the same document, so the highlighter takes it up again without
    // a call of FollowEditor().
    EXPECT_EQ(h->document(), editor.document());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Marks(editor.document()->firstBlock()) == (Ranges{{6, 5}}); }, 5000));
}

TEST_F(SpellCheckTest, ALongTextIsMarkedToItsEndAlsoWhenEditedMeanwhile)
{
    const QString line = QStringLiteral("hello wrld this is a test\n");
    // 26 characters a line make 520,000. This text, also with the 15,000 characters added in the
    // second case, has to stay within CheckedCharacterLimit, or it would not be marked at all.
    const QString body = line.repeated(20'000);   // over half a million characters
    const struct {
        const char* name;
        std::function<void(QTextEdit&)> meanwhile;
    } cases[] = {
        {"no edit", [](QTextEdit&) {}},
        {"text added at the start", [](QTextEdit& e) { QTextCursor(e.document()).insertText(QStringLiteral("wrld ").repeated(3000)); }},
        {"text taken from the start",
         [line](QTextEdit& e) {
             QTextCursor c(e.document());
             // Removes 78,000 characters: "tesst" with its line break, 2,999 whole lines and 20
             // characters of the next. What is left of that line is " test", so the cut makes no
             // new misspelt word.
             c.setPosition(Checked::ClampToInt(line.size() * 3000), QTextCursor::KeepAnchor);
             c.removeSelectedText();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextEdit editor;
        editor.resize(400, 300);
        editor.show();
        SpellCheck::Highlighter* h = SpellCheck::Attach(&editor, speller.get());
        auto* doc = new QTextDocument(&editor);
        doc->setPlainText(QStringLiteral("tesst\n") + body + QStringLiteral("lasst"));
        editor.setDocument(doc);
        h->FollowEditor();
        // The first part is marked a turn of the event loop before the rest:
        // the edit comes while the marking is under way.
        for (int turn = 0; turn < 100 && Marks(doc->firstBlock()).isEmpty(); ++turn)
            QCoreApplication::processEvents();
        // These two checks make sure that the edit really comes midway, with the start marked and
        // the end not. Otherwise the test would fail here instead of passing without having tested
        // anything.
        ASSERT_EQ(Marks(doc->firstBlock()), (Ranges{{0, 5}}));
        ASSERT_EQ(Marks(doc->lastBlock()), Ranges());
        c.meanwhile(editor);
        // The edits move the last block within the document, but its range stays {0, 5} because it
        // is counted from the start of the block.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Marks(doc->lastBlock()) == (Ranges{{0, 5}}); }, 10000));
        // The mark at the end alone would not show a gap in the middle, so all marks are counted
        // against the misspelt words in the text. Without an edit that is 20,000 times wrld, one
        // tesst and one lasst: 20,002.
        qsizetype marked = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            marked += Marks(b).size();
        const QString text = doc->toPlainText();
        EXPECT_EQ(marked, text.count(QStringLiteral("wrld")) + text.count(QStringLiteral("tesst")) +
                              text.count(QStringLiteral("lasst")));
    }
}

TEST_F(SpellCheckTest, AnInputMethodsCompositionStaysShownAndTheMarksComeBackAfterIt)
{
    // The committed part changes the text while the composition goes on.
    QLineEdit field;
    // Has the same size and text as the field but never a composition, so any difference between
    // the two images comes from the composition.
    QLineEdit reference;
    for (QLineEdit* f : {&field, &reference}) {
        f->resize(300, 24);
        f->show();
        ASSERT_TRUE(SpellCheck::Attach(f, speller.get()));
        f->setText(QStringLiteral("wrld"));
    }
    QInputMethodEvent composing(QStringLiteral("tesst"), {});
    // The committed part goes in at the cursor, which setText() left at the end: "wrld" becomes
    // "wrld hello ". The composed "tesst" is shown but is not part of text().
    composing.setCommitString(QStringLiteral(" hello "));
    QApplication::sendEvent(&field, &composing);
    reference.setText(QStringLiteral("wrld hello "));
    ASSERT_EQ(field.text(), reference.text());
    QApplication::processEvents();
    EXPECT_NE(field.grab().toImage(), reference.grab().toImage()) << "the composition is no longer shown";
    // Given up, the composition leaves the text as it was, marked again.
    QInputMethodEvent cancelled(QString(), {});
    QApplication::sendEvent(&field, &cancelled);
    EXPECT_EQ(field.text(), QStringLiteral("wrld hello "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field.grab().toImage() == reference.grab().toImage(); }, 5000));
    // Two fields without marks would look alike too, so the red pixels show that the marks did
    // come back.
    EXPECT_GT(RedPixels(&field), 0);
}

TEST_F(SpellCheckTest, AOneLineFieldShowsTheMarksAsItsTextChangesButAMaskedOneNone)
{
    QLineEdit field;
    field.resize(300, 24);
    field.show();
    ASSERT_TRUE(SpellCheck::Attach(&field, speller.get()));
    field.setText(QStringLiteral("hello world"));
    EXPECT_EQ(RedPixels(&field), 0);
    QTest::keyClicks(&field, QStringLiteral(" wrld"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return RedPixels(&field) > 0; }, 5000));
    EXPECT_EQ(field.text(), QStringLiteral("hello world wrld"));
    // Typing goes on where the cursor is; the marks do not move it.
    EXPECT_EQ(field.cursorPosition(), 16);
    // Takes away the last d and types it again. The text comes out the same only if the cursor is
    // still at the end and nothing is selected.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, QStringLiteral("d"));
    EXPECT_EQ(field.text(), QStringLiteral("hello world wrld"));
    field.setText(QStringLiteral("hello world"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return RedPixels(&field) == 0; }, 5000));

    QLineEdit masked;
    masked.setEchoMode(QLineEdit::Password);
    masked.resize(300, 24);
    masked.show();
    // Attaching succeeds for a masked field as well; it is the marks that stay away.
    ASSERT_TRUE(SpellCheck::Attach(&masked, speller.get()));
    QTest::keyClicks(&masked, QStringLiteral("wrld tesst"));
    QApplication::processEvents();
    EXPECT_EQ(RedPixels(&masked), 0);
    EXPECT_EQ(masked.text(), QStringLiteral("wrld tesst"));
}

}  // namespace
