#include "framework/SpellCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QSignalBlocker>
#include <QTextEdit>

#include <hunspell.hxx>

#include <atomic>
#include <string>

namespace SpellCheck {

namespace {

std::atomic<WarningLog> g_warningLog{nullptr};

// The cache of known words is dropped when it grows past this many: a long
// text of unusual words must not keep growing it.
constexpr qsizetype kKnownWordsLimit = 100'000;

// Hunspell stops at words longer than this; longer runs of letters (an
// encoded blob pasted into a record) are not words of any language.
constexpr qsizetype kLongestWord = 100;

// The characters of a text whose marks are set in one turn of the event loop.
constexpr qsizetype kMarkedPerTurn = 64 * 1024;

bool hasBothFiles(const QString& folder, const QString& language, QString* aff, QString* dic)
{
    const QDir dir(folder);
    const QString a = dir.filePath(language + QStringLiteral(".aff"));
    const QString d = dir.filePath(language + QStringLiteral(".dic"));
    if (!QFileInfo(a).isFile() || !QFileInfo(d).isFile())
        return false;
    *aff = a;
    *dic = d;
    return true;
}

bool findDictionary(const QStringList& folders, const QString& language, QString* aff, QString* dic)
{
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && hasBothFiles(folder, language, aff, dic))
            return true;
    }
    return false;
}

bool isWord(QStringView piece)
{
    bool letter = false;
    for (const QChar c : piece) {
        if (c.isDigit())
            return false;
        if (c.isLetter())
            letter = true;
    }
    return letter;
}

}  // namespace

// --- the dictionary -----------------------------------------------------------

std::unique_ptr<Speller> Speller::Load(const QStringList& folders, const QString& language, QString* why)
{
    const QString fallback = QStringLiteral("en_US");
    QString aff;
    QString dic;
    QString found = language;
    if (language.isEmpty() || !findDictionary(folders, language, &aff, &dic)) {
        found = fallback;
        if (!findDictionary(folders, fallback, &aff, &dic)) {
            if (why) {
                *why = QStringLiteral("Spell checking is off: no dictionary for ") +
                       (language.isEmpty() || language == fallback ? fallback : language + QStringLiteral(" or ") + fallback) +
                       QStringLiteral(" in ") + folders.join(QStringLiteral(", ")) + QStringLiteral(".");
            }
            return nullptr;
        }
    }

    std::unique_ptr<Speller> speller(new Speller);
    speller->m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                    QFile::encodeName(dic).constData());
    speller->m_language = found;
    speller->m_dicPath = dic;
    const QByteArray encoding = QByteArray::fromStdString(speller->m_hunspell->get_dict_encoding());
    const std::optional<QStringConverter::Encoding> known = QStringConverter::encodingForName(encoding.constData());
    if (!known) {
        if (why) {
            *why = QStringLiteral("Spell checking is off: the dictionary ") + dic +
                   QStringLiteral(" uses the character set ") + QString::fromLatin1(encoding) +
                   QStringLiteral(", which cannot be converted.");
        }
        return nullptr;
    }
    speller->m_utf8 = *known == QStringConverter::Utf8;
    speller->m_encoder = QStringEncoder(*known, QStringConverter::Flag::Stateless);
    return speller;
}

Speller::~Speller() = default;

bool Speller::IsCorrect(const QString& word) const
{
    if (word.isEmpty())
        return true;
    if (word.size() > kLongestWord)
        return false;
    const auto cached = m_known.constFind(word);
    if (cached != m_known.constEnd())
        return *cached;

    bool correct = false;
    if (m_utf8) {
        correct = m_hunspell->spell(word.toStdString());
    } else {
        m_encoder.resetState();
        const QByteArray bytes = m_encoder.encode(word);
        // A character outside the dictionary's set: none of its words holds it.
        if (!m_encoder.hasError())
            correct = m_hunspell->spell(bytes.toStdString());
    }
    if (m_known.size() >= kKnownWordsLimit)
        m_known.clear();
    m_known.insert(word, correct);
    return correct;
}

QStringList DictionaryFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/local/share/hunspell"),
            QStringLiteral("/usr/share/myspell"), QStringLiteral("/usr/share/myspell/dicts")};
}

void SetWarningLog(WarningLog log) { g_warningLog.store(log); }

const Speller* ProcessSpeller()
{
    static const std::unique_ptr<Speller> speller = [] {
        QString why;
        std::unique_ptr<Speller> loaded = Speller::Load(DictionaryFolders(), QLocale::system().name(), &why);
        if (!loaded) {
            if (const WarningLog log = g_warningLog.load())
                log(why);
        }
        return loaded;
    }();
    return speller.get();
}

QList<std::pair<int, int>> MisspeltWords(const QString& text, const Speller& speller)
{
    QList<std::pair<int, int>> misspelt;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    qsizetype from = 0;
    for (qsizetype to = words.toNextBoundary(); to != -1; to = words.toNextBoundary()) {
        const QStringView piece = QStringView(text).mid(from, to - from);
        if (isWord(piece) && !speller.IsCorrect(piece.toString()))
            misspelt.append({static_cast<int>(from), static_cast<int>(to - from)});
        from = to;
    }
    return misspelt;
}

QTextCharFormat MisspeltFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

// --- text areas ---------------------------------------------------------------

Highlighter::Highlighter(QTextEdit* editor, const Speller* speller)
    // Made without a parent: given a text area as its parent, the
    // highlighter would come to its document at once, before the limit and
    // the first pass are seen to.
    : QSyntaxHighlighter(static_cast<QObject*>(nullptr)),
      m_editor(editor),
      m_speller(speller),
      m_format(MisspeltFormat())
{
    // A child of the text area, not of its document: the area deletes its
    // document when it is given another, and the highlighter must outlive it.
    setParent(editor);
    m_markAll.setSingleShot(true);
    m_markAll.setInterval(0);
    connect(&m_markAll, &QTimer::timeout, this, &Highlighter::markAll);
    FollowEditor();
}

Highlighter::~Highlighter() { detach(); }

void Highlighter::detach()
{
    m_firstPass = false;
    m_markAll.stop();
    m_markFrom = -1;
    if (QTextDocument* attached = document()) {
        const QSignalBlocker quiet(attached);
        QSyntaxHighlighter::setDocument(nullptr);
    }
}

void Highlighter::FollowEditor()
{
    watch(m_editor ? m_editor->document() : nullptr);
}

void Highlighter::watch(QTextDocument* document)
{
    if (m_watched != document) {
        QObject::disconnect(m_watch);
        m_watched = document;
        detach();
        // Connected before the highlighter's own reaction to the change, so
        // that a text growing past the limit is let go before it is
        // reformatted whole.
        if (document)
            m_watch = connect(document, &QTextDocument::contentsChange, this, &Highlighter::watchedChanged);
    }
    watchedChanged(0, 0, 0);
}

void Highlighter::watchedChanged(int position, int removed, int added)
{
    // Marking goes on after the same text, wherever the edit moved it.
    if (m_markFrom > position)
        m_markFrom = qMax(position, m_markFrom + added - removed);
    QTextDocument* const watched = m_watched.data();
    const bool checked = watched && m_speller && watched->characterCount() <= CheckedCharacterLimit;
    if (checked && document() != watched) {
        // The highlighter passes over a document with text once it comes to it.
        m_firstPass = !watched->isEmpty();
        QSyntaxHighlighter::setDocument(watched);
    } else if (!checked) {
        detach();
    }
}

void Highlighter::highlightBlock(const QString& text)
{
    if (!m_speller)
        return;
    if (m_firstPass) {
        // Nothing marked in this pass leaves every block as it is; markAll
        // then sets the marks once the pass is over.
        if (currentBlock() == document()->lastBlock()) {
            m_firstPass = false;
            m_markFrom = 0;
            m_markAll.start();
        }
        return;
    }
    for (const auto& [start, length] : MisspeltWords(text, *m_speller))
        setFormat(start, length, m_format);
}

void Highlighter::markAll()
{
    QTextDocument* const doc = document();
    if (!doc || !m_speller || m_markFrom < 0)
        return;
    // Setting marks is no edit of the text: nobody hears of it but the
    // layout, and that once, at the end of the edit block.
    const QSignalBlocker quiet(doc);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    qsizetype done = 0;
    QTextBlock block = doc->findBlock(m_markFrom);
    for (; block.isValid() && done < kMarkedPerTurn; block = block.next()) {
        const QString text = block.text();
        done += text.size() + 1;
        QList<QTextLayout::FormatRange> marks;
        for (const auto& [start, length] : MisspeltWords(text, *m_speller))
            marks.append({start, length, m_format});
        QTextLayout* layout = block.layout();
        if (layout && layout->formats() != marks)
            layout->setFormats(marks);
    }
    cursor.endEditBlock();
    m_markFrom = block.isValid() ? block.position() : -1;
    if (m_markFrom >= 0)
        m_markAll.start();
}

// --- one-line fields ------------------------------------------------------------

LineHighlighter::LineHighlighter(QLineEdit* field, const Speller* speller)
    : QObject(field), m_field(field), m_speller(speller), m_format(MisspeltFormat())
{
    connect(field, &QLineEdit::textChanged, this, &LineHighlighter::Renew);
    field->installEventFilter(this);
    Renew();
}

bool LineHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::InputMethod && !m_sending) {
        const bool composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        // The event that ends a composition sets the field's formats
        // afresh; the marks come back once it has been handled.
        if (m_composing && !composing)
            QMetaObject::invokeMethod(this, &LineHighlighter::Renew, Qt::QueuedConnection);
        m_composing = composing;
    }
    return QObject::eventFilter(watched, event);
}

void LineHighlighter::Renew()
{
    // A masked field shows no marks: they would tell which parts of what
    // it hides are words.
    if (!m_speller || m_field->isReadOnly() || m_field->echoMode() != QLineEdit::Normal || m_composing)
        return;
    const QString text = m_field->text();
    const QList<std::pair<int, int>> misspelt =
        text.size() <= Highlighter::CheckedCharacterLimit ? MisspeltWords(text, *m_speller)
                                                          : QList<std::pair<int, int>>();
    if (misspelt.isEmpty() && !m_marked)
        return;
    // The line edit takes the formats of its text from an input method
    // event; its ranges count from the cursor.
    const int cursor = m_field->cursorPosition();
    QList<QInputMethodEvent::Attribute> marks;
    for (const auto& [start, length] : misspelt)
        marks.append({QInputMethodEvent::TextFormat, start - cursor, length, m_format});
    QInputMethodEvent event(QString(), marks);
    m_sending = true;
    QCoreApplication::sendEvent(m_field, &event);
    m_sending = false;
    m_marked = !misspelt.isEmpty();
}

// --- attaching ------------------------------------------------------------------

Highlighter* Attach(QTextEdit* editor) { return Attach(editor, ProcessSpeller()); }

Highlighter* Attach(QTextEdit* editor, const Speller* speller)
{
    if (!editor || !speller)
        return nullptr;
    return new Highlighter(editor, speller);
}

LineHighlighter* Attach(QLineEdit* field) { return Attach(field, ProcessSpeller()); }

LineHighlighter* Attach(QLineEdit* field, const Speller* speller)
{
    if (!field || !speller)
        return nullptr;
    return new LineHighlighter(field, speller);
}

}  // namespace SpellCheck
