#pragma once
// The fixture of the core windows' tests: the quit is recorded instead of
// ending the loop, and the windows are closed as the quit order would.
#include "core/CoreSeams.h"
#include "core/MyLog.h"
#include "core/QuitRequest.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

class CoreWindowsTest : public ibtest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        MyLog::Rotate();
        // The tests never end the event loop: the quit is recorded, and the
        // windows are closed as the quit order would close them.
        QuitRequest::SetHandler([this](int code) {
            quitCodes << code;
            const auto windows = QApplication::topLevelWidgets();
            for (QWidget* w : windows) {
                if (w->isVisible() && !w->close())
                    return;
            }
        });
    }
    void TearDown() override
    {
        QuitRequest::SetHandler({});
        CoreSeams::ResetToDefaults();
        AppFixture::TearDown();
        QApplication::processEvents();
    }
    QSize screenSize() const { return QGuiApplication::primaryScreen()->geometry().size(); }
    int countLog(const QString& text) const
    {
        int n = 0;
        for (const QString& m : LogMessages())
            n += m == text ? 1 : 0;
        return n;
    }
    // A window that the core's seam takes for a project window.
    static QWidget* ProjectWindowStandIn()
    {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setObjectName(QStringLiteral("ProjectWindowStandIn"));
        CoreSeams::hooks().IsProjectWindow = [](const QWidget* window) {
            return window && window->objectName() == QLatin1String("ProjectWindowStandIn");
        };
        return w;
    }
    QList<int> quitCodes;
};

const QString kConfirmed = QStringLiteral("User confirmed to quit the application now.");
const QString kFatalLine = QStringLiteral(
    "Runtime exception... a serious application error occurred ! Please excuse, but I have to quit.");

}  // namespace
