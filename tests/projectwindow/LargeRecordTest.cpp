// Large records: a text that takes long to read is read on a worker while
// the window goes on; what the window allows meanwhile; long headlines.
#include "ProjectWindowFixture.h"

#include "store/RecordTextLoad.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTimer>

namespace {

// A styled RTF text of at least `size` characters: `marker` as its first
// paragraph, then paragraphs in two fonts and sizes, bold, italic and red.
QString StyledRtf(const QString& marker, qsizetype size)
{
    QString rtf;
    rtf.reserve(size + 512);
    rtf += QStringLiteral("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Helvetica;}{\\f1\\fnil Courier;}}"
                          "{\\colortbl\\red0\\green0\\blue0;\\red200\\green30\\blue30;}\\uc0 \\f0\\fs24 ");
    rtf += marker + QStringLiteral("\\par ");
    for (int n = 0; rtf.size() < size; ++n) {
        rtf += QStringLiteral("\\b\\fs28 Paragraph ") + QString::number(n)
            + QStringLiteral("\\b0\\fs24  with \\i italic\\i0  words, \\cf1 red\\cf0  ones and \\f1 others in "
                             "another font\\f0  that fill a line or two of the editor.\\par ");
    }
    rtf += QLatin1Char('}');
    return rtf;
}

QColor LampColour(WProjectView* v)
{
    const QImage image = v->CStatus->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

const QColor kYellow(255, 232, 64);
const QColor kBlue(120, 152, 255);

// The first line of the editor's text: which record it shows.
QString ShownFirstLine(WProjectView* v)
{
    return v->TARecordContents->document()->firstBlock().text();
}

// The largest pause between the ticks of a 10 ms timer on the main thread.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_largest = std::max(m_largest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    // Starts a new measurement from now.
    void Restart()
    {
        m_last = m_clock.elapsed();
        m_largest = 0;
    }
    qint64 Largest() const { return std::max(m_largest, m_clock.elapsed() - m_last); }
    qint64 Now() const { return m_clock.elapsed(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_largest = 0;
};

// Workers hold their text until the test lets them hand it over.
struct HeldLoads {
    HeldLoads() { RecordTextLoad::HoldForTests(true); }
    ~HeldLoads() { RecordTextLoad::HoldForTests(false); }
    void Release() { RecordTextLoad::HoldForTests(false); }
};

}  // namespace

class LargeRecordTest : public ProjectWindowTest {
protected:
    // Three records; the given ones get a styled text of that many
    // characters beginning with "Record <n>".
    QString MakeProjectWithTexts(const QList<std::pair<int, qsizetype>>& large)
    {
        const QString path = MakeProject(ThreeRecords());
        auto db = DbReader::Open(path, Key());
        EXPECT_TRUE(db);
        for (const auto& [row, size] : large)
            EXPECT_TRUE(db->SQLExecute(QStringLiteral("UPDATE Data SET Text = ? WHERE IDTag = ?"),
                                       {StyledRtf(QStringLiteral("Record ") + QString::number(row), size), Tag(row)}));
        db->Commit();
        return path;
    }

    static bool Loading(WProjectView* v) { return ProjectTasks::RecordTextLoading(v); }

    // Waits until the record's text is in the editor and the lamp is back.
    static bool WaitShown(WProjectView* v, const QString& firstLine, int timeoutMs = 120000)
    {
        return QTest::qWaitFor(
            [&] { return !Loading(v) && !Flag(v, "LoadingInProgress") && ShownFirstLine(v) == firstLine; },
            timeoutMs);
    }

    static bool WaitNoWorker(int timeoutMs = 30000)
    {
        return QTest::qWaitFor([] { return RecordTextLoad::Running() == 0; }, timeoutMs);
    }

    void TearDown() override
    {
        RecordTextLoad::HoldForTests(false);
        ProjectWindowTest::TearDown();
    }
};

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
