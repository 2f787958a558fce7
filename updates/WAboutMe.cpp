#include "updates/WAboutMe.h"
#include "framework/SharedWindow.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/InstallationKeys.h"
#include "core/MyIdentity.h"
#include "core/MyLog.h"
#include "core/Pictures.h"
#include "core/Say1.h"
#include "core/ShippedSettings.h"
#include "framework/Dialogs.h"
#include "framework/SqlDate.h"
#include "updates/UpdateSearch.h"
#include "updates/WUpdatesCheck.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {
QString familyPagePath() { return QStringLiteral("/FennixSoftware/"); }
QString helpCentrePath() { return QStringLiteral("/Assistance/SoftwareCenter/"); }

// The canvas that draws the logo centred, at its own size, cut by the edges
// when it is larger.
class LogoCanvas : public QWidget {
public:
    explicit LogoCanvas(QWidget* parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap logo = AppLogoSmall();
        if (logo.isNull())
            return;   // nothing to draw: the window's background shows
        QPainter painter(this);
        painter.drawPixmap(WAboutMe::LogoPosition(size(), logo.size()), logo);
    }
};

// A bevel button whose caption starts 10 pixels from its left edge.
void alignCaptionLeft(QPushButton* button)
{
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 10px; }"));
}
}  // namespace

WAboutMe* WAboutMe::Instance()
{
    return SharedWindow<WAboutMe>::Instance([] { return new WAboutMe; }, SharedWindow<WAboutMe>::Again::ToFront,
                                       [](WAboutMe* w) { w->Event_Open(); });
}

WAboutMe* WAboutMe::Existing() { return SharedWindow<WAboutMe>::Existing(); }

QPoint WAboutMe::LogoPosition(const QSize& canvas, const QSize& picture)
{
    // Integer division drops the fraction towards zero, as the halving of
    // the whole-pixel difference asks.
    return QPoint((canvas.width() - picture.width()) / 2, (canvas.height() - picture.height()) / 2);
}

WAboutMe::WAboutMe()
    : QWidget(nullptr, CoreWindowKit::DialogueFlags())
{
    setObjectName(QStringLiteral("WAboutMe"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayWindowHeadline());
    CoreWindowKit::ApplyDialogueBackground(this);
    // A note, not a document window: the menu bar stays with the windows
    // that own documents.
    QWidget* content = CoreWindowKit::MakeDialogueContent(this, kWidth, kHeight);

    CLogo = new LogoCanvas(content);
    CLogo->setObjectName(QStringLiteral("CLogo"));
    CLogo->setGeometry(20, 14, 240, 120);

    Line3 = new QFrame(content);
    Line3->setObjectName(QStringLiteral("Line3"));
    Line3->setFrameShape(QFrame::NoFrame);
    {
        QPalette pal = Line3->palette();
        pal.setColor(QPalette::Window, QColor(255, 255, 255));
        Line3->setPalette(pal);
        Line3->setAutoFillBackground(true);
    }
    Line3->setGeometry(279, 14, 3, 352);

    BBVisitWebsite = CoreWindowKit::MakeButton(content, QStringLiteral("BBVisitWebsite"), QRect(20, 161, 240, 22),
                                               SayButtonWebsite());
    alignCaptionLeft(BBVisitWebsite);
    BBVisitAssistance = CoreWindowKit::MakeButton(content, QStringLiteral("BBVisitAssistance"),
                                                  QRect(20, 195, 240, 22), SayButtonAssistance());
    alignCaptionLeft(BBVisitAssistance);
    BBUpdatesCheck =
        CoreWindowKit::MakeButton(content, QStringLiteral("BBUpdatesCheck"), QRect(20, 338, 240, 22), QString());
    BBClose = CoreWindowKit::MakeButton(content, QStringLiteral("BBClose"), QRect(640, 338, 140, 22), Say1::Close());

    LHeadline1 = CoreWindowKit::MakeLabel(content, QStringLiteral("LHeadline1"), QRect(292, 14, 488, 20), false,
                                          false, false);
    LHeadline1->setText(SaySoftwareDetails());
    Line1 = CoreWindowKit::MakeLine(content, QStringLiteral("Line1"), QRect(292, 35, 488, 1));
    LSoftware = CoreWindowKit::MakeLabel(content, QStringLiteral("LSoftware"), QRect(292, 47, 488, 21), true, false,
                                         false);
    LSoftware->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    LText1 = CoreWindowKit::MakeLabel(content, QStringLiteral("LText1"), QRect(292, 80, 488, 64), false, true, true);
    LText2 = CoreWindowKit::MakeLabel(content, QStringLiteral("LText2"), QRect(292, 124, 488, 20), false, true, true);
    {
        QFont f = LText2->font();
        f.setPointSize(12);
        LText2->setFont(f);
    }

    setTabOrder(BBClose, BBVisitWebsite);
    setTabOrder(BBVisitWebsite, BBVisitAssistance);
    setTabOrder(BBVisitAssistance, BBUpdatesCheck);

    connect(BBVisitWebsite, &QPushButton::clicked, this, [this] { BBVisitWebsite_Action(); });
    connect(BBVisitAssistance, &QPushButton::clicked, this, [this] { BBVisitAssistance_Action(); });
    connect(BBUpdatesCheck, &QPushButton::clicked, this, [this] { BBUpdatesCheck_Action(); });
    connect(BBClose, &QPushButton::clicked, this, [this] { BBClose_Action(); });

    CoreWindowKit::InstallDialogueKeys(this);
    BBVisitWebsite_Open();
    BBUpdatesCheck_Open();
}

WAboutMe::~WAboutMe()
{
    SharedWindow<WAboutMe>::Forget(this);
}

void WAboutMe::Event_Open()
{
    const std::optional<Dictionary> installation = MyIdentity::InstallationLoad();
    const QString firstLaunch =
        installation ? installation->Lookup(InstallationKeys::AppInitialExecutionDate, QString()).toString()
                     : QString();
    LSoftware->setText(MyIdentity::ProductID());
    LText1->setText(SaySoftwareVersion() + QLatin1Char(' ') + UpdateSearch::ReleaseId() + QLatin1Char('\n') +
                    SayInitialExecution() + QLatin1Char(' ') + DateStringConverter(firstLaunch) + QLatin1Char('.'));
    const QUrl home = ShippedSettings::VendorAddress(QStringLiteral("/"));
    LText2->setText(QStringLiteral("Made by Fennix Software, ") + (home.isValid() ? home.host() : QString()) +
                    QStringLiteral(" - ") + home.toString());
    move(WindowPlacement::Standard(kWidth, kHeight));
}

QString WAboutMe::DateStringConverter(const QString& sqlDateTime) const
{
    const QDateTime when = SqlDate::FromSQLDateTime(sqlDateTime);
    if (!when.isValid())
        return SayDateUnknown();
    return SqlDate::LongDate(when);
}

void WAboutMe::keyPressEvent(QKeyEvent* event)
{
    if (!Event_KeyDown(event->text()))
        QWidget::keyPressEvent(event);
}

bool WAboutMe::Event_KeyDown(const QString& key)
{
    if (key.compare(QStringLiteral("i"), Qt::CaseInsensitive) == 0) {
        MyLog::AddEntry(QStringLiteral("Info"),
                        MyIdentity::ProductID() + QLatin1Char('|') + UpdateSearch::TitleShort() + QLatin1Char('|') +
                            UpdateSearch::ReleaseId() + QLatin1Char('|') + UpdateSearch::PackageBaseName() +
                            QStringLiteral("|25092013"),
                        false);
        MyLog::AddEntry(QStringLiteral("Info"),
                        ShippedSettings::VendorAddress(UpdateSearch::ProductPagePath()).toString() + QLatin1Char('|') +
                            ShippedSettings::VendorAddress(familyPagePath()).toString() + QLatin1Char('|') +
                            ShippedSettings::VendorAddress(UpdateSearch::DownloadFolderPath()).toString(),
                        false);
    }
    return false;
}

void WAboutMe::BBVisitWebsite_Open()
{
    BBVisitWebsite->setText(SayButtonWebsite() + QLatin1Char(' ') + QStringLiteral("FennixSoftware"));
}

void WAboutMe::BBVisitWebsite_Action()
{
    const QUrl page = ShippedSettings::VendorAddress(familyPagePath());
    if (page.isValid())
        Dialogs::OpenUrl(page);
}

void WAboutMe::BBVisitAssistance_Action()
{
    const QUrl page = ShippedSettings::VendorAddress(helpCentrePath());
    if (page.isValid())
        Dialogs::OpenUrl(page);
}

void WAboutMe::BBUpdatesCheck_Open() { BBUpdatesCheck->setText(SayButtonCheckUpdates()); }

void WAboutMe::BBUpdatesCheck_Action() { WUpdatesCheck::Instance(); }

void WAboutMe::BBClose_Action() { close(); }

void WAboutMe::closeEvent(QCloseEvent* event)
{
    SharedWindow<WAboutMe>::Forget(this);
    QWidget::closeEvent(event);
    CoreWindowKit::KeepAWindowOpen(this);
}
