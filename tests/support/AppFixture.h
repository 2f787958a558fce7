#pragma once
// The fixture of every test that touches the application's folders, its
// shipped settings or its windows.
//
// AppFolder (RAII): a temporary application folder holding a copy of the
// shipped settings file (and Resources/), made the application folder
// (AppPaths) and loaded (ShippedSettings). The previous application folder
// comes back when it goes.
//
// AppFixture (a gtest fixture): an AppFolder, a PromptScript installed for
// the whole test (`prompts`; with no step listed, any prompt fails the test),
// and a teardown that verifies the script and then closes every top-level
// window, cancelling silently whatever those closes ask.
//
//     class MyWindowTest : public ibtest::AppFixture {};
//     TEST_F(MyWindowTest, Something) {
//         prompts.ExpectDialog("Quit?", ibtest::PromptScript::Press("BBAction1"));
//         ...
//         EXPECT_TRUE(LogContains("Goodbye."));
//     }
//
// The application's start-up does not run by default. A test class that
// needs it overrides WithStartup() to return true; SetUp then calls
// RunStartup() and TearDown calls RunShutdown(). Their default bodies call
// the routines registered with SetStartupRoutines (the application core
// registers its own), so a single test class may also override them.
#include "support/PromptScript.h"
#include "support/TestPaths.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace ibtest {

class AppFolder {
public:
    AppFolder();
    ~AppFolder();
    AppFolder(const AppFolder&) = delete;
    AppFolder& operator=(const AppFolder&) = delete;

    bool IsValid() const;
    QString Path() const;
    // A path inside the folder ("System/AppLog.dat").
    QString File(const QString& relative) const;

    // The lines of System/AppLog.dat (or AppLog<n>.dat), without line ends.
    QStringList LogLines(int generation = 0) const;
    // The message part of each line ("<date> | <level> | <message>").
    QStringList LogMessages(int generation = 0) const;
    // Whether a line's message contains the text (with the level, when given).
    bool LogContains(const QString& text, const QString& level = {}) const;

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
};

// Closes every visible top-level window, cancelling silently whatever the
// closes ask; a window that refuses fails the test (and is hidden, so that
// the next test does not meet it). Runs pending deletions.
void CloseAllWindows();

// The start-up and shut-down the fixture runs for tests that want them.
void SetStartupRoutines(std::function<void()> startup, std::function<void()> shutdown);

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    virtual bool WithStartup() const { return false; }
    virtual void RunStartup();
    virtual void RunShutdown();

    QStringList LogLines(int generation = 0) const { return folder->LogLines(generation); }
    QStringList LogMessages(int generation = 0) const { return folder->LogMessages(generation); }
    bool LogContains(const QString& text, const QString& level = {}) const
    {
        return folder->LogContains(text, level);
    }

    std::unique_ptr<AppFolder> folder;
    PromptScript prompts{false};

private:
    bool m_started = false;
};

}  // namespace ibtest
