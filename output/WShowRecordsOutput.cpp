/*
 * Shows a document read-only in one shared window, with an information line, a save menu and a
 * print button. ShowMe installs the document and measures its characters and RTF size once; the
 * number of display lines depends on the width, so InfoText counts it anew at each update. Resizes
 * of the content area arrive through eventFilter in Event_Resized, which places the widgets by
 * hand and refreshes the line. Saving and printing work on whatever document the text area holds
 * at that moment.
 */
#include "output/WShowRecordsOutput.h"
#include "framework/SharedWindow.h"

#include "core/CoreWindowKit.h"
#include "core/FileTypes.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "core/StartFolders.h"
#include "framework/Dialogs.h"
#include "framework/Rtf.h"
#include "output/OutputFiles.h"
#include "output/OutputKeys.h"
#include "framework/PrintBlocks.h"
#include "framework/SpellCheck.h"
#include "output/OutputTasks.h"
#include "output/RecordOutput.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <memory>

namespace {
// Row 0 is plain text and row 1 RTF; BBSaveDocument_Action relies on these numbers.
constexpr int kSaveRows = 2;
}  // namespace

// The constructor does not place the window; that is left to Event_Open, handed over here as a
// step of its own.
WShowRecordsOutput* WShowRecordsOutput::Instance()
{
    return SharedWindow<WShowRecordsOutput>::Instance([] { return new WShowRecordsOutput; }, SharedWindow<WShowRecordsOutput>::Again::ToFront,
                                       [](WShowRecordsOutput* w) { w->Event_Open(); });
}

WShowRecordsOutput* WShowRecordsOutput::Existing() { return SharedWindow<WShowRecordsOutput>::Existing(); }

WShowRecordsOutput::WShowRecordsOutput() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("WShowRecordsOutput"));
    // Qt deletes the window after it closes, so a pointer kept beyond that is dangling. closeEvent
    // therefore takes it out of SharedWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayTitle());

    m_content = CoreWindowKit::MakeFramedContent(this, kWidth, kMinHeight, false);
    m_content->installEventFilter(this);

    LInformation = CoreWindowKit::MakeLabel(m_content, QStringLiteral("LInformation"), QRect(20, 14, 529, 20),
                                            false, false, false);
    {
        QPalette pal = LInformation->palette();
        pal.setColor(QPalette::WindowText, QColor(96, 96, 96));
        LInformation->setPalette(pal);
        QFont f = LInformation->font();
        f.setPointSize(11);
        LInformation->setFont(f);
    }

    TAContents = new QTextEdit(m_content);
    TAContents->setObjectName(QStringLiteral("TAContents"));
    TAContents->setReadOnly(true);
    TAContents->setTabChangesFocus(false);
    // Lines wrap at the width of the area, so there is nothing to scroll sideways, and the number
    // of display lines changes with the width.
    TAContents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TAContents->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TAContents->setLineWrapMode(QTextEdit::WidgetWidth);
    {
        QPalette pal = TAContents->palette();
        // Fixed colours in place of the theme's: the record blocks are written in explicit black,
        // which would be hard to read on a dark background.
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        TAContents->setPalette(pal);
    }
    m_spelling = SpellCheck::Attach(TAContents);

    Line1 = CoreWindowKit::MakeLine(m_content, QStringLiteral("Line1"), QRect(20, 526, 529, 1));
    BBSaveDocument = CoreWindowKit::MakeButton(m_content, QStringLiteral("BBSaveDocument"),
                                               QRect(20, 538, 140, 22), SaySaveView());
    BBPrintDocument = CoreWindowKit::MakeButton(m_content, QStringLiteral("BBPrintDocument"),
                                                QRect(172, 538, 140, 22), SayPrintView());
    BBClose = CoreWindowKit::MakeButton(m_content, QStringLiteral("BBClose"), QRect(469, 538, 80, 22),
                                        Say1::Close());
    BBSaveDocument_Open();

    setTabOrder(TAContents, BBSaveDocument);
    setTabOrder(BBSaveDocument, BBPrintDocument);
    setTabOrder(BBPrintDocument, BBClose);

    connect(BBPrintDocument, &QPushButton::clicked, this, [this] { BBPrintDocument_Action(); });
    connect(BBClose, &QPushButton::clicked, this, [this] { BBClose_Action(); });

    // The content area starts at 569 x 580 and never gets narrower than that
    // or lower than 150.
    m_content->resize(kWidth, kHeight);
    adjustSize();
    // The difference between window and content height is what the window adds around the content.
    // If adjustSize gave a window of 170 around a content of 150, the new height would be 170 -
    // 150 + 580 = 600.
    resize(width(), height() - m_content->height() + kHeight);
    setMaximumSize(32000, 32000);
}

// The button owns the menu. Each entry carries its row number as data, so the handler does not
// depend on the translated captions.
void WShowRecordsOutput::BBSaveDocument_Open()
{
    auto* menu = new QMenu(BBSaveDocument);
    menu->setObjectName(QStringLiteral("BBSaveDocumentMenu"));
    const QString rows[kSaveRows] = {SayProject::PureTextFile(), SayProject::RichTextFile()};
    for (int i = 0; i < kSaveRows; ++i)
        menu->addAction(rows[i])->setData(i);
    connect(menu, &QMenu::triggered, this, [this](QAction* row) { BBSaveDocument_Action(row->data().toInt()); });
    BBSaveDocument->setMenu(menu);
}

void WShowRecordsOutput::BBSaveDocument_Action(int row)
{
    // One flag picks both the file filter and the form written, so the two cannot disagree.
    const bool rtf = row == 1;
    const QString filter = rtf ? FTTextFiles::Rtf().Filter() : FTTextFiles::Text().Filter();
    const QString path = Dialogs::GetSaveFileName(this, QString(), StartFolders::Home(), filter,
                                                  Say1::Save(), Say1::Cancel());
    if (path.isEmpty())
        return;
    const QTextDocument& doc = *TAContents->document();
    OutputFiles::WriteTextFile(path, rtf ? Rtf::Write(doc) : RecordOutput::PlainText(doc),
                               QStringLiteral("WShowRecordsOutput.BBSaveDocument_Action"));
}

void WShowRecordsOutput::BBClose_Action() { close(); }

void WShowRecordsOutput::BBPrintDocument_Action()
{
    // No printer means that nothing is printed. The pointer keeps the printer alive until
    // PrintDocument has returned.
    std::unique_ptr<QPrinter> printer = Dialogs::GetPrinter(nullptr, SayPrintView());
    if (printer)
        PrintBlocks::PrintDocument(*printer, *TAContents->document());
}

void WShowRecordsOutput::Event_Open()
{
    // The plain centre of the main screen, not the raised dialogue place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // The frame is counted in, so the window is centred with its title bar. On a screen of
        // 1920 x 1080 at the origin, a frame of 569 x 610 goes to x = 960 - 284.5, rounded to 676,
        // and y = 540 - 305 = 235.
        const QSize size = frameSize();
        move(qRound(s.x() + s.width() / 2.0 - size.width() / 2.0),
             qRound(s.y() + s.height() / 2.0 - size.height() / 2.0));
    }
}

// At 569 x 580 these formulas give the positions set in the constructor: the line at 580 - 54 =
// 526, the buttons at 580 - 42 = 538, Close at 569 - 100 = 469. Sizes stop at zero in a very small
// window. UpdateInfo follows because a new width wraps the text differently.
void WShowRecordsOutput::Event_Resized()
{
    const int w = m_content->width();
    const int h = m_content->height();
    LInformation->setGeometry(20, 14, qMax(0, w - 40), 20);
    TAContents->setGeometry(20, 36, qMax(0, w - 40), qMax(0, h - 36 - 66));
    Line1->setGeometry(20, h - 54, qMax(0, w - 40), 1);
    BBSaveDocument->setGeometry(20, h - 42, 140, 22);
    BBPrintDocument->setGeometry(172, h - 42, 140, 22);
    BBClose->setGeometry(w - 100, h - 42, 80, 22);
    UpdateInfo();
}

// The window takes the document over, so the caller must not delete it afterwards.
bool WShowRecordsOutput::ShowMe(const QString& name, QTextDocument* document)
{
    setWindowTitle(SayTitle() + QStringLiteral(": ") + name);
    QTextDocument* shown =
        ProjectTasks::FixStyledText(document).Value(StyledTextFormsKeys::StyledText).value<QTextDocument*>();
    // Without a document the previous one stays on show. The document already shown is not
    // installed again, but its figures below are still renewed.
    if (shown && shown != TAContents->document()) {
        // A child of the text area: the area deletes it when the next one
        // comes, as it deletes the one it had before.
        shown->setParent(TAContents);
        TAContents->setDocument(shown);
        if (m_spelling)
            m_spelling->FollowEditor();
    }
    const QTextDocument& doc = *TAContents->document();
    // Line ends count as characters, so "ab" and "cd" on two lines make 5. Both figures are
    // independent of the width, and keeping them spares writing the RTF form again at each resize.
    m_characters = RecordOutput::PlainText(doc).size();
    m_dataSizeKB = static_cast<double>(Rtf::Write(doc).size()) / 1024.0;
    UpdateInfo();
    return true;
}

// Commas go in from the right, so the places still to come do not shift: 1234567 becomes 1234,567
// and then 1,234,567, while 123 stays as it is. The sign is kept apart so that it never counts as
// a digit.
QString WShowRecordsOutput::FormatCount(qint64 n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return n < 0 ? QStringLiteral("-") + digits : digits;
}

// Two decimals are kept even when they are zeros: 1.5 gives "1.50".
QString WShowRecordsOutput::FormatSize(double kilobytes) { return QString::number(kilobytes, 'f', 2); }

QString WShowRecordsOutput::InfoText() const
{
    QTextDocument* doc = TAContents->document();
    // Lay the text out at the area's width up to its end, then count the
    // display lines of every paragraph (an empty one is one line).
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    // Three paragraphs, one wrapped onto two lines, one short and one empty, give 2 + 1 + 1 = 4
    // lines but a block count of 3.
    qint64 lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        lines += layout ? qMax(1, layout->lineCount()) : 1;
    }
    return SayInfoCharacters() + QStringLiteral(": ") + FormatCount(m_characters) + QStringLiteral(" | ") +
           SayInfoLines() + QStringLiteral(": ") + FormatCount(lines) + QStringLiteral(" | ") +
           SayInfoParagraphs() + QStringLiteral(": ") + FormatCount(doc->blockCount()) +
           QStringLiteral(" | ") + SayInfoDataSize() + QStringLiteral(": ") + FormatSize(m_dataSizeKB) +
           QStringLiteral(" KB");
}

bool WShowRecordsOutput::UpdateInfo()
{
    LInformation->setText(InfoText());
    return true;
}

bool WShowRecordsOutput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        Event_Resized();
    // The event is only observed and passed on, so the content area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void WShowRecordsOutput::closeEvent(QCloseEvent* event)
{
    // Forgotten first, so that a later Instance call does not get a window about to be deleted.
    // The object is still valid on the last line, because Qt deletes it only after this handler
    // has returned.
    SharedWindow<WShowRecordsOutput>::Forget(this);
    QWidget::closeEvent(event);
    CoreWindowKit::KeepAWindowOpen(this);
}
