// A project file is outside input: whatever its index and its attachment
// containers hold, loading, saving and closing its records never touch a
// file outside Workspace.
#include "StoreFixture.h"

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
