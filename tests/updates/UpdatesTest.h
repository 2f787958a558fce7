#pragma once
// The fixture of the update tests: a started application in a temporary
// folder (settings database, log), the core's windows replaced by counters,
// a home folder of the test's own with an empty Desktop (the download's
// target), and a teardown that lets no search outlive the test.
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/CoreSeams.h"
#include "core/ShippedSettings.h"
#include "core/Startup.h"
#include "framework/Database.h"
#include "support/AppFixture.h"
#include "support/DbReader.h"
#include "updates/UpdateSearch.h"
#include "updates/UpdateWorkflow.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <memory>

class UpdatesTest : public ibtest::AppFixture {
protected:
    void SetUp() override
    {
        ibtest::AppFixture::SetUp();
        m_home = qEnvironmentVariable("HOME");
        m_xdgConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
        ASSERT_TRUE(QDir().mkpath(folder->File(QStringLiteral("home/Desktop"))));
        qputenv("HOME", folder->File(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", folder->File(QStringLiteral("home/.config")).toLocal8Bit());

        CoreSeams::ResetToDefaults();
        CoreSeams::hooks().MakeDefaultView = [] {};
        CoreSeams::hooks().ShowLogMessage = [this](const QString& text) { shown.append(text); };
        app = Startup::Run();
        ASSERT_NE(app, nullptr);
        ForgetLog();
    }

    void TearDown() override
    {
        // No search may outlive the test and write into the next one.
        UpdateSearch::StopAll(30000);
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return UpdateSearch::RunningSearches() == 0 && UpdateWorkflow::RunningWorkers() == 0; }, 30000));
        UpdateSearch::SetTimeoutMs(60000);
        ibtest::CloseAllWindows();
        app.reset();
        CoreSeams::ResetToDefaults();
        qputenv("HOME", m_home.toLocal8Bit());
        if (m_xdgConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_xdgConfig.toLocal8Bit());
        ibtest::AppFixture::TearDown();
    }

    QString Desktop() const { return folder->File(QStringLiteral("home/Desktop")); }
    QString Package() const { return Desktop() + QStringLiteral("/QOV_SoftwarePackage_AppIB.zip"); }

    // The installation record's fields, read straight from the file.
    QString Installation(const char* field) const
    {
        return DbReader::Value(AppPaths::SettingsDatabasePath(), ShippedSettings::SettingsKey(),
                               QStringLiteral("SELECT %1 FROM Installation").arg(QLatin1String(field)))
            .toString();
    }
    void SetInstallation(const char* field, const QString& value)
    {
        Database db;
        db.DatabaseFile = AppPaths::SettingsDatabasePath();
        db.EncryptionKey = ShippedSettings::SettingsKey();
        ASSERT_TRUE(db.Connect());
        db.SQLExecute(QStringLiteral("UPDATE Installation SET %1 = ?").arg(QLatin1String(field)), {value});
        ASSERT_FALSE(db.Error());
        db.Commit();
        db.Close();
    }

    // "Level | message" of the log lines written since the start-up ended.
    QStringList NewEntries() const
    {
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\| "));
        QStringList out;
        const QStringList lines = LogLines();
        for (qsizetype i = m_startLines; i < lines.size(); ++i) {
            QString line = lines.at(i);
            line.remove(stamp);
            out.append(line);
        }
        return out;
    }
    void ForgetLog() { m_startLines = LogLines().size(); }

    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    std::unique_ptr<App> app;
    QStringList shown;

private:
    QString m_home;
    QString m_xdgConfig;
    qsizetype m_startLines = 0;
};
