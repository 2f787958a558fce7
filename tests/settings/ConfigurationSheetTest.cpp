// The configuration sheet: saved as UTF-8 text (byte for byte), printed to
// PDF across as many pages as it needs with every line on them.
#include "SettingsFixture.h"

#include "projectwindow/PopupMenus.h"
#include "settings/MyConfiguration.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// pdftotext's text of a PDF, pages divided by form feeds; empty when the
// tool is missing.
QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PageCount(const QString& pdfText) { return int(pdfText.count(QChar(0x0C))); }
}  // namespace

class ConfigurationSheetTest : public SettingsTest {
protected:
    static bool ChooseTask(WManageConfiguration* w, int row)
    {
        return popupmenus::ChooseFromMenu([w] { QTest::mouseClick(w->BBTasks, Qt::LeftButton); }, row);
    }
};

TEST_F(ConfigurationSheetTest, SavedSheetOfTheFactoryConfigurationIsByteExact)
{
    ASSERT_TRUE(MyIdentity::ConfigReset());
    const QString expected =
        QStringLiteral("PELLOR Mindloft | QOV1977\n"
                       "\n"
                       "AutoProjectBackup: False\n"
                       "CurrentSoftwareLocation: ") +
        AppPaths::ExecutablePath() +
        QStringLiteral("\n"
                       "DefaultExportFont: Courier New\n"
                       "DefaultExportFontSize: 11\n"
                       "DefaultExportTextColour: 0|0|0\n"
                       "DefaultFont: Helvetica\n"
                       "DefaultFontSize: 12\n"
                       "DefaultHomeDirectory: ") +
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) +
        QStringLiteral("\n"
                       "DefaultRecordSeparatorID: 0\n"
                       "DefaultRecordSeparatorLine: ") +
        QString(70, QLatin1Char('-')) +
        QStringLiteral("\n"
                       "DefaultTextColour: 0|0|0\n"
                       "ID: PELLOR Mindloft\n"
                       "RecentProjectFiles: \n"
                       "UpdateAutoSearch: False\n");
    // Over an older, longer file: nothing of it remains.
    const QString path = folder->File(QStringLiteral("QOV.Configuration.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'o'));
    }
    prompts.ExpectSaveFile(path, QStringLiteral("Save configuration sheet as text file..."));
    EXPECT_TRUE(MyConfiguration::SaveConfigurationSheet(nullptr));
    EXPECT_EQ(Bytes(path), expected.toUtf8());

    // Cancelled: false, and the sheet saved before stays as it is.
    prompts.ExpectSaveFile(QString());
    EXPECT_FALSE(MyConfiguration::SaveConfigurationSheet(nullptr));
    EXPECT_EQ(Bytes(path), expected.toUtf8());
}

TEST_F(ConfigurationSheetTest, SheetOfTheWindowHoldsItsUnsavedEditAndAFailedSaveIsShown)
{
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(ChooseRow(w->PMDefaultFontSize, QStringLiteral("24")));
    const QString path = folder->File(QStringLiteral("sheet.txt"));
    prompts.ExpectSaveFile(path);
    ASSERT_TRUE(ChooseTask(w, 4));
    const QString sheet = QString::fromUtf8(Bytes(path));
    EXPECT_TRUE(sheet.contains(QStringLiteral("\nDefaultFontSize: 24\n"))) << sheet.toStdString();
    EXPECT_TRUE(w->BBSave->isEnabled());

    prompts.ExpectSaveFile(folder->File(QStringLiteral("missing/sheet.txt")));
    ASSERT_TRUE(ChooseTask(w, 4));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("MyConfiguration.SaveConfigurationSheet: "))) << shown[0].toStdString();
    EXPECT_EQ(WManageConfiguration::Existing(), w.data());
}

TEST_F(ConfigurationSheetTest, PrintedSheetHasItsHeadlineAndEveryLineOnAsManyPagesAsItNeeds)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // A configuration in its dictionary's order, short enough for one page.
    Dictionary config;
    config.SetValue(QStringLiteral("UpdateAutoSearch"), QStringLiteral("False"));
    config.SetValue(QStringLiteral("DefaultFontSize"), QStringLiteral("12"));
    config.SetValue(QStringLiteral("AutoProjectBackup"), true);
    config.SetValue(QStringLiteral("ID"), QStringLiteral("PELLOR Mindloft"));
    Live() = config;
    QPointer<WManageConfiguration> w = OpenWindow();
    ASSERT_TRUE(w);
    // Opening wrote its own keys; the sheet is of whatever is live.
    const QStringList keys = Live().Keys();

    const QString onePage = folder->File(QStringLiteral("one.pdf"));
    prompts.ExpectPrinter(onePage, QStringLiteral("Print configuration sheet..."));
    ASSERT_TRUE(ChooseTask(w, 3));
    const QString one = PdfText(onePage);
    EXPECT_EQ(PageCount(one), 1) << one.toStdString();
    QStringList lines;
    for (const QString& line : one.split(QLatin1Char('\n')))
        lines << line.trimmed();
    lines.removeAll(QString());
    ASSERT_GE(lines.size(), 2 + keys.size());
    EXPECT_EQ(lines[0], QStringLiteral("PELLOR Mindloft | QOV1977"));
    EXPECT_EQ(lines[1], QStringLiteral("Overview about my current configuration..."));
    // The key lines in the dictionary's order, not sorted.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("UpdateAutoSearch: False")));
    EXPECT_EQ(lines[4], QStringLiteral("AutoProjectBackup: True"));
    EXPECT_EQ(lines[5], QStringLiteral("ID: PELLOR Mindloft"));

    // Two hundred more keys need more pages; every line is on one of them.
    for (int i = 0; i < 200; ++i)
        Live().SetValue(QStringLiteral("Extra%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("value %1").arg(i));
    const QString manyPages = folder->File(QStringLiteral("many.pdf"));
    prompts.ExpectPrinter(manyPages);
    ASSERT_TRUE(ChooseTask(w, 3));
    const QString many = PdfText(manyPages);
    EXPECT_GE(PageCount(many), 3);
    QString flat = many;
    flat.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    for (int i = 0; i < 200; ++i) {
        const QString line = QStringLiteral("Extra%1: value %2").arg(i, 3, 10, QLatin1Char('0')).arg(i);
        EXPECT_TRUE(flat.contains(line + QLatin1Char(' '))) << line.toStdString();
    }
    // The helper holds the sheet once, not a sheet per print.
    EXPECT_EQ(w->TAPrintConfigHelper->toPlainText().count(QStringLiteral("PELLOR Mindloft | QOV1977")), 1);

    // A cancelled print dialogue prints nothing and leaves the window.
    prompts.ExpectPrinter(QString());
    ASSERT_TRUE(ChooseTask(w, 3));
    EXPECT_EQ(WManageConfiguration::Existing(), w.data());
}
