// The seven project commands of the menu bar, as the project window handles
// them: their guard, their unsaved-changes question, the all-or-selected
// choice and the door each reaches.
#include "ProjectWindowFixture.h"

#include "DoorRecorder.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

using ibtest::PromptScript;

namespace {

const QString kCannot = QStringLiteral("This task cannot be completed !");
const QString kOneRecord = QStringLiteral("It is at least one record required to perform this task.");
const QString kUnsaved = QStringLiteral("Do you want to discard your changes ?");


// Chooses the item of the window's own menu bar.
void Choose(WProjectView* v, const char* item)
{
    QAction* a = v->MenuItem(QString::fromLatin1(item));
    ASSERT_TRUE(a) << item;
    a->trigger();
}


}  // namespace

class ProjectCommandsTest : public ProjectWindowTest {};

TEST_F(ProjectCommandsTest, AnEmptyProjectRefusesOutputAndSearchButImportsAndShowsInformation)
{
    DoorRecorder doors;
    WProjectView* v = Open(MakeProject({}));
    for (const char* item : {"MIProjectTaskPrint", "MIProjectTaskExport", "MIProjectTaskExtendedSearch",
                             "MIProjectTaskSearchAndReplace"}) {
        SCOPED_TRACE(item);
        prompts.ExpectDialog(kCannot, PromptScript::Do([](QDialog* d) {
            auto* message = d->findChild<QLabel*>(QStringLiteral("LMessage"));
            EXPECT_TRUE(message && message->text() == kOneRecord);
            PromptScript::PressButton(d, QStringLiteral("Okay"));
        }));
        Choose(v, item);
    }
    EXPECT_TRUE(doors.doors.isEmpty());
    for (const char* item : {"MIProjectTaskImport1", "MIProjectTaskImport2", "MIProjectTaskEditProjectInfo"})
        Choose(v, item);
    EXPECT_EQ(doors.doors, (QStringList{QStringLiteral("ImportInterfaceFile"),
                                        QStringLiteral("ImportInterfaceFolder"),
                                        QStringLiteral("ProjectInformation")}));
}

TEST_F(ProjectCommandsTest, EveryHandlerReturnsTrueAlsoWhenStopped)
{
    DoorRecorder doors;
    WProjectView* v = Open(MakeProject({}));
    prompts.ExpectDialog(kCannot, PromptScript::Press(QStringLiteral("Okay")));
    EXPECT_TRUE(v->MIProjectTaskPrint_Action());
    prompts.ExpectDialog(kCannot, PromptScript::Press(QStringLiteral("Okay")));
    EXPECT_TRUE(v->MIProjectTaskExport_Action());
    EXPECT_TRUE(v->MIProjectTaskImport1_Action());
    EXPECT_TRUE(v->MIProjectTaskImport2_Action());
    EXPECT_TRUE(v->MIProjectTaskEditProjectInfo_Action());
    prompts.ExpectDialog(kCannot, PromptScript::Press(QStringLiteral("Okay")));
    EXPECT_TRUE(v->MIProjectTaskExtendedSearch_Action());
    prompts.ExpectDialog(kCannot, PromptScript::Press(QStringLiteral("Okay")));
    EXPECT_TRUE(v->MIProjectTaskSearchAndReplace_Action());
}

TEST_F(ProjectCommandsTest, PrintAndExportAskAllOrSelectedButNeverAboutUnsavedChanges)
{
    DoorRecorder doors;
    doors.SheetsStart(true);
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    Modify(v);   // row 0 selected and modified

    prompts.ExpectDialog(QStringLiteral("Print records"), PromptScript::Do([](QDialog* d) {
        EXPECT_EQ(Captions(d), (QStringList{QStringLiteral("All (3)"), QStringLiteral("Selected (1)"),
                                            QStringLiteral("Cancel")}));
        PromptScript::PressButton(d, QStringLiteral("BBAction2"));
    }));
    Choose(v, "MIProjectTaskPrint");
    EXPECT_EQ(doors.doors, (QStringList{QStringLiteral("PrintOptions"),
                                        QStringLiteral("PrintRecords(selected)")}));
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("one"));

    // The loaded record's row deselected (the record stays loaded).
    doors.doors.clear();
    ClickRow(v->LBRecordIndex, 0, Qt::ControlModifier);
    ASSERT_EQ(v->LBRecordIndex->ListIndex(), -1);
    prompts.ExpectDialog(QStringLiteral("Export records"), PromptScript::Do([](QDialog* d) {
        auto* message = d->findChild<QLabel*>(QStringLiteral("LMessage"));
        EXPECT_TRUE(message && message->text()
                                   == QStringLiteral("Do you want to export all records of this project file ?"));
        PromptScript::PressButton(d, QStringLiteral("Proceed"));
    }));
    Choose(v, "MIProjectTaskExport");
    EXPECT_EQ(doors.doors, (QStringList{QStringLiteral("ExportOptions"),
                                        QStringLiteral("ExportRecords(all)")}));

    // A cancelled options sheet outputs nothing.
    doors.doors.clear();
    doors.SheetsStart(false);
    prompts.ExpectDialog(QStringLiteral("Print records"), PromptScript::Press(QStringLiteral("Proceed")));
    Choose(v, "MIProjectTaskPrint");
    EXPECT_EQ(doors.doors, QStringList{QStringLiteral("PrintOptions")});
}

TEST_F(ProjectCommandsTest, AdvancedSearchAndReplaceAskAboutUnsavedChangesFirst)
{
    const struct {
        const char* item;
        const char* door;
    } commands[] = {{"MIProjectTaskExtendedSearch", "ExtendedSearch"},
                    {"MIProjectTaskSearchAndReplace", "SearchAndReplace"},
                    {"MIProjectTaskImport1", "ImportInterfaceFile"},
                    {"MIProjectTaskImport2", "ImportInterfaceFolder"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.item);
        DoorRecorder doors;
        const QString path = MakeProject(ThreeRecords(), QStringLiteral("d"),
                                         QString::fromLatin1(c.door) + QStringLiteral(".qov"));
        WProjectView* v = Open(path);
        Modify(v);
        prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Cancel")));
        Choose(v, c.item);
        EXPECT_TRUE(doors.doors.isEmpty());
        EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));

        prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Discard")));
        Choose(v, c.item);
        EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
        EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("one"));
        EXPECT_EQ(doors.doors, QStringList{QString::fromLatin1(c.door)});

        doors.doors.clear();
        Modify(v);
        prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Save")));
        Choose(v, c.item);
        EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("edit one"));
        EXPECT_EQ(doors.doors, QStringList{QString::fromLatin1(c.door)});

        // A save that fails does not stop these commands; the record stays
        // modified and Save usable.
        doors.doors.clear();
        Modify(v);
        HideDataTable(path, true);
        prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Save")));
        Choose(v, c.item);
        EXPECT_EQ(doors.doors, QStringList{QString::fromLatin1(c.door)});
        EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
        EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
        HideDataTable(path, false);
        prompts.ExpectDialog(kUnsaved, PromptScript::Press(QStringLiteral("Discard")));
        v->close();
        prompts.Verify();
    }
}

TEST_F(ProjectCommandsTest, ImportFromTheMenuEndsTheSearchDisplayOnlyOnSuccess)
{
    DoorRecorder doors;
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    v->TFSearch->setText(QStringLiteral("two"));
    v->BBSearchClear->setEnabled(true);
    v->LastSearchResults = {1};
    Choose(v, "MIProjectTaskImport1");   // the file dialogue cancelled: False
    EXPECT_EQ(v->TFSearch->text(), QStringLiteral("two"));
    EXPECT_TRUE(v->BBSearchClear->isEnabled());
    doors.Returns(QStringLiteral("ImportInterfaceFolder"), true);
    Choose(v, "MIProjectTaskImport2");
    EXPECT_EQ(v->TFSearch->text(), QString());
    EXPECT_FALSE(v->BBSearchClear->isEnabled());
    EXPECT_TRUE(v->LastSearchResults.isEmpty());
}

TEST_F(ProjectCommandsTest, EachWindowHandlesTheItemsOfItsOwnMenuBar)
{
    DoorRecorder doors;
    WProjectView* a = Open(MakeProject(ThreeRecords(), QStringLiteral("d"), QStringLiteral("a.qov")));
    WProjectView* b = Open(MakeProject(ThreeRecords(), QStringLiteral("d"), QStringLiteral("b.qov")));
    QList<WProjectView*> reached;
    ProjectCommands::SetStandIn([&](WProjectView* w, const ProjectCommands::DoorCall&) {
        reached << w;
        return ProjectCommands::DoorResult();
    });
    Choose(b, "MIProjectTaskEditProjectInfo");
    Choose(a, "MIProjectTaskEditProjectInfo");
    EXPECT_EQ(reached, (QList<WProjectView*>{b, a}));
}
