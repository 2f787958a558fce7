// Saving the loaded record back to its Data row, checked on real project
// files read back through their own connection.
#include "projectwindow/WProjectView.h"

// The saves are watched through the real window: its Save button and lamp.
#define IB_STORE_FIXTURE_WITH_REAL_WINDOW
#include "store/StoreFixture.h"

#include "framework/Container.h"
#include "framework/SqlDate.h"

#include <QImage>
#include <QPushButton>
#include <QTextEdit>

#include <functional>

#include <sqlite3.h>

namespace {

// Edit, Attach and Link raise this flag by hand. A save that succeeds must leave it false, and a
// save that fails must leave it true, so that the change still counts as unsaved.
const QString kModified = QStringLiteral("CurrentRecordModifiedFlag");
// For a record that already has a row, this flag decides whether BinaryData and Attachments are
// rewritten. An insert writes both columns whatever the flag says.
const QString kAttachmentsModified = QStringLiteral("CurrentRecordAttachmentsModifiedFlag");

QByteArray Bytes(const QVariant& v) { return v.toByteArray(); }

// A blob that cannot be listed is a non-fatal failure: the error text is reported and the caller
// still gets whatever names were collected, so its own comparison runs as well.
QStringList ContainerNames(const QByteArray& data)
{
    QStringList names;
    QString error;
    EXPECT_TRUE(Container::List(data, &names, &error)) << error.toStdString();
    return names;
}

}  // namespace

// Each test starts with one record loaded in a real window. It changes the window's widgets and
// flags through Edit, Attach and Link, calls SaveCurrentRecord, and then compares the Data rows,
// the flags, the lamp and the temporary folder. The helpers work on path, tag, attachments and
// view, which SetUp fills, so none of them may be called before it has finished.
class SaveRecordTest : public StoreTest {
public:
    // The colour in the middle of the status lamp, as painted now.
    QColor Lamp()
    {
        // grab() paints the widget at once, so the colour is current even when no event loop
        // turns, as in the middle of a save. The centre is taken from the image's own size, which
        // may differ from the widget's on a scaled display.
        const QImage image = view->CStatus->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

protected:
    // A project with one record (a Data row as the index writes it) loaded
    // in a bound window.
    void SetUp() override
    {
        StoreTest::SetUp();
        path = NewProject();
        tag = Tag(7);
        // The index entry and the Data row share one IDTag, and both are written before Bind, so
        // the window finds exactly one row to list and that row has contents to load.
        StoreIndex(path, Entry(tag, QStringLiteral("first")));
        // Attachments is left out and therefore stays NULL, which lets a test tell an untouched
        // column from one rewritten as empty text. The dates lie in the past, so a new UpdateDate
        // cannot be mistaken for the old one.
        Exec(path,
             QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Hyperlinks, AdditionDate, UpdateDate) "
                            "VALUES (?, ?, ?, '', '2013-09-25 14:03:07', '2013-09-25 14:03:07')"),
             {tag, QStringLiteral("{\\rtf1\\ansi\\ansicpg256 old}"), QByteArray("None")});
        view = Bind(path);
        ASSERT_EQ(view->LBRecordIndex->ListCount(), 1);
        view->LBRecordIndex->SetListIndex(0);
        ASSERT_TRUE(ProjectTasks::GetRecordContents(view, false, true));
        ASSERT_EQ(Data().Value(QStringLiteral("CurrentRecordIDTag")).toString(), tag);
        // Loading creates this folder even for a record whose BinaryData is "None". Attach relies
        // on that and never makes the folder itself.
        attachments = GeneralTasks::RecordAttachmentsFolderPath(tag);
        ASSERT_TRUE(QFileInfo(attachments).isDir());
    }

    // Refers to the window's own dictionary, so a value set here is what the next save sees. Valid
    // only once view is bound.
    Dictionary& Data() { return *view->ProjectData; }

    void Edit(const QString& text)
    {
        // The flag is raised explicitly, so the record counts as changed even if the new text
        // equals the old.
        view->TARecordContents->setPlainText(text);
        Data().SetValue(kModified, true);
    }

    // A file in the record folder's Attachments, and (when listed) its row.
    void Attach(const QString& name, const QByteArray& content, bool listed = true)
    {
        QFile file(attachments + QLatin1Char('/') + name);
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (listed) {
            view->LBAttachments->AddRow(ProjectTasks::AttachmentRowText(name, content.size()));
            // The tag holds the bare file name, while the visible text is built from name and
            // size. LastIndex is the row just added.
            view->LBAttachments->SetRowTag(view->LBAttachments->LastIndex(), name);
        }
        // Both flags go up for an unlisted file too. A test that wants the stored attachments left
        // alone has to clear kAttachmentsModified after calling this.
        Data().SetValue(kAttachmentsModified, true);
        Data().SetValue(kModified, true);
    }

    void Link(const QString& tagText)
    {
        // The tag is the URL, a TAB and the title, the form in which the loader sets it as well. A
        // text without that TAB can be listed but is not stored.
        view->LBHyperlinks->AddRow(tagText);
        view->LBHyperlinks->SetRowTag(view->LBHyperlinks->LastIndex(), tagText);
        Data().SetValue(kModified, true);
    }

    // Both readers take the path, not the window's database, so they see only what the save has
    // committed.
    QList<QVariantMap> Rows() { return DataRows(path); }
    QVariantMap Row() { return DataRow(path, tag); }

    QStringList TemporaryFiles()
    {
        // Hidden entries count too, so a leftover with a dot name is noticed. The list is also
        // empty when the folder is missing or a plain file stands in its place, so an empty result
        // does not prove that the folder exists.
        return QDir(AppPaths::TemporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // What every regular end of a save leaves: not busy, buttons restored.
    void ExpectRegularEnd()
    {
        // The default is true, so a key that was never set fails the check as well.
        EXPECT_FALSE(Data().Lookup(QStringLiteral("SavingInProgress"), true).toBool());
        // This is the busy colour. Success and failure end in different colours, so only the busy
        // one is excluded here. Whether the button is enabled differs in the same way and is left
        // to the tests.
        EXPECT_NE(Lamp(), QColor(255, 232, 64));
        EXPECT_EQ(view->BBUpdateRecord->text(), QStringLiteral("Save"));
    }

    QString path;
    QString tag;
    QString attachments;
    WProjectView* view = nullptr;
};

TEST_F(SaveRecordTest, AnEditWritesTextLinksAndDateAndClearsTheFlags)
{
    const QVariant infoUpdate = InfoValue(path, QStringLiteral("UpdateDate"));
    Edit(QStringLiteral("new text"));
    Link(QStringLiteral("https://a.example/\tA title"));
    // The save is bracketed by two clock readings. The dates are fixed-width text with the largest
    // unit first, so comparing them as strings orders them by time. Both bounds are inclusive,
    // because all three may fall in the same second.
    const QString before = SqlDate::SQLDateTime(QDateTime::currentDateTime());
    // An empty IDTag means the loaded record. Passing the loaded record's own tag does the same,
    // and any other tag is refused.
    EXPECT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    const QString after = SqlDate::SQLDateTime(QDateTime::currentDateTime());

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap row = rows.first();
    EXPECT_TRUE(row.value(QStringLiteral("Text")).toString().startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg256")));
    EXPECT_TRUE(row.value(QStringLiteral("Text")).toString().contains(QStringLiteral("new text")));
    // Each stored entry is the row tag followed by two TABs, also after the last entry.
    EXPECT_EQ(row.value(QStringLiteral("Hyperlinks")).toString(), QStringLiteral("https://a.example/\tA title\t\t"));
    EXPECT_EQ(row.value(QStringLiteral("AdditionDate")).toString(), QStringLiteral("2013-09-25 14:03:07"));
    const QString updated = row.value(QStringLiteral("UpdateDate")).toString();
    EXPECT_TRUE(updated >= before && updated <= after) << updated.toStdString();
    // The attachments were not touched: the flag was clear.
    EXPECT_EQ(Bytes(row.value(QStringLiteral("BinaryData"))), QByteArray("None"));
    // An invalid QVariant stands for NULL. Empty text would be valid, so this shows that the save
    // did not write the column at all.
    EXPECT_FALSE(row.value(QStringLiteral("Attachments")).isValid());
    // The project row is not a record's business.
    EXPECT_EQ(InfoValue(path, QStringLiteral("UpdateDate")), infoUpdate);

    EXPECT_FALSE(Data().Value(kModified).toBool());
    // With true as the default, the save must have left an explicit false here; a missing key
    // would not pass.
    EXPECT_FALSE(Data().Lookup(kAttachmentsModified, true).toBool());
    EXPECT_EQ(Data().Value(QStringLiteral("CurrentRecordIDTag")).toString(), tag);
    ExpectRegularEnd();
    EXPECT_FALSE(view->BBUpdateRecord->isEnabled());
    EXPECT_TRUE(TemporaryFiles().isEmpty());

    // The loader reads back what was written.
    ASSERT_TRUE(ProjectTasks::GetRecordContents(view, false, true));
    EXPECT_EQ(view->TARecordContents->toPlainText(), QStringLiteral("new text"));
    ASSERT_EQ(view->LBHyperlinks->ListCount(), 1);
    EXPECT_EQ(view->LBHyperlinks->RowTag(0).toString(), QStringLiteral("https://a.example/\tA title"));
}

TEST_F(SaveRecordTest, ARecordWithoutARowIsInsertedWithEqualDatesAndItsAttachments)
{
    // The row went away behind the window's back (or never was written).
    Exec(path, QStringLiteral("DELETE FROM Data"));
    Edit(QStringLiteral("inserted"));
    Attach(QStringLiteral("a.txt"), "alpha");
    Data().SetValue(kAttachmentsModified, false);   // an insert writes them anyway
    EXPECT_TRUE(ProjectTasks::SaveCurrentRecord(view, tag));

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap row = rows.first();
    EXPECT_EQ(row.value(QStringLiteral("IDTag")).toString(), tag);
    EXPECT_TRUE(row.value(QStringLiteral("Text")).toString().contains(QStringLiteral("inserted")));
    // Both columns must come from one reading of the clock. Two readings could fall on either side
    // of a second and differ.
    EXPECT_EQ(row.value(QStringLiteral("AdditionDate")), row.value(QStringLiteral("UpdateDate")));
    EXPECT_EQ(row.value(QStringLiteral("Attachments")).toString(), QStringLiteral("a.txt\t"));
    EXPECT_EQ(ContainerNames(Bytes(row.value(QStringLiteral("BinaryData")))), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(row.value(QStringLiteral("Hyperlinks")).toString(), QString());
    EXPECT_TRUE(row.value(QStringLiteral("Hyperlinks")).isValid());   // empty text, not NULL
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

TEST_F(SaveRecordTest, AnInsertWithoutAttachmentsStoresNoneAndEmptyText)
{
    Exec(path, QStringLiteral("DELETE FROM Data"));
    Edit(QStringLiteral("x"));
    EXPECT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    const QVariantMap row = Row();
    EXPECT_EQ(Bytes(row.value(QStringLiteral("BinaryData"))), QByteArray("None"));
    // SQLite keeps a type with each value, and toByteArray gives the same bytes for text and blob.
    // Only typeof shows that "None" was stored as a blob.
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT typeof(BinaryData) FROM Data")).toString(),
              QStringLiteral("blob"));
    EXPECT_EQ(row.value(QStringLiteral("Attachments")).toString(), QString());
    EXPECT_TRUE(row.value(QStringLiteral("Attachments")).isValid());
}

TEST_F(SaveRecordTest, OnlyTheFirstOfTwoRowsWithTheSameIDTagChanges)
{
    // The table accepts a second row with the same IDTag, so an UPDATE that selects by IDTag alone
    // would overwrite both. The save has to pick out a single row.
    Exec(path,
         QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Hyperlinks, AdditionDate, UpdateDate) "
                        "VALUES (?, 'second', 'None', 'h', '2001-01-01 00:00:00', '2001-01-01 00:00:00')"),
         {tag});
    Edit(QStringLiteral("edited"));
    EXPECT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].value(QStringLiteral("Text")).toString().contains(QStringLiteral("edited")));
    EXPECT_EQ(rows[1].value(QStringLiteral("Text")).toString(), QStringLiteral("second"));
    EXPECT_EQ(rows[1].value(QStringLiteral("Hyperlinks")).toString(), QStringLiteral("h"));
    EXPECT_EQ(rows[1].value(QStringLiteral("UpdateDate")).toString(), QStringLiteral("2001-01-01 00:00:00"));
}

TEST_F(SaveRecordTest, AttachmentsAreRewrittenOnlyWhileTheirFlagIsSet)
{
    Attach(QStringLiteral("a.txt"), "alpha");
    ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    // Kept as raw bytes, so the later comparison shows that the stored container was not touched,
    // rather than that it merely lists the same names.
    const QByteArray first = Bytes(Row().value(QStringLiteral("BinaryData")));
    EXPECT_EQ(ContainerNames(first), QStringList{QStringLiteral("a.txt")});

    // Files change in the folder, but the set of attachments did not change
    // through the window: the stored ones stay.
    Attach(QStringLiteral("b.txt"), "beta");
    Data().SetValue(kAttachmentsModified, false);
    Edit(QStringLiteral("text only"));
    ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    EXPECT_EQ(Bytes(Row().value(QStringLiteral("BinaryData"))), first);
    EXPECT_EQ(Row().value(QStringLiteral("Attachments")).toString(), QStringLiteral("a.txt\t"));

    // With the flag set, the folder as it stands now is packed.
    Data().SetValue(kAttachmentsModified, true);
    // The save before this one cleared kModified and only the attachments flag was raised again.
    // The call must write all the same: it does not depend on kModified.
    ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    EXPECT_EQ(ContainerNames(Bytes(Row().value(QStringLiteral("BinaryData")))),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_EQ(Row().value(QStringLiteral("Attachments")).toString(), QStringLiteral("a.txt\tb.txt\t"));
    EXPECT_TRUE(TemporaryFiles().isEmpty());

    // Loading again gives every file back byte for byte.
    ASSERT_TRUE(ProjectTasks::GetRecordContents(view, false, true));
    EXPECT_EQ(view->LBAttachments->ListCount(), 2);
    QFile b(attachments + QStringLiteral("/b.txt"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("beta"));
}

TEST_F(SaveRecordTest, AnEmptyAttachmentListStoresNoneEvenWithFilesInTheFolder)
{
    Attach(QStringLiteral("a.txt"), "alpha");
    ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    // The row goes from the list; its file is still in the folder.
    view->LBAttachments->DeleteAllRows();
    Data().SetValue(kAttachmentsModified, true);
    Data().SetValue(kModified, true);
    ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    // The list decides whether there are attachments at all, and the folder decides which files
    // are packed. With no row listed the result is "None", although a.txt is still on disk.
    EXPECT_EQ(Bytes(Row().value(QStringLiteral("BinaryData"))), QByteArray("None"));
    EXPECT_EQ(Row().value(QStringLiteral("Attachments")).toString(), QString());
    EXPECT_TRUE(Row().value(QStringLiteral("Attachments")).isValid());
}

TEST_F(SaveRecordTest, EveryFileIsPackedButUnderscoreAndDotNamesAreNotNamed)
{
    // One listed row is enough to have the whole folder packed. The three files below get no row
    // and must still end up in the container.
    Attach(QStringLiteral("a.pdf"), "A");
    Attach(QStringLiteral("_x"), "X", false);
    Attach(QStringLiteral(".y"), "Y", false);
    Attach(QStringLiteral("unlisted.jpg"), "J", false);
    ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    QStringList packed = ContainerNames(Bytes(Row().value(QStringLiteral("BinaryData"))));
    // The packing order is not what is tested here. Sorted by character code, "." comes before
    // "_", and "_" before the letters, which gives the expected order below.
    packed.sort();
    EXPECT_EQ(packed, QStringList({QStringLiteral(".y"), QStringLiteral("_x"), QStringLiteral("a.pdf"),
                                   QStringLiteral("unlisted.jpg")}));
    const QString names = Row().value(QStringLiteral("Attachments")).toString();
    // Two names stored as "a.pdf TAB unlisted.jpg TAB" split into three parts, the last one empty.
    // That part is checked and removed before the names are compared.
    QStringList named = names.split(QLatin1Char('\t'));
    EXPECT_TRUE(named.last().isEmpty());   // every name is followed by one TAB
    named.removeLast();
    named.sort();
    EXPECT_EQ(named, QStringList({QStringLiteral("a.pdf"), QStringLiteral("unlisted.jpg")}));

    // After the next load they come back as attachment rows.
    ASSERT_TRUE(ProjectTasks::GetRecordContents(view, false, true));
    // The loader must build the rows from the container, not from the Attachments column: four
    // rows come back although the column names only two files.
    QStringList rows = Tags(view->LBAttachments);
    rows.sort();
    EXPECT_EQ(rows, packed);
}

TEST_F(SaveRecordTest, HyperlinkEntries)
{
    struct Case { QStringList tags; QString stored; };
    // The stored text is each tag plus two TABs. The tag "u TAB", with an empty title, therefore
    // ends in three: one after the URL and two that close the entry.
    const std::vector<Case> cases = {
        {{}, QString()},
        {{QStringLiteral("u\t")}, QStringLiteral("u\t\t\t")},
        {{QStringLiteral("u\tTitle")}, QStringLiteral("u\tTitle\t\t")},
        {{QStringLiteral("a\t"), QStringLiteral("b\tB")}, QStringLiteral("a\t\t\tb\tB\t\t")},
        // A tag without a TAB after at least one character adds nothing.
        {{QStringLiteral("no tab"), QStringLiteral("\tonly title"), QStringLiteral("c\t")}, QStringLiteral("c\t\t\t")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The cases share one record and window, so the links of the case before have to go first.
        view->LBHyperlinks->DeleteAllRows();
        for (const QString& t : c.tags)
            Link(t);
        // The first case has no tags and so never calls Link. Without this line its save would run
        // with the flag still clear.
        Data().SetValue(kModified, true);
        ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
        const QVariant stored = Row().value(QStringLiteral("Hyperlinks"));
        // Having no links is stored as empty text, never as NULL.
        EXPECT_TRUE(stored.isValid());
        EXPECT_EQ(stored.toString(), c.stored);
    }
    // A link without a title loads back as its URL alone.
    view->LBHyperlinks->DeleteAllRows();
    Link(QStringLiteral("u\t"));
    ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    ASSERT_TRUE(ProjectTasks::GetRecordContents(view, false, true));
    ASSERT_EQ(view->LBHyperlinks->ListCount(), 1);
    // The TAB stays in the tag although there is no title. Without it the next save would drop the
    // link as an entry with no TAB.
    EXPECT_EQ(view->LBHyperlinks->RowTag(0).toString(), QStringLiteral("u\t"));
    EXPECT_EQ(view->LBHyperlinks->Cell(0, 0), QStringLiteral("u"));
}

// Other versions stored line ends inside titles and URLs: each entry still
// loads as its own row, and saving writes the entries back as they were.
TEST_F(SaveRecordTest, StoredLinksWithLineEndsLoadAsTheirOwnRowsAndSaveBackUnchanged)
{
    struct Case { QString stored; QStringList tags; };
    // Only TABs separate; line ends belong to the URL or title they stand in. In the second case
    // the last link ends in three TABs. Cutting at the first pair would lose the TAB after the
    // URL, so the URL has to be read up to its first TAB and the title up to the next two.
    const std::vector<Case> cases = {
        {QStringLiteral("https://a.example/\tFirst\nline two\t\thttps://b.example/\tB\t\t"),
         {QStringLiteral("https://a.example/\tFirst\nline two"), QStringLiteral("https://b.example/\tB")}},
        {QStringLiteral("https://a.example/\tFirst\rline two\t\thttps://b.example/\t\t\t"),
         {QStringLiteral("https://a.example/\tFirst\rline two"), QStringLiteral("https://b.example/\t")}},
        {QStringLiteral("https://a.example/\t\r\nA\r\n\t\thttps://b.example/\tB\nC\t\t"),
         {QStringLiteral("https://a.example/\t\r\nA\r\n"), QStringLiteral("https://b.example/\tB\nC")}},
        {QStringLiteral("https://a.example/\nmore\tA\t\thttps://b.example/\tB\t\t"),
         {QStringLiteral("https://a.example/\nmore\tA"), QStringLiteral("https://b.example/\tB")}},
    };
    for (const Case& c : cases) {
        // The replacement works on a copy, because replace changes its string and c.stored is
        // still needed. It makes the line ends visible in a failure message.
        SCOPED_TRACE(QString(c.stored).replace(QLatin1Char('\n'), QStringLiteral("<LF>"))
                         .replace(QLatin1Char('\r'), QStringLiteral("<CR>")).toStdString());
        Exec(path, QStringLiteral("UPDATE Data SET Hyperlinks = ? WHERE IDTag = ?"), {c.stored, tag});
        ASSERT_TRUE(ProjectTasks::GetRecordContents(view, false, true));
        QStringList tags;
        for (int row = 0; row < view->LBHyperlinks->ListCount(); ++row)
            tags << view->LBHyperlinks->RowTag(row).toString();
        EXPECT_EQ(tags, c.tags);

        // Only the text is edited, yet the save must give back the identical link string,
        // including line ends at the start or end of a title.
        Edit(QStringLiteral("edited"));
        ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
        EXPECT_EQ(Row().value(QStringLiteral("Hyperlinks")).toString(), c.stored);
    }
}

TEST_F(SaveRecordTest, AnUnreadableTableKeepsTheFlags)
{
    Edit(QStringLiteral("kept"));
    Attach(QStringLiteral("a.txt"), "alpha");
    // The index in ProjectInfo is untouched, so the window still has its record. Only the look-up
    // of the record's Data row fails, before anything is written.
    Exec(path, QStringLiteral("DROP TABLE Data"));
    EXPECT_FALSE(ProjectTasks::SaveCurrentRecord(view, QString()));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.SaveCurrentRecord: Error in project file; cannot read data from table 'Data'."),
                            QStringLiteral("Error")));
    EXPECT_TRUE(Data().Value(kModified).toBool());
    EXPECT_TRUE(Data().Value(kAttachmentsModified).toBool());
    ExpectRegularEnd();
    // The button stays enabled, unlike after a successful save, so the same edit can be saved
    // again.
    EXPECT_TRUE(view->BBUpdateRecord->isEnabled());
    EXPECT_TRUE(TemporaryFiles().isEmpty());
    EXPECT_EQ(view->TARecordContents->toPlainText(), QStringLiteral("kept"));
}

TEST_F(SaveRecordTest, AnEngineErrorRollsBackAndKeepsTheFlags)
{
    // deleteRow selects the path under test: with the row present the save updates it, without it
    // the save inserts.
    struct Case { const char* name; QString trigger; bool deleteRow; };
    // A BEFORE trigger that raises ABORT makes the statement fail inside SQLite with the message
    // "refused", which the log must then contain.
    const std::vector<Case> cases = {
        {"update", QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Data BEGIN SELECT RAISE(ABORT, 'refused'); END"), false},
        {"insert", QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Data BEGIN SELECT RAISE(ABORT, 'refused'); END"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.deleteRow)
            Exec(path, QStringLiteral("DELETE FROM Data"));
        Exec(path, c.trigger);
        // Taken after the optional delete, so in the insert case it is empty and has to stay
        // empty.
        const auto before = Rows();
        Edit(QStringLiteral("lost?"));
        Attach(QStringLiteral("a.txt"), "alpha");
        EXPECT_FALSE(ProjectTasks::SaveCurrentRecord(view, QString()));
        EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.SaveCurrentRecord: DB engine error... "), QStringLiteral("Error")));
        EXPECT_TRUE(LogContains(QStringLiteral(": refused"), QStringLiteral("Error")));
        EXPECT_TRUE(Data().Value(kModified).toBool());
        EXPECT_TRUE(Data().Value(kAttachmentsModified).toBool());
        ExpectRegularEnd();
        EXPECT_EQ(Rows(), before);
        // The failed save left no container behind either.
        EXPECT_TRUE(TemporaryFiles().isEmpty());
        // ABORT undoes only the failing statement and leaves the transaction open, so the save
        // must roll back itself. An open transaction could keep the file locked against the DROP
        // TRIGGER that follows on another connection.
        EXPECT_FALSE(view->ProjectDatabase->InTransaction());

        // Once the obstacle is gone, the next save writes everything.
        Exec(path, QStringLiteral("DROP TRIGGER refuse"));
        EXPECT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
        EXPECT_TRUE(Row().value(QStringLiteral("Text")).toString().contains(QStringLiteral("lost?")));
        // On the second pass a.txt has been listed twice but is stored once, because the names
        // come from the files in the folder and not from the list rows.
        EXPECT_EQ(Row().value(QStringLiteral("Attachments")).toString(), QStringLiteral("a.txt\t"));
    }
}

TEST_F(SaveRecordTest, AContainerThatCannotBeBuiltFailsTheSaveWithoutTheFatalWindow)
{
    // A link among the working copies: what it points to is never packed.
    auto linkInTheFolder = [this] {
        const QString secret = folder->File(QStringLiteral("secret.txt"));
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret");
        file.close();
        ASSERT_TRUE(QFile::link(secret, attachments + QStringLiteral("/link.txt")));
    };
    // The working folder went away behind the window's back: storing the
    // record now would store it without its files.
    auto folderGone = [this] {
        // The attachment row is still listed, so the save knows that files are expected and cannot
        // take the missing folder for a record without attachments.
        ASSERT_TRUE(QDir(GeneralTasks::RecordFolderPath(tag)).removeRecursively());
    };
    struct Case { const char* name; std::function<void()> prepare; };
    const std::vector<Case> cases = {{"link among the attachments", linkInTheFolder},
                                     {"working folder gone", folderGone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit and the file come before prepare(), because Attach writes into the folder that
        // the second case removes.
        Edit(QStringLiteral("kept"));
        Attach(QStringLiteral("a.txt"), "alpha");
        const auto before = Rows();
        c.prepare();

        EXPECT_FALSE(ProjectTasks::SaveCurrentRecord(view, QString()));
        EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.SaveCurrentRecord: The attachments cannot be stored"),
                                QStringLiteral("Error")));
        EXPECT_TRUE(Data().Value(kModified).toBool());
        EXPECT_TRUE(Data().Value(kAttachmentsModified).toBool());
        ExpectRegularEnd();
        EXPECT_EQ(Rows(), before);
        EXPECT_FALSE(view->ProjectDatabase->InTransaction());
        EXPECT_EQ(view->TARecordContents->toPlainText(), QStringLiteral("kept"));
        if (QFileInfo(AppPaths::TemporaryFolder()).isDir())
            EXPECT_TRUE(TemporaryFiles().isEmpty());
        else
            EXPECT_TRUE(QFileInfo(AppPaths::TemporaryFolder()).isFile());

        // Put right, and the next save stores what the window holds.
        QFile::remove(AppPaths::TemporaryFolder());
        QDir().mkpath(AppPaths::TemporaryFolder());
        QFile::remove(attachments + QStringLiteral("/link.txt"));
        if (!QFileInfo(attachments).isDir()) {
            QDir().mkpath(attachments);
            // The file is recreated empty, since only its name is compared below. It closes at the
            // end of this block, before the save reads the folder.
            QFile again(attachments + QStringLiteral("/a.txt"));
            ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
        EXPECT_EQ(Row().value(QStringLiteral("Attachments")).toString(), QStringLiteral("a.txt\t"));
    }
}

// The container is built in memory: a save needs no temporary file, so a
// Workspace/Temporary that cannot hold one stops no save, and a failed
// save leaves nothing behind there.
TEST_F(SaveRecordTest, ASaveNeedsNoTemporaryFile)
{
    Edit(QStringLiteral("kept"));
    Attach(QStringLiteral("a.txt"), "alpha");
    // A plain file takes the folder's place, so nothing can be created under that path, nor can
    // the folder itself be made again.
    ASSERT_TRUE(QDir(AppPaths::TemporaryFolder()).removeRecursively());
    QFile blocker(AppPaths::TemporaryFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    ExpectRegularEnd();
    EXPECT_FALSE(Data().Value(kModified).toBool());
    EXPECT_EQ(ContainerNames(Bytes(Row().value(QStringLiteral("BinaryData")))), QStringList{QStringLiteral("a.txt")});
    EXPECT_TRUE(QFileInfo(AppPaths::TemporaryFolder()).isFile());

    // A save that fails while packing leaves no file in the folder either.
    QFile::remove(AppPaths::TemporaryFolder());
    QDir().mkpath(AppPaths::TemporaryFolder());
    // The target is never created, so this link points to nothing. The save must fail on it
    // instead of skipping it.
    ASSERT_TRUE(QFile::link(folder->File(QStringLiteral("elsewhere.txt")), attachments + QStringLiteral("/link.txt")));
    // The successful save above cleared the flag. Left clear, the stored container would be kept
    // and the link would never be met.
    Data().SetValue(kAttachmentsModified, true);
    EXPECT_FALSE(ProjectTasks::SaveCurrentRecord(view, QString()));
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

TEST_F(SaveRecordTest, OnlyTheLoadedRecordIsEverWritten)
{
    const QString other = Tag(8);
    Exec(path,
         QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Hyperlinks, AdditionDate, UpdateDate) "
                        "VALUES (?, 'other', 'None', '', '2001-01-01 00:00:00', '2001-01-01 00:00:00')"),
         {other});
    const auto before = Rows();
    Edit(QStringLiteral("loaded text"));

    // Another record's IDTag: its row must not get this record's text.
    EXPECT_FALSE(ProjectTasks::SaveCurrentRecord(view, other));
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(Data().Value(kModified).toBool());
    ExpectRegularEnd();

    // No record loaded: no row without an IDTag is made.
    Data().SetValue(QStringLiteral("CurrentRecordIDTag"), QString());
    // With an empty argument the tag comes from CurrentRecordIDTag, which is now empty too, so
    // there is no record to write and the call must fail.
    EXPECT_FALSE(ProjectTasks::SaveCurrentRecord(view, QString()));
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(Data().Value(kModified).toBool());
    ExpectRegularEnd();
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.SaveCurrentRecord"), QStringLiteral("Error")));
}

TEST_F(SaveRecordTest, TooLargeAttachmentsAreRefusedBeforeAnythingIsPacked)
{
    // A sparse file: its size counts, its bytes are never read.
    Attach(QStringLiteral("small.txt"), "s");
    QFile big(attachments + QStringLiteral("/big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte above the limit is the smallest file that cannot fit on its own, whatever else the
    // container holds. resize extends the file without writing its contents.
    ASSERT_TRUE(big.resize(Container::MaxContainerBytes + 1));
    big.close();
    view->LBAttachments->AddRow(QStringLiteral("big"));
    const auto before = Rows();

    EXPECT_FALSE(ProjectTasks::SaveCurrentRecord(view, QString()));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.SaveCurrentRecord"), QStringLiteral("Error")));
    EXPECT_TRUE(Data().Value(kAttachmentsModified).toBool());
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(TemporaryFiles().isEmpty());
    ExpectRegularEnd();
}

TEST_F(SaveRecordTest, TheLampShowsTheBusyColourWhileTheSaveRuns)
{
    // Look at the lamp from inside the save: a function of the window's own
    // connection, called by a trigger when the row is updated.
    struct Probe {
        // SQLite passes a pointer to this struct to the callback, so it must outlive every update
        // made through this connection while the trigger exists.
        SaveRecordTest* test;
        QList<QColor> colours;
    } probe{this, {}};
    // SQL functions and temporary triggers belong to one connection. They have to be set up on the
    // window's own, or its save would never reach them.
    sqlite3* handle = view->ProjectDatabase->Handle();
    ASSERT_TRUE(handle);
    // The probe is a trigger and a function the program never has: the
    // connection's guard would refuse both.
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    // SQLite takes a plain function pointer, so the lambda may capture nothing. It gets at the
    // test through the user data pointer instead.
    ASSERT_EQ(sqlite3_create_function(
                  handle, "lamp_probe", 0, SQLITE_UTF8, &probe,
                  [](sqlite3_context* context, int, sqlite3_value**) {
                      auto* p = static_cast<Probe*>(sqlite3_user_data(context));
                      p->colours.append(p->test->Lamp());
                      sqlite3_result_null(context);
                  },
                  nullptr, nullptr),
              SQLITE_OK);
    // A TEMP trigger lives in the connection and not in the project file. It names main.Data
    // because it sits in a different schema from the table, and it fires once for each updated
    // row.
    ASSERT_TRUE(view->ProjectDatabase->SQLExecute(QStringLiteral(
        "CREATE TEMP TRIGGER probe BEFORE UPDATE ON main.Data BEGIN SELECT lamp_probe(); END")));
    view->ProjectDatabase->Commit();

    Edit(QStringLiteral("x"));
    EXPECT_EQ(Lamp(), QColor(178, 243, 226));   // modified
    ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    // One record means one updated row and so one colour. With none, the trigger never fired, and
    // first() below would have nothing to return.
    ASSERT_EQ(probe.colours.size(), 1);
    EXPECT_EQ(probe.colours.first(), QColor(255, 232, 64));
    EXPECT_EQ(Lamp(), QColor(120, 152, 255));   // saved
}
