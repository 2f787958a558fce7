#include "attachments/WAddHyperlink.h"
#include "attachments/LinkCheckKeys.h"

#include "attachments/AttachmentTasks.h"
#include "core/CoreWindowKit.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "framework/Dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

const QRegularExpression& mailAddressAnywhere()
{
    static const QRegularExpression pattern(
        QStringLiteral("([a-z0-9\\.\\-_]+@[a-z0-9\\.\\-_]+\\.{1}[a-z0-9\\.\\-_]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::InvertedGreedinessOption);
    return pattern;
}

bool startsWithNoCase(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool equalsNoCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

WAddHyperlink::WAddHyperlink(QWidget* parent) : QDialog(parent, CoreWindowKit::DialogueFlags())
{
    setObjectName(QStringLiteral("WAddHyperlink"));
    setWindowTitle(QString());
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    // The dialogue's own area keeps the pixel layout of its controls; the
    // menu bar is its parent window's.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("WAddHyperlinkArea"));
    area->setFixedSize(554, 203);
    area->setAutoFillBackground(true);
    QPalette background = area->palette();
    background.setColor(QPalette::Window, QColor(232, 232, 232));
    area->setPalette(background);
    layout->addWidget(area);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto label = [area](QLabel*& l, const char* name, const QString& text, const QRect& geometry) {
        l = new QLabel(text, area);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(geometry);
    };
    auto button = [area](QPushButton*& b, const char* name, const QString& caption,
                         const QRect& geometry) {
        b = new QPushButton(caption, area);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        // Return in a field must not press whichever button happens to be
        // enabled; the buttons act on clicks only.
        b->setAutoDefault(false);
        b->setDefault(false);
    };

    label(LHeadline, "LHeadline", SayHeadline(), QRect(18, 13, 516, 20));
    QFont bold = LHeadline->font();
    bold.setBold(true);
    LHeadline->setFont(bold);

    Line1 = new QFrame(area);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setGeometry(18, 34, 516, 1);
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    QPalette line = Line1->palette();
    line.setColor(QPalette::Window, QColor(160, 160, 160));
    Line1->setPalette(line);

    label(STLink, "STLink", SaySTLink(), QRect(18, 46, 130, 20));
    STLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    TFLink = new QLineEdit(QStringLiteral("http://"), area);
    TFLink->setObjectName(QStringLiteral("TFLink"));
    TFLink->setGeometry(160, 45, 282, 22);
    // A line field keeps only 32767 characters unless told otherwise: a
    // longer address would be cut without a word.
    TFLink->setMaxLength(std::numeric_limits<int>::max());

    button(BBVerifyLink, "BBVerifyLink", SayBBVerifyLink(), QRect(454, 45, 80, 22));
    BBVerifyLink->setEnabled(false);

    label(STTitle, "STTitle", SaySTTitle(), QRect(18, 81, 124, 20));
    STTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    TFTitle = new QLineEdit(area);
    TFTitle->setObjectName(QStringLiteral("TFTitle"));
    TFTitle->setGeometry(154, 79, 380, 22);
    TFTitle->setMaxLength(std::numeric_limits<int>::max());

    PWTaskRunning = new QProgressBar(area);
    PWTaskRunning->setObjectName(QStringLiteral("PWTaskRunning"));
    PWTaskRunning->setGeometry(18, 113, 16, 16);
    PWTaskRunning->setRange(0, 0);   // busy: the waiting wheel
    PWTaskRunning->setTextVisible(false);
    PWTaskRunning->setVisible(false);

    label(STVerifyLinkResult, "STVerifyLinkResult", QString(), QRect(45, 113, 482, 40));
    STVerifyLinkResult->setWordWrap(true);
    STVerifyLinkResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = STVerifyLinkResult->font();
    // Text size 11 in pixels: the time-out text then fits the label's 40.
    small.setPixelSize(11);
    STVerifyLinkResult->setFont(small);
    setResultLabel(QColor(0, 0, 0), QString());

    button(BBAddLink, "BBAddLink", SayButtonAddLink(), QRect(12, 161, 267, 22));
    QFont boldButton = BBAddLink->font();
    boldButton.setBold(true);
    BBAddLink->setFont(boldButton);
    BBAddLink->setEnabled(false);

    button(BBCancel, "BBCancel", Say1::Cancel(), QRect(401, 161, 133, 22));

    TimerVerifyLink = new QTimer(this);
    TimerVerifyLink->setObjectName(QStringLiteral("TimerVerifyLink"));
    TimerVerifyLink->setInterval(100);

    setTabOrder(TFLink, BBVerifyLink);
    setTabOrder(BBVerifyLink, TFTitle);
    setTabOrder(TFTitle, BBAddLink);
    setTabOrder(BBAddLink, BBCancel);

    connect(TFLink, &QLineEdit::textChanged, this, [this] { TFLink_TextChange(); });
    connect(TFTitle, &QLineEdit::textChanged, this, [this] { TFTitle_TextChange(); });
    connect(BBAddLink, &QPushButton::clicked, this, [this] { BBAddLink_Action(); });
    connect(BBCancel, &QPushButton::clicked, this, [this] { BBCancel_Action(); });
    connect(BBVerifyLink, &QPushButton::clicked, this, [this] { BBVerifyLink_Action(); });
    connect(TimerVerifyLink, &QTimer::timeout, this, [this] { TimerVerifyLink_Action(); });
    CoreWindowKit::InstallDialogueKeys(this);
}

// A check still running keeps its own reference to the communication and
// finishes into it unseen; the timer that would have shown it ends here.
WAddHyperlink::~WAddHyperlink() = default;

QString WAddHyperlink::ShowMe(QWidget* parent, const QString& preset)
{
    QPointer<WAddHyperlink> dialogue = new WAddHyperlink(parent);
    dialogue->placePreset(preset);
    Dialogs::ExecModal(dialogue);
    QString answer;
    if (dialogue) {
        answer = dialogue->UserInput;
        delete dialogue;
    }
    return answer;
}

void WAddHyperlink::placePreset(const QString& preset)
{
    if (preset.isEmpty())
        return;
    if (mailAddressAnywhere().match(preset).hasMatch()) {
        if (startsWithNoCase(preset.left(7), QStringLiteral("mailto:")))
            TFLink->setText(preset);
        else
            TFLink->setText(QStringLiteral("mailto:") + preset);
        return;
    }
    if (startsWithNoCase(preset, QStringLiteral("http")))
        TFLink->setText(preset);
    else
        TFLink->setText(TFLink->text() + preset);
}

void WAddHyperlink::VerifyUserInput()
{
    static const QRegularExpression scheme(QStringLiteral("^(http://)|(https://)|(mailto:)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression wholeAddress(
        QStringLiteral("^([a-z0-9\\.\\-_]+@[a-z0-9\\.\\-_]+\\.{1}[a-z0-9\\.\\-_]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = TFLink->text();
    if (scheme.match(text).hasMatch())
        return;
    if (wholeAddress.match(text).hasMatch())
        TFLink->setText(QStringLiteral("mailto:") + text);
    else
        TFLink->setText(QStringLiteral("http://") + text);
}

void WAddHyperlink::setResultLabel(const QColor& colour, const QString& text)
{
    QPalette palette = STVerifyLinkResult->palette();
    palette.setColor(QPalette::WindowText, colour);
    STVerifyLinkResult->setPalette(palette);
    // The texts separate their lines with a carriage return; the label
    // breaks lines at line feeds.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    STVerifyLinkResult->setText(shown);
}

void WAddHyperlink::TFLink_TextChange()
{
    setResultLabel(QColor(255, 0, 0), QString());
    const QString text = TFLink->text();
    const bool bare = text.isEmpty() || equalsNoCase(text, QStringLiteral("http://"))
                      || equalsNoCase(text, QStringLiteral("https://"));
    BBVerifyLink->setEnabled(!(bare || startsWithNoCase(text, QStringLiteral("mailto:"))));
    BBAddLink->setEnabled(!(bare || equalsNoCase(text, QStringLiteral("mailto:"))));
}

void WAddHyperlink::TFTitle_TextChange()
{
    setResultLabel(QColor(255, 0, 0), QString());
}

void WAddHyperlink::BBAddLink_Action()
{
    VerifyUserInput();
    UserInput = ProjectTasks::CleanLinkText(TFLink->text()) + QLatin1Char('\t')
                + ProjectTasks::CleanLinkText(TFTitle->text());
    accept();
}

void WAddHyperlink::BBCancel_Action()
{
    UserInput.clear();
    reject();
}

void WAddHyperlink::BBVerifyLink_Action()
{
    // One check per dialogue at a time: a press while one runs is refused.
    if (TimerVerifyLink->isActive())
        return;
    VerifyUserInput();
    BBVerifyLink->setEnabled(false);
    ThreadVerifyLinkCommunication = std::make_shared<VerifyLinkCommunication>();
    setResultLabel(QColor(22, 62, 255), SayProject::ValidatingLinks());
    ThreadVerifyLinkCommunication->SetValue(LinkCheckKeys::URL, TFLink->text());
    TimerVerifyLink->start();
    ThreadVerifyLink::Start(ThreadVerifyLinkCommunication);
}

void WAddHyperlink::TimerVerifyLink_Action()
{
    if (!ThreadVerifyLinkCommunication) {
        TimerVerifyLink->stop();
        return;
    }
    const int status =
        ThreadVerifyLinkCommunication->Lookup(LinkCheckKeys::Status, 0).toInt();
    if (status == 0) {
        PWTaskRunning->setVisible(true);
        return;
    }
    const QString result =
        ThreadVerifyLinkCommunication->Lookup(LinkCheckKeys::Result, QString()).toString();
    if (result == QLatin1String("TRUE")) {
        const QString title =
            ThreadVerifyLinkCommunication->Lookup(LinkCheckKeys::URLTitle, QString()).toString();
        if (!title.isEmpty() && TFTitle->text().isEmpty())
            TFTitle->setText(ProjectTasks::CleanLinkText(title));
        setResultLabel(QColor(0, 194, 144), SayResultOkay());
    } else if (result == QLatin1String("FALSE")) {
        setResultLabel(QColor(255, 0, 0), SayResultError());
    } else if (result == QLatin1String("TIMEOUT")) {
        setResultLabel(QColor(96, 96, 96), Say1::Timeout() + QStringLiteral(" !\n")
                                               + SayProject::ServerNotRespondingNetworkDown());
    }
    BBVerifyLink->setEnabled(true);
    PWTaskRunning->setVisible(false);
    TimerVerifyLink->stop();
}
