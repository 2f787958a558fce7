#pragma once
// What the benchmark programs that drive real project windows share: the
// temporary application folder with the shipped settings and the
// application object, and opening and closing a project window as the
// openers do.
#include "app/InstallEverything.h"
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "projectwindow/WProjectView.h"
#include "store/GeneralTasks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace benchsupport {

// A new project file at `path`, connected through `db` with the default key.
inline bool CreateAndConnectProject(const QString& path, Database& db)
{
    QString error;
    if (!GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error)) {
        std::fprintf(stderr, "cannot create the project: %s\n", qPrintable(error));
        return false;
    }
    db.DatabaseFile = path;
    db.EncryptionKey = ShippedSettings::DefaultProjectKey();
    return db.Connect();
}

// Makes `folder` the application folder: the shipped settings copied in
// and loaded, System and the temporary folder made; false (after a
// message) when it failed.
inline bool PrepareApplicationFolder(const QTemporaryDir& folder, const char* shippedSettings)
{
    if (!folder.isValid() ||
        !QFile::copy(QString::fromUtf8(shippedSettings), folder.filePath(QStringLiteral("ideabook.conf")))) {
        std::fprintf(stderr, "cannot prepare the application folder\n");
        return false;
    }
    AppPaths::SetApplicationFolder(folder.path());
    if (!ShippedSettings::Load(folder.path())) {
        std::fprintf(stderr, "cannot load the shipped settings\n");
        return false;
    }
    QDir().mkpath(AppPaths::SystemFolder());
    QDir().mkpath(AppPaths::TemporaryFolder());
    return true;
}

// A new application folder "<name>-XXXXXX" under the current folder (or
// IB_BENCH_DIR), on disk, prepared as above; nullptr when it failed.
inline std::unique_ptr<QTemporaryDir> MakeApplicationFolder(const QString& name, const char* shippedSettings)
{
    const QString parent = qEnvironmentVariableIsEmpty("IB_BENCH_DIR") ? QDir::currentPath()
                                                                       : qEnvironmentVariable("IB_BENCH_DIR");
    auto folder = std::make_unique<QTemporaryDir>(parent + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
    if (!PrepareApplicationFolder(*folder, shippedSettings))
        return nullptr;
    return folder;
}

// The application object with the factory configuration, the folder as
// home, no automatic backups and no open projects, and every door installed.
inline std::unique_ptr<App> StartApplication(const QString& home)
{
    auto app = std::make_unique<App>();
    app->ConfigDetails = App::BuildConfiguration();
    app->ConfigDetails.SetValue(QStringLiteral("DefaultHomeDirectory"), home);
    app->ConfigDetails.SetValue(QStringLiteral("AutoProjectBackup"), false);
    app->DataExchange.SetValue(QStringLiteral("OpenProjectFiles"), QStringList());
    InstallEverything();
    return app;
}

// A project window opened on path as the openers do; nullptr when it did
// not come up.
inline WProjectView* OpenWindow(const QString& path)
{
    GeneralTasks::AddOpenProjectFile(path);
    auto* view = new WProjectView();
    if (!view->ShowMe(path)) {
        delete view;
        return nullptr;
    }
    QApplication::processEvents();
    return view;
}

// The window deletes itself when it closes.
inline void CloseWindow(WProjectView* view)
{
    if (!view)
        return;
    QPointer<WProjectView> guard(view);
    view->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    delete guard.data();
}

}  // namespace benchsupport
