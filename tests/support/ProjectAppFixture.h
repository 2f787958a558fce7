#pragma once
// The application-folder fixture with what every project test starts from:
// an application object with the factory configuration, the temporary
// folder as home directory, no recent and no open project files, and the
// System and temporary folders in place.
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/ShippedSettings.h"
#include "support/AppFixture.h"
#include "support/DbReader.h"

#include <QDir>
#include <QStringList>
#include <memory>

namespace ibtest {

class ProjectAppFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(folder->IsValid());
        if (!App::instance())
            m_app = std::make_unique<App>();
        App::instance()->ConfigDetails = App::BuildConfiguration();
        App::instance()->ConfigDetails.SetValue(QStringLiteral("DefaultHomeDirectory"), folder->Path());
        App::instance()->ConfigDetails.SetValue(QStringLiteral("RecentProjectFiles"), QString());
        App::instance()->DataExchange.Clear();
        App::instance()->DataExchange.SetValue(QStringLiteral("OpenProjectFiles"), QStringList());
        QDir().mkpath(AppPaths::SystemFolder());
        QDir().mkpath(AppPaths::TemporaryFolder());
    }

    void TearDown() override
    {
        AppFixture::TearDown();
        m_app.reset();
    }

    // The key of project files made with the shipped settings.
    static QString Key() { return ShippedSettings::DefaultProjectKey(); }

    // ProjectInfo.RecordIndex as stored in the file.
    static QString StoredIndex(const QString& path)
    {
        return DbReader::Value(path, Key(), QStringLiteral("SELECT RecordIndex FROM ProjectInfo")).toString();
    }

    std::unique_ptr<App> m_app;
};

}  // namespace ibtest
