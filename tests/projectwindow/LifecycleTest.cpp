// Opening and closing a project window.
#include "ProjectWindowFixture.h"

#include "core/WLogMessage.h"
#include "core/WMain.h"
#include "projectwindow/GUITasks.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>

// Follows a three-record project from the file into the window: title and path values,
// description, counter, index rows with their colours, and the controls that stay off until a
// record is selected.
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
    // The headline is indented by three blanks for each level, so the records at levels 0, 1 and 2
    // show 0, 3 and 6 blanks.
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("First"));
    EXPECT_EQ(list->Cell(1, 0), QStringLiteral("   Second"));
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("      Third"));
    EXPECT_FALSE(list->CellCheck(0, 1));
    EXPECT_TRUE(list->CellCheck(1, 1));
    // The row tag ties a list row to its stored record, independently of the headline shown.
    EXPECT_EQ(list->RowTag(1).toString(), Tag(1));
    // An index of -1 means that no row is selected; opening a project does not pick a record by
    // itself.
    EXPECT_EQ(list->ListIndex(), -1);
    // Stripes and index colours as the list paints them.
    ASSERT_TRUE(list->CellBackgroundColour);
    // Stripes go by row number: rows 0 and 2 are grey, row 1 is white, whichever column is asked.
    EXPECT_EQ(*list->CellBackgroundColour(0, 0), QColor(232, 232, 232));
    EXPECT_EQ(*list->CellBackgroundColour(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(*list->CellBackgroundColour(2, 0), QColor(232, 232, 232));
    // The text colour comes from the record's stored triple; 255|0|0 for the second record gives
    // red.
    EXPECT_EQ(*list->CellTextColour(1, 0), QColor(255, 0, 0));
    EXPECT_EQ(*list->CellTextColour(2, 1), QColor(22, 62, 255));

    // Nothing selected: editor and record buttons off, search field on.
    EXPECT_FALSE(v->TARecordContents->isEnabled());
    EXPECT_FALSE(v->BBRecordsDelete->isEnabled());
    EXPECT_FALSE(v->BBRecordClone->isEnabled());
    // The field is on because there are records to search; a project without records turns it off,
    // as EmptyProjectDisablesSearch checks.
    EXPECT_TRUE(v->TFSearch->isEnabled());
    EXPECT_FALSE(v->BBSearch->isEnabled());
    EXPECT_TRUE(v->BBRecordsAdd->isEnabled());
}

// Checks the counter's wording for none, one and several records, then the same text with a count
// of found records behind it.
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
        // The running number gives each case its own file, so no case meets the project of an
        // earlier one.
        const QString path = MakeProject(records, QString(), QStringLiteral("c%1.qov").arg(n++));
        WProjectView* v = Open(path);
        EXPECT_EQ(v->LTotalRecords->text(), QString::fromLatin1(c.text)) << c.records;
        // The found count is appended without being compared with the total, so the case of 0
        // records reads "No records (3 found)".
        v->ProjectData->SetValue(QStringLiteral("LastSearchFoundRecords"), 3);
        GUITasks::GUICounterRefresh(v);
        EXPECT_EQ(v->LTotalRecords->text(), QString::fromLatin1(c.text) + QStringLiteral(" (3 found)"));
        // Each case closes its window before the next one opens, so one project is open at a time.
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
    // A QPointer turns null when its window is destroyed, so the test can ask afterwards whether
    // the window is really gone.
    QPointer<WProjectView> v = Open(path);
    ASSERT_EQ(GeneralTasks::OpenProjectFiles().size(), 1);
    ClickRow(v->LBRecordIndex, 0);
    // The id must be read while the window exists; the folder path made from it is still needed
    // after the window is deleted.
    const QString id = Text(v, "CurrentRecordIDTag");
    ASSERT_EQ(id, Tag(0));
    const QString recordFolder = GeneralTasks::RecordFolderPath(id);
    ASSERT_TRUE(QDir(recordFolder).exists());
    EXPECT_TRUE(v->close());
    // The closed window is deleted through a posted event. Delivering that event here makes the
    // deletion happen before the pointer is checked.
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
    // The file is made with a key other than the default one, so the window cannot read it when it
    // opens.
    ASSERT_TRUE(DbReader::MakeFile(path, QStringLiteral("another key"),
                                   QStringLiteral("CREATE TABLE ProjectInfo (ProjectDescription VARCHAR)")));
    QPointer<WProjectView> v = Open(path, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
}

// A file the default key does not open, chosen in the start window: no
// password can be asked, so the user is told, and no window is left.
TEST_F(ProjectWindowTest, AFileTheDefaultKeyDoesNotOpenIsReportedFromTheStartWindow)
{
    const QString message = QStringLiteral(
        "WProjectView.ShowMe: The project file cannot be opened: it is protected by a password, "
        "damaged, or not a project file.");
    const QString locked = folder->File("Locked.qov");
    ASSERT_TRUE(DbReader::MakeFile(locked, QStringLiteral("another key"),
                                   QStringLiteral("CREATE TABLE ProjectInfo (ProjectDescription VARCHAR)")));
    // An empty content means that the file is already on disk: the locked one was made above and
    // must not be overwritten in the loop.
    struct Case { QString path; QByteArray content; };
    // Plain text, a repeated byte and a database under another key fail for different reasons, yet
    // all three must lead to the same message.
    const std::vector<Case> cases = {
        {folder->File("Letter.qov"), QByteArray("Dear reader, this is plain text.")},
        {folder->File("Garbage.qov"), QByteArray(4096, '\x7f')},
        {locked, QByteArray()},
    };
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QPointer<WMain> start = WMain::Instance();
    ASSERT_TRUE(start);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (!c.content.isEmpty()) {
            // The file object ends with this block, which flushes and closes it, so the bytes read
            // next are the complete content.
            QFile f(c.path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const QByteArray before = bytes(c.path);
        // The log keeps the messages of earlier rounds, so each round is measured by the increase,
        // which must be exactly one.
        const qsizetype logged = LogMessages().count(message);

        // The answer has to be arranged before the click, because the click is what brings up the
        // file dialog.
        prompts.ExpectOpenFile(c.path);
        QTest::mouseClick(start->BBLoadProject, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(LogMessages().count(message), logged + 1);
        EXPECT_TRUE(LogContains(message, QStringLiteral("Error")));
        QPointer<WLogMessage> notice = WLogMessage::Existing();
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->LMessage->text().contains(message));
        // A project window that still exists but is hidden is accepted here; a visible one is not.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<WProjectView*>(w) && w->isVisible()) << "a project window was left";
        EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
        ASSERT_TRUE(start && start->isVisible()) << "the start window went away";
        EXPECT_EQ(bytes(c.path), before) << "the file was changed";

        // The notice is dismissed and deleted before the next round, so a notice found there must
        // be a new one.
        QTest::mouseClick(notice->BBCancel, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(notice.isNull());
    }
}

TEST_F(ProjectWindowTest, AFileWithoutTheProjectTablesIsRefusedAndNoWindowStays)
{
    const QString path = folder->File("odd.qov");
    // The key is the right one here, so the file can be read and is refused for its tables, not
    // for its password.
    ASSERT_TRUE(DbReader::MakeFile(path, Key(), QStringLiteral("CREATE TABLE Other (A VARCHAR)")));
    QPointer<WProjectView> v = Open(path, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull() || !v->isVisible());
    EXPECT_TRUE(LogContains(QStringLiteral("WProjectView.ShowMe: The file is not opened and is left unchanged: "
                                           "the table 'Other' does not belong in the file."),
                            QStringLiteral("Error")));
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
}

// A project whose description cannot be read is not opened; nothing of it,
// least of all its stored index, is written over.
TEST_F(ProjectWindowTest, AWindowWhoseOpeningStoppedNeverWritesItsEmptyListOverTheIndex)
{
    const QString path = MakeProject(ThreeRecords());
    {
        // The inner block ends this connection before the window opens the file.
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        // Rebuilds ProjectInfo without its ProjectDescription column by copying the other columns
        // into a new table and giving it the old name. The stored index survives the copy, so
        // there is something to lose.
        for (const char* sql : {"CREATE TABLE P2 AS SELECT PasswordFlag, Password, RecordIndex, SearchHistory, "
                                "AdditionDate, UpdateDate FROM ProjectInfo",
                                "DROP TABLE ProjectInfo", "ALTER TABLE P2 RENAME TO ProjectInfo"})
            ASSERT_TRUE(db->SQLExecute(QString::fromLatin1(sql))) << db->ErrorMessage().toStdString();
        db->Commit();
    }
    const QString before = DbReader::Value(path, Key(), QStringLiteral("SELECT RecordIndex FROM ProjectInfo")).toString();
    // An empty index would make the later comparison pass even if the window had written its empty
    // list.
    ASSERT_FALSE(before.isEmpty());
    QPointer<WProjectView> v = Open(path, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull() || !v->isVisible());
    EXPECT_TRUE(LogContains(QStringLiteral("WProjectView.ShowMe: The file is not opened and is left unchanged: "
                                           "the table 'ProjectInfo' does not have the expected columns."),
                            QStringLiteral("Error")));
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT RecordIndex FROM ProjectInfo")).toString(), before);
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT COUNT(*) FROM Data")).toInt(), 3);
}

namespace {
// Opens the first record and types into it, so that closing has a question.
void EditFirstRecord(ProjectWindowTest* /*unused*/, WProjectView* v, const QString& text)
{
    // The row rectangle is in viewport coordinates, so the click goes to the viewport and not to
    // the list around it.
    const QRect r = v->LBRecordIndex->RowRect(0);
    QTest::mouseClick(v->LBRecordIndex->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::keyClicks(v->TARecordContents, text);
}
const char* const kDiscardQuestion = "Do you want to discard your changes ?";
}  // namespace

// Runs the unsaved-changes question once for each answer and checks the window, the file and the
// list of open projects together. Save closes and stores, Discard closes without storing, and
// Cancel or a dismissed question does neither.
TEST_F(ProjectWindowTest, CloseCheckAnswers)
{
    // The answer to the unsaved-changes question, and what it leads to.
    struct Case {
        const char* name;
        // A function rather than a ready answer, so each round creates its answer just before it
        // is needed.
        std::function<ibtest::PromptScript::Answer()> answer;
        bool closes;
        bool stored;
    } cases[] = {
        {"Save", [] { return ibtest::PromptScript::Press(QStringLiteral("Save")); }, true, true},
        {"Discard", [] { return ibtest::PromptScript::Press(QStringLiteral("Discard")); }, true, false},
        {"Cancel", [] { return ibtest::PromptScript::Press(QStringLiteral("Cancel")); }, false, false},
        // A question closed without a button keeps the window and its edits.
        {"closed", [] { return ibtest::PromptScript::Close(); }, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeProject(ThreeRecords(), QStringLiteral("d"),
                                         QStringLiteral("close%1.qov").arg(n++));
        QPointer<WProjectView> v = Open(path);
        EditFirstRecord(this, v, QStringLiteral("zz"));
        // Without the modified flag there is no question to answer, and the round would test
        // nothing.
        ASSERT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
        // close() shows the question and waits for it, so the answer must be in place beforehand.
        prompts.ExpectDialog(QString::fromLatin1(kDiscardQuestion), c.answer());
        EXPECT_EQ(v->close(), c.closes);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(v.isNull(), c.closes);
        // This reads the project file itself, so text that is still in the editor does not count
        // as stored.
        EXPECT_EQ(StoredPlainText(path, Tag(0)).contains(QStringLiteral("zz")), c.stored);
        EXPECT_EQ(GeneralTasks::OpenProjectFiles().contains(path), !c.closes);
        if (!c.closes) {
            // Still modified, still showing the edits; the start window stays away.
            EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
            EXPECT_TRUE(v->TARecordContents->toPlainText().contains(QStringLiteral("zz")));
            EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
            EXPECT_EQ(WMain::Existing(), nullptr);
            // The window that stayed open is closed with Discard, which leaves no project open for
            // the next round.
            prompts.ExpectDialog(QString::fromLatin1(kDiscardQuestion),
                                 ibtest::PromptScript::Press(QStringLiteral("Discard")));
            EXPECT_TRUE(v->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Closing the last project window brings up the start window. It has to go before the next
        // round, where a refused close expects that none exists.
        if (WMain* m = WMain::Existing())
            m->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ProjectWindowTest, FailedSaveInCloseCheckKeepsWindowOpen)
{
    const QString path = MakeProject(ThreeRecords());
    QPointer<WProjectView> v = Open(path);
    EditFirstRecord(this, v, QStringLiteral("kept"));
    {
        // Renaming the Data table through a second connection makes the coming save fail while the
        // window still holds the edited record.
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("ALTER TABLE Data RENAME TO DataAway")));
        db->Commit();
    }
    prompts.ExpectDialog(QString::fromLatin1(kDiscardQuestion),
                         ibtest::PromptScript::Press(QStringLiteral("Save")));
    EXPECT_FALSE(v->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is used directly below, so the test stops if the failed save let it go.
    ASSERT_FALSE(v.isNull());
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(v->TARecordContents->toPlainText().contains(QStringLiteral("kept")));
    // The button must read "Save" and be enabled after the failure, so that the user can try
    // again.
    EXPECT_EQ(v->BBUpdateRecord->text(), QStringLiteral("Save"));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.SaveCurrentRecord"), QStringLiteral("Error")));
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().contains(path));
    // With the file sound again, the same close saves and goes.
    {
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("ALTER TABLE DataAway RENAME TO Data")));
        db->Commit();
    }
    // The record is still marked as modified, so the second close asks the same question again.
    prompts.ExpectDialog(QString::fromLatin1(kDiscardQuestion),
                         ibtest::PromptScript::Press(QStringLiteral("Save")));
    EXPECT_TRUE(v->close());
    EXPECT_TRUE(StoredPlainText(path, Tag(0)).contains(QStringLiteral("kept")));
}

TEST_F(ProjectWindowTest, ForcedQuitClosesWithoutQuestionOrStartWindow)
{
    const QString path = MakeProject(ThreeRecords());
    QPointer<WProjectView> v = Open(path);
    EditFirstRecord(this, v, QStringLiteral("lost"));
    // The flag is set after the edit, so the window holds unsaved text when it closes. It
    // overrides both the question and the start window that normally follows the last project.
    App::instance()->DataExchange.SetValue(QStringLiteral("ForcedQuit"), true);
    EXPECT_TRUE(v->close());   // the fixture's script fails on any question
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(WMain::Existing(), nullptr);
    EXPECT_FALSE(StoredPlainText(path, Tag(0)).contains(QStringLiteral("lost")));
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
}

TEST_F(ProjectWindowTest, ClosingOneOfTwoWindowsKeepsStartWindowAwayAndWithdrawsByCase)
{
    const QString a = MakeProject(ThreeRecords(), QStringLiteral("a"), QStringLiteral("a.qov"));
    const QString b = MakeProject(ThreeRecords(), QStringLiteral("b"), QStringLiteral("b.qov"));
    QPointer<WProjectView> va = Open(a);
    QPointer<WProjectView> vb = Open(b);
    // The list holds the path in another letter case: it goes all the same,
    // and only once.
    QStringList listed = GeneralTasks::OpenProjectFiles();
    // After these steps the list holds a in capitals, then b, then a in capitals again. Closing a
    // must take out the first match regardless of case and leave the second, giving b followed by
    // a in capitals.
    listed.replace(listed.indexOf(a), a.toUpper());
    listed.append(a.toUpper());
    App::instance()->DataExchange.SetValue(QStringLiteral("OpenProjectFiles"), listed);
    EXPECT_TRUE(va->close());
    // The other project is still open, so the start window stays away until that one closes as
    // well.
    EXPECT_EQ(WMain::Existing(), nullptr);
    EXPECT_EQ(GeneralTasks::OpenProjectFiles(), (QStringList{b, a.toUpper()}));
    EXPECT_TRUE(vb->close());
    EXPECT_NE(WMain::Existing(), nullptr);
}

TEST_F(ProjectWindowTest, OpenCentresTheWindowOnTheScreen)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    // The full screen is used, not the area left beside task bars or docks.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Within the frame that the platform may draw around the window.
    EXPECT_NEAR(v->frameGeometry().x() - screen.x(), int(screen.width() / 2.0 - v->width() / 2.0), 2);
    // A window 600 high on a screen 1080 high should start at 540 - 300 = 240, give or take 2
    // pixels.
    EXPECT_NEAR(v->frameGeometry().y() - screen.y(), int(screen.height() / 2.0 - v->height() / 2.0), 2);
}

// Closing must first take over the text of an open cell editor and then write the index. The list
// shows the second record with three blanks in front, but the file keeps its level as the separate
// field 1 before the colour, with the plain headline "Typed" after it.
TEST_F(ProjectWindowTest, ClosingWhileAHeadlineIsEditedStoresIt)
{
    const QString path = MakeProject(ThreeRecords());
    QPointer<WProjectView> v = Open(path);
    ListBox* list = v->LBRecordIndex;
    const QRect r = list->RowRect(1);
    // The point 30 pixels from the left edge lies in the headline column, away from the check box
    // column at the right.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 30, r.center().y()));
    QLineEdit* editor = OpenCellEditor(list);
    ASSERT_TRUE(editor);
    // Selecting the old headline first makes the typed text replace it instead of being added to
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Typed"));
    EXPECT_TRUE(v->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
    // Stored with its level while the project was still open; no error.
    EXPECT_TRUE(StoredIndex(path).contains(Tag(1) + QStringLiteral("\tTRUE\t1\t255|0|0\tTyped\t\t")));
    // An index written after the project had been closed would show up as an error from this
    // method.
    EXPECT_FALSE(LogContains(QStringLiteral("ProjectTasks.SaveRecordIndex"), QStringLiteral("Error")));
}
