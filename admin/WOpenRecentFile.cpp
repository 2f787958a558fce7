/*
 * Offers five recent project files as buttons and opens the one that is clicked. Instance gives
 * the window and ShowMe fills it: SetControls reads the tab-separated list from the configuration
 * into ProjectFilePaths and labels the buttons from it. A button and its path share one index from
 * 0 to 4. The window deletes itself when it closes, so callers should fetch it through Instance or
 * Existing and not keep the pointer.
 */
#include "admin/WOpenRecentFile.h"

#include "core/App.h"
#include "core/ConfigKeys.h"
#include "core/CoreWindowKit.h"
#include "core/Say1.h"
#include "framework/SharedWindow.h"
#include "store/GeneralTasks.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {
constexpr int kWidth = 500;
constexpr int kHeight = 238;

}  // namespace

WOpenRecentFile::WOpenRecentFile() : QWidget(nullptr, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("WOpenRecentFile"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayTitle());
    setFixedSize(kWidth, kHeight);
    CoreWindowKit::ApplyDialogueBackground(this);

    // Addresses of the members, so that the loop can fill the named fields. The order must match
    // the one in button(), or a label would end up on a button that opens another path.
    QPushButton** rows[] = {&BBRecentFile1, &BBRecentFile2, &BBRecentFile3, &BBRecentFile4, &BBRecentFile5};
    for (int i = 0; i < 5; ++i) {
        // Rows are 30 apart: the fifth starts at 140 and ends at 162, above the line at 178.
        QPushButton* b = CoreWindowKit::MakeButton(this, QStringLiteral("BBRecentFile%1").arg(i + 1),
                                                   QRect((kWidth - 350) / 2, 20 + 30 * i, 350, 22), QString());
        QFont f = b->font();
        f.setPixelSize(10);
        b->setFont(f);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, i] { BBRecentFile_Action(i); });
        *rows[i] = b;
    }
    Line1 = CoreWindowKit::MakeLine(this, QStringLiteral("Line1"), QRect(20, 178, kWidth - 40, 1));
    BBClose = CoreWindowKit::MakeButton(this, QStringLiteral("BBClose"), QRect(kWidth - 20 - 140, 196, 140, 22),
                                        Say1::Close());
    connect(BBClose, &QPushButton::clicked, this, [this] { close(); });

    // Placement reckons from the corner of the screen, so the position of the primary screen on
    // the desktop is added.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().topLeft() + Placement(screen->geometry().size()));
}

// A screen of 1920 x 1080 gives left 960 - 250 = 710 and top 270 - 119 = 151. Below a height of
// 476 the top turns negative.
QPoint WOpenRecentFile::Placement(const QSize& screen)
{
    const double top = screen.height() / 4.0 - kHeight / 2.0;
    const double left = screen.width() / 2.0 - kWidth / 2.0;
    return QPoint(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

WOpenRecentFile* WOpenRecentFile::Existing() { return SharedWindow<WOpenRecentFile>::Existing(); }

WOpenRecentFile* WOpenRecentFile::Instance()
{
    // Chosen again while open, the window is only filled again.
    return SharedWindow<WOpenRecentFile>::Instance([] { return new WOpenRecentFile(); });
}

bool WOpenRecentFile::ShowMe()
{
    SetControls();
    return true;
}

QPushButton* WOpenRecentFile::button(int entry) const
{
    QPushButton* const rows[] = {BBRecentFile1, BBRecentFile2, BBRecentFile3, BBRecentFile4, BBRecentFile5};
    return rows[entry];
}

void WOpenRecentFile::SetControls()
{
    QString list;
    if (App* app = App::instance())
        list = app->ConfigDetails.Lookup(ConfigKeys::RecentProjectFiles, QString()).toString();
    // Splitting an empty list gives one empty entry. Padding and cutting then make exactly five,
    // which the at(i) below relies on.
    ProjectFilePaths = list.split(QLatin1Char('\t'));
    while (ProjectFilePaths.size() < 5)
        ProjectFilePaths.append(QString());
    ProjectFilePaths = ProjectFilePaths.mid(0, 5);
    for (int i = 0; i < 5; ++i) {
        const QString& path = ProjectFilePaths.at(i);
        QPushButton* b = button(i);
        const QFileInfo item(path);
        // A relative path is not offered, since its meaning would depend on the working directory.
        if (!path.isEmpty() && item.isAbsolute() && item.exists()) {
            // Keeps the last 50 characters, where the file name is. The dots are put before
            // shorter paths too.
            b->setText(QStringLiteral("...") + item.absoluteFilePath().right(50));
            b->setEnabled(true);
        } else {
            b->setText(SayNotAvailable());
            b->setEnabled(false);
        }
    }
}

void WOpenRecentFile::BBRecentFile_Action(int entry)
{
    const QString path = ProjectFilePaths.value(entry);
    if (GeneralTasks::IsProjectFileOpen(path)) {
        GeneralTasks::ShowProjectAlreadyOpenNote(path);
    } else {
        GeneralTasks::AddOpenProjectFile(path);
        GeneralTasks::ShowProjectWindow(path);
    }
    // The window closes in both cases, also after the note that the project is already open.
    close();
}

void WOpenRecentFile::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Forgotten before WA_DeleteOnClose frees the window, so that Instance does not hand out one
    // that is going away.
    SharedWindow<WOpenRecentFile>::Forget(this);
    CoreWindowKit::KeepAWindowOpen(this);
}
