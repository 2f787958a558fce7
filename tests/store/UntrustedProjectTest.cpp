// A project file is outside input: whatever its index and its attachment
// containers hold, loading, saving and closing its records never touch a
// file outside Workspace.
#include "StoreFixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QTextEdit>
#include <QtEndian>

namespace {

// A container in the documented byte format, with names that the writer
// would never produce.
QByteArray RawContainer(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QByteArray out("IBCONTNR");
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        out.append(b, 4);
    };
    auto u64 = [&out](quint64 v) {
        char b[8];
        qToBigEndian(v, b);
        out.append(b, 8);
    };
    u32(1);
    u32(quint32(entries.size()));
    for (const auto& e : entries) {
        u32(quint32(e.first.size()));
        out.append(e.first);
        u64(quint64(e.second.size()));
        out.append(e.second);
    }
    return out;
}

// Every file and folder under `root`, relative to it, sorted.
QStringList Tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

}  // namespace

class UntrustedProjectTest : public StoreTest {};

TEST_F(UntrustedProjectTest, HostileIDTagsAndContainerNamesTouchNothingOutsideWorkspace)
{
    const QString path = NewProject();
    const QString good = Tag(9);
    const QStringList hostile = {
        QStringLiteral("../../../escaped ... 12345678"),
        QStringLiteral("2013-09-25 14:03:07 ... 1234/../../x"),
        QStringLiteral("/tmp/abs ... 12345678"),
        QStringLiteral(".."),
    };
    QString index;
    for (const QString& t : hostile)
        index += Entry(t, QStringLiteral("hostile"));
    index += Entry(good, QStringLiteral("good"));
    StoreIndex(path, index);

    const QByteArray valid = RawContainer({{"ok.txt", "fine"}});
    const QByteArray escaping = RawContainer({{"ok.txt", "fine"}, {"../x", "escaped"}, {"../../y", "escaped"}});
    for (const QString& t : hostile)
        Exec(path,
             QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, AdditionDate, UpdateDate) "
                            "VALUES (?, '{\\rtf1 text}', ?, 'ok.txt\t', '', '2013-09-25 14:03:07', '2013-09-25 14:03:07')"),
             {t, valid});
    Exec(path,
         QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, AdditionDate, UpdateDate) "
                        "VALUES (?, '{\\rtf1 text}', ?, 'ok.txt\t', '', '2013-09-25 14:03:07', '2013-09-25 14:03:07')"),
         {good, escaping});

    // Everything outside Workspace, before.
    const QString root = folder->Path();
    const QString outsideRoot = QFileInfo(root).absolutePath();
    auto outside = [&] {
        QStringList all = Tree(root);
        QStringList kept;
        for (const QString& p : all)
            if (!p.startsWith(QStringLiteral("Workspace")) && !p.startsWith(QStringLiteral("System/AppLog")))
                kept << p;
        return kept;
    };
    const QStringList before = outside();
    const QStringList escapes = {outsideRoot + QStringLiteral("/x"), outsideRoot + QStringLiteral("/y"),
                                 outsideRoot + QStringLiteral("/escaped"), QStringLiteral("/tmp/abs")};
    QList<bool> existedBefore;
    for (const QString& e : escapes)
        existedBefore << QFileInfo::exists(e);

    WProjectView* view = Bind(path);
    ASSERT_EQ(view->LBRecordIndex->ListCount(), hostile.size() + 1);
    for (int row = 0; row < view->LBRecordIndex->ListCount(); ++row) {
        SCOPED_TRACE(view->LBRecordIndex->RowTag(row).toString().toStdString());
        view->LBRecordIndex->SetListIndex(row);
        ProjectTasks::GetRecordContents(view, false, true);
        // Nothing of either container is unpacked: the good record's
        // container holds a name that leaves the folder, so it is refused
        // whole; the others have no folder to unpack into.
        EXPECT_EQ(view->LBAttachments->ListCount(), 0);
        // The text is still loaded and can be saved.
        view->TARecordContents->setPlainText(QStringLiteral("edited"));
        view->ProjectData->SetValue(QStringLiteral("CurrentRecordModifiedFlag"), true);
        EXPECT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    }
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.GetRecordContents"), QStringLiteral("Error")));

    // The stored containers stay as they were: a save without an attachment
    // change does not rewrite them.
    for (const QString& t : hostile)
        EXPECT_EQ(DataRow(path, t).value(QStringLiteral("BinaryData")).toByteArray(), valid);
    EXPECT_EQ(DataRow(path, good).value(QStringLiteral("BinaryData")).toByteArray(), escaping);

    // The window's close removes the folder of the record it has loaded.
    view->close();
    ibtest::CloseAllWindows();
    GeneralTasks::CleanupRecordFolderStructure(good);
    for (const QString& t : hostile)
        GeneralTasks::CleanupRecordFolderStructure(t);
    GeneralTasks::CleanupRecordsFolderStructure();

    EXPECT_EQ(outside(), before);
    for (int i = 0; i < escapes.size(); ++i)
        EXPECT_EQ(QFileInfo::exists(escapes[i]), existedBefore[i]) << escapes[i].toStdString();
    // Inside Workspace only the working folders that the good IDTag names
    // ever existed, and the sweep has removed them.
    QStringList inside = Tree(AppPaths::WorkspaceFolder());
    EXPECT_EQ(inside, QStringList{QStringLiteral("Temporary")});
}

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
TEST_F(UntrustedProjectTest, CraftedProjectFilesAreRefusedNamingTheObjectAndLeftUnchanged)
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
TEST_F(UntrustedProjectTest, AFileWithStatisticsAndAnExtraPlainIndexOpens)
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
