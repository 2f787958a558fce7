// A project file comes from outside, and anyone can write one with the
// default key: it is opened into a window only when it holds nothing but
// the tables and indexes of a project.
#include "projectwindow/WProjectView.h"

#define IB_STORE_FIXTURE_WITH_REAL_WINDOW
#include "store/StoreFixture.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

class CraftedProjectFileTest : public StoreTest {};

namespace {
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The columns of each project table, for crafted replacements of them.
const char* const kInfoColumns =
    "ProjectDescription VARCHAR PRIMARYKEY, PasswordFlag VARCHAR, Password VARCHAR, RecordIndex VARCHAR, "
    "SearchHistory VARCHAR, AdditionDate TIMESTAMP, UpdateDate TIMESTAMP";
const char* const kDataColumns =
    "IDTag VARCHAR PRIMARYKEY, Text VARCHAR, BinaryData BLOB, Attachments VARCHAR, Hyperlinks VARCHAR, "
    "AdditionDate TIMESTAMP, UpdateDate TIMESTAMP";
}  // namespace

// A project file comes from outside, and anyone can write one with the
// default key. SQL of the file's own (a view, a trigger, a CHECK or DEFAULT
// expression, an index expression) would run inside the program as soon as
// it reads or writes the file, so such a file is refused before any use,
// with the object named, and left as it was.
TEST_F(CraftedProjectFileTest, CraftedProjectFilesAreRefusedNamingTheObjectAndLeftUnchanged)
{
    const QString crash = QStringLiteral("rtreenode(2, X'0000ffff')");
    const QString data = QString::fromLatin1(kDataColumns);
    const QString info = QString::fromLatin1(kInfoColumns);
    struct Case {
        const char* name;
        QStringList craft;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"ProjectInfo as a view",
         {QStringLiteral("DROP TABLE ProjectInfo"),
          QStringLiteral("CREATE VIEW ProjectInfo AS SELECT %1 AS ProjectDescription, 'FALSE' AS PasswordFlag, "
                         "'' AS Password, '' AS RecordIndex, '' AS SearchHistory, '' AS AdditionDate, "
                         "'' AS UpdateDate").arg(crash)},
         QStringLiteral("the view 'ProjectInfo' does not belong in the file")},
        {"Data as a view",
         {QStringLiteral("DROP TABLE Data"),
          QStringLiteral("CREATE VIEW Data AS SELECT %1 AS IDTag, '' AS Text, NULL AS BinaryData, '' AS Attachments, "
                         "'' AS Hyperlinks, '' AS AdditionDate, '' AS UpdateDate").arg(crash)},
         QStringLiteral("the view 'Data' does not belong in the file")},
        {"trigger on Data",
         {QStringLiteral("CREATE TRIGGER Wipe AFTER UPDATE ON Data BEGIN DELETE FROM Data; END")},
         QStringLiteral("the trigger 'Wipe' does not belong in the file")},
        {"CHECK",
         {QStringLiteral("DROP TABLE Data"),
          QStringLiteral("CREATE TABLE Data (%1, CHECK (%2 IS NOT NULL))").arg(data, crash)},
         QStringLiteral("the table 'Data' holds a DEFAULT, CHECK, COLLATE or REFERENCES clause")},
        {"DEFAULT",
         {QStringLiteral("DROP TABLE ProjectInfo"),
          QStringLiteral("CREATE TABLE ProjectInfo (%1)")
              .arg(info).replace(QStringLiteral("Password VARCHAR,"),
                                 QStringLiteral("Password VARCHAR DEFAULT (%1),").arg(crash))},
         QStringLiteral("the table 'ProjectInfo' holds a DEFAULT, CHECK, COLLATE or REFERENCES clause")},
        {"expression index",
         {QStringLiteral("CREATE INDEX ByLength ON Data (length(Text))")},
         QStringLiteral("the index 'ByLength' is not a plain index on columns")},
        {"expression index calling rtreenode",
         // The engine refuses to create it, so the schema is written directly.
         {QStringLiteral("CREATE INDEX Boom ON Data (length(Text))"),
          QStringLiteral("PRAGMA writable_schema = 1; "
                         "UPDATE sqlite_master SET sql = 'CREATE INDEX Boom ON Data (%1)' WHERE name = 'Boom'")
              .arg(QString(crash).replace(QStringLiteral("'"), QStringLiteral("''")))},
         QStringLiteral("DB engine error... 11: malformed database schema (Boom)")},
        {"partial index",
         {QStringLiteral("CREATE INDEX Part ON Data (IDTag) WHERE Text IS NOT NULL")},
         QStringLiteral("the index 'Part' is not a plain index on columns")},
        {"virtual table",
         {QStringLiteral("CREATE VIRTUAL TABLE Shapes USING rtree(id, minX, maxX)")},
         QStringLiteral("the virtual table 'Shapes' does not belong in the file")},
        {"recursive view",
         {QStringLiteral("CREATE VIEW Forever AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                         "SELECT x FROM n")},
         QStringLiteral("the view 'Forever' does not belong in the file")},
        {"unknown table",
         {QStringLiteral("CREATE TABLE Extra (x VARCHAR)")},
         QStringLiteral("the table 'Extra' does not belong in the file")},
        {"missing column",
         {QStringLiteral("DROP TABLE Data"),
          QStringLiteral("CREATE TABLE Data (%1)").arg(data.section(QStringLiteral(", "), 0, 5))},
         QStringLiteral("the table 'Data' does not have the expected columns")},
    };
    ShownMessages shown;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = NewProject(QStringLiteral("crafted%1.qov").arg(++n));
        for (const QString& sql : c.craft)
            Exec(path, sql);
        const QByteArray before = FileBytes(path);
        ASSERT_FALSE(before.isEmpty());

        prompts.ExpectOpenFile(path);
        EXPECT_FALSE(GeneralTasks::LoadProject());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QString message = QStringLiteral("WProjectView.ShowMe: The file is not opened and is left unchanged: ") +
                                c.reason;
        EXPECT_TRUE(LogContains(message, QStringLiteral("Error")));
        EXPECT_TRUE(shown.Contains(message));
        EXPECT_EQ(FileBytes(path), before) << "the refused file was changed";
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<WProjectView*>(w) && w->isVisible()) << "a project window was left";
    }
}

// What the clean-up leaves (the statistics of ANALYZE) and a further plain
// index are no danger: such a file opens.
TEST_F(CraftedProjectFileTest, AFileWithStatisticsAndAnExtraPlainIndexOpens)
{
    const QString path = NewProject(QStringLiteral("analyzed.qov"));
    Exec(path, QStringLiteral("CREATE INDEX ByDate ON Data (UpdateDate, IDTag)"));
    Exec(path, QStringLiteral("ANALYZE"));
    ASSERT_TRUE(DbReader::Tables(path, Key()).contains(QStringLiteral("sqlite_stat1")));

    prompts.ExpectOpenFile(path);
    EXPECT_TRUE(GeneralTasks::LoadProject());
    EXPECT_FALSE(LogContains(QStringLiteral("The file is not opened")));
    bool open = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        open = open || (qobject_cast<WProjectView*>(w) && w->isVisible() && w->windowTitle() == QStringLiteral("analyzed.qov"));
    EXPECT_TRUE(open);
}
