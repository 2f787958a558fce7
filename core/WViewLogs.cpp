/*
 * Shows one of four log texts in a read-only view, with a line of counts above it, and can reload,
 * print or save what is shown. Choosing a log or refreshing leads to loadLog, which reads the text
 * through MyLog and puts it into TALogContents; the view's textChanged signal then makes the
 * counts anew, so no caller updates them itself. Printing borrows the same document for its header
 * and reloads afterwards, while saving writes the document's text as it stands. The controls have
 * no Qt layout: an event filter on the content widget places them again at each resize.
 */
#include "core/WViewLogs.h"
#include "framework/SharedWindow.h"

#include "core/StartFolders.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "framework/Dialogs.h"
#include "framework/FileIo.h"
#include "framework/PrintBlocks.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

namespace {
// Walks the matches one by one without keeping them. Matches do not overlap, and several on one
// line each count.
int countMatches(const QRegularExpression& re, const QString& text)
{
    int count = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

constexpr int kMinWidth = 600;
constexpr int kMinHeight = 400;
}  // namespace

WViewLogs* WViewLogs::Instance()
{
    return SharedWindow<WViewLogs>::Instance([] { return new WViewLogs; }, SharedWindow<WViewLogs>::Again::ToFront);
}

WViewLogs* WViewLogs::Existing() { return SharedWindow<WViewLogs>::Existing(); }

// Counts by pattern, not by parsing entries. The text "Info | a", an empty line, "Error | b" gives
// 2 entries, 0 warnings and 1 error. A message that itself contains "Error |" raises the error
// count too, and an entry spread over several lines counts once for each non-empty line.
QString WViewLogs::Summary(const QString& text)
{
    // Non-greedy, otherwise the default options (letter case ignored). The
    // entries are the non-empty lines, whatever they hold.
    const auto options = QRegularExpression::CaseInsensitiveOption |
                         QRegularExpression::InvertedGreedinessOption;
    static const QRegularExpression entries(QStringLiteral("^.+$"),
                                            options | QRegularExpression::MultilineOption);
    static const QRegularExpression warnings(QStringLiteral("Warning \\|"), options);
    static const QRegularExpression errors(QStringLiteral("Error \\|"), options);
    return SayLSummary1() + QLatin1Char(' ') + QString::number(countMatches(entries, text)) +
           QStringLiteral(" | ") + SayLSummary2() + QLatin1Char(' ') +
           QString::number(countMatches(warnings, text)) + QStringLiteral(" | ") + SayLSummary3() +
           QLatin1Char(' ') + QString::number(countMatches(errors, text));
}

WViewLogs::WViewLogs()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("WViewLogs"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayWindowHeadline());
    CoreWindowKit::ApplyDialogueBackground(this);

    m_content = CoreWindowKit::MakeFramedContent(this, kMinWidth, kMinHeight, false);
    // Watches the content widget, not the window, because layoutControls measures the content
    // widget; its size is the one that matters.
    m_content->installEventFilter(this);

    PMAvailableLogs = new QComboBox(m_content);
    PMAvailableLogs->setObjectName(QStringLiteral("PMAvailableLogs"));
    LSummary = CoreWindowKit::MakeLabel(m_content, QStringLiteral("LSummary"), QRect(232, 15, 366, 20),
                                        false, false, false);
    LSummary->setText(SayLSummary1());
    BBRefreshView = CoreWindowKit::MakeButton(m_content, QStringLiteral("BBRefreshView"),
                                              QRect(610, 16, 70, 18), SayRefreshView());
    {
        QFont f = BBRefreshView->font();
        f.setPointSize(10);
        BBRefreshView->setFont(f);
    }
    Line1 = CoreWindowKit::MakeLine(m_content, QStringLiteral("Line1"), QRect(20, 46, 660, 1));

    TALogContents = new QTextEdit(m_content);
    TALogContents->setObjectName(QStringLiteral("TALogContents"));
    TALogContents->setReadOnly(true);
    TALogContents->setAcceptRichText(false);
    TALogContents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TALogContents->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TALogContents->setLineWrapMode(QTextEdit::WidgetWidth);
    {
        QFont f(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::Monospace);
        f.setPointSize(10);
        TALogContents->setFont(f);
        TALogContents->document()->setDefaultFont(f);
        QPalette pal = TALogContents->palette();
        // Background and text colour are set as a pair, so the log stays readable when the
        // system's palette is a dark one.
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        TALogContents->setPalette(pal);
    }

    BBPrint = CoreWindowKit::MakeButton(m_content, QStringLiteral("BBPrint"), QRect(20, 364, 140, 22),
                                        Say1::Print());
    BBSave = CoreWindowKit::MakeButton(m_content, QStringLiteral("BBSave"), QRect(172, 364, 140, 22),
                                       SaySave());
    BBCancel = CoreWindowKit::MakeButton(m_content, QStringLiteral("BBCancel"),
                                         QRect(540, 364, 140, 22), Say1::Close());

    setTabOrder(PMAvailableLogs, TALogContents);
    setTabOrder(TALogContents, BBPrint);
    setTabOrder(BBPrint, BBSave);
    setTabOrder(BBSave, BBCancel);
    setTabOrder(BBCancel, BBRefreshView);

    connect(TALogContents, &QTextEdit::textChanged, this, [this] { TALogContents_TextChange(); });
    connect(BBRefreshView, &QPushButton::clicked, this, [this] { BBRefreshView_Action(); });
    connect(BBPrint, &QPushButton::clicked, this, [this] { BBPrint_Action(); });
    connect(BBSave, &QPushButton::clicked, this, [this] { BBSave_Action(); });
    connect(BBCancel, &QPushButton::clicked, this, [this] { BBCancel_Action(); });

    // The place of this call matters. textChanged is connected already, so the first load also
    // fills LSummary; the box's index change is connected only afterwards, so filling the box
    // cannot load the log a second time.
    PMAvailableLogs_Open();
    connect(PMAvailableLogs, &QComboBox::currentIndexChanged, this,
            [this] { PMAvailableLogs_Change(); });

    const QMenuBar* bar = findChild<QMenuBar*>();
    // A menu bar takes its height from the window, so that height is added on top of kHeight;
    // without a menu bar nothing is added.
    resize(kWidth, kHeight + (bar ? bar->sizeHint().height() : 0));
    // Called directly so that the controls have their places before the first resize event reaches
    // the filter.
    layoutControls();
    Event_Open();
}

// An ordinary close has already released the shared instance in closeEvent; this covers a window
// that is deleted without being closed.
WViewLogs::~WViewLogs()
{
    SharedWindow<WViewLogs>::Forget(this);
}

void WViewLogs::Event_Open()
{
    move(WindowPlacement::Standard(kWidth, kHeight));
}

void WViewLogs::PMAvailableLogs_Open()
{
    // An empty box makes its first added item current and signals that change. The block keeps the
    // signal in, and the log is loaded once, explicitly, below.
    const QSignalBlocker block(PMAvailableLogs);
    PMAvailableLogs->addItems({SayCurrentLog(), SayLog1(), SayLog2(), SayLog3()});
    PMAvailableLogs->setCurrentIndex(0);
    loadLog(0);
}

void WViewLogs::PMAvailableLogs_Change()
{
    const int row = PMAvailableLogs->currentIndex();
    // The row doubles as the log number for MyLog::ReadText: 0 is the current log, 1 to 3 the
    // others. Anything else, such as -1 for no selection, falls back to 0.
    loadLog(row >= 1 && row <= 3 ? row : 0);
    TALogContents->moveCursor(QTextCursor::End);
}

// Reloads the same log but keeps the reader's place, unlike PMAvailableLogs_Change, which jumps to
// the end. Only the cursor position is restored, not a selection.
void WViewLogs::BBRefreshView_Action()
{
    const int position = TALogContents->textCursor().position();
    const int scroll = TALogContents->verticalScrollBar()->value();
    loadLog(PMAvailableLogs->currentIndex());
    QTextCursor cursor = TALogContents->textCursor();
    // The reloaded log may be shorter. characterCount includes the closing paragraph mark, so the
    // last valid position is one less: "abc" counts 4, and an old position of 10 becomes 3.
    cursor.setPosition(qMin(position, TALogContents->document()->characterCount() - 1));
    TALogContents->setTextCursor(cursor);
    // Set after the cursor, because setTextCursor may scroll the view to make the cursor visible.
    TALogContents->verticalScrollBar()->setValue(scroll);
}

void WViewLogs::loadLog(int row)
{
    bool ok = false;
    const QString text = MyLog::ReadText(row, &ok);
    // Replaced even when the read failed, so the view does not go on showing the former log under
    // a newly chosen name.
    TALogContents->setPlainText(text);
    if (!ok) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("WViewLogs: the log file could not be read."), true);
    }
}

void WViewLogs::TALogContents_TextChange()
{
    LSummary->setText(Summary(TALogContents->toPlainText()));
}

void WViewLogs::BBPrint_Action()
{
    QTextCursor cursor(TALogContents->document());
    cursor.movePosition(QTextCursor::Start);
    const QString header = QStringLiteral("PELLOR Mindloft | QOV1977\n") +
                           PMAvailableLogs->currentText() + QStringLiteral("...\n\n");
    // Goes into the shown document itself; read-only stops the user's typing, not edits through a
    // cursor. Until the reload, the header's two non-empty lines raise the entry count by 2.
    cursor.insertText(header);

    // Without a printer the printing is skipped, but the reload below must still run, or the
    // header would stay in the view and end up in a saved copy.
    std::unique_ptr<QPrinter> printer = Dialogs::GetPrinter(nullptr, SayWindowHeadline());
    // One block of 520 x 760 points at (20, 20) per page; the trailing
    // empty lines of the log (its last line end) push out no empty page.
    if (printer)
        PrintBlocks::PrintDocument(*printer, *TALogContents->document());
    // Reloading takes the header out of the view again and recounts.
    PMAvailableLogs_Change();
}

void WViewLogs::BBSave_Action()
{
    const QString suggested =
        QDir(StartFolders::Desktop()).filePath(QStringLiteral("QOV.AppLog.txt"));
    const QString path = Dialogs::GetSaveFileName(this, SaySaveDialogTitle(), suggested,
                                                  QString());
    if (path.isEmpty())
        return;
    // Written beside the target and renamed over it, so a failed save leaves
    // an earlier copy as it was.
    QSaveFile file(path);
    // Unbuffered, and the rest of a write the disk took only in part written
    // again: a refused write then reports the system's reason.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Taken at once, for the case that opening failed; a failed write or commit puts its own
    // reason in its place.
    QString reason = file.errorString();
    if (ok) {
        // The text as shown: toPlainText would turn no-break spaces into
        // blanks and line separators into line ends.
        QString shown = TALogContents->document()->toRawText();
        // The raw text separates paragraphs with U+2029, so two log lines would otherwise reach
        // the file without an ordinary line end between them.
        shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        const QByteArray bytes = shown.toUtf8();
        ok = FileIo::WriteAll(file, bytes.constData(), bytes.size(), &reason);
    }
    if (ok) {
        // Only this step puts the new file in the target's place, so it can still fail after every
        // byte was written and its result decides the outcome.
        ok = file.commit();
        reason = file.errorString();
    }
    if (!ok) {
        // The reason is the one taken above: cancelling puts a text of its
        // own in the file's error.
        file.cancelWriting();
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("WViewLogs: could not save a copy of the log to ") + path +
                            QStringLiteral(": ") + reason,
                        true);
    }
}

void WViewLogs::BBCancel_Action() { close(); }

bool WViewLogs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        layoutControls();
    // The resize is only observed: the event is passed on, so the content widget still handles it
    // itself.
    return QWidget::eventFilter(watched, event);
}

// Places everything from the content's present size, with margins of 20 and gaps of 12. At 600 by
// 400 the refresh button starts at 510 and the summary ends at 498; the log view runs from 58 to
// 352, and the lower buttons start at 364. The qMax calls keep widths and heights from going
// negative in a very small window.
void WViewLogs::layoutControls()
{
    const int w = m_content->width();
    const int h = m_content->height();
    PMAvailableLogs->setGeometry(20, 14, 200, 22);
    LSummary->setGeometry(232, 15, qMax(0, w - 20 - 70 - 12 - 232), 20);
    BBRefreshView->setGeometry(w - 20 - 70, 16, 70, 18);
    Line1->setGeometry(20, 46, qMax(0, w - 40), 1);
    TALogContents->setGeometry(20, 58, qMax(0, w - 40), qMax(0, h - 58 - 48));
    BBPrint->setGeometry(20, h - 36, 140, 22);
    BBSave->setGeometry(172, h - 36, 140, 22);
    BBCancel->setGeometry(w - 20 - 140, h - 36, 140, 22);
}

void WViewLogs::closeEvent(QCloseEvent* event)
{
    // Released at once: the next use makes a new window even before this
    // one is deleted.
    SharedWindow<WViewLogs>::Forget(this);
    // Accepts the close. WA_DeleteOnClose deletes the window only after this handler has returned,
    // so this may still be used on the next line.
    QWidget::closeEvent(event);
    CoreWindowKit::KeepAWindowOpen(this);
}
