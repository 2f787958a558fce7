#include "store/WSortRecordIndex.h"

#include "core/GenericDialogues.h"
#include "core/MenuBarMain.h"
#include "core/Say1.h"
#include "framework/Dialogs.h"
#include "projectwindow/WProjectView.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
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

WSortRecordIndex::WSortRecordIndex(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WSortRecordIndex"));
    setWindowTitle(QString());
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(450, 147);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(232, 232, 232));
    setPalette(pal);
    setAutoFillBackground(true);

    LHeadline = new QLabel(SayHeadline(), this);
    LHeadline->setObjectName(QStringLiteral("LHeadline"));
    QFont bold = LHeadline->font();
    bold.setBold(true);
    LHeadline->setFont(bold);
    LHeadline->setGeometry(20, 14, 410, 20);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(20, 38, 410, 1);
    Line1->setStyleSheet(QStringLiteral("color: rgb(160,160,160); background: rgb(160,160,160);"));

    LSortScheme = new QLabel(SayLSortScheme(), this);
    LSortScheme->setObjectName(QStringLiteral("LSortScheme"));
    LSortScheme->setGeometry(20, 46, 410, 20);

    PMSortScheme = new QComboBox(this);
    PMSortScheme->setObjectName(QStringLiteral("PMSortScheme"));
    PMSortScheme->setGeometry(20, 68, 410, 24);
    PMSortScheme_Open();

    BBAction1 = new QPushButton(SayStartSorting(), this);
    BBAction1->setObjectName(QStringLiteral("BBAction1"));
    BBAction1->setFont(bold);
    BBAction1->setGeometry(20, 106, 267, 28);
    BBAction1->setDefault(true);
    BBAction2 = new QPushButton(Say1::Cancel(), this);
    BBAction2->setObjectName(QStringLiteral("BBAction2"));
    BBAction2->setGeometry(297, 106, 133, 28);

    connect(BBAction1, &QPushButton::clicked, this, [this] { BBAction1_Action(); });
    connect(BBAction2, &QPushButton::clicked, this, [this] { BBAction2_Action(); });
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
    move(WindowPlacement::Standard(width(), height()));
}

void WSortRecordIndex::BBAction1_Action()
{
    const int row = PMSortScheme->currentIndex();
    if (row >= 0 && row < 4)
        UserSettings.SetValue(QStringLiteral("SortScheme"), QString::fromLatin1(kSchemes[row]));
    else
        UserSettings.SetValue(QStringLiteral("SortScheme"), QString::fromLatin1(kSchemes[0]));
    UserSettings.SetValue(QStringLiteral("SuccessFlag"), true);
    accept();
}

void WSortRecordIndex::BBAction2_Action()
{
    UserSettings.SetValue(QStringLiteral("SuccessFlag"), false);
    reject();
}

WSortRecordIndex* WSortRecordIndex::Instance() { return sharedInstance().data(); }

Dictionary WSortRecordIndex::ShowMe(WProjectView* view)
{
    // Each showing builds a new sheet, so nothing carries over from the last.
    if (sharedInstance())
        delete sharedInstance().data();
    auto* sheet = new WSortRecordIndex(view);
    sharedInstance() = sheet;
    sheet->UserSettings = Dictionary();
    Dialogs::ExecModal(sheet);
    Dictionary result;
    QPointer<WSortRecordIndex> guard(sheet);
    if (guard) {
        result = guard->UserSettings;
        delete guard.data();
    }
    // Closed without a button: treated as a cancel.
    if (!result.HasKey(QStringLiteral("SuccessFlag")))
        result.SetValue(QStringLiteral("SuccessFlag"), false);
    return result;
}
