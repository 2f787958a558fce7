#pragma once
// The fixture of the large-record tests: projects whose records hold styled
// texts of a given size, workers held on request, and a stall meter.
#include "ProjectWindowFixture.h"
#include "support/LargeRecordProject.h"

#include "store/RecordTextLoad.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTimer>

#include <iostream>

namespace largerecord {

inline QColor LampColour(WProjectView* v)
{
    const QImage image = v->CStatus->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

inline const QColor kYellow(255, 232, 64);
inline const QColor kBlue(120, 152, 255);

// The first line of the editor's text: which record it shows.
inline QString ShownFirstLine(WProjectView* v)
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

}  // namespace largerecord

using namespace largerecord;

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

