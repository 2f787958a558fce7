#pragma once
// Fixture of the settings tests: an application folder with the shipped
// settings, an application object whose configuration came from a new
// settings database (every value text, as after the start-up), the settings
// window registered with the core, and helpers that drive the window's real
// widgets and read the settings database back.
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/CoreSeams.h"
#include "core/GenericDialogues.h"
#include "core/MyIdentity.h"
#include "core/ShippedSettings.h"
#include "settings/WManageConfiguration.h"
#include "support/DbReader.h"
#include "support/ProjectAppFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QComboBox>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

class SettingsTest : public ibtest::ProjectAppFixture {
protected:
    void SetUp() override
    {
        ibtest::ProjectAppFixture::SetUp();
        // The test program installed every subsystem, the settings window
        // among them; this goes back to just that.
        CoreSeams::ResetToDefaults();
        CoreSeams::hooks().ShowLogMessage = [this](const QString& text) { shown.append(text); };
        ASSERT_TRUE(MyIdentity::DatabaseCreate());
        ASSERT_TRUE(MyIdentity::ConfigLoad());
    }

    void TearDown() override
    {
        ibtest::ProjectAppFixture::TearDown();
        CoreSeams::ResetToDefaults();
    }

    static Dictionary& Live() { return App::instance()->ConfigDetails; }
    static QString LiveText(const QString& key) { return MyIdentity::ValueAsText(Live().Value(key)); }

    static QString SettingsFile() { return AppPaths::SettingsDatabasePath(); }
    static QString Key() { return ShippedSettings::SettingsKey(); }

    // Label -> Value of table Configuration of a settings file.
    static QMap<QString, QString> StoredRows(const QString& path = SettingsFile())
    {
        QMap<QString, QString> rows;
        for (const QVariantMap& row :
             DbReader::Rows(path, Key(), QStringLiteral("SELECT Label, Value FROM Configuration")))
            rows.insert(row.value(QStringLiteral("Label")).toString(), row.value(QStringLiteral("Value")).toString());
        return rows;
    }
    static QString Stored(const QString& key) { return StoredRows().value(key); }

    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The window as the settings command opens it.
    static WManageConfiguration* OpenWindow()
    {
        CoreSeams::hooks().ShowSettings();
        WManageConfiguration* w = WManageConfiguration::Existing();
        if (w) {
            w->activateWindow();
            QApplication::processEvents();
        }
        return w;
    }

    static void ShowPage(WManageConfiguration* w, int page)
    {
        QTabBar* bar = w->TabPanel1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
    }

    // Chooses another row of a pop-up menu as a user does: opens its list
    // and clicks the row.
    static bool ChooseRow(QComboBox* popup, const QString& text)
    {
        const int row = popup->findText(text, Qt::MatchExactly);
        // Choosing the row already chosen changes nothing; a test that does
        // so by mistake would test nothing.
        if (row < 0 || row == popup->currentIndex())
            return false;
        popup->showPopup();
        QAbstractItemView* view = popup->view();
        if (!QTest::qWaitForWindowExposed(view->window()))
            return false;
        const QModelIndex index = popup->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
        return QTest::qWaitFor([view] { return !view->window()->isVisible(); }, 5000) &&
               popup->currentIndex() == row;
    }

    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    QStringList shown;
};
