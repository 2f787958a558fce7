// The project information window driven through its real widgets over a
// real project window: the form's rules, the save with its re-key, the
// failed re-key, the closing question and the clean-up.
#include "admin/ProjectInformationTasks.h"
#include "admin/WProjectInformation.h"
#include "core/App.h"
#include "framework/SpellCheck.h"
#include "store/ProjectFileHold.h"

#include "projectwindow/ProjectWindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using ibtest::PromptScript;

// Fills in the project information form by key and mouse events and then reads the project file
// through separate connections, to see which key opens it and what was stored. Show() opens the
// form over a project window; a save or a clean-up goes on after the click has returned, so the
// tests wait with the event loop running until the window closes or a message appears. After a
// save, each key is tried on the file: the new one must open it and the old one must not. The
// project window stays open meanwhile, and its own connection has to keep working after the key
// has changed.
const QColor kWhite(255, 255, 255);
// The password field's colours by length: white below 3 characters, yellow from 3, mint from 5,
// and blue for the longest text tried, with 9.
const QColor kYellow(255, 250, 138);
const QColor kMint(178, 243, 226);
const QColor kBlue(200, 208, 255);
// The lamp's colours: mint when the changes can be saved, red while the password rule forbids it,
// blue when nothing has been changed.
const QColor kLampMint(178, 243, 226);
const QColor kLampRed(255, 112, 112);
const QColor kLampBlue(120, 152, 255);

class WProjectInformationTest : public ProjectWindowTest {
protected:
    // ShowMe() loads the form from the project file and returns false when the table cannot be
    // read, so this helper is for readable projects only.
    WProjectInformation* Show(WProjectView* v)
    {
        WProjectInformation* w = WProjectInformation::For(v);
        EXPECT_TRUE(w->ShowMe());
        return w;
    }
    static QColor Lamp(WProjectInformation* w)
    {
        // The lamp's colour is read from its picture, so the widget is rendered and one pixel
        // taken. The point (20, 10) has to lie inside the coloured area.
        return w->CStatus->grab().toImage().pixelColor(20, 10);
    }
    static void ClickBox(QCheckBox* box)
    {
        // Near the left edge, on the indicator; the middle of a wide check box may lie beside its
        // label, where a click does not toggle it.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }
    static QColor Field(QLineEdit* f) { return f->palette().color(QPalette::Base); }
    // Types at the cursor and clears nothing, so new text is added to what is there: "plain" and "
    // more" give "plain more". Call Clear() first to replace the content.
    static void TypeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // Empties the field by keys and not by setText, so that the form notices the change as it does
    // with a user.
    static void Clear(QLineEdit* field)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    // Clicks Save and waits until the window has closed after its save.
    static bool SaveAndWaitClosed(QPointer<WProjectInformation> w)
    {
        QTest::mouseClick(w->BBSave, Qt::LeftButton);
        // The window may be deleted while this waits, so isNull() comes before isVisible(). The
        // result is false if it is still open after 20 seconds, as after a failed save.
        return QTest::qWaitFor([&] { return w.isNull() || !w->isVisible(); }, 20000);
    }
    // Opens path, answering the prompt with password when one is given.
    WProjectView* OpenWith(const QString& path, const QString& password)
    {
        // With an empty password no step is queued, because no prompt is expected. The script
        // copies the password, since it runs later, inside Open.
        if (!password.isEmpty())
            prompts.ExpectDialog(QStringLiteral("Password Authentication"), PromptScript::Do([password](QDialog* d) {
                auto* field = d->findChild<QLineEdit*>(QStringLiteral("TFPassword"));
                field->setFocus();
                QTest::keyClicks(field, password);
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("BBAction1")), Qt::LeftButton);
            }));
        WProjectView* v = Open(path, true);
        // A step left over would mean that the file opened without asking for its password.
        EXPECT_EQ(prompts.PendingSteps(), 0);
        return v;
    }
    // Reads the stored flag, the text TRUE or FALSE. key must be the one that opens the file at
    // that moment.
    static QString Flag(const QString& path, const QString& key)
    {
        return DbReader::Value(path, key, QStringLiteral("SELECT PasswordFlag FROM ProjectInfo")).toString();
    }
    static void CloseView(WProjectView* v)
    {
        v->close();
        // Deletes the window at once, so that the file can be opened again in the next step with
        // the old window gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(WProjectInformationTest, AnUnprotectedProjectsForm)
{
    WProjectView* v = Open(MakeProject(ThreeRecords(), QStringLiteral("My notes")));
    WProjectInformation* w = Show(v);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Project Information"));
    EXPECT_EQ(w->TFProjectDescription->text(), QStringLiteral("My notes"));
    EXPECT_FALSE(w->CBEncryption->isChecked());
    EXPECT_EQ(w->CBEncryption->text(), QStringLiteral("Enable strong encryption; new password:"));
    EXPECT_EQ(w->TFProjectPassword->text(), QString());
    EXPECT_FALSE(w->TFProjectPassword->isEnabled());
    EXPECT_EQ(w->TFProjectPassword->echoMode(), QLineEdit::Password);
    // A password is no text to check the spelling of.
    EXPECT_EQ(w->TFProjectPassword->findChild<SpellCheck::LineHighlighter*>(), nullptr);
    EXPECT_FALSE(w->BBPasswordTool->isEnabled());
    // A project without a password is encrypted too, with the default key, and the note says so.
    EXPECT_EQ(w->LNote->text(), QStringLiteral("Standard data encryption is enabled !"));
    EXPECT_EQ(w->LNote->palette().color(QPalette::WindowText), QColor(96, 96, 96));
    EXPECT_FALSE(w->BBSave->isEnabled());
    EXPECT_TRUE(w->BBCleanProject->isEnabled());
    EXPECT_EQ(Lamp(w), kLampBlue);
    // Nothing changed: closing asks nothing.
    QPointer<WProjectInformation> guard(w);
    QTest::mouseClick(w->BBClose, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(WProjectInformationTest, TheSaveRuleTheLampAndTheStrengthColours)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    WProjectInformation* w = Show(v);
    ClickBox(w->CBEncryption);
    ASSERT_TRUE(w->CBEncryption->isChecked());
    EXPECT_TRUE(w->TFProjectPassword->isEnabled());
    EXPECT_TRUE(w->BBPasswordTool->isEnabled());
    EXPECT_EQ(w->LNote->text(),
              QStringLiteral("Strong data encryption is enabled ! Please keep your password confidential."));
    EXPECT_EQ(w->LNote->palette().color(QPalette::WindowText), QColor(22, 62, 255));
    // Ticking the box is a change, but an empty password is too short to save, so the lamp is red
    // and not mint.
    EXPECT_FALSE(w->BBSave->isEnabled());
    EXPECT_EQ(Lamp(w), kLampRed);
    TypeInto(w->TFProjectDescription, QStringLiteral("x"));
    EXPECT_FALSE(w->BBSave->isEnabled()) << "the description does not lift the password rule";

    // The colour and the save rule change together at 3 characters: "ab" is white and cannot be
    // saved, "abc" is yellow and can. The other steps lie around the change from yellow to mint, 4
    // against 5 characters.
    const struct {
        const char* text;
        QColor colour;
        bool save;
    } steps[] = {
        {"a", kWhite, false}, {"ab", kWhite, false}, {"abc", kYellow, true}, {"abcd", kYellow, true},
        {"abcde", kMint, true}, {"abcdefg", kMint, true}, {"abcdefghi", kBlue, true},
    };
    for (const auto& step : steps) {
        // Each text is typed afresh, so the field is empty in between and the colour must also
        // find its way back from a longer text.
        Clear(w->TFProjectPassword);
        TypeInto(w->TFProjectPassword, QString::fromLatin1(step.text));
        EXPECT_EQ(Field(w->TFProjectPassword), step.colour) << step.text;
        EXPECT_EQ(w->BBSave->isEnabled(), step.save) << step.text;
        EXPECT_EQ(Lamp(w), step.save ? kLampMint : kLampRed) << step.text;
    }
    // Unticked, the text stays in the disabled field; ticked again, it is back.
    ClickBox(w->CBEncryption);
    EXPECT_FALSE(w->TFProjectPassword->isEnabled());
    EXPECT_EQ(w->TFProjectPassword->text(), QStringLiteral("abcdefghi"));
    // Nine characters would be blue; a disabled field is white whatever it holds.
    EXPECT_EQ(Field(w->TFProjectPassword), kWhite);
    // Without encryption the password rule does not apply, and the changed description is enough
    // to allow the save.
    EXPECT_TRUE(w->BBSave->isEnabled());
    ClickBox(w->CBEncryption);
    EXPECT_TRUE(w->TFProjectPassword->isEnabled());
    EXPECT_EQ(w->TFProjectPassword->text(), QStringLiteral("abcdefghi"));

    // An arrow key changes no text but marks the form modified all the same.
    WProjectInformation* fresh = nullptr;
    {
        // The form has unsaved input by now, so closing asks. The answer is queued before close(),
        // which brings up the question.
        prompts.ExpectDialog(QStringLiteral("Do you want to discard your input ?"),
                             PromptScript::Press(QStringLiteral("Yes, close window")));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The first window has been deleted, so this is a new one with an unmodified form, and the
        // arrow key alone has to account for the change.
        fresh = Show(v);
        fresh->TFProjectDescription->setFocus();
        QTest::keyClick(fresh->TFProjectDescription, Qt::Key_Left);
        EXPECT_TRUE(fresh->FlagUnsavedModifications);
        EXPECT_TRUE(fresh->BBSave->isEnabled());
    }
}

TEST_F(WProjectInformationTest, ProtectChangeAndUnprotectThroughTheForm)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("plain"));
    WProjectView* v = Open(path);
    // Two backups this window made: they follow every key change.
    v->ProjectData->SetValue(QStringLiteral("BackupFileNameExtension"), QStringLiteral("77"));
    // A backup's path is built from the temporary folder, the project's file name, the extension
    // set above and a number. The copies need exactly these names for the save to find them.
    const QString b1 = ProjectFileHold::BackupFilePath(AppPaths::TemporaryFolder(), QStringLiteral("fixture.qov"),
                                                       QStringLiteral("77"), 1);
    const QString b2 = ProjectFileHold::BackupFilePath(AppPaths::TemporaryFolder(), QStringLiteral("fixture.qov"),
                                                       QStringLiteral("77"), 2);
    // The copies are made before the save and so still have the default key, as real backups of
    // the unprotected project would.
    ASSERT_TRUE(QFile::copy(path, b1));
    ASSERT_TRUE(QFile::copy(path, b2));

    QPointer<WProjectInformation> w = Show(v);
    Clear(w->TFProjectDescription);
    TypeInto(w->TFProjectDescription, QStringLiteral("locked notes"));
    ClickBox(w->CBEncryption);
    TypeInto(w->TFProjectPassword, QStringLiteral("abc1"));
    ASSERT_TRUE(SaveAndWaitClosed(w));
    EXPECT_TRUE(DbReader::OpensWith(path, QStringLiteral("abc1")));
    // Both halves are needed: the new key opening the file shows that the change took, the old one
    // failing shows that it was a real change of key.
    EXPECT_FALSE(DbReader::OpensWith(path, Key()));
    EXPECT_EQ(Flag(path, QStringLiteral("abc1")), QStringLiteral("TRUE"));
    // The password is not written into its column; the flag alone records that the project is
    // protected.
    EXPECT_EQ(DbReader::Value(path, QStringLiteral("abc1"), QStringLiteral("SELECT Password FROM ProjectInfo")),
              QVariant(QString()));
    // A backup that kept the old key could not be opened with the password that the project now
    // has.
    for (const QString& b : {b1, b2}) {
        EXPECT_TRUE(DbReader::OpensWith(b, QStringLiteral("abc1"))) << b.toStdString();
        EXPECT_FALSE(DbReader::OpensWith(b, Key())) << b.toStdString();
    }
    // The window's own connection follows the key: its work is stored.
    EXPECT_EQ(v->LInformation->text(), QStringLiteral("locked notes"));
    // The project window was opened under the default key and not reopened since. The fourth
    // record can be read with the new key only if its connection has changed over.
    QTest::mouseClick(v->BBRecordsAdd, Qt::LeftButton);
    EXPECT_EQ(DbReader::Value(path, QStringLiteral("abc1"), QStringLiteral("SELECT count(*) FROM Data")).toInt(), 4);
    CloseView(v);

    // Reopened: the prompt, then the form shows the protection.
    v = OpenWith(path, QStringLiteral("abc1"));
    w = Show(v);
    EXPECT_TRUE(w->CBEncryption->isChecked());
    // The Password column was left empty by the save, so the form has this text from the key that
    // opened the project.
    EXPECT_EQ(w->TFProjectPassword->text(), QStringLiteral("abc1"));
    EXPECT_TRUE(w->TFProjectPassword->isEnabled());
    EXPECT_EQ(Field(w->TFProjectPassword), kYellow);
    // Filling in the form on opening does not count as a change, so there is nothing to save yet
    // and the lamp is blue.
    EXPECT_FALSE(w->BBSave->isEnabled());
    EXPECT_EQ(Lamp(w), kLampBlue);
    Clear(w->TFProjectPassword);
    // From one password straight to another, without unticking the box in between.
    TypeInto(w->TFProjectPassword, QStringLiteral("xyz9"));
    ASSERT_TRUE(SaveAndWaitClosed(w));
    EXPECT_TRUE(DbReader::OpensWith(path, QStringLiteral("xyz9")));
    EXPECT_FALSE(DbReader::OpensWith(path, QStringLiteral("abc1")));
    EXPECT_EQ(Flag(path, QStringLiteral("xyz9")), QStringLiteral("TRUE"));
    CloseView(v);

    // Unprotected: back to the default key, and no prompt.
    v = OpenWith(path, QStringLiteral("xyz9"));
    w = Show(v);
    // Unticking is the whole change: the save then puts the file back on the default key and sets
    // the flag to FALSE.
    ClickBox(w->CBEncryption);
    ASSERT_FALSE(w->CBEncryption->isChecked());
    ASSERT_TRUE(SaveAndWaitClosed(w));
    EXPECT_TRUE(DbReader::OpensWith(path, Key()));
    EXPECT_EQ(Flag(path, Key()), QStringLiteral("FALSE"));
    CloseView(v);
    v = OpenWith(path, QString());
    // The three records of the start and the one added after the first save have come through all
    // three changes of key.
    EXPECT_EQ(v->LBRecordIndex->ListCount(), 4);
    EXPECT_FALSE(LogContains(QStringLiteral("abc1")));
    EXPECT_FALSE(LogContains(QStringLiteral("xyz9")));
}

TEST_F(WProjectInformationTest, AReKeyThatDoesNotTakeIsShownAndChangesNothing)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("plain"));
    WProjectView* v = Open(path);
    QPointer<WProjectInformation> w = Show(v);
    ClickBox(w->CBEncryption);
    TypeInto(w->TFProjectPassword, QStringLiteral("abc1"));

    // Another connection holds a read transaction past the busy time-out.
    auto reader = DbReader::Open(path, Key());
    ASSERT_TRUE(reader);
    // In SQLite a plain BEGIN takes no lock yet. The SELECT that follows takes the read lock,
    // which is then held until the rollback and keeps the re-key from being written.
    ASSERT_TRUE(reader->SQLExecute(QStringLiteral("BEGIN")));
    ASSERT_TRUE(reader->SQLSelect(QStringLiteral("SELECT count(*) FROM Data")));
    QTest::mouseClick(w->BBSave, Qt::LeftButton);
    // Checked right after the click, with no waiting: the waiting text and the disabled buttons
    // must be set by the click itself, before the save gets under way.
    EXPECT_EQ(w->BBSave->text(), QStringLiteral("Please wait..."));
    EXPECT_FALSE(w->BBSave->isEnabled());
    EXPECT_FALSE(w->BBClose->isEnabled());
    EXPECT_FALSE(w->BBCleanProject->isEnabled());
    EXPECT_FALSE(w->BBPasswordTool->isEnabled());
    // The form stays editable, but nothing starts a second save or the
    // generator while this one runs.
    ClickBox(w->CBEncryption);
    ClickBox(w->CBEncryption);
    // Added to the text in the field, which now reads "abc12"; the running save was started with
    // "abc1".
    TypeInto(w->TFProjectPassword, QStringLiteral("2"));
    EXPECT_FALSE(w->BBSave->isEnabled());
    EXPECT_FALSE(w->BBPasswordTool->isEnabled());
    EXPECT_EQ(w->BBSave->text(), QStringLiteral("Please wait..."));
    // The reader must keep its lock until the message is there. Let go earlier, the save could
    // still succeed within its time-out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->LInformation1->text().isEmpty(); }, 30000));
    // Ends the read transaction, so that the writes and the second save further down find the file
    // free.
    reader->Rollback();
    reader->Close();

    EXPECT_EQ(w->LInformation1->text(), QStringLiteral("Failed to save changes. Please check project file."));
    EXPECT_EQ(w->LInformation1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->BBSave->text(), QStringLiteral("Save"));
    EXPECT_TRUE(w->BBSave->isEnabled());
    EXPECT_TRUE(w->BBClose->isEnabled());
    EXPECT_TRUE(w->BBPasswordTool->isEnabled());
    // After the failure the file must be wholly in its old state: the default key opens it, the
    // new password does not, and the flag still reads FALSE.
    EXPECT_TRUE(DbReader::OpensWith(path, Key()));
    EXPECT_FALSE(DbReader::OpensWith(path, QStringLiteral("abc1")));
    EXPECT_EQ(Flag(path, Key()), QStringLiteral("FALSE"));
    EXPECT_TRUE(LogContains(QStringLiteral("WProjectInformation.BBSave.Action: DB engine error... "),
                            QStringLiteral("Error")));
    // The project window goes on with the key that still opens the file.
    QTest::mouseClick(v->BBRecordsAdd, Qt::LeftButton);
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT count(*) FROM Data")).toInt(), 4);

    // A second try, with nothing in the way, takes the password as the form
    // holds it now.
    ASSERT_TRUE(SaveAndWaitClosed(w));
    // "abc12" and not "abc1": the second save reads the form again instead of repeating the
    // request that failed.
    EXPECT_TRUE(DbReader::OpensWith(path, QStringLiteral("abc12")));
}

TEST_F(WProjectInformationTest, ClosingWithUnsavedInputAsks)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("plain"));
    WProjectView* v = Open(path);
    QPointer<WProjectInformation> w = Show(v);
    TypeInto(w->TFProjectDescription, QStringLiteral(" more"));
    prompts.ExpectDialog(QStringLiteral("Do you want to discard your input ?"),
                         PromptScript::Press(QStringLiteral("No, go back")));
    QTest::mouseClick(w->BBClose, Qt::LeftButton);
    // The same window is still there with its input; w is checked for null first, since a wrong
    // close would have deleted it.
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->TFProjectDescription->text(), QStringLiteral("plain more"));

    prompts.ExpectDialog(QStringLiteral("Do you want to discard your input ?"),
                         PromptScript::Press(QStringLiteral("Yes, close window")));
    // Escape goes through the same question as the Close button, so it cannot throw input away
    // unasked.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // The typed text was discarded with the window; the file still has the description it was made
    // with.
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT ProjectDescription FROM ProjectInfo")).toString(),
              QStringLiteral("plain"));

    // During a forced quit nothing is asked.
    w = Show(v);
    TypeInto(w->TFProjectDescription, QStringLiteral("x"));
    // The mark is kept in the application object, which outlives this window. No answer is queued
    // here, and the mark is set back at the end so that later closing asks again.
    App::instance()->DataExchange.SetValue(QStringLiteral("ForcedQuit"), true);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    App::instance()->DataExchange.SetValue(QStringLiteral("ForcedQuit"), false);
}

TEST_F(WProjectInformationTest, TheCleanUp)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    QPointer<WProjectInformation> w = Show(v);
    QTest::mouseClick(w->BBCleanProject, Qt::LeftButton);
    EXPECT_EQ(w->BBCleanProject->text(), QStringLiteral("Please wait..."));
    // The clean-up runs on after the click, and its message marks the end; the texts and buttons
    // below are final only then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->LInformation2->text().isEmpty(); }, 20000));
    EXPECT_EQ(w->LInformation2->text(), QStringLiteral("The project file has been cleaned up successfully."));
    EXPECT_EQ(w->LInformation2->palette().color(QPalette::WindowText), QColor(0, 194, 144));
    EXPECT_EQ(w->BBCleanProject->text(), QStringLiteral("Clean up project file..."));
    // Once done, the clean-up stays disabled in this window, while its button already shows its
    // usual text again.
    EXPECT_FALSE(w->BBCleanProject->isEnabled());
    EXPECT_TRUE(w->BBClose->isEnabled());
    // SQLite's ANALYZE writes this table, so rows in it show that the clean-up collected
    // statistics and did not just report success.
    EXPECT_GT(DbReader::Value(path, Key(), QStringLiteral("SELECT count(*) FROM sqlite_stat1")).toInt(), 0);
    // No question is expected here: a clean-up is not unsaved input.
    QTest::mouseClick(w->BBClose, Qt::LeftButton);

    // With unsaved changes in the editor the clean-up is not offered.
    Modify(v, 0);
    w = Show(v);
    EXPECT_FALSE(w->BBCleanProject->isEnabled());
}

TEST_F(WProjectInformationTest, AnUnreadableProjectInfoIsReported)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ASSERT_TRUE(v->isVisible());
    {
        // Taken away once the project is open: a file without it is not opened.
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("ALTER TABLE ProjectInfo RENAME TO ProjectInfoAway")));
        // Committed, so that the project window's own connection sees the table gone when the form
        // is loaded.
        db->Commit();
    }
    // Not through Show(), which expects ShowMe() to succeed.
    WProjectInformation* w = WProjectInformation::For(v);
    EXPECT_FALSE(w->ShowMe());
    EXPECT_TRUE(LogContains(QStringLiteral("WProjectInformation.ShowMe: Error in project file; cannot read data "
                                           "from table 'ProjectInfo'."),
                            QStringLiteral("Error")));
    EXPECT_EQ(w->TFProjectDescription->text(), QString());
    // With nothing loaded, saving stays disabled, so the empty form cannot be written over the
    // project's data.
    EXPECT_FALSE(w->BBSave->isEnabled());
}

TEST_F(WProjectInformationTest, AFlagThatTheKeyContradictsIsIgnored)
{
    // A file that opens with the default key is not protected, whatever
    // its flag and its Password column say.
    const QString path = MakeProject(ThreeRecords());
    {
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE ProjectInfo SET PasswordFlag = 'TRUE', Password = 'stale'")));
        db->Commit();
    }
    WProjectView* v = Open(path);
    QPointer<WProjectInformation> w = Show(v);
    EXPECT_FALSE(w->CBEncryption->isChecked());
    EXPECT_EQ(w->TFProjectPassword->text(), QString());
    // A small change to the description, needed because Save is disabled on an untouched form.
    TypeInto(w->TFProjectDescription, QStringLiteral("!"));
    ASSERT_TRUE(SaveAndWaitClosed(w));
    // The save writes the state that the form shows: the flag goes back to FALSE and the stale
    // text in the Password column is cleared.
    EXPECT_EQ(Flag(path, Key()), QStringLiteral("FALSE"));
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT Password FROM ProjectInfo")), QVariant(QString()));
}

}  // namespace
