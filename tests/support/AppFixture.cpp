/*
 * Gives each test a temporary application folder and takes the test's windows and settings down
 * again afterwards. SetUp builds an AppFolder, which copies the shipped settings and points
 * AppPaths at the copy, then installs the prompts and may run a registered start-up routine.
 * TearDown undoes this in a fixed order: prompts, windows, shutdown routine, folder. The start-up
 * and shutdown routines live in one process-wide slot, so they must be registered before a test
 * that wants them begins.
 */
#include "support/AppFixture.h"

#include <QTimer>

#include "core/App.h"
#include "core/AppPaths.h"
#include "core/DataExchangeKeys.h"
#include "core/ShippedSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace ibtest {

namespace {
struct Routines {
    std::function<void()> startup;
    std::function<void()> shutdown;
};

// The function-local static is built on first use, so a routine can be registered even during the
// static initialisation of another source file.
Routines& routines()
{
    static Routines r;
    return r;
}

// Stops at the first failure and leaves what was copied so far. QFile::copy does not overwrite, so
// a file already present in the target makes the copy fail.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}
}  // namespace

// --- AppFolder -----------------------------------------------------------------

AppFolder::AppFolder()
{
    const QString current = AppPaths::ApplicationFolder();
    // An empty string stands for the executable's own folder; the destructor hands back whichever
    // value is kept here.
    m_previousFolder = current == QCoreApplication::applicationDirPath() ? QString() : current;
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "Cannot create a temporary application folder";
        return;
    }
    const QString settings = ShippedSettingsFile();
    if (!QFile::copy(settings, File(QStringLiteral("ideabook.conf"))))
        ADD_FAILURE() << "Cannot copy the shipped settings file " << settings.toStdString();
    const QString resources = QFileInfo(settings).absolutePath() + QStringLiteral("/Resources");
    if (QFileInfo(resources).isDir() && !copyTree(resources, File(QStringLiteral("Resources"))))
        ADD_FAILURE() << "Cannot copy " << resources.toStdString();
    AppPaths::SetApplicationFolder(m_dir.path());
    if (!ShippedSettings::Load(m_dir.path()))
        ADD_FAILURE() << "The shipped settings file did not load from " << m_dir.path().toStdString();
}

// The body runs before the members are destroyed, so AppPaths leaves the temporary folder while
// m_dir still exists.
AppFolder::~AppFolder() { AppPaths::SetApplicationFolder(m_previousFolder); }

bool AppFolder::IsValid() const { return m_dir.isValid(); }
QString AppFolder::Path() const { return m_dir.path(); }
QString AppFolder::File(const QString& relative) const { return m_dir.filePath(relative); }

QStringList AppFolder::LogLines(int generation) const
{
    QFile file(AppPaths::LogFilePath(generation));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece: "a\nb\n" splits into "a", "b" and "". An empty
    // file gives no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList AppFolder::LogMessages(int generation) const
{
    QStringList messages;
    for (const QString& line : LogLines(generation)) {
        const QStringList parts = line.split(QStringLiteral(" | "));
        // The message is everything after the second separator, joined again because it may
        // contain the separator itself: "t | Error | a | b" gives "a | b". A line with fewer than
        // three parts is kept whole.
        messages << (parts.size() >= 3 ? parts.mid(2).join(QStringLiteral(" | ")) : line);
    }
    return messages;
}

// Searches only the message part of the default generation's log and skips lines with fewer than
// three parts. An empty level matches every level; otherwise it must be equal exactly.
bool AppFolder::LogContains(const QString& text, const QString& level) const
{
    for (const QString& line : LogLines()) {
        const QStringList parts = line.split(QStringLiteral(" | "));
        if (parts.size() < 3)
            continue;
        if (!level.isEmpty() && parts[1] != level)
            continue;
        if (parts.mid(2).join(QStringLiteral(" | ")).contains(text))
            return true;
    }
    return false;
}

// --- windows -------------------------------------------------------------------

void CloseAllWindows()
{
    CancelEverything quiet;
    Dialogs::Answerer* previous = Dialogs::CurrentAnswerer();
    Dialogs::SetAnswerer(&quiet);
    // The test's unsaved edits are dropped as a forced quit drops them: a
    // project window then closes without asking.
    App* app = App::instance();
    // An invalid QVariant means the key was absent, so the end of this function can tell removing
    // it from restoring a value.
    const QVariant forcedBefore =
        app ? app->DataExchange.Lookup(DataExchangeKeys::ForcedQuit, QVariant()) : QVariant();
    if (app)
        app->DataExchange.SetValue(DataExchangeKeys::ForcedQuit, true);
    // A close may open another window (a project window closing shows the
    // start window again), so go round until nothing visible is left.
    for (int round = 0; round < 5; ++round) {
        bool anyVisible = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            anyVisible = true;
            if (!w->close()) {
                // A window that will not close would outlive its test and
                // act in the next one: that is a fault of the test's end.
                ADD_FAILURE() << "a window refused to close at the end of the test: "
                              << w->metaObject()->className() << " '" << w->windowTitle().toStdString() << "'";
                // Hidden, the window is no longer visible, so the next round does not report it
                // again.
                w->hide();
            }
        }
        // Objects released with deleteLater are destroyed here explicitly, since processEvents
        // alone may leave them pending when no event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (!anyVisible)
            break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing windows may have ended the application object, so the saved pointer is used only if
    // it is still the current instance.
    if (app && App::instance() == app) {
        if (forcedBefore.isValid())
            app->DataExchange.SetValue(DataExchangeKeys::ForcedQuit, forcedBefore);
        else
            app->DataExchange.Remove(DataExchangeKeys::ForcedQuit);
    }
    Dialogs::SetAnswerer(previous);
}

// --- AppFixture ----------------------------------------------------------------

void SetStartupRoutines(std::function<void()> startup, std::function<void()> shutdown)
{
    routines().startup = std::move(startup);
    routines().shutdown = std::move(shutdown);
}

void AppFixture::SetUp()
{
    // The folder comes first so that the start-up routine already runs against the temporary copy.
    folder = std::make_unique<AppFolder>();
    prompts.Install();
    if (WithStartup()) {
        RunStartup();
        m_started = true;
    }
}

void AppFixture::TearDown()
{
    // Checked before the windows close, so questions raised by closing them cannot affect the
    // result.
    prompts.Verify();
    prompts.Uninstall();
    CloseAllWindows();
    if (m_started) {
        RunShutdown();
        m_started = false;
    }
    // Released only after the shutdown routine, which may still need the application folder.
    folder.reset();
    // A quit that ended a test's event loop leaves the thread marked to quit,
    // and every later event loop of this process (each modal dialogue of the
    // next test) would return at once. Only the application's own exec clears
    // the mark again once it returns.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    // Blocks until the zero timer fires inside it, so the timer has to be queued first.
    QCoreApplication::exec();
}

void AppFixture::RunStartup()
{
    // A missing start-up routine fails the test, while a missing shutdown routine is passed over
    // silently.
    if (routines().startup)
        routines().startup();
    else
        ADD_FAILURE() << "This test wants the application's start-up, but none is registered";
}

void AppFixture::RunShutdown()
{
    if (routines().shutdown)
        routines().shutdown();
}

}  // namespace ibtest
