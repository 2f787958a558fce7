#pragma once
// A fixture for the application core: a fresh application folder with the
// shipped settings (AppFixture), the core's seams watched instead of
// windows, and helpers to run the start-up and read the log.
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/CoreSeams.h"
#include "core/ShippedSettings.h"
#include "core/Startup.h"
#include "support/AppFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

class CoreTest : public ibtest::AppFixture {
protected:
    void SetUp() override
    {
        ibtest::AppFixture::SetUp();
        CoreSeams::ResetToDefaults();
        auto& h = CoreSeams::hooks();
        h.MakeDefaultView = [this] { ++defaultViews; };
        h.ShowLogMessage = [this](const QString& text) { shown.append(text); };
        h.ShowFatalError = [this] { ++fatalWindows; };
        h.ShowNote = [this](const QString& headline, const QString& message, const QString& caption) {
            notes.append(headline + QLatin1Char('|') + message + QLatin1Char('|') + caption);
            return QStringLiteral("1");
        };
        h.OpenProjectWindow = [this](const QString& path, bool* recorded) {
            opened.append(path);
            if (recorded)
                *recorded = recordPath;
            return recordPath;
        };
    }

    void TearDown() override
    {
        app.reset();
        CoreSeams::ResetToDefaults();
        ibtest::AppFixture::TearDown();
    }

    void Start(const QStringList& documents = {}) { app = Startup::Run(documents); }
    void Stop() { app.reset(); }

    // "Level | message" of every line of a log file, the date-time cut off.
    // A line without a leading date-time is kept whole.
    QStringList Entries(int generation = 0) const
    {
        static const QRegularExpression stamp(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\| "));
        QStringList out;
        for (QString line : LogLines(generation)) {
            const auto m = stamp.match(line);
            out.append(m.hasMatch() ? line.mid(m.capturedLength()) : line);
        }
        return out;
    }

    // The entries after the last "Starting application" line.
    QStringList EntriesOfLastRun() const
    {
        const QStringList all = Entries();
        qsizetype start = all.lastIndexOf(QStringLiteral("Info | Starting application. Hello :-)"));
        return start < 0 ? QStringList() : all.mid(start);
    }

    QString ReadAll(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<App> app;
    int defaultViews = 0;
    int fatalWindows = 0;
    QStringList shown;
    QStringList notes;
    QStringList opened;
    bool recordPath = true;
};
