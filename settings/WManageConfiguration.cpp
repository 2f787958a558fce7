/*
 * Builds the settings window, fills it from the live configuration in App::ConfigDetails and
 * writes edits straight back there, so saving stores that dictionary and not the controls. Open
 * handlers run once, during construction, and select the stored values; Change and Action handlers
 * take the edits. The enabled state of BBSave doubles as the mark for unsaved edits: closing asks
 * while it is on, and declining reloads the dictionary from the database. Restore, reset and
 * import replace the window by a new one, since that is how the controls get new values.
 */
#include "settings/WManageConfiguration.h"

#include "core/App.h"
#include "core/ConfigCheck.h"
#include "core/ConfigKeys.h"
#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/MyIdentity.h"
#include "core/Say1.h"
#include "core/ShippedSettings.h"
#include "core/StartFolders.h"
#include "framework/Dialogs.h"
#include "framework/SharedWindow.h"
#include "settings/ConfigurationRows.h"
#include "settings/MyConfiguration.h"
#include "settings/SayConfiguration.h"
#include "store/GeneralTasks.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QValidator>

namespace {

const QColor kNoteGrey(96, 96, 96);

void setPointSize(QWidget* w, int size)
{
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

// Both roles are set because labels draw their text with WindowText and text edits with Text.
void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

// Gives the form in which the colour keys are stored: orange with red 255, green 128 and blue 0
// becomes "255|128|0". Transparency is not kept.
QString colourText(const QColor& c)
{
    return QString::number(c.red()) + QLatin1Char('|') + QString::number(c.green()) + QLatin1Char('|') +
           QString::number(c.blue());
}

// The custom separator keeps to the bound of every stored text: an edit
// that would make it longer is refused.
class TextBoundValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The whole text is judged, not the typed character, so pasted text is bounded too. Invalid
    // makes the line edit drop the edit, while Intermediate would let it through.
    State validate(QString& input, int&) const override
    {
        return ConfigCheck::WithinTextBound(input) ? Acceptable : Invalid;
    }
};

// The sample is a display: it cannot be edited, and its background is fixed to white so that a
// text colour looks the same under a dark desktop theme. Without a horizontal scroll bar, long
// text has to wrap.
QTextEdit* makeSample(QWidget* parent, const QString& name)
{
    auto* sample = new QTextEdit(parent);
    sample->setObjectName(name);
    sample->setReadOnly(true);
    sample->setAcceptRichText(false);
    sample->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = sample->palette();
    pal.setColor(QPalette::Base, Qt::white);
    sample->setPalette(pal);
    return sample;
}

}  // namespace

// --- the field status sign ---------------------------------------------------

FieldStatusSign::FieldStatusSign(QWidget* parent, std::function<void()> onPaint)
    : QWidget(parent), m_onPaint(std::move(onPaint))
{
    setFocusPolicy(Qt::NoFocus);
}

// Painting also runs the owner's Paint step. Handlers therefore call update() on a sign to have
// its step run later. Qt merges several updates into one paint and does not paint a sign on a
// hidden page, so code must not count on the step having run right after update().
void FieldStatusSign::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.setBrush(Qt::NoBrush);
    // With a pen one pixel wide the outline covers 40 by 20 pixels, which is the size the window
    // gives a sign.
    painter.drawRect(0, 0, 39, 19);
    // The fill covers the outline's right column and bottom row: the grey
    // shows on the top and left edges only.
    painter.fillRect(1, 1, 39, 19, QColor(178, 243, 226));
    if (m_onPaint)
        m_onPaint();
}

// --- the shared instance -----------------------------------------------------

WManageConfiguration* WManageConfiguration::Instance()
{
    return SharedWindow<WManageConfiguration>::Instance([] { return new WManageConfiguration; });
}

WManageConfiguration* WManageConfiguration::Existing() { return SharedWindow<WManageConfiguration>::Existing(); }

void WManageConfiguration::Show()
{
    // Only the minimized flag is taken away, so a window that was also maximized stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    Dialogs::BringToFront(this);
}

WManageConfiguration::WManageConfiguration()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("WManageConfiguration"));
    // Closing deletes the window, but through a deferred delete: members can still be used until
    // control is back in the event loop. ReopenWindow depends on this.
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters. Layout makes m_content, which the controls need as their parent, and the
    // change signals must be connected before the Open handlers run, because selecting a stored
    // value sets up the samples and the separator field through the Change steps.
    Layout();
    CreateControls();
    ConnectHandlers();
    RunOpenHandlers();
    Event_Open();
    // The Open handlers chose the stored values through the change steps,
    // which enabled BBSave; opening alone is no edit. This is what the first
    // activation does, done here because a window's activation is up to the
    // window system and may come late or not at all.
    Event_Activate();
}

WManageConfiguration::~WManageConfiguration()
{
    // closeEvent has normally done this already; here it covers a window that is deleted without
    // having been closed.
    SharedWindow<WManageConfiguration>::Forget(this);
}

void WManageConfiguration::Layout()
{
    setWindowTitle(SayConfiguration::GeneralSoftwareConfiguration());
    CoreWindowKit::ApplyDialogueBackground(this);
    m_content = CoreWindowKit::MakeFramedContent(this, kWidth, kHeight, true);
}

void WManageConfiguration::CreateControls()
{
    TabPanel1 = new QTabWidget(m_content);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    TabPanel1->setGeometry(20, 14, 660, 532);
    auto* page1 = new QWidget;
    page1->setObjectName(QStringLiteral("TabPanel1Page1"));
    auto* page2 = new QWidget;
    page2->setObjectName(QStringLiteral("TabPanel1Page2"));
    TabPanel1->addTab(page1, SayTab1());
    TabPanel1->addTab(page2, SayConfiguration::Tab0());
    TabPanel1->setCurrentIndex(0);
    // A page's position inside the window is settled by the tab widget, not here. The filter
    // watches the pages for move, resize and show events and then puts their controls in place.
    page1->installEventFilter(this);
    page2->installEventFilter(this);
    _CreateControls0(m_content, page1, page2);
    _CreateControls1(m_content, page1, page2);
}

// Creates the controls of both pages with the help of small local functions. They make the widget,
// set its object name and hand its rectangle to place, which is why the kit functions get an empty
// rectangle here.
void WManageConfiguration::_CreateControls0(QWidget* window, QWidget* page1, QWidget* page2)
{
    (void)window;
    // A control on a page is given its place in window coordinates; the
    // event filter moves it by the page's origin once that is known.
    auto place = [this](QWidget* w, const QRect& r) {
        m_pagePlaces.append({w, r});
        // A first estimate that takes the page's origin as (20, 40): the sample at (31, 140)
        // starts at (11, 100) on its page. The event filter later works from the rectangle stored
        // in m_pagePlaces, so the estimate does not add up with the real origin.
        w->setGeometry(r.translated(-20, -40));
    };
    auto label = [&](QWidget* page, QLabel*& out, const char* name, const QRect& r, const QString& text,
                     bool bold, bool wrap) {
        out = CoreWindowKit::MakeLabel(page, QString::fromLatin1(name), QRect(), bold, false, wrap);
        out->setText(text);
        place(out, r);
    };
    // Takes the two end points: from x1 31 to x2 669 the line is 638 pixels wide and one pixel
    // high.
    auto line = [&](QWidget* page, QFrame*& out, const char* name, int x1, int y, int x2) {
        out = CoreWindowKit::MakeLine(page, QString::fromLatin1(name), QRect(0, 0, x2 - x1, 1));
        place(out, QRect(x1, y, x2 - x1, 1));
    };
    auto sign = [&](QWidget* page, FieldStatusSign*& out, const char* name, int x, int y,
                    void (WManageConfiguration::*paint)()) {
        // The member pointer is bound to this window, so one sign class can run a different Paint
        // step for each field.
        out = new FieldStatusSign(page, [this, paint] { (this->*paint)(); });
        out->setObjectName(QString::fromLatin1(name));
        place(out, QRect(x, y, 40, 20));
    };
    auto button = [&](QWidget* page, QPushButton*& out, const char* name, const QRect& r,
                      const QString& caption) {
        out = CoreWindowKit::MakeButton(page, QString::fromLatin1(name), QRect(), caption);
        place(out, r);
    };
    auto popup = [&](QWidget* page, QComboBox*& out, const char* name, const QRect& r) {
        out = new QComboBox(page);
        out->setObjectName(QString::fromLatin1(name));
        place(out, r);
    };

    line(page2, Tab0Line1, "Tab0Line1", 31, 72, 669);
    label(page2, LTab0Section1, "LTab0Section1", QRect(31, 51, 638, 20), SayConfiguration::LTab0Section1(),
          true, false);
    sign(page2, CSignCBUpdateAutoSearch, "CSignCBUpdateAutoSearch", 629, 84,
         &WManageConfiguration::CSignCBUpdateAutoSearch_Paint);
    CBUpdateAutoSearch = new QCheckBox(SayConfiguration::CBUpdateAutoSearch(), page2);
    CBUpdateAutoSearch->setObjectName(QStringLiteral("CBUpdateAutoSearch"));
    // A starting state until CBUpdateAutoSearch_Open sets the stored one. The toggled signal is
    // not connected yet, so neither step counts as an edit.
    CBUpdateAutoSearch->setChecked(true);
    place(CBUpdateAutoSearch, QRect(31, 84, 598, 20));
    button(page2, BBNewsletter, "BBNewsletter", QRect(37, 116, 140, 22), SayConfiguration::BBNewsletter());
    label(page2, LNewsletter, "LNewsletter", QRect(189, 114, 480, 30), SayConfiguration::LNewsletterMessage(),
          false, true);
    setPointSize(LNewsletter, 11);
    setTextColour(LNewsletter, kNoteGrey);

    label(page1, LTab1Section1, "LTab1Section1", QRect(31, 51, 638, 20), SayLTab1Section1(), true, false);
    line(page1, Tab1Line1, "Tab1Line1", 31, 72, 669);
    popup(page1, PMDefaultFont, "PMDefaultFont", QRect(31, 107, 258, 20));
    label(page1, LPMDefaultFont, "LPMDefaultFont", QRect(31, 84, 258, 20), SayLPMDefaultFont(), false, false);
    TAFontDemo = makeSample(page1, QStringLiteral("TAFontDemo"));
    place(TAFontDemo, QRect(31, 140, 638, 50));

    label(page1, LRecordSeparator, "LRecordSeparator", QRect(31, 234, 596, 20), SayLRecordSeparator(), false,
          false);
    sign(page1, CSignRecordSeparator, "CSignRecordSeparator", 629, 234,
         &WManageConfiguration::CSignRecordSeparator_Paint);
    popup(page1, PMRecordSeparator, "PMRecordSeparator", QRect(31, 257, 586, 20));
    TFCustomRecordSeparator = new QLineEdit(page1);
    TFCustomRecordSeparator->setObjectName(QStringLiteral("TFCustomRecordSeparator"));
    // The field can be edited only while the custom row is selected; PMRecordSeparator_Change
    // switches it on and off.
    TFCustomRecordSeparator->setEnabled(false);
    // setMaxLength counts characters while the constant is a number of bytes. Text with characters
    // that take several bytes can pass this limit, so the validator checks it against the bound as
    // well.
    TFCustomRecordSeparator->setMaxLength(int(ConfigCheck::MaxTextBytes));
    TFCustomRecordSeparator->setValidator(new TextBoundValidator(TFCustomRecordSeparator));
    {
        QPalette pal = TFCustomRecordSeparator->palette();
        pal.setColor(QPalette::Base, Qt::white);
        TFCustomRecordSeparator->setPalette(pal);
    }
    // Needed for the key release step, since a line edit has no signal for that event.
    TFCustomRecordSeparator->installEventFilter(this);
    place(TFCustomRecordSeparator, QRect(31, 283, 586, 22));

    popup(page1, PMDefaultFontSize, "PMDefaultFontSize", QRect(301, 107, 149, 20));
    sign(page1, CSignDefaultLayout, "CSignDefaultLayout", 629, 83, &WManageConfiguration::CSignDefaultLayout_Paint);
    label(page1, LPMDefaultFontSize, "LPMDefaultFontSize", QRect(301, 84, 149, 20), SayLPMDefaultFontSize(),
          false, false);
    label(page1, LPMDefaultTextColour, "LPMDefaultTextColour", QRect(462, 84, 165, 20),
          SayLPMDefaultTextColour(), false, false);
    button(page1, BBDefaultTextColour, "BBDefaultTextColour", QRect(462, 107, 155, 22), SayBBDefaultTextColour());
    // Without a focus policy, a click on the button leaves the keyboard focus where it was.
    BBDefaultTextColour->setFocusPolicy(Qt::NoFocus);

    line(page1, Tab1Line2, "Tab1Line2", 31, 223, 669);
    label(page1, LTab1Section2, "LTab1Section2", QRect(31, 202, 638, 20), SayLTab1Section2(), true, false);
    button(page2, BBSelectHomeDirectory, "BBSelectHomeDirectory", QRect(31, 189, 140, 22),
           SayBBSelectHomeDirectory());
    label(page2, LFileAssociationsInfo, "LFileAssociationsInfo", QRect(31, 291, 638, 30),
          SayFileAssociationsInfo(), false, true);
    setPointSize(LFileAssociationsInfo, 11);
    setTextColour(LFileAssociationsInfo, kNoteGrey);
    button(page2, BBSetFileAssociations, "BBSetFileAssociations", QRect(31, 262, 313, 22),
           SayBBSetFileAssociations());

    line(page2, Tab1Line4, "Tab1Line4", 31, 250, 669);
    label(page2, LTab0Section3, "LTab0Section3", QRect(31, 229, 638, 20), SayLTab0Section3(), true, false);
    label(page2, LHomeDirectoryInfo, "LHomeDirectoryInfo", QRect(183, 187, 486, 30), QString(), false, true);
    setPointSize(LHomeDirectoryInfo, 11);
    label(page2, LTab0Section2, "LTab0Section2", QRect(31, 156, 638, 20), SayLTab0Section2(), true, false);
    line(page2, Tab1Line3, "Tab1Line3", 31, 177, 669);

    popup(page1, PMDefaultExportFont, "PMDefaultExportFont", QRect(31, 363, 258, 20));
    label(page1, LPMDefaultExportFont, "LPMDefaultExportFont", QRect(31, 340, 258, 20), SayLPMDefaultExportFont(),
          false, false);
    popup(page1, PMDefaultExportFontSize, "PMDefaultExportFontSize", QRect(301, 363, 149, 20));
    label(page1, LPMDefaultExportFontSize, "LPMDefaultExportFontSize", QRect(301, 340, 149, 20),
          SayLPMDefaultExportFontSize(), false, false);
    label(page1, LPMDefaultExportTextColour, "LPMDefaultExportTextColour", QRect(462, 340, 165, 20),
          SayLPMDefaultExportTextColour(), false, false);
    button(page1, BBDefaultExportTextColour, "BBDefaultExportTextColour", QRect(462, 363, 155, 22),
           SayBBDefaultTextColour());
    BBDefaultExportTextColour->setFocusPolicy(Qt::NoFocus);

    sign(page1, CSignDefaultExportLayout, "CSignDefaultExportLayout", 629, 339,
         &WManageConfiguration::CSignDefaultExportLayout_Paint);
    TAExportFontDemo = makeSample(page1, QStringLiteral("TAExportFontDemo"));
    place(TAExportFontDemo, QRect(31, 396, 638, 50));
    label(page1, LExportLayoutHeadline, "LExportLayoutHeadline", QRect(31, 317, 638, 20),
          SayLExportLayoutHeadline(), false, false);
    button(page2, BBDeleteFileAssociations, "BBDeleteFileAssociations", QRect(356, 262, 313, 22),
           SayBBDeleteFileAssociations());

    label(page2, LTab0Section4, "LTab0Section4", QRect(31, 333, 638, 20), SayLTab0Section4(), true, false);
    line(page2, Tab1Line5, "Tab1Line5", 31, 354, 669);
    CBProjectBackup = new QCheckBox(SayCBProjectBackup(), page2);
    CBProjectBackup->setObjectName(QStringLiteral("CBProjectBackup"));
    CBProjectBackup->setChecked(true);
    place(CBProjectBackup, QRect(31, 366, 598, 20));
    sign(page2, CSignCBProjectBackup, "CSignCBProjectBackup", 629, 366,
         &WManageConfiguration::CSignCBProjectBackup_Paint);
}

// These controls sit directly on the window's content, where the given coordinates already apply,
// so they need neither place nor the event filter.
void WManageConfiguration::_CreateControls1(QWidget* window, QWidget*, QWidget*)
{
    BBClose = CoreWindowKit::MakeButton(window, QStringLiteral("BBClose"), QRect(540, 558, 140, 22), Say1::Close());
    BBSave = CoreWindowKit::MakeButton(window, QStringLiteral("BBSave"), QRect(20, 558, 200, 22),
                                       SayConfiguration::SaveSettings());
    // Nothing has been edited yet, and an enabled button would make closing ask about changes.
    BBSave->setEnabled(false);
    BBTasks = CoreWindowKit::MakeButton(window, QStringLiteral("BBTasks"), QRect(232, 558, 140, 22),
                                        SayConfiguration::Tasks());
    // A text edit that stays hidden and serves as the document for the printed sheet.
    // PrintConfigurationSheet fills it, and the font set here is the one that gets printed.
    TAPrintConfigHelper = new QTextEdit(window);
    TAPrintConfigHelper->setObjectName(QStringLiteral("TAPrintConfigHelper"));
    TAPrintConfigHelper->setGeometry(745, 500, 100, 100);
    TAPrintConfigHelper->setAcceptRichText(false);
    TAPrintConfigHelper->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont f(QStringLiteral("Courier New"));
    // When Courier New is not installed, the hint makes Qt look for another font of fixed width.
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    TAPrintConfigHelper->setFont(f);
    TAPrintConfigHelper->setVisible(false);
}

// The pop-ups are connected while still empty, because their first real selection has to run the
// Change steps. The two check boxes are left out here and connected at the end of RunOpenHandlers.
void WManageConfiguration::ConnectHandlers()
{
    connect(BBNewsletter, &QPushButton::clicked, this, [this] { BBNewsletter_Action(); });
    connect(BBDefaultTextColour, &QPushButton::clicked, this, [this] { BBDefaultTextColour_Action(); });
    connect(BBDefaultExportTextColour, &QPushButton::clicked, this,
            [this] { BBDefaultExportTextColour_Action(); });
    connect(BBSelectHomeDirectory, &QPushButton::clicked, this, [this] { BBSelectHomeDirectory_Action(); });
    connect(BBClose, &QPushButton::clicked, this, [this] { BBClose_Action(); });
    connect(BBSave, &QPushButton::clicked, this, [this] { BBSave_Action(); });
    connect(PMDefaultFont, &QComboBox::currentIndexChanged, this, [this] { PMDefaultFont_Change(); });
    connect(PMDefaultFontSize, &QComboBox::currentIndexChanged, this, [this] { PMDefaultFontSize_Change(); });
    connect(PMDefaultExportFont, &QComboBox::currentIndexChanged, this, [this] { PMDefaultExportFont_Change(); });
    connect(PMDefaultExportFontSize, &QComboBox::currentIndexChanged, this,
            [this] { PMDefaultExportFontSize_Change(); });
    connect(PMRecordSeparator, &QComboBox::currentIndexChanged, this, [this] { PMRecordSeparator_Change(); });
    // textChanged also fires when code sets the text, so filling the field enables BBSave. During
    // construction the closing Event_Activate call takes that back.
    connect(TFCustomRecordSeparator, &QLineEdit::textChanged, this,
            [this] { TFCustomRecordSeparator_TextChange(); });
}

void WManageConfiguration::RunOpenHandlers()
{
    // PMRecordSeparator_Open must come before TFCustomRecordSeparator_Open, which looks at the
    // selected row. Font and size may come in either order, because their Change steps alter
    // different parts of the sample's font.
    CBUpdateAutoSearch_Open();
    PMDefaultFont_Open();
    PMRecordSeparator_Open();
    TFCustomRecordSeparator_Open();
    PMDefaultFontSize_Open();
    BBSetFileAssociations_Open();
    LHomeDirectoryInfo_Open();
    PMDefaultExportFont_Open();
    PMDefaultExportFontSize_Open();
    BBDeleteFileAssociations_Open();
    CBProjectBackup_Open();
    BBTasks_Open();
    // A check box's state set by its Open handler is no edit; only the
    // user's changes run the Action steps.
    connect(CBUpdateAutoSearch, &QCheckBox::toggled, this, [this] { CBUpdateAutoSearch_Action(); });
    connect(CBProjectBackup, &QCheckBox::toggled, this, [this] { CBProjectBackup_Action(); });
}

// --- window events -------------------------------------------------------------

void WManageConfiguration::Event_Open()
{
    MissingElements = Dictionary();
    move(WindowPlacement::Standard(kWidth, kHeight));
}

void WManageConfiguration::Event_Activate()
{
    // The step takes effect once per window. Without the flag, coming back from another window
    // would disable BBSave again, and closing would then drop the question about unsaved edits.
    if (FlagSaveButtonStatus)
        return;
    BBSave->setEnabled(false);
    FlagSaveButtonStatus = true;
}

// The result false lets the window close, and both paths return it: the question decides what
// happens to the edits, not whether the window stays.
bool WManageConfiguration::Event_CancelClose()
{
    // Set by ReopenWindow after the live configuration has been replaced. A BBSave still enabled
    // from earlier edits no longer means anything then.
    if (FlagCloseWindowImmediately)
        return false;
    if (BBSave->isEnabled()) {
        const QString answer = WGenericTwoButtonDialogue::ShowMe(
            this, SayConfiguration::SaveChangesHeadline(), SayConfiguration::SaveChangesMessage(),
            Say1::SaveSettings(), Say1::Ignore());
        // Edits are already in the live dictionary, so leaving it alone would keep them in force.
        // Any answer but 1 therefore reloads the stored settings over them.
        if (answer.toInt() == 1)
            MyIdentity::ConfigSave(false);
        else
            MyIdentity::ConfigLoad();
    }
    return false;
}

void WManageConfiguration::closeEvent(QCloseEvent* event)
{
    const bool reopening = FlagCloseWindowImmediately;
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    // Released at once: the next request builds a new window even before
    // this one is deleted.
    SharedWindow<WManageConfiguration>::Forget(this);
    QWidget::closeEvent(event);
    // ReopenWindow shows the next window itself, so the step for keeping a window open is left out
    // in that case.
    if (!reopening)
        CoreWindowKit::KeepAWindowOpen(this);
}

void WManageConfiguration::changeEvent(QEvent* event)
{
    // The event arrives when the window gains activation and also when it loses it; the second
    // test picks the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
    QWidget::changeEvent(event);
}

// Serves two kinds of watched object: the custom separator field, for key releases, and the tab
// pages, for geometry. Nothing is swallowed, so the watched widget still handles its event.
bool WManageConfiguration::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TFCustomRecordSeparator && event->type() == QEvent::KeyRelease) {
        TFCustomRecordSeparator_KeyUp();
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
               event->type() == QEvent::Show) {
        auto* page = qobject_cast<QWidget*>(watched);
        // The separator field's own move and show events get here too. They do no harm, because no
        // placed control has that field as its parent.
        if (page && page->parentWidget() && TabPanel1 && TabPanel1->isAncestorOf(page)) {
            // The stored rectangles are in window coordinates, so the page's origin is taken off.
            // With an origin of (22, 45), the sample stored at (31, 140) goes to (9, 95) on its
            // page. Starting from the stored rectangle each time makes repeated events harmless.
            const QPoint origin = page->mapTo(m_content, QPoint(0, 0));
            for (const auto& [w, r] : std::as_const(m_pagePlaces)) {
                if (w->parentWidget() == page)
                    w->setGeometry(r.translated(-origin));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- the live configuration ----------------------------------------------------------

QVariant WManageConfiguration::Config(const QString& key) const
{
    App* app = App::instance();
    // Without an App the value is an invalid QVariant, which the Open handlers treat like a
    // setting that is not there. SetConfig does nothing in that case.
    return app ? app->ConfigDetails.Value(key) : QVariant();
}

void WManageConfiguration::SetConfig(const QString& key, const QVariant& value)
{
    if (App* app = App::instance())
        app->ConfigDetails.SetValue(key, value);
}

bool WManageConfiguration::ConfigSwitch(const QString& key) const
{
    // The comparison goes through text because a switch can be held as text or, after
    // SwitchAction, as a bool. Letter case and outer spaces do not matter; a text such as "yes"
    // counts as off.
    return MyIdentity::ValueAsText(Config(key)).trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) ==
           0;
}

// --- field status signs ----------------------------------------------------------------

void WManageConfiguration::CSignCBUpdateAutoSearch_Paint() {}

void WManageConfiguration::CSignDefaultLayout_Paint()
{
    // A false entry says that the key is not missing. BBSave_Action later goes through these
    // entries to decide whether the button stays enabled.
    MissingElements.SetValue(ConfigKeys::DefaultFont, false);
    MissingElements.SetValue(ConfigKeys::DefaultFontSize, false);
    MissingElements.SetValue(ConfigKeys::DefaultTextColour, false);
}

void WManageConfiguration::CSignRecordSeparator_Paint()
{
    MissingElements.SetValue(ConfigKeys::DefaultRecordSeparatorID, false);
    MissingElements.SetValue(ConfigKeys::DefaultRecordSeparatorLine, false);
}

void WManageConfiguration::CSignDefaultExportLayout_Paint() { CSignDefaultLayout_Paint(); }

void WManageConfiguration::CSignCBProjectBackup_Paint() {}

// --- text appearance ---------------------------------------------------------------------

WManageConfiguration::LayoutGroup WManageConfiguration::DefaultGroup() const
{
    // Bundles what the shared layout steps need for one text layout: the three keys, the factory
    // size 12, and the widgets. It is built afresh on each call and copies the widget pointers, so
    // it must not be called before CreateControls.
    return {ConfigKeys::DefaultFont, ConfigKeys::DefaultFontSize, ConfigKeys::DefaultTextColour, 12,
            PMDefaultFont, PMDefaultFontSize, TAFontDemo, CSignDefaultLayout};
}

WManageConfiguration::LayoutGroup WManageConfiguration::ExportGroup() const
{
    // The same bundle for exported text, with its own keys and widgets and the factory size 11.
    return {ConfigKeys::DefaultExportFont, ConfigKeys::DefaultExportFontSize, ConfigKeys::DefaultExportTextColour,
            11, PMDefaultExportFont, PMDefaultExportFontSize, TAExportFontDemo, CSignDefaultExportLayout};
}

void WManageConfiguration::FontPopupOpen(const LayoutGroup& group)
{
    const QStringList fonts = ConfigurationRows::InstalledFonts();
    {
        // Qt selects row 0 of a pop-up that gets its first row; that is no
        // choice and must write nothing.
        const QSignalBlocker block(group.fontPopup);
        group.fontPopup->addItems(fonts);
        // Going back to no selection makes the choice below a change even when it is row 0.
        // Otherwise the pop-up would already stand on that row, no signal would come, and the
        // sample would never get its font.
        group.fontPopup->setCurrentIndex(-1);
    }
    const int row = ConfigurationRows::FontRow(fonts, Config(group.fontKey).toString());
    // This selection runs FontChange, which writes the row's name into the live configuration.
    // When the stored font is not installed, the substitute, such as Arial, takes its place there,
    // but it reaches the database only with a save. An empty font list selects nothing and leaves
    // the stored name alone.
    if (row >= 0)
        group.fontPopup->setCurrentIndex(row);
    group.sign->update();
}

void WManageConfiguration::SizePopupOpen(const LayoutGroup& group)
{
    {
        const QSignalBlocker block(group.sizePopup);
        group.sizePopup->addItems(ConfigurationRows::SizeRows());
        group.sizePopup->setCurrentIndex(-1);
    }
    // As with fonts, the selection writes its value back: a stored "200" in the default group
    // selects row 4, and SizeChange puts "12" into the live configuration.
    group.sizePopup->setCurrentIndex(ConfigurationRows::SizeRow(Config(group.sizeKey), group.factorySize));
    group.sign->update();
}

void WManageConfiguration::ShowSampleText(const LayoutGroup& group)
{
    // The colour is read from the live configuration, not from the sample. That is how the sample
    // gets its stored colour at opening, since the colour buttons have no Open step of their own.
    setTextColour(group.sample, GeneralTasks::GetColourFromConfigDetails(Config(group.colourKey).toString()));
    group.sample->setPlainText(SayFontDemoText());
}

void WManageConfiguration::FontChange(const LayoutGroup& group)
{
    // No selection means no choice, and an empty name must not be stored.
    if (group.fontPopup->currentIndex() < 0)
        return;
    BBSave->setEnabled(true);
    const QString name = group.fontPopup->currentText();
    SetConfig(group.fontKey, name);
    // A copy of the sample's font is changed in its family alone, so the size that SizeChange has
    // set stays. SizeChange leaves the family alone in the same way.
    QFont f = group.sample->font();
    f.setFamily(name);
    group.sample->setFont(f);
    ShowSampleText(group);
    group.sign->update();
}

void WManageConfiguration::SizeChange(const LayoutGroup& group)
{
    if (group.sizePopup->currentIndex() < 0)
        return;
    BBSave->setEnabled(true);
    const QString size = group.sizePopup->currentText();
    // The size is stored as the row's text, for example "12", and ConfigurationRows::SizeRow reads
    // that form as well as a number.
    SetConfig(group.sizeKey, size);
    QFont f = group.sample->font();
    f.setPointSize(size.toInt());
    group.sample->setFont(f);
    ShowSampleText(group);
    group.sign->update();
}

void WManageConfiguration::ColourAction(const LayoutGroup& group)
{
    // The chooser always starts on black, not on the group's colour.
    const std::optional<QColor> chosen = Dialogs::GetColor(this, QString(), QColor(0, 0, 0));
    // Cancelling leaves the configuration, the sample and BBSave as they were.
    if (chosen) {
        BBSave->setEnabled(true);
        SetConfig(group.colourKey, colourText(*chosen));
        // The chosen colour is applied directly, so this step does not need to read back the text
        // it has just stored.
        setTextColour(group.sample, *chosen);
        group.sample->setPlainText(SayFontDemoText());
    }
    group.sign->update();
}

// From here on, each handler only picks its group. The work is done in the group steps, so a
// change to one of those steps affects the default and the export layout alike.
void WManageConfiguration::PMDefaultFont_Open() { FontPopupOpen(DefaultGroup()); }
void WManageConfiguration::PMDefaultFont_Change() { FontChange(DefaultGroup()); }
void WManageConfiguration::PMDefaultFontSize_Open() { SizePopupOpen(DefaultGroup()); }
void WManageConfiguration::PMDefaultFontSize_Change() { SizeChange(DefaultGroup()); }
void WManageConfiguration::BBDefaultTextColour_Action() { ColourAction(DefaultGroup()); }
void WManageConfiguration::PMDefaultExportFont_Open() { FontPopupOpen(ExportGroup()); }
void WManageConfiguration::PMDefaultExportFont_Change() { FontChange(ExportGroup()); }
void WManageConfiguration::PMDefaultExportFontSize_Open() { SizePopupOpen(ExportGroup()); }
void WManageConfiguration::PMDefaultExportFontSize_Change() { SizeChange(ExportGroup()); }
void WManageConfiguration::BBDefaultExportTextColour_Action() { ColourAction(ExportGroup()); }

// --- the record separator -----------------------------------------------------------------

void WManageConfiguration::PMRecordSeparator_Open()
{
    {
        const QSignalBlocker block(PMRecordSeparator);
        // The position of a text is the id that gets stored, so the order must match
        // ConfigurationRows::SeparatorLine, with the custom row last at 6. Inserting a text in the
        // middle would give stored ids another meaning.
        PMRecordSeparator->addItems({SayRBRecordSeparatorDefault(), SayRBRecordSeparatorSolidLine(),
                                     SayRBRecordSeparatorStars(), SayRBRecordSeparatorHash(),
                                     SayRBRecordSeparatorEqualitySign(), SayRBRecordSeparatorNone(),
                                     SayRBRecordSeparatorCustom()});
        PMRecordSeparator->setCurrentIndex(-1);
    }
    // Selecting the row runs PMRecordSeparator_Change, which writes both the id and the line. A
    // stored id 4 puts 55 equals signs into the live line; an id without a row, such as 9, becomes
    // 0 with 60 hyphens.
    PMRecordSeparator->setCurrentIndex(ConfigurationRows::SeparatorRow(Config(ConfigKeys::DefaultRecordSeparatorID)));
    if (PMRecordSeparator->currentIndex() == ConfigurationRows::CustomSeparatorRow) {
        TFCustomRecordSeparator->setEnabled(true);
        TFCustomRecordSeparator->setText(Config(ConfigKeys::DefaultRecordSeparatorLine).toString());
    }
    CSignRecordSeparator->update();
}

void WManageConfiguration::PMRecordSeparator_Change()
{
    const int row = PMRecordSeparator->currentIndex();
    if (row < 0)
        return;
    BBSave->setEnabled(true);
    SetConfig(ConfigKeys::DefaultRecordSeparatorID, row);
    if (row == ConfigurationRows::CustomSeparatorRow) {
        // The line in the configuration still belongs to the row selected before. Going from row 3
        // to the custom row therefore starts the field with 60 hash signs, ready to be edited.
        TFCustomRecordSeparator->setText(Config(ConfigKeys::DefaultRecordSeparatorLine).toString());
        TFCustomRecordSeparator->setEnabled(true);
    } else {
        // The id and the line are kept as a pair, so code that reads the line alone gets the right
        // text for a fixed row too.
        SetConfig(ConfigKeys::DefaultRecordSeparatorLine, ConfigurationRows::SeparatorLine(row));
        // Clearing the field fires its text change step. That step sees a row other than the
        // custom one and does not write, so the line stored just above survives.
        TFCustomRecordSeparator->setText(QString());
        TFCustomRecordSeparator->setEnabled(false);
    }
    CSignRecordSeparator->update();
}

void WManageConfiguration::TFCustomRecordSeparator_Open()
{
    // Relies on PMRecordSeparator_Open having selected the row. If the field already shows this
    // text, setting it again sends no change signal.
    if (PMRecordSeparator->currentIndex() == ConfigurationRows::CustomSeparatorRow) {
        TFCustomRecordSeparator->setEnabled(true);
        TFCustomRecordSeparator->setText(Config(ConfigKeys::DefaultRecordSeparatorLine).toString());
    }
    CSignRecordSeparator->update();
}

void WManageConfiguration::TFCustomRecordSeparator_TextChange()
{
    BBSave->setEnabled(true);
    // Without this test, clearing the field for a fixed row would overwrite that row's line with
    // an empty text.
    if (PMRecordSeparator->currentIndex() == ConfigurationRows::CustomSeparatorRow)
        SetConfig(ConfigKeys::DefaultRecordSeparatorLine, TFCustomRecordSeparator->text());
    CSignRecordSeparator->update();
}

void WManageConfiguration::TFCustomRecordSeparator_KeyUp()
{
    // Runs on any key release in the field, including keys that change nothing, such as an arrow
    // key. For that reason it stores the text without enabling BBSave, which is left to the text
    // change step.
    SetConfig(ConfigKeys::DefaultRecordSeparatorLine, TFCustomRecordSeparator->text());
    CSignRecordSeparator->update();
}

// --- global preferences --------------------------------------------------------------------

// The two check boxes are twins: each mirrors one switch of the
// configuration and has its own sign.
void WManageConfiguration::SwitchOpen(QCheckBox* box, const QString& key, FieldStatusSign* sign)
{
    box->setChecked(ConfigSwitch(key));
    sign->update();
}

void WManageConfiguration::SwitchAction(QCheckBox* box, const QString& key, FieldStatusSign* sign)
{
    BBSave->setEnabled(true);
    // Stores a bool, where a value from the database may be text; ConfigSwitch brings both to text
    // before comparing.
    SetConfig(key, box->isChecked());
    sign->update();
}

void WManageConfiguration::CBUpdateAutoSearch_Open()
{
    SwitchOpen(CBUpdateAutoSearch, ConfigKeys::UpdateAutoSearch, CSignCBUpdateAutoSearch);
}

void WManageConfiguration::CBUpdateAutoSearch_Action()
{
    SwitchAction(CBUpdateAutoSearch, ConfigKeys::UpdateAutoSearch, CSignCBUpdateAutoSearch);
}

void WManageConfiguration::CBProjectBackup_Open()
{
    SwitchOpen(CBProjectBackup, ConfigKeys::AutoProjectBackup, CSignCBProjectBackup);
}

void WManageConfiguration::CBProjectBackup_Action()
{
    SwitchAction(CBProjectBackup, ConfigKeys::AutoProjectBackup, CSignCBProjectBackup);
}

void WManageConfiguration::BBNewsletter_Action()
{
    // The one vendor web site setting gives the scheme and the host.
    const QUrl url = ShippedSettings::VendorAddress(QStringLiteral("/Newsletter/"));
    // Without a usable address the click does nothing.
    if (url.isEmpty())
        return;
    Dialogs::OpenUrl(url);
}

void WManageConfiguration::LHomeDirectoryInfo_Open()
{
    // Shows the path from the live configuration, so BBSelectHomeDirectory_Action can call it
    // again to refresh the label after a choice.
    LHomeDirectoryInfo->setText(SayCurrentHomeDirectory() + QStringLiteral(": ") +
                                Config(ConfigKeys::DefaultHomeDirectory).toString());
}

void WManageConfiguration::BBSelectHomeDirectory_Action()
{
    // The Desktop, not the current home folder, as the dialogue's start.
    const QString chosen = Dialogs::GetExistingDirectory(this, QString(), StartFolders::Desktop());
    // Covers a cancelled dialogue as well as a path that is not, or no longer, a folder.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return;
    // The path is made absolute and tidied before it is stored: "/data/a/../b" becomes "/data/b".
    SetConfig(ConfigKeys::DefaultHomeDirectory, QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()));
    LHomeDirectoryInfo_Open();
    BBSave->setEnabled(true);
}

void WManageConfiguration::BBSetFileAssociations_Open() { BBSetFileAssociations->setEnabled(false); }
void WManageConfiguration::BBDeleteFileAssociations_Open() { BBDeleteFileAssociations->setEnabled(false); }

// --- save and close -------------------------------------------------------------------------

void WManageConfiguration::BBSave_Action()
{
    // The edits are already in the live configuration, so saving needs nothing from the controls.
    MyIdentity::ConfigSave(false);
    bool missing = false;
    for (const QVariant& v : MissingElements.Values()) {
        if (v.toBool()) {
            missing = true;
            break;
        }
    }
    // This must come before close(), which asks about unsaved changes while the button is enabled.
    // With no true entry in MissingElements the button goes off and the window closes without the
    // question.
    BBSave->setEnabled(missing);
    close();
}

// Goes through closeEvent like the title bar's close button, so unsaved edits are asked about here
// too.
void WManageConfiguration::BBClose_Action() { close(); }

// --- the More tasks menu ------------------------------------------------------------------

void WManageConfiguration::BBTasks_Open()
{
    auto* menu = new QMenu(BBTasks);
    menu->setObjectName(QStringLiteral("BBTasksMenu"));
    // A row's position becomes its action's data and so the number that BBTasks_Action switches
    // on. The two blank rows count as well, at 2 and 5, which is why the tasks have the numbers 0,
    // 1, 3, 4, 6 and 7. Adding or moving a row means changing those case labels.
    const QStringList rows = {SayConfiguration::BBTasksMenu1(), SayConfiguration::BBTasksMenu2(),
                              QStringLiteral(" "),              SayConfiguration::BBTasksMenu3(),
                              SayConfiguration::BBTasksMenu4(), QStringLiteral(" "),
                              SayConfiguration::BBTasksMenu5(), SayConfiguration::BBTasksMenu6()};
    for (int i = 0; i < rows.size(); ++i)
        menu->addAction(rows[i])->setData(i);
    connect(menu, &QMenu::triggered, this, [this](QAction* row) { BBTasks_Action(row->data().toInt()); });
    // With a menu set, the button opens it by itself, so BBTasks has no clicked handler.
    BBTasks->setMenu(menu);
    BBTasks->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 12px 0px 4px; }"));
}

bool WManageConfiguration::Confirmed()
{
    const QString answer = WGenericTwoButtonDialogue::ShowMe(this, SayConfiguration::ConfirmationQuestion(),
                                                             SayConfiguration::ResetWarningMessage(),
                                                             Say1::Proceed(), Say1::Cancel());
    // An answer that is no number reads as 0, so anything but the first button counts as no.
    return answer.toInt() == 1;
}

void WManageConfiguration::ShowCompletionNote()
{
    WGenericOneButtonDialogue::ShowMe(this, SayConfiguration::ConfigurationLoadedHeadline(),
                                      SayConfiguration::ConfigurationLoadedMessage(), Say1::Okay());
}

void WManageConfiguration::ReopenWindow()
{
    // The flag must be set before close(), or the window could ask about edits and save or reload
    // the configuration that the task has just replaced.
    FlagCloseWindowImmediately = true;
    // closeEvent takes this window out of the shared slot, so the Instance() call below builds a
    // new one whose Open handlers read the live configuration. This object stays valid until then,
    // because its deletion is deferred.
    close();
    Instance()->Show();
}

void WManageConfiguration::BBTasks_Action(int menuValue)
{
    switch (menuValue) {
    case 0:
    case 1: {
        // Declining leaves the window open with its edits untouched.
        if (!Confirmed())
            return;
        // A task that failed has shown its error; the note would call it
        // done. The new window shows whatever is live either way.
        const bool done = menuValue == 0 ? MyIdentity::ConfigLoad() : MyIdentity::ConfigReset();
        // The note uses this window as its parent, so it has to come before ReopenWindow closes
        // it.
        if (done)
            ShowCompletionNote();
        ReopenWindow();
        return;
    }
    // Printing and saving the sheet use the live configuration, so edits not yet saved appear in
    // it. They change no setting, and the window stays as it is.
    case 3:
        MyConfiguration::PrintConfigurationSheet(TAPrintConfigHelper);
        return;
    case 4:
        MyConfiguration::SaveConfigurationSheet(this);
        return;
    // Copies the database file, not the live configuration, so edits that have not been saved are
    // missing from the exported file.
    case 6:
        MyConfiguration::ExportAppSettingsDB(this);
        return;
    case 7:
        // The question comes before the file dialogue because a successful import also discards
        // the unsaved edits of this window.
        if (!Confirmed())
            return;
        // After a cancelled, refused or failed import the window stays open with its edits, since
        // the live configuration has not been reloaded.
        if (!MyConfiguration::ImportAppSettingsDB(this))
            return;
        ShowCompletionNote();
        ReopenWindow();
        return;
    // The blank rows 2 and 5 are ordinary menu entries that can be chosen; they end here without
    // effect.
    default:
        return;
    }
}
