// Loading a record into the window: editor, attachment and hyperlink panes,
// its record folder, and the questions that guard unsaved edits.
#include "RecordsFixture.h"

#include "framework/Container.h"

#include <QFileInfo>

using ibtest::PromptScript;

// Seeds a project file with records, binds a window to it and checks what
// ProjectTasks::GetRecordContents leaves in the panes, the record folder and the ProjectData
// flags. Load first moves the list's selection and then asks for the record, so a refused load has
// a selection to put back. Pack builds the container bytes a record stores, Folder names the place
// where they are unpacked, and PD reads the state kept about the current record. Tests that expect
// a question script its answer before the call, because the dialog opens inside the load.
class RecordLoadTest : public RecordsTest {
protected:
    // A container holding the files (name -> bytes).
    QByteArray Pack(const QList<std::pair<QString, QByteArray>>& files)
    {
        // The counter gives each call a directory of its own (pack0, pack1), so files of an
        // earlier container cannot mix with those of a later one.
        const QString dir = folder->File(QStringLiteral("pack%1").arg(m_packs++));
        QDir().mkpath(dir);
        QStringList names;
        for (const auto& [name, bytes] : files) {
            QFile f(dir + QLatin1Char('/') + name);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            names << name;
        }
        QByteArray data;
        QString error;
        EXPECT_TRUE(Container::Pack(dir, names, &data, &error)) << error.toStdString();
        return data;
    }

    static QString Folder(const QString& idTag)
    {
        return AppPaths::WorkspaceFolder() + QLatin1Char('/') + GeneralTasks::FolderNormalizeIDTag(idTag);
    }
    // Hidden entries are listed too, so a leftover whose name starts with a dot also counts as
    // one.
    static QStringList TemporaryItems()
    {
        return QDir(AppPaths::TemporaryFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static QStringList Rows(const ListBox* list)
    {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row)
            out << list->Cell(row, 0);
        return out;
    }
    static QStringList RowTags(const ListBox* list)
    {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row)
            out << list->RowTag(row).toString();
        return out;
    }
    // Signals are blocked only while the row is chosen, so the load under test is the explicit
    // call and not one started by the selection. A row of -1 stands for no selection.
    static bool Load(WProjectView* view, int row, bool discard = false, bool force = false)
    {
        {
            const QSignalBlocker blocker(view->LBRecordIndex);
            view->LBRecordIndex->SetListIndex(row);
        }
        return ProjectTasks::GetRecordContents(view, discard, force);
    }
    // The default is an invalid QVariant, which reads as false, 0 or an empty string.
    static QVariant PD(WProjectView* view, const char* key)
    {
        return view->ProjectData->Lookup(QString::fromLatin1(key), QVariant());
    }

    int m_packs = 0;
};

TEST_F(RecordLoadTest, LoadsTextAttachmentsAndHyperlinksIntoItsOwnFolder)
{
    // 1572864 bytes are 1.5 times 1048576, hence "1.50 MB" in the list; the 11 bytes of the small
    // file round to "0.00 MB".
    const QByteArray big(1572864, 'x');
    const QByteArray small("a few bytes");
    QList<SeedRecord> records = Numbered(2);
    records[0].text = QStringLiteral("First body");
    records[0].binary = Pack({{QStringLiteral("big.bin"), big}, {QStringLiteral("notes.txt"), small}});
    records[0].attachments = QStringLiteral("big.bin\tnotes.txt\t");
    // An entry is the address, a TAB, the title and two TABs. The second has an empty title, so
    // three TABs follow its address.
    records[0].hyperlinks = QStringLiteral("https://example.org/a\tExample\t\thttps://example.org/b\t\t\t");
    records[1].text = QStringLiteral("Second body");
    const QString path = NewProject();
    Seed(path, records);
    WProjectView* view = Bind(path);

    ASSERT_TRUE(Load(view, 0));
    EXPECT_EQ(view->TARecordContents->toPlainText().trimmed(), QStringLiteral("First body"));
    EXPECT_TRUE(view->TARecordContents->isEnabled());
    EXPECT_EQ(Rows(view->LBAttachments),
              (QStringList{QStringLiteral("1.50 MB | big.bin"), QStringLiteral("0.00 MB | notes.txt")}));
    // The row tag carries the bare file name, without the size that is put in front for display.
    EXPECT_EQ(RowTags(view->LBAttachments), (QStringList{QStringLiteral("big.bin"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(Rows(view->LBHyperlinks),
              (QStringList{QStringLiteral("Example | https://example.org/a"), QStringLiteral("https://example.org/b")}));
    // The tag keeps the address first and its TAB even when the title is empty, while the visible
    // row puts the title first and shows the address alone if there is none.
    EXPECT_EQ(RowTags(view->LBHyperlinks),
              (QStringList{QStringLiteral("https://example.org/a\tExample"), QStringLiteral("https://example.org/b\t")}));

    const QString first = Folder(Tag(0));
    // Only the digits of the IDTag remain: 14 of the date and time and 8 of the number behind it.
    EXPECT_EQ(QFileInfo(first).fileName().size(), 22);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("2013092514030012345678"));
    QFile bigFile(first + QStringLiteral("/Attachments/big.bin"));
    ASSERT_TRUE(bigFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(bigFile.readAll(), big);
    QFile smallFile(first + QStringLiteral("/Attachments/notes.txt"));
    ASSERT_TRUE(smallFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(smallFile.readAll(), small);
    // Unpacking may pass through the temporary folder but must leave nothing there.
    EXPECT_TRUE(TemporaryItems().isEmpty()) << TemporaryItems().join(QLatin1Char(' ')).toStdString();

    EXPECT_EQ(PD(view, "CurrentRecordIDTag").toString(), Tag(0));
    EXPECT_EQ(PD(view, "CurrentRecordIndexPosition").toInt(), 0);
    EXPECT_FALSE(PD(view, "CurrentRecordModifiedFlag").toBool());
    EXPECT_FALSE(PD(view, "LoadingInProgress").toBool());
    EXPECT_TRUE(ProjectTasks::AttachmentsEditable(view));

    // The next record: the previous folder goes, the panes are emptied.
    ASSERT_TRUE(Load(view, 1));
    EXPECT_FALSE(QFileInfo::exists(first));
    // The Attachments folder is made even for a record whose attachment list is empty.
    EXPECT_TRUE(QFileInfo(Folder(Tag(1)) + QStringLiteral("/Attachments")).isDir());
    EXPECT_EQ(view->TARecordContents->toPlainText().trimmed(), QStringLiteral("Second body"));
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
    EXPECT_EQ(view->LBHyperlinks->ListCount(), 0);
    EXPECT_EQ(PD(view, "CurrentRecordIDTag").toString(), Tag(1));
    EXPECT_TRUE(TemporaryItems().isEmpty());
}

TEST_F(RecordLoadTest, NoSelectionLoadsTheFirstRow)
{
    const QString path = NewProject();
    Seed(path, Numbered(3));
    WProjectView* view = Bind(path);
    ASSERT_TRUE(Load(view, -1));
    // The load picks row 0 itself, so the list and the editor agree on the current record.
    EXPECT_EQ(view->LBRecordIndex->ListIndex(), 0);
    EXPECT_EQ(PD(view, "CurrentRecordIDTag").toString(), Tag(0));
    EXPECT_EQ(view->TARecordContents->toPlainText().trimmed(), QStringLiteral("body 0"));
}

TEST_F(RecordLoadTest, AContainerThatCannotBeReadIsReportedAndItsAttachmentsAreFrozen)
{
    QList<SeedRecord> records = Numbered(2);
    // These bytes cannot be unpacked, although the Attachments column still names a file.
    records[0].binary = QByteArrayLiteral("IBCONTNR this is no container");
    records[0].attachments = QStringLiteral("lost.pdf\t");
    const QString path = NewProject();
    Seed(path, records);
    WProjectView* view = Bind(path);

    ShownMessages shown;
    // The load still succeeds, since the text of the record can be read without its attachments.
    ASSERT_TRUE(Load(view, 0));
    EXPECT_TRUE(shown.Contains(QStringLiteral("ProjectTasks.GetRecordContents: The attachments of this record cannot be read")));
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
    // The pane is empty although the record holds bytes, so it must not be edited as if it showed
    // them all.
    EXPECT_FALSE(ProjectTasks::AttachmentsEditable(view));
    EXPECT_EQ(view->TARecordContents->toPlainText().trimmed(), QStringLiteral("body 0"));

    ASSERT_TRUE(Load(view, 1));
    // The freeze belongs to the record and not to the window: the next readable record lifts it.
    EXPECT_TRUE(ProjectTasks::AttachmentsEditable(view));
    // The stored container is untouched.
    EXPECT_EQ(DataRow(path, Tag(0)).value(QStringLiteral("BinaryData")).toByteArray(), records[0].binary);
}

TEST_F(RecordLoadTest, OnlyAProceedAnswerLeavesTheEditedRecord)
{
    struct Case {
        const char* name;
        // True reloads the record already in the window, false moves to another one; the wording
        // of the question depends on it.
        bool discard;
        QString match;
        PromptScript::Answer answer;
        bool loads;
    };
    const QList<Case> cases = {
        {"reload: closed", true, QStringLiteral("Do you want to reload the record ?"), PromptScript::Close(), false},
        {"reload: cancel", true, QStringLiteral("Do you want to reload the record ?"), PromptScript::Press(QStringLiteral("Cancel")), false},
        {"reload: proceed", true, QStringLiteral("Do you want to reload the record ?"),
         PromptScript::Press(QStringLiteral("Yes, please continue")), true},
        {"switch: closed", false, QStringLiteral("Do you want to discard your changes ?"), PromptScript::Close(), false},
        {"switch: cancel", false, QStringLiteral("Do you want to discard your changes ?"), PromptScript::Press(QStringLiteral("Cancel")), false},
        {"switch: discard", false, QStringLiteral("Do you want to discard your changes ?"), PromptScript::Press(QStringLiteral("Discard")), true},
    };
    int n = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = NewProject(QStringLiteral("p%1.qov").arg(n++));
        Seed(path, Numbered(3));
        WProjectView* view = Bind(path);
        ASSERT_TRUE(Load(view, 1));
        view->TARecordContents->setPlainText(QStringLiteral("unsaved edit"));
        // The flag is what makes the load ask, so it is set here directly and the case does not
        // depend on the editor's signals.
        view->ProjectData->SetValue(QStringLiteral("CurrentRecordModifiedFlag"), true);
        const int target = tc.discard ? 1 : 2;

        prompts.ExpectDialog(tc.match, tc.answer);
        const bool loaded = Load(view, target, tc.discard);
        prompts.Verify();
        EXPECT_EQ(loaded, tc.loads);
        // The flag must be cleared on both ways out, after a load and after a refusal.
        EXPECT_FALSE(PD(view, "LoadingInProgress").toBool());
        if (tc.loads) {
            EXPECT_EQ(PD(view, "CurrentRecordIDTag").toString(), Tag(target));
            EXPECT_EQ(view->TARecordContents->toPlainText().trimmed(), QStringLiteral("body %1").arg(target));
            EXPECT_FALSE(PD(view, "CurrentRecordModifiedFlag").toBool());
        } else {
            EXPECT_EQ(PD(view, "CurrentRecordIDTag").toString(), Tag(1));
            // Compared without trimming, because a refused load must not rewrite the editor at
            // all.
            EXPECT_EQ(view->TARecordContents->toPlainText(), QStringLiteral("unsaved edit"));
            EXPECT_TRUE(PD(view, "CurrentRecordModifiedFlag").toBool());
            // Load has already selected the target, row 2 in the switch cases. The refusal must
            // bring the selection back to row 1, or the list would point at a record other than
            // the one being edited.
            EXPECT_EQ(view->LBRecordIndex->ListIndex(), 1);
        }
        // Nothing was saved on the way.
        EXPECT_EQ(Rtf::PlainText(DataRow(path, Tag(1)).value(QStringLiteral("Text")).toString()).trimmed(),
                  QStringLiteral("body 1"));
    }
}

TEST_F(RecordLoadTest, AFailedSaveStopsTheSwitch)
{
    const QString path = NewProject();
    Seed(path, Numbered(3));
    WProjectView* view = Bind(path);
    ASSERT_TRUE(Load(view, 0));
    view->TARecordContents->setPlainText(QStringLiteral("keep me"));
    view->ProjectData->SetValue(QStringLiteral("CurrentRecordModifiedFlag"), true);
    // Set up after the first load, so that the only thing to fail is storing the edit when Save is
    // pressed.
    FailOn(path, QStringLiteral("UPDATE"), QStringLiteral("Data"));

    ShownMessages shown;
    prompts.ExpectDialog(QStringLiteral("Do you want to discard your changes ?"), PromptScript::Press(QStringLiteral("Save")));
    EXPECT_FALSE(Load(view, 2));
    EXPECT_FALSE(shown.messages.isEmpty());
    EXPECT_EQ(view->TARecordContents->toPlainText(), QStringLiteral("keep me"));
    EXPECT_TRUE(PD(view, "CurrentRecordModifiedFlag").toBool());
    EXPECT_EQ(PD(view, "CurrentRecordIDTag").toString(), Tag(0));
    // The selection returns from row 2 to row 0, the record whose edit is still unsaved.
    EXPECT_EQ(view->LBRecordIndex->ListIndex(), 0);
    EXPECT_FALSE(PD(view, "LoadingInProgress").toBool());

    // With the same edit and the same answer the switch now succeeds, which shows that the failed
    // attempt left the window fit for another try.
    StopFailing(path, QStringLiteral("UPDATE"));
    prompts.ExpectDialog(QStringLiteral("Do you want to discard your changes ?"), PromptScript::Press(QStringLiteral("Save")));
    EXPECT_TRUE(Load(view, 2));
    // The text goes to record 0, the one being left, and not to the target.
    EXPECT_EQ(Rtf::PlainText(DataRow(path, Tag(0)).value(QStringLiteral("Text")).toString()).trimmed(),
              QStringLiteral("keep me"));
    EXPECT_EQ(PD(view, "CurrentRecordIDTag").toString(), Tag(2));
}

TEST_F(RecordLoadTest, AnIDTagOfAnotherShapeLoadsItsTextButTouchesNoFile)
{
    QList<SeedRecord> records = Numbered(1);
    // The tag holds parent directory steps and quotes, so neither a path nor an SQL text may be
    // built from it as it stands.
    records[0].tag = QStringLiteral("../../x' OR '1'='1");
    records[0].text = QStringLiteral("odd one");
    // The container itself is valid, so the attachments stay away because of the tag alone.
    records[0].binary = Pack({{QStringLiteral("a.txt"), QByteArray("a")}});
    const QString path = NewProject();
    Seed(path, records);
    WProjectView* view = Bind(path);
    // Taken after binding, so any difference later comes from the load.
    const QStringList workspace = QDir(AppPaths::WorkspaceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ShownMessages shown;
    ASSERT_TRUE(Load(view, 0));
    EXPECT_EQ(view->TARecordContents->toPlainText().trimmed(), QStringLiteral("odd one"));
    EXPECT_EQ(view->LBAttachments->ListCount(), 0);
    EXPECT_FALSE(ProjectTasks::AttachmentsEditable(view));
    EXPECT_FALSE(shown.messages.isEmpty());
    EXPECT_EQ(QDir(AppPaths::WorkspaceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), workspace);
    // The source of the container lies in pack0, so a file found here or one level up could only
    // come from unpacking.
    EXPECT_FALSE(QFileInfo::exists(folder->File(QStringLiteral("a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(folder->File(QStringLiteral("../a.txt"))));
}
