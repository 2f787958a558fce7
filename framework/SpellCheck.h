#pragma once
// Spell checking while typing: misspelt words of a text area or a one-line
// field are underlined (red, wavy) from a Hunspell dictionary, the user's
// language when its dictionary is installed, else American English. The
// dictionary is loaded once per process, on first use; without any, spell
// checking is quietly off. All of it runs on the GUI thread.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTimer>
#include <memory>

class Hunspell;
class QLineEdit;
class QTextDocument;
class QTextEdit;

namespace SpellCheck {

// One loaded dictionary.
class Speller {
public:
    // The dictionary of language (such as "de_DE") from the first folder
    // that holds both its .aff and .dic, else en_US from the first that
    // holds that; nullptr when neither can be used, with the reason in why.
    static std::unique_ptr<Speller> Load(const QStringList& folders, const QString& language,
                                         QString* why = nullptr);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    // The dictionary's name ("en_US") and the .dic file it came from.
    const QString& Language() const { return m_language; }
    const QString& DicPath() const { return m_dicPath; }

    // True when the dictionary knows word. A word that cannot be written in
    // the dictionary's character set is not one of its words.
    bool IsCorrect(const QString& word) const;

private:
    Speller() = default;
    std::unique_ptr<Hunspell> m_hunspell;
    QString m_language;
    QString m_dicPath;
    bool m_utf8 = true;
    mutable QStringEncoder m_encoder;
    // Texts repeat their words: each is asked of the dictionary once.
    mutable QHash<QString, bool> m_known;
};

// The folders searched for dictionaries, in order.
QStringList DictionaryFolders();

// The process's dictionary, loaded on the first call from DictionaryFolders()
// for QLocale::system(); nullptr when spell checking is off.
const Speller* ProcessSpeller();

// Where the one warning goes when no dictionary can be loaded; the
// application installs its log. Without one nothing is reported.
using WarningLog = void (*)(const QString& message);
void SetWarningLog(WarningLog log);

// The words of text that are not in the dictionary, as (start, length)
// ranges. Words holding a digit are never checked.
QList<std::pair<int, int>> MisspeltWords(const QString& text, const Speller& speller);

// The format that marks a misspelt word.
QTextCharFormat MisspeltFormat();

// Underlines the misspelt words of a text area's document. It lives as a
// child of its text area and follows it from document to document
// (FollowEditor). A document above CheckedCharacterLimit characters is left
// unchecked: marking tens of megabytes of text would hold the window for
// seconds. Coming to a document, it marks the text a part at a time, one
// part per turn of the event loop and each part in one edit block: marks
// set block by block each lay the text out again from their block on,
// which on a long text adds up to seconds (rehighlight() works that way;
// FollowEditor does not). Edits are marked as they are made.
class Highlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    static constexpr int CheckedCharacterLimit = 1'000'000;

    Highlighter(QTextEdit* editor, const Speller* speller);
    ~Highlighter() override;

    // Moves onto the document the text area shows now; called after the
    // text area was given another document.
    void FollowEditor();

protected:
    void highlightBlock(const QString& text) override;

private:
    // Moving it by hand would bypass the size limit: FollowEditor does it.
    using QSyntaxHighlighter::setDocument;
    // The watched document changed at position: removed characters went,
    // added came.
    void watchedChanged(int position, int removed, int added);
    void watch(QTextDocument* document);
    // Sets the marks of the blocks from m_markFrom on, a part at a time.
    void markAll();
    // Leaves the document without a word to its listeners: taking the marks
    // away announces a change of every block, which is no edit of the text.
    void detach();

    QPointer<QTextEdit> m_editor;
    QPointer<QTextDocument> m_watched;
    QMetaObject::Connection m_watch;
    const Speller* m_speller;
    QTextCharFormat m_format;
    // The highlighter's own pass over a document it has just come to runs
    // block by block; markAll does its work once that pass is over.
    bool m_firstPass = false;
    QTimer m_markAll;
    int m_markFrom = -1;   // where markAll goes on; -1: nothing left
};

// Underlines the misspelt words of a one-line field. A line edit has no
// document to highlight: the marks are set as the formats of its text
// layout, renewed on every change of the text.
class LineHighlighter : public QObject {
    Q_OBJECT
public:
    LineHighlighter(QLineEdit* field, const Speller* speller);

    // Marks the field's text as it stands now.
    void Renew();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    const Speller* m_speller;
    QTextCharFormat m_format;
    bool m_marked = false;
    // An input method is composing text in the field: the marks wait, as
    // setting them would end the composition's display.
    bool m_composing = false;
    bool m_sending = false;
};

// Turns spell checking on for editor or field with the process's dictionary
// (or speller); nullptr when there is none.
Highlighter* Attach(QTextEdit* editor);
Highlighter* Attach(QTextEdit* editor, const Speller* speller);
LineHighlighter* Attach(QLineEdit* field);
LineHighlighter* Attach(QLineEdit* field, const Speller* speller);

}  // namespace SpellCheck
