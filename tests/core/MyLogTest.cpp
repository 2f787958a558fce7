/*
 * Runs the log against real files on disk: rotation through generations 0 to 3, the form of
 * written lines, texts handed to the window, several threads, failing writes and reading back by
 * generation. Most tests begin with MyLog::Rotate(), which creates missing files, so a new file
 * starts with a creation line and later entries follow from index 1. The window is stood in for by
 * a lambda assigned to CoreSeams::hooks().ShowLogMessage, which usually collects texts in the
 * fixture's list named shown. Results are judged from the file contents and from that list.
 */
#include "CoreTest.h"

#include "core/MyLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QThread>
#include <thread>
#include <vector>

namespace {
// The fatal ASSERT macros compile only in a function returning void. A failure here leaves this
// helper alone, and the calling test goes on. WriteOnly truncates, so old content is replaced.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads like an empty one, so a comparison with non-empty bytes also
// proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class MyLogTest : public CoreTest {};

TEST_F(MyLogTest, RotationHappensOnlyAboveTheLimit)
{
    struct Case {
        qint64 size;
        bool rotates;
    };
    // The limit is 100 * 1024 = 102400 bytes. A file of exactly that size stays, and one byte more
    // rotates.
    for (const Case c : {Case{102400, false}, Case{102401, true}}) {
        SCOPED_TRACE(c.size);
        // Lives for one pass of the loop, so a case does not start with files from the case
        // before.
        ibtest::AppFolder here;
        ASSERT_TRUE(AppPaths::EnsureSystemFolder());
        const QByteArray current(c.size, 'x');
        writeFile(AppPaths::LogFilePath(0), current);
        writeFile(AppPaths::LogFilePath(1), "one\n");
        writeFile(AppPaths::LogFilePath(2), "two\n");
        writeFile(AppPaths::LogFilePath(3), "three\n");
        EXPECT_TRUE(MyLog::Rotate());
        if (c.rotates) {
            // Every generation moves up by one: 0 to 1, 1 to 2, 2 to 3. The former "three" text
            // drops out.
            EXPECT_EQ(readFile(AppPaths::LogFilePath(1)), current);
            EXPECT_EQ(readFile(AppPaths::LogFilePath(2)), QByteArray("one\n"));
            EXPECT_EQ(readFile(AppPaths::LogFilePath(3)), QByteArray("two\n"));
            EXPECT_EQ(Entries(), QStringList{QStringLiteral("Info | MyLog.Rotate: Just created this log file.")});
        } else {
            EXPECT_EQ(readFile(AppPaths::LogFilePath(0)), current);
            EXPECT_EQ(readFile(AppPaths::LogFilePath(3)), QByteArray("three\n"));
        }
    }
}

TEST_F(MyLogTest, OnlyTheMissingGenerationIsCreated)
{
    ASSERT_TRUE(AppPaths::EnsureSystemFolder());
    writeFile(AppPaths::LogFilePath(0), "zero\n");
    writeFile(AppPaths::LogFilePath(1), "one\n");
    writeFile(AppPaths::LogFilePath(3), "three\n");
    // The gap at generation 2 is filled with a new file. The small current file gives no reason to
    // move "one" up into it.
    MyLog::Rotate();
    EXPECT_EQ(readFile(AppPaths::LogFilePath(0)), QByteArray("zero\n"));
    EXPECT_EQ(Entries(2), QStringList{QStringLiteral("Info | MyLog.Rotate: Just created this log file.")});
}

// A new log file starts with a dated line; the current file says so when
// this run also had to make the System folder.
TEST_F(MyLogTest, NewLogFilesStartWithTheirFirstLine)
{
    const QString plain = QStringLiteral("Info | MyLog.Rotate: Just created this log file.");
    const QString withFolder = QStringLiteral("Info | MyLog.Rotate: Just created this log file (and ./System folder).");
    struct Case {
        const char* name;
        bool folderExists;
        QList<int> present;          // generations there before the rotation
        // An empty entry goes with a generation listed in present, whose "earlier" text must
        // survive the rotation.
        QStringList firstLines;      // of generations 0 to 3; empty: left alone
    };
    const std::vector<Case> cases = {
        {"no System folder", false, {}, {withFolder, plain, plain, plain}},
        {"an empty System folder", true, {}, {plain, plain, plain, plain}},
        {"only the current file missing", true, {1, 2, 3}, {plain, QString(), QString(), QString()}},
        {"only generation 3 missing", true, {0, 1, 2}, {QString(), QString(), QString(), plain}},
    };
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| "));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ibtest::AppFolder here;
        if (c.folderExists) {
            ASSERT_TRUE(QDir().mkpath(AppPaths::SystemFolder()));   // left by an earlier run
        }
        for (int generation : c.present)
            writeFile(AppPaths::LogFilePath(generation), "earlier\n");
        EXPECT_TRUE(MyLog::Rotate());
        for (int generation = 0; generation <= 3; ++generation) {
            SCOPED_TRACE(generation);
            const QString& first = c.firstLines.at(generation);
            if (first.isEmpty()) {
                EXPECT_EQ(readFile(AppPaths::LogFilePath(generation)), QByteArray("earlier\n"));
                continue;
            }
            const QStringList lines = here.LogLines(generation);
            ASSERT_EQ(lines.size(), 1);
            const auto m = stamp.match(lines.first());
            ASSERT_TRUE(m.hasMatch()) << lines.first().toStdString();
            // The stamp with its separator takes 19 + 3 = 22 characters, so the rest begins at the
            // level and can be compared exactly.
            EXPECT_EQ(lines.first().mid(m.capturedLength()), first);
        }
    }
}

TEST_F(MyLogTest, LinesHoldLevelAndTextUnchanged)
{
    MyLog::Rotate();
    MyLog::AddEntry(QStringLiteral("Warning"), QString());
    MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("two\nlines"));
    MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("Zürich ✓"));
    const QByteArray bytes = readFile(AppPaths::LogFilePath());
    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting gives six pieces: the creation line, four lines from three entries, and an empty
    // piece after the last line break. Five are enough for the indexes used below.
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[1].endsWith(" | Warning | ")) << lines[1].constData();
    EXPECT_TRUE(lines[2].endsWith(" | Info | two"));
    // A line break inside a text is written as it is, so the second half stands without date or
    // level. Code that parses the log must expect such lines.
    EXPECT_EQ(lines[3], QByteArray("lines"));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" | Info | Zürich ✓").toUtf8()));
    EXPECT_TRUE(bytes.endsWith('\n'));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\| Warning \\| $"))
                    .match(QString::fromUtf8(lines[1])).hasMatch());
}

TEST_F(MyLogTest, ShowHandsTheBareTextToTheWindowAfterWriting)
{
    MyLog::Rotate();
    bool onDiskWhenShown = false;
    CoreSeams::hooks().ShowLogMessage = [&](const QString& text) {
        shown.append(text);
        // Reads the file from inside the hook, which shows that the entry can already be read by
        // the time the window gets it.
        onDiskWhenShown = ReadAll(AppPaths::LogFilePath()).contains(QStringLiteral("Error | broken"));
    };
    MyLog::AddEntry(QStringLiteral("Error"), QStringLiteral("broken"), true);
    EXPECT_EQ(shown, QStringList{QStringLiteral("broken")});
    EXPECT_TRUE(onDiskWhenShown);
    MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("quiet"));
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(MyLogTest, ShowFromAWorkerThreadIsDeliveredOnTheMainThread)
{
    MyLog::Rotate();
    QThread* seenOn = nullptr;
    CoreSeams::hooks().ShowLogMessage = [&](const QString& text) {
        shown.append(text);
        seenOn = QThread::currentThread();
    };
    std::thread worker([] { MyLog::AddEntry(QStringLiteral("Error"), QStringLiteral("from worker"), true); });
    worker.join();
    // The worker has ended, yet nothing has arrived: the text waits for the main thread's event
    // loop, which processEvents() runs.
    EXPECT_TRUE(shown.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{QStringLiteral("from worker")});
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
}

TEST_F(MyLogTest, AWindowThatLogsWhileShowingDoesNotRecurse)
{
    MyLog::Rotate();
    int calls = 0;
    CoreSeams::hooks().ShowLogMessage = [&](const QString&) {
        ++calls;
        // Asks to be shown again from inside the hook. Without a guard this would call itself
        // without end; the nested entry is expected in the log but not in the window.
        MyLog::AddEntry(QStringLiteral("Error"), QStringLiteral("window failed"), true);
    };
    MyLog::AddEntry(QStringLiteral("Error"), QStringLiteral("first"), true);
    // Delivers anything still queued, so the count also covers a nested message that was merely
    // postponed.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(LogContains(QStringLiteral("window failed")));
}

TEST_F(MyLogTest, SeveralThreadsNeverInterleaveLines)
{
    MyLog::Rotate();
    constexpr int threads = 8, lines = 200;
    // A long payload makes a torn write visible, since the pattern below wants exactly 300 letters
    // up to the end of the line.
    const QString payload(300, QLatin1Char('p'));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &payload] {
            for (int i = 0; i < lines; ++i)
                MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("T%1 %2 ").arg(t).arg(i) + payload);
        });
    }
    for (auto& w : workers)
        w.join();
    const QStringList all = Entries();
    // The creation line plus 8 * 200 entries makes 1601. The order among threads is left open.
    ASSERT_EQ(all.size(), 1 + threads * lines);
    const QRegularExpression whole(QStringLiteral("^Info \\| T\\d \\d+ p{300}$"));
    for (int i = 1; i < all.size(); ++i)
        ASSERT_TRUE(whole.match(all[i]).hasMatch()) << all[i].left(80).toStdString();
}

TEST_F(MyLogTest, AFailingWriteNeitherThrowsNorRecurses)
{
    ASSERT_TRUE(AppPaths::EnsureSystemFolder());
    // A folder at this path makes opening for writing fail even for root, whom permission bits
    // would not stop.
    ASSERT_TRUE(QDir().mkdir(AppPaths::LogFilePath()));   // a folder where the file should be
    int calls = 0;
    CoreSeams::hooks().ShowLogMessage = [&](const QString&) { ++calls; };
    // The result is true although nothing could be written, so callers cannot learn of a lost
    // entry from it.
    EXPECT_NO_THROW(EXPECT_TRUE(MyLog::AddEntry(QStringLiteral("Error"), QStringLiteral("lost"), true)));
    EXPECT_NO_THROW(EXPECT_TRUE(MyLog::Rotate()));
    EXPECT_EQ(calls, 1);   // still shown once
}

TEST_F(MyLogTest, ReadStreamChoosesTheGeneration)
{
    MyLog::Rotate();
    writeFile(AppPaths::LogFilePath(2), "second generation\n");
    struct Case {
        int index;
        int generation;
    };
    // Indexes outside 0 to 3 fall back to the current file, here 7 and -1.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{7, 0}, Case{-1, 0}}) {
        bool ok = false;
        EXPECT_EQ(MyLog::ReadText(c.index, &ok), QString::fromUtf8(readFile(AppPaths::LogFilePath(c.generation))))
            << c.index;
        EXPECT_TRUE(ok);
    }
    ASSERT_TRUE(QFile::remove(AppPaths::LogFilePath(1)));
    // A generation without a file gives a null stream, which callers have to check before reading.
    EXPECT_EQ(MyLog::ReadStream(1), nullptr);
}
