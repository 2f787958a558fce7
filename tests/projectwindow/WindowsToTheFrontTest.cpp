// Windows that the program opens or points the user at come to the front
// through the one choke point: a project window handed over by a second
// start or asked for by a document-open request, and the window that holds a
// project the user tried to open again.
#include "ProjectWindowFixture.h"

#include "core/SingleInstance.h"
#include "support/SecondStart.h"
#include "core/WLogMessage.h"
#include "core/WMain.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>

using ibtest::PromptScript;

namespace {

class WindowsToTheFrontTest : public ProjectWindowTest {
protected:
    // A second start in this application folder handing `paths` over.
    static bool SecondStart(const QStringList& paths) { return ibtest::SecondStart(paths); }

    static WProjectView* WindowOf(const QString& path)
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* v = qobject_cast<WProjectView*>(w);
            if (v && v->isVisible() && v->ProjectData &&
                GeneralTasks::SameProjectPath(v->Session().FilePath(), path))
                return v;
        }
        return nullptr;
    }

    // Waits (with a bound) for the window to become the active one. The Qt
    // wait macros would end the test quietly instead of failing it.
    static bool ActiveBecomes(QWidget* window)
    {
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
    }

    QWidget* LastBroughtToFront() const
    {
        const auto all = prompts.BroughtToFront();
        return all.isEmpty() ? nullptr : all.last().data();
    }
};

}  // namespace

// The project a second start hands over opens in a window that comes to the
// front, not behind the window in use.
TEST_F(WindowsToTheFrontTest, AHandedOverProjectComesToTheFront)
{
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    ASSERT_TRUE(first.ServeDocuments());
    WMain* start = WMain::Instance();
    start->activateWindow();

    const QString path = MakeProject(ThreeRecords(), QStringLiteral("Handed over"), QStringLiteral("handed.qov"));
    ASSERT_TRUE(SecondStart({path}));
    WProjectView* opened = WindowOf(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(LastBroughtToFront(), opened);
    EXPECT_FALSE(prompts.BroughtToFront().contains(QPointer<QWidget>(start)));

    // Handed over again: the window that holds it comes forward, no second
    // window opens.
    prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("BBAction")));
    auto* other = Open(MakeProject(ThreeRecords(), QStringLiteral("Other"), QStringLiteral("other.qov")));
    const int before = int(prompts.BroughtToFront().size());
    ASSERT_TRUE(SecondStart({path}));
    EXPECT_GT(prompts.BroughtToFront().size(), before);
    EXPECT_EQ(LastBroughtToFront(), opened);
    EXPECT_NE(LastBroughtToFront(), other);
}

// A second start without files brings the window in front forward.
TEST_F(WindowsToTheFrontTest, ASecondStartWithoutFilesBringsTheFrontWindowForward)
{
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    ASSERT_TRUE(first.ServeDocuments());
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    ASSERT_TRUE(ActiveBecomes(v));
    ASSERT_TRUE(SecondStart({}));
    ASSERT_FALSE(prompts.BroughtToFront().isEmpty());
    EXPECT_EQ(LastBroughtToFront(), v);
}

// After the note "Project already in use !" the window that holds the
// project is the active one, though another window was shown after it.
TEST_F(WindowsToTheFrontTest, TheWindowHoldingAProjectComesForwardAfterTheNote)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("Held"), QStringLiteral("held.qov"));
    WProjectView* holder = Open(path);
    WProjectView* later = Open(MakeProject(ThreeRecords(), QStringLiteral("Later"), QStringLiteral("later.qov")));
    ASSERT_TRUE(ActiveBecomes(later));

    // Through the File menu's opener...
    prompts.ExpectOpenFile(path);
    prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("BBAction")));
    EXPECT_FALSE(GeneralTasks::LoadProject());
    ASSERT_TRUE(ActiveBecomes(holder));
    EXPECT_EQ(LastBroughtToFront(), holder);

    // ...and through a document-open request.
    later->activateWindow();
    ASSERT_TRUE(ActiveBecomes(later));
    prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("BBAction")));
    App::instance()->Event_OpenDocument(path);
    ASSERT_TRUE(ActiveBecomes(holder));
    EXPECT_EQ(LastBroughtToFront(), holder);
}

// A project opened through the File menu comes to the front as well.
TEST_F(WindowsToTheFrontTest, AnOpenedProjectComesToTheFront)
{
    WProjectView* first = Open(MakeProject(ThreeRecords()));
    ASSERT_TRUE(ActiveBecomes(first));
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("Next"), QStringLiteral("next.qov"));
    prompts.ExpectOpenFile(path);
    EXPECT_TRUE(GeneralTasks::LoadProject());
    WProjectView* opened = WindowOf(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(LastBroughtToFront(), opened);
}

// A second start may hand over a file anyone wrote with the default key,
// with SQL of its own that would crash or hang the engine or wipe records.
// It is refused, and the running instance goes on with the unsaved edits of
// its other windows.
TEST_F(WindowsToTheFrontTest, AHandedOverCraftedFileLeavesTheRunningWindowsAndTheirEditsAlone)
{
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    ASSERT_TRUE(first.ServeDocuments());
    const QString ownPath = MakeProject(ThreeRecords(), QStringLiteral("Own"), QStringLiteral("own.qov"));
    WProjectView* own = Open(ownPath);
    Modify(own, 1);

    const QString crash = QStringLiteral("rtreenode(2, X'0000ffff')");
    struct Case {
        const char* name;
        QStringList craft;
        QString object;
    };
    const std::vector<Case> cases = {
        {"Data as a view that crashes the engine",
         {QStringLiteral("DROP TABLE Data"),
          QStringLiteral("CREATE VIEW Data AS SELECT %1 AS IDTag, '' AS Text, NULL AS BinaryData, '' AS Attachments, "
                         "'' AS Hyperlinks, '' AS AdditionDate, '' AS UpdateDate").arg(crash)},
         QStringLiteral("the view 'Data'")},
        {"a trigger that wipes the records",
         {QStringLiteral("CREATE TRIGGER Wipe AFTER UPDATE ON Data BEGIN DELETE FROM Data; END")},
         QStringLiteral("the trigger 'Wipe'")},
        {"a view that never ends",
         {QStringLiteral("CREATE VIEW Forever AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                         "SELECT x FROM n")},
         QStringLiteral("the view 'Forever'")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            MakeProject(ThreeRecords(), QStringLiteral("Crafted"), QStringLiteral("crafted%1.qov").arg(++n));
        {
            auto db = DbReader::Open(path, Key());
            ASSERT_TRUE(db);
            for (const QString& sql : c.craft)
                ASSERT_TRUE(db->SQLExecute(sql)) << db->ErrorMessage().toStdString();
            db->Commit();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        ASSERT_TRUE(SecondStart({path}));
        ASSERT_TRUE(QTest::qWaitFor([] { return WLogMessage::Existing() && WLogMessage::Existing()->isVisible(); },
                                    10000));
        QPointer<WLogMessage> notice = WLogMessage::Existing();
        EXPECT_TRUE(notice->LMessage->text().contains(
            QStringLiteral("The file is not opened and is left unchanged: ") + c.object))
            << notice->LMessage->text().toStdString();
        QTest::mouseClick(notice->BBCancel, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice.isNull() || !notice->isVisible(); }, 5000));

        EXPECT_EQ(WindowOf(path), nullptr) << "a window was opened on the refused file";
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << "the refused file was changed";
        file.close();
        ASSERT_EQ(WindowOf(ownPath), own);
        EXPECT_TRUE(own->isVisible());
        EXPECT_TRUE(Flag(own, "CurrentRecordModifiedFlag"));
        EXPECT_EQ(own->TARecordContents->toPlainText().trimmed(), QStringLiteral("edit two"));
    }

    // The edit kept through all of it is still saved as usual.
    ASSERT_TRUE(own->BBUpdateRecord->isEnabled());
    QTest::mouseClick(own->BBUpdateRecord, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Flag(own, "CurrentRecordModifiedFlag"); }, 10000));
    EXPECT_EQ(StoredPlainText(ownPath, Tag(1)), QStringLiteral("edit two"));
}
