/*
 * Builds one modal option sheet that three subclasses supply with their own texts, and gives the
 * choices back as a Dictionary. Each ShowMe goes through the template Show, which creates the
 * sheet, waits for it and copies UserSettings out before deleting it. UserSettings stays empty
 * until one of the two button handlers fills it. Callers judge the outcome by SuccessFlag, since
 * the result code of the dialogue is not passed on.
 */
#include "output/WOutputOptions.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "framework/Dialogs.h"
#include "output/OutputKeys.h"
#include "store/OutputSettingsKeys.h"
#include "store/ProjectWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kWidth = 450;
constexpr int kHeight = 218;
// The column ends at 18 + 412 = 430, and so does the button row with 297 + 133, which leaves 20 to
// the right edge. Changing one of these numbers means changing the others.
constexpr int kMargin = 18;
constexpr int kColumn = 412;

QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, int top, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(kMargin, top, kColumn, 20);
    box->setChecked(false);
    return box;
}
}  // namespace

WOutputOptionsSheet::WOutputOptionsSheet(QWidget* parent, const QString& name, const Texts& texts)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(QString());
    // With a parent only that project window is blocked and others stay usable; without one there
    // is no window to tie the sheet to, so it blocks the whole application.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // A sheet: no close box; only its two buttons close it.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    CoreWindowKit::ApplyDialogueBackground(this);

    // The menu bar is the project window's: a sheet has none of its own.
    QWidget* content = CoreWindowKit::MakeDialogueContent(this, kWidth, kHeight);
    CoreWindowKit::ApplyDialogueBackground(content);

    LHeadline = CoreWindowKit::MakeLabel(content, QStringLiteral("LHeadline"), QRect(kMargin, 14, kColumn, 20),
                                         true, false, false);
    LHeadline->setText(texts.headline);
    Line1 = CoreWindowKit::MakeLine(content, QStringLiteral("Line1"), QRect(kMargin, 38, kColumn, 1));
    LOutputFormat = CoreWindowKit::MakeLabel(content, QStringLiteral("LOutputFormat"),
                                             QRect(kMargin, 50, kColumn, 20), false, false, false);
    LOutputFormat->setText(SayProject::OutputFormat());
    PMOutputFormat = new QComboBox(content);
    PMOutputFormat->setObjectName(QStringLiteral("PMOutputFormat"));
    PMOutputFormat->setGeometry(kMargin, 72, kColumn, 24);
    PMOutputFormat_Open(texts);
    CBHeadlines = MakeCheckBox(content, QStringLiteral("CBHeadlines"), 104, SayProject::IncludeHeadlines());
    CBAttachments =
        MakeCheckBox(content, QStringLiteral("CBAttachments"), 128, SayProject::IncludeAttachments());
    CBHyperlinks = MakeCheckBox(content, QStringLiteral("CBHyperlinks"), 152, SayProject::IncludeHyperlinks());
    BBAction1 = CoreWindowKit::MakeButton(content, QStringLiteral("BBAction1"), QRect(kMargin, 184, 267, 22),
                                          texts.start, true);
    BBAction2 = CoreWindowKit::MakeButton(content, QStringLiteral("BBAction2"), QRect(297, 184, 133, 22),
                                          Say1::Cancel());

    // Each call places its second widget right behind its first, so the pairs have to be given
    // from the top down for the chain to hold.
    setTabOrder(PMOutputFormat, CBHeadlines);
    setTabOrder(CBHeadlines, CBAttachments);
    setTabOrder(CBAttachments, CBHyperlinks);
    setTabOrder(CBHyperlinks, BBAction1);
    setTabOrder(BBAction1, BBAction2);

    connect(BBAction1, &QPushButton::clicked, this, [this] { BBAction1_Action(); });
    connect(BBAction2, &QPushButton::clicked, this, [this] { BBAction2_Action(); });
    CoreWindowKit::InstallDialogueKeys(this);
    // Comes last because the placing measures the finished content.
    Event_Open();
}

// The order of the rows carries meaning: BBAction1_Action takes index 1 as RTF and every other
// index as plain text, so a new or moved row needs a change there as well.
void WOutputOptionsSheet::PMOutputFormat_Open(const Texts& texts)
{
    PMOutputFormat->addItem(texts.firstRow);
    PMOutputFormat->addItem(texts.secondRow);
    PMOutputFormat->setCurrentIndex(0);
}

void WOutputOptionsSheet::Event_Open()
{
    // The size has to be settled first, as the position is worked out from width and height.
    adjustSize();
    move(WindowPlacement::Standard(width(), height()));
}

// Unchecked boxes are stored as false, so after a start all five keys are present. They must be in
// place before accept, which ends the wait in Show.
void WOutputOptionsSheet::BBAction1_Action()
{
    UserSettings.SetValue(OutputSettingsKeys::OutputFormat,
                          PMOutputFormat->currentIndex() == 1 ? OutputFormats::Rtf : OutputFormats::Text);
    UserSettings.SetValue(OutputSettingsKeys::ShowHeadlines, CBHeadlines->isChecked());
    UserSettings.SetValue(OutputSettingsKeys::IncludeAttachments, CBAttachments->isChecked());
    UserSettings.SetValue(OutputSettingsKeys::IncludeHyperlinks, CBHyperlinks->isChecked());
    UserSettings.SetValue(OutputSettingsKeys::SuccessFlag, true);
    accept();
}

// The format and the boxes are not stored here, so a caller has to test SuccessFlag before it
// reads them.
void WOutputOptionsSheet::BBAction2_Action()
{
    UserSettings.SetValue(OutputSettingsKeys::SuccessFlag, false);
    reject();
}

// The class given as Sheet decides both what is created and which open sheet counts as a second
// request, so an open print sheet does not turn an export request away. Without a window there is
// no such check.
template <typename Sheet>
Dictionary WOutputOptionsSheet::Show(ProjectWindow* view)
{
    Dictionary cancelled;
    cancelled.SetValue(OutputSettingsKeys::SuccessFlag, false);
    QWidget* parent = view ? view->Widget() : nullptr;
    // The window's own sheet of this kind; one already up there is that
    // request's, and a second request does not take it over.
    if (parent) {
        const auto open = parent->findChildren<Sheet*>(QString(), Qt::FindDirectChildrenOnly);
        for (Sheet* s : open)
            if (s->isVisible())
                return cancelled;
    }
    // The project window owns the sheet and may be destroyed while the modal loop runs. The
    // QPointer then turns null, the result stays empty and the request counts as cancelled.
    QPointer<Sheet> sheet = new Sheet(parent);
    Dialogs::ExecModal(sheet);
    Dictionary result;
    if (sheet) {
        // Copied before the delete, since UserSettings goes with the sheet.
        result = sheet->UserSettings;
        delete sheet.data();
    }
    // No flag means that neither button was used, so the caller gets the same answer as after a
    // cancel.
    if (!result.HasKey(OutputSettingsKeys::SuccessFlag))
        return cancelled;
    return result;
}

// The texts are matched by position: headline, first row, second row, start button. Swapping the
// middle two would label the plain-text choice as rich text.
WShowRecordsOptions::WShowRecordsOptions(QWidget* parent)
    : WOutputOptionsSheet(parent, QStringLiteral("WShowRecordsOptions"),
                          {SayHeadline(), SayPureText(), SayRichText(), SayStartViewing()})
{
}

Dictionary WShowRecordsOptions::ShowMe(ProjectWindow* view) { return Show<WShowRecordsOptions>(view); }

WPrintOptions::WPrintOptions(QWidget* parent)
    : WOutputOptionsSheet(parent, QStringLiteral("WPrintOptions"),
                          {SayHeadline(), SayUnformattedText(), SayFormattedText(), SayStartPrinting()})
{
}

Dictionary WPrintOptions::ShowMe(ProjectWindow* view) { return Show<WPrintOptions>(view); }

// The two row texts are shared with the save menu of WShowRecordsOutput, so a change to them shows
// in both places.
WExportOptions::WExportOptions(QWidget* parent)
    : WOutputOptionsSheet(parent, QStringLiteral("WExportOptions"),
                          {SayHeadline(), SayProject::PureTextFile(), SayProject::RichTextFile(),
                           SayStartExport()})
{
}

Dictionary WExportOptions::ShowMe(ProjectWindow* view) { return Show<WExportOptions>(view); }
