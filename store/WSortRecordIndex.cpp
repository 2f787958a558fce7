#include "store/WSortRecordIndex.h"
#include "store/OutputSettingsKeys.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "core/Say1.h"
#include "framework/Dialogs.h"
#include "store/ProjectWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
QPointer<WSortRecordIndex>& sharedInstance()
{
    static QPointer<WSortRecordIndex> instance;
    return instance;
}

const char* const kSchemes[] = {"ABCAscending", "ABCDescending", "AdditionDateAscending",
                                "AdditionDateDescending"};
}  // namespace

WSortRecordIndex::WSortRecordIndex(QWidget* parent) : QDialog(parent, CoreWindowKit::DialogueFlags())
{
    setObjectName(QStringLiteral("WSortRecordIndex"));
    setWindowTitle(QString());
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    CoreWindowKit::ApplyDialogueBackground(this);

    // The sheet's own fixed 450 x 147 area; the menu bar is its parent's.
    QWidget* content = CoreWindowKit::MakeDialogueContent(this, 450, 147);
    content->setAutoFillBackground(true);
    CoreWindowKit::ApplyDialogueBackground(content);

    LHeadline = CoreWindowKit::MakeLabel(content, QStringLiteral("LHeadline"), QRect(20, 14, 410, 20), true,
                                         false, false);
    LHeadline->setText(SayHeadline());
    Line1 = CoreWindowKit::MakeLine(content, QStringLiteral("Line1"), QRect(20, 38, 410, 1));
    LSortScheme = CoreWindowKit::MakeLabel(content, QStringLiteral("LSortScheme"), QRect(20, 46, 410, 20),
                                           false, false, false);
    LSortScheme->setText(SayLSortScheme());

    PMSortScheme = new QComboBox(content);
    PMSortScheme->setObjectName(QStringLiteral("PMSortScheme"));
    PMSortScheme->setGeometry(20, 68, 410, 24);
    PMSortScheme_Open();

    BBAction1 = CoreWindowKit::MakeButton(content, QStringLiteral("BBAction1"), QRect(20, 106, 267, 28),
                                          SayStartSorting(), true);
    BBAction2 = CoreWindowKit::MakeButton(content, QStringLiteral("BBAction2"), QRect(297, 106, 133, 28),
                                          Say1::Cancel());

    connect(BBAction1, &QPushButton::clicked, this, [this] { BBAction1_Action(); });
    connect(BBAction2, &QPushButton::clicked, this, [this] { BBAction2_Action(); });
    CoreWindowKit::InstallDialogueKeys(this);
    Event_Open();
}

void WSortRecordIndex::PMSortScheme_Open()
{
    PMSortScheme->addItem(SayAlphabeticallyAscending());
    PMSortScheme->addItem(SayAlphabeticallyDescending());
    PMSortScheme->addItem(SayAdditionDateAscending());
    PMSortScheme->addItem(SayAdditionDateDescending());
    PMSortScheme->setCurrentIndex(0);
}

void WSortRecordIndex::Event_Open()
{
    adjustSize();   // the fixed size that the content gives
    move(WindowPlacement::Standard(width(), height()));
}

void WSortRecordIndex::BBAction1_Action()
{
    const int row = PMSortScheme->currentIndex();
    if (row >= 0 && row < 4)
        UserSettings.SetValue(OutputSettingsKeys::SortScheme, QString::fromLatin1(kSchemes[row]));
    else
        UserSettings.SetValue(OutputSettingsKeys::SortScheme, QString::fromLatin1(kSchemes[0]));
    UserSettings.SetValue(OutputSettingsKeys::SuccessFlag, true);
    accept();
}

void WSortRecordIndex::BBAction2_Action()
{
    UserSettings.SetValue(OutputSettingsKeys::SuccessFlag, false);
    reject();
}

WSortRecordIndex* WSortRecordIndex::Instance() { return sharedInstance().data(); }

Dictionary WSortRecordIndex::ShowMe(ProjectWindow* view)
{
    // Each showing builds a new sheet, so nothing carries over from the last.
    // A sheet still open over another project window is that window's
    // question: it stays, and its caller gets its own answer. Watched from
    // the start: the sheet goes with its window should that go while it waits.
    QPointer<WSortRecordIndex> sheet = new WSortRecordIndex(view->Widget());
    sharedInstance() = sheet;
    sheet->UserSettings = Dictionary();
    Dialogs::ExecModal(sheet);
    Dictionary result;
    if (sheet) {
        result = sheet->UserSettings;
        delete sheet.data();
    }
    // Closed without a button: treated as a cancel.
    if (!result.HasKey(OutputSettingsKeys::SuccessFlag))
        result.SetValue(OutputSettingsKeys::SuccessFlag, false);
    return result;
}
