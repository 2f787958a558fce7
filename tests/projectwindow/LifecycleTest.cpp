// Opening and closing a project window.
#include "ProjectWindowFixture.h"

#include "core/WMain.h"
#include "projectwindow/GUITasks.h"

#include <QLabel>

TEST_F(ProjectWindowTest, OpensProjectWithIndexTitleInfoAndCounter)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("fixture.qov"));
    EXPECT_EQ(Text(v, "FileName"), QStringLiteral("fixture.qov"));
    EXPECT_EQ(Text(v, "FilePath"), path);
    EXPECT_EQ(v->LInformation->text(), QStringLiteral("A test project"));
    EXPECT_EQ(v->LInformation->palette().color(QPalette::WindowText), QColor(96, 96, 96));
    EXPECT_EQ(v->LTotalRecords->text(), QStringLiteral("3 records"));

    ListBox* list = v->LBRecordIndex;
    ASSERT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("First"));
    EXPECT_EQ(list->Cell(1, 0), QStringLiteral("   Second"));
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("      Third"));
    EXPECT_FALSE(list->CellCheck(0, 1));
    EXPECT_TRUE(list->CellCheck(1, 1));
    EXPECT_EQ(list->RowTag(1).toString(), Tag(1));
    EXPECT_EQ(list->ListIndex(), -1);
    // Stripes and index colours as the list paints them.
    ASSERT_TRUE(list->CellBackgroundColour);
    EXPECT_EQ(*list->CellBackgroundColour(0, 0), QColor(232, 232, 232));
    EXPECT_EQ(*list->CellBackgroundColour(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(*list->CellBackgroundColour(2, 0), QColor(232, 232, 232));
    EXPECT_EQ(*list->CellTextColour(1, 0), QColor(255, 0, 0));
    EXPECT_EQ(*list->CellTextColour(2, 1), QColor(22, 62, 255));

    // Nothing selected: editor and record buttons off, search field on.
    EXPECT_FALSE(v->TARecordContents->isEnabled());
    EXPECT_FALSE(v->BBRecordsDelete->isEnabled());
    EXPECT_FALSE(v->BBRecordClone->isEnabled());
    EXPECT_TRUE(v->TFSearch->isEnabled());
    EXPECT_FALSE(v->BBSearch->isEnabled());
    EXPECT_TRUE(v->BBRecordsAdd->isEnabled());
}

TEST_F(ProjectWindowTest, CounterTexts)
{
    struct Case {
        int records;
        const char* text;
    } cases[] = {{0, "No records"}, {1, "1 record"}, {2, "2 records"}, {12, "12 records"}};
    int n = 0;
    for (const Case& c : cases) {
        QList<FixtureRecord> records;
        for (int i = 0; i < c.records; ++i)
            records.append({QStringLiteral("R%1").arg(i), 0, false, QStringLiteral("0|0|0"), {}});
        const QString path = MakeProject(records, QString(), QStringLiteral("c%1.qov").arg(n++));
        WProjectView* v = Open(path);
        EXPECT_EQ(v->LTotalRecords->text(), QString::fromLatin1(c.text)) << c.records;
        v->ProjectData->SetValue(QStringLiteral("LastSearchFoundRecords"), 3);
        GUITasks::GUICounterRefresh(v);
        EXPECT_EQ(v->LTotalRecords->text(), QString::fromLatin1(c.text) + QStringLiteral(" (3 found)"));
        v->close();
    }
}

TEST_F(ProjectWindowTest, EmptyProjectDisablesSearch)
{
    WProjectView* v = Open(MakeProject({}, QString()));
    EXPECT_EQ(v->LTotalRecords->text(), QStringLiteral("No records"));
    EXPECT_FALSE(v->TFSearch->isEnabled());
    EXPECT_FALSE(v->BBSearch->isEnabled());
    EXPECT_EQ(v->LInformation->text(), QString());
}

TEST_F(ProjectWindowTest, CloseCleansUp)
{
    const QString path = MakeProject(ThreeRecords());
    QPointer<WProjectView> v = Open(path);
    ASSERT_EQ(GeneralTasks::OpenProjectFiles().size(), 1);
    ClickRow(v->LBRecordIndex, 0);
    const QString id = Text(v, "CurrentRecordIDTag");
    ASSERT_EQ(id, Tag(0));
    const QString recordFolder = GeneralTasks::RecordFolderPath(id);
    ASSERT_TRUE(QDir(recordFolder).exists());
    EXPECT_TRUE(v->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
    EXPECT_FALSE(QDir(recordFolder).exists());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
    // The last window gives way to the start window.
    EXPECT_NE(WMain::Existing(), nullptr);
}

TEST_F(ProjectWindowTest, RefusedPasswordClosesAndWithdrawsPath)
{
    const QString path = folder->File("locked.qov");
    {
        Database db;
        db.DatabaseFile = path;
        db.EncryptionKey = QStringLiteral("another key");
        ASSERT_TRUE(db.CreateDatabaseFile());
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE TABLE ProjectInfo (ProjectDescription VARCHAR)")));
        db.Commit();
        db.Close();
    }
    QPointer<WProjectView> v = Open(path, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
}

TEST_F(ProjectWindowTest, UnreadableProjectInfoKeepsWindowOpen)
{
    const QString path = folder->File("odd.qov");
    {
        Database db;
        db.DatabaseFile = path;
        db.EncryptionKey = Key();
        ASSERT_TRUE(db.CreateDatabaseFile());
        ASSERT_TRUE(db.SQLExecute(QStringLiteral("CREATE TABLE Other (A VARCHAR)")));
        db.Commit();
        db.Close();
    }
    WProjectView* v = Open(path, false);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), QString());
    EXPECT_TRUE(LogContains(QStringLiteral("WProjectView.ShowMe: Error in project file; cannot read data from table 'ProjectInfo'."), QStringLiteral("Error")));
}
