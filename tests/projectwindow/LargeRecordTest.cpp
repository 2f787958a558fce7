// Large records: a text that takes long to read is read on a worker while
// the window goes on; what the window allows meanwhile; long headlines.
#include "LargeRecordFixture.h"

#include <QLineEdit>

TEST_F(LargeRecordTest, ALargeRecordLoadsInTheBackgroundAndIsThenEditableAndSavedWhole)
{
    const QString path = MakeProjectWithTexts({{1, 300 * 1024}});
    WProjectView* v = Open(path);
    HeldLoads held;
    ClickRow(v->LBRecordIndex, 1);

    // While its text is read: nothing of it shown, nothing may change it.
    ASSERT_TRUE(Loading(v));
    EXPECT_TRUE(v->TARecordContents->isReadOnly());
    EXPECT_TRUE(v->TARecordContents->document()->isEmpty());
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
    EXPECT_EQ(LampColour(v), kYellow);
    for (QWidget* off : std::initializer_list<QWidget*>{v->BBToggleBold, v->BBToggleItalic, v->BBTextColour,
                                                       v->PMFont, v->PMFontSize, v->BBAttachmentsAdd,
                                                       v->BBHyperlinksAdd, v->BBUpdateRecord, v->BBResetRecord})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    v->TARecordContents->setFocus();
    QTest::keyClicks(v->TARecordContents, QStringLiteral("typed"));
    EXPECT_TRUE(ChooseFromPopup([&] { ContextMenuOn(v->TARecordContents->viewport(), QPoint(20, 20)); },
                                QStringLiteral("Insert today's date")));
    EXPECT_TRUE(v->TARecordContents->document()->isEmpty());
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_FALSE(v->BBUpdateRecord->isEnabled());
    // Nothing saves it either, by any way in.
    EXPECT_FALSE(ProjectTasks::SaveCurrentRecord(v, QString()));
    EXPECT_EQ(StoredText(path, Tag(1)).size(), StyledRtf(QStringLiteral("Record 1"), 300 * 1024).size());
    EXPECT_TRUE(LogMessages().contains(QStringLiteral("ProjectTasks.SaveCurrentRecord: The record is still being loaded; nothing was saved.")));

    held.Release();
    ASSERT_TRUE(WaitShown(v, QStringLiteral("Record 1")));
    EXPECT_FALSE(v->TARecordContents->isReadOnly());
    EXPECT_EQ(LampColour(v), kBlue);
    EXPECT_TRUE(v->BBToggleBold->isEnabled());
    // The styles came along.
    const QTextBlock second = v->TARecordContents->document()->firstBlock().next();
    EXPECT_EQ(second.text().left(11), QStringLiteral("Paragraph 0"));
    EXPECT_TRUE(second.begin().fragment().charFormat().fontWeight() >= QFont::Bold);

    // The editor works on the new document: typing marks the record, and
    // the save writes all of it.
    v->TARecordContents->setTextCursor(QTextCursor(v->TARecordContents->document()));
    QTest::keyClicks(v->TARecordContents, QStringLiteral("New "));
    ASSERT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
    EXPECT_TRUE(v->TARecordContents->document()->isUndoAvailable());
    QTest::mouseClick(v->BBUpdateRecord, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Flag(v, "CurrentRecordModifiedFlag"); }, 20000));
    const QString stored = StoredPlainText(path, Tag(1));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("New Record 1\nParagraph 0 with italic words")));
    EXPECT_EQ(stored, v->TARecordContents->document()->toPlainText().trimmed());
}

// What may happen while a large record's text is still being read, and what
// the window shows once every worker has ended.
struct MidLoadCase {
    const char* name;
    int clickedRow;                   // clicked while the first load runs
    Qt::KeyboardModifiers modifiers;
    QString shown;            // first line of the editor at the end
    int currentRow;           // the row whose record is loaded at the end, -1: none
};

class LargeRecordMidLoadTest : public LargeRecordTest, public ::testing::WithParamInterface<MidLoadCase> {};

TEST_P(LargeRecordMidLoadTest, TheAbandonedTextNeverAppears)
{
    const QString path = MakeProjectWithTexts({{1, 200 * 1024}, {2, 200 * 1024}});
    WProjectView* v = Open(path);
    HeldLoads held;
    ClickRow(v->LBRecordIndex, 1);
    ASSERT_TRUE(Loading(v));

    ClickRow(v->LBRecordIndex, GetParam().clickedRow, GetParam().modifiers);
    held.Release();
    ASSERT_TRUE(WaitShown(v, GetParam().shown));
    ASSERT_TRUE(WaitNoWorker());
    // Whatever was still on its way has arrived by now, or never will.
    QApplication::processEvents();
    EXPECT_EQ(ShownFirstLine(v), GetParam().shown);
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), GetParam().currentRow < 0 ? QString() : Tag(GetParam().currentRow));
    EXPECT_FALSE(v->TARecordContents->isReadOnly());
    EXPECT_FALSE(Flag(v, "LoadingInProgress"));
    EXPECT_EQ(LampColour(v), kBlue);
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, LargeRecordMidLoadTest,
    ::testing::Values(MidLoadCase{"ASmallRecordChosen", 0, Qt::NoModifier, QStringLiteral("one"), 0},
                      MidLoadCase{"AnotherLargeRecordChosen", 2, Qt::NoModifier, QStringLiteral("Record 2"), 2},
                      MidLoadCase{"NoRowLeftSelected", 1, Qt::ControlModifier, QString(), -1}),
    [](const ::testing::TestParamInfo<MidLoadCase>& param) { return std::string(param.param.name); });

// the row and the stored index keep all of it.
struct HeadlineCase {
    const char* name;
    qsizetype length;
    int level;
};

class LongHeadlineTest : public ProjectWindowTest, public ::testing::WithParamInterface<HeadlineCase> {};

TEST_P(LongHeadlineTest, IsShownCutAndStoredWhole)
{
    const QString headline = QStringLiteral("abcdefghij").repeated(GetParam().length / 10 + 1).left(GetParam().length);
    QList<FixtureRecord> records = ThreeRecords();
    records[1].headline = headline;
    records[1].level = GetParam().level;
    const QString path = MakeProject(records);
    WProjectView* v = Open(path);
    const QString indent(3 * GetParam().level, QLatin1Char(' '));

    const QModelIndex cell = v->LBRecordIndex->model()->index(1, 0);
    EXPECT_EQ(v->LBRecordIndex->model()->data(cell, Qt::DisplayRole).toString(), indent + headline.left(1000));
    EXPECT_EQ(v->LBRecordIndex->Cell(1, 0), indent + headline);
    // The row paints, and its record loads, as any other.
    v->LBRecordIndex->viewport()->repaint();
    ClickRow(v->LBRecordIndex, 1);
    EXPECT_EQ(v->TARecordContents->toPlainText(), QStringLiteral("two"));

    ASSERT_TRUE(ProjectTasks::SaveRecordIndex(v));
    const QString index = DbReader::Value(path, Key(), QStringLiteral("SELECT RecordIndex FROM ProjectInfo")).toString();
    EXPECT_TRUE(index.contains(QLatin1Char('\t') + headline + QStringLiteral("\t\t")));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongHeadlineTest,
                         ::testing::Values(HeadlineCase{"Short", 999, 0}, HeadlineCase{"Exactly1000", 1000, 1},
                                           HeadlineCase{"OneTooMany", 1001, 0},
                                           HeadlineCase{"TwoMillionIndented", 2000000, 2}),
                         [](const ::testing::TestParamInfo<HeadlineCase>& param) { return std::string(param.param.name); });

// The lamp is painted yellow at once when a load begins (before the event
// loop runs again) and painted back when the record has arrived.
TEST_F(LargeRecordTest, TheLampIsPaintedYellowForTheLoadAndBackWhenTheRecordArrives)
{
    const QString path = MakeProjectWithTexts({{1, 200 * 1024}});
    WProjectView* v = Open(path);
    // What the lamp's state was at each of its paints.
    struct PaintLog : QObject {
        WProjectView* view;
        QList<bool> loading;
        explicit PaintLog(WProjectView* w) : view(w) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                loading << view->ProjectData->Lookup(QStringLiteral("LoadingInProgress"), false).toBool();
            return false;
        }
    } paints(v);
    v->CStatus->installEventFilter(&paints);
    HeldLoads held;

    ClickRow(v->LBRecordIndex, 1);
    ASSERT_TRUE(Loading(v));
    EXPECT_TRUE(paints.loading.contains(true)) << "the lamp was not painted when the load began";
    EXPECT_EQ(LampColour(v), kYellow);

    paints.loading.clear();
    held.Release();
    ASSERT_TRUE(WaitShown(v, QStringLiteral("Record 1")));
    ASSERT_FALSE(paints.loading.isEmpty()) << "the lamp was not painted when the record arrived";
    EXPECT_FALSE(paints.loading.last());
    EXPECT_EQ(LampColour(v), kBlue);
    v->CStatus->removeEventFilter(&paints);
}

// Closing the window while a record is still being read asks nothing, ends
// the reading with the window and leaves the project file as it was.
TEST_F(LargeRecordTest, ClosingTheWindowMidLoadAsksNothingAndEndsTheLoad)
{
    const QString path = MakeProjectWithTexts({{1, 200 * 1024}});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    WProjectView* v = Open(path);
    HeldLoads held;
    ClickRow(v->LBRecordIndex, 1);
    ASSERT_TRUE(Loading(v));

    EXPECT_TRUE(v->close());
    EXPECT_EQ(RecordTextLoad::Running(), 0);
    EXPECT_FALSE(GeneralTasks::OpenProjectFiles().contains(path));
    held.Release();
    QApplication::processEvents();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "the project file changed";
}

// While a worker writes a large record, the window goes on painting and
// running its timers; a close asked for meanwhile waits for the save, and
// no second save of the record starts.
TEST_F(LargeRecordTest, WhileALargeRecordIsWrittenTheWindowStaysAndNoOtherSaveStarts)
{
    const QString path = MakeProjectWithTexts({{1, 300 * 1024}});
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 1);
    ASSERT_TRUE(WaitShown(v, QStringLiteral("Record 1")));
    v->TARecordContents->setTextCursor(QTextCursor(v->TARecordContents->document()));
    QTest::keyClicks(v->TARecordContents, QStringLiteral("New "));
    ASSERT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));

    bool during = false;
    bool closed = true;
    bool secondSave = true;
    QTimer::singleShot(0, v, [&] {
        during = v->Session().SaveInBackground;
        closed = v->close();
        secondSave = ProjectTasks::SaveCurrentRecord(v, QString());
    });
    EXPECT_TRUE(ProjectTasks::SaveCurrentRecord(v, QString()));
    ASSERT_TRUE(during) << "the save was not written by a worker";
    EXPECT_FALSE(closed);
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(secondSave);
    EXPECT_TRUE(LogMessages().contains(
        QStringLiteral("ProjectTasks.SaveCurrentRecord: The record is being saved already; nothing else was saved.")));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_FALSE(Flag(v, "SavingInProgress"));
    EXPECT_EQ(LampColour(v), kBlue);
    EXPECT_EQ(StoredPlainText(path, Tag(1)), v->TARecordContents->document()->toPlainText().trimmed());
    EXPECT_TRUE(StoredPlainText(path, Tag(1)).startsWith(QStringLiteral("New Record 1")));
    // Afterwards it closes as usual, asking nothing.
    EXPECT_TRUE(v->close());
}

// A headline longer than a line edit holds by default (32,767 characters)
// is edited in place whole: the edit keeps all of it.
TEST_F(ProjectWindowTest, ALongHeadlineEditedInPlaceKeepsAllOfIt)
{
    const QString headline = QStringLiteral("abcdefghij").repeated(4000);
    QList<FixtureRecord> records = ThreeRecords();
    records[1].headline = headline;
    const QString path = MakeProject(records);
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    const QRect r = list->RowRect(1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 30, r.center().y()));
    QLineEdit* editor = OpenCellEditor(list);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text().size(), headline.size());
    editor->end(false);
    QTest::keyClicks(editor, QStringLiteral("!"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(list->Cell(1, 0), QStringLiteral("   ") + headline + QLatin1Char('!'));
    const QString index = DbReader::Value(path, Key(), QStringLiteral("SELECT RecordIndex FROM ProjectInfo")).toString();
    EXPECT_TRUE(index.contains(QLatin1Char('\t') + headline + QStringLiteral("!\t\t")));
}
