// The password prompt, driven through its real widgets while a protected
// project opens.
#include "admin/ProjectInformationTasks.h"
#include "admin/WGetPassword.h"
#include "framework/SpellCheck.h"

#include "projectwindow/ProjectWindowFixture.h"
#include "support/DialogueFrame.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using ibtest::PromptScript;

// Works the prompt by key and mouse events while a project file opens, and checks what each answer
// does to the prompt, the project window and the list of open files. A test first has
// SaveDatabaseSettings put a password on a fresh file, then queues a script with
// prompts.ExpectDialog, and only then opens the file. The order matters, because the script runs
// while the opening call is still waiting for an answer. Windows go away by deferred deletion, so
// the tests flush those events by hand before they look at a QPointer or at the list of open
// files.
class WGetPasswordTest : public ProjectWindowTest {
protected:
    // A project with three records, protected with password.
    QString Protected(const QString& password, const QString& name = QStringLiteral("locked.qov"))
    {
        const QString path = MakeProject(ThreeRecords(), QStringLiteral("secret notes"), name);
        ProjectInformationTasks::SaveRequest r;
        r.filePath = path;
        // The fresh file still has the default key, so the save has to open it with that key; with
        // rekey set, password becomes the new one.
        r.currentKey = Key();
        // The same text that MakeProject was given, so the save changes the protection and leaves
        // the description as it was.
        r.description = QStringLiteral("secret notes");
        r.protect = true;
        r.password = password;
        r.rekey = true;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a method that returns a QString.
        EXPECT_EQ(ProjectInformationTasks::SaveDatabaseSettings(r).status, 200);
        return path;
    }

    // Types text key by key; characters outside ASCII arrive as keys that
    // carry only their text, as an input method sends them.
    static void Type(QWidget* field, const QString& text)
    {
        // One key event per UTF-16 unit. 'P' is 80 and goes through keyClick, which takes a plain
        // char; U+00E4 is 228 and takes the branch below.
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(field, c.toLatin1());
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            // sendEvent delivers at once, so the events may live on the stack and the field has
            // its new text when the call returns.
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &release);
        }
    }

    // Replaces the whole content as a user would, by select all, Backspace and typing. The
    // read-back at the end shows that the field took every character, also for the text of 1001
    // characters; text() gives the real characters even though the field shows dots.
    static void Retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        ASSERT_EQ(field->text(), QString());
        Type(field, text);
        ASSERT_EQ(field->text(), text);
    }

    // Opens path; the prompt gets each attempt in turn by the Decrypt
    // button, and Cancel when all failed.
    // Each failed attempt must leave the prompt open with its red notice.
    QPointer<WProjectView> OpenTrying(const QString& path, const QStringList& attempts, bool expectOpen)
    {
        // The script copies what it uses, the list of attempts included, because it is stored
        // first and run later, inside Open.
        prompts.ExpectDialog(QStringLiteral("Password Authentication"), PromptScript::Do([=](QDialog* d) {
            auto* field = d->findChild<QLineEdit*>(QStringLiteral("TFPassword"));
            auto* decrypt = d->findChild<QPushButton*>(QStringLiteral("BBAction1"));
            auto* status = d->findChild<QLabel*>(QStringLiteral("LStatus"));
            ASSERT_TRUE(field && decrypt && status);
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            EXPECT_EQ(field->findChild<SpellCheck::LineHighlighter*>(), nullptr);
            // An empty field offers nothing to try, so the button starts disabled; the first typed
            // character enables it.
            EXPECT_FALSE(decrypt->isEnabled());
            EXPECT_EQ(decrypt->text(), QStringLiteral("Decrypt data..."));
            for (const QString& attempt : attempts) {
                Retype(field, attempt);
                EXPECT_TRUE(decrypt->isEnabled());
                // From the second attempt on, this shows that typing took away the red notice of
                // the attempt before; at the first attempt the label is empty anyway.
                EXPECT_EQ(status->text(), QString()) << "a change empties the notice";
                QTest::mouseClick(decrypt, Qt::LeftButton);
                // The right password hides the prompt and ends the script here. It therefore has
                // to be the last attempt in the list: later ones would not be tried.
                if (!d->isVisible())
                    return;
                EXPECT_EQ(status->text(),
                          QStringLiteral("Unfortunately, the password does not match. Please try again."));
                EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
                EXPECT_EQ(field->text(), attempt) << "the typed text stays";
            }
            // Reached only when every attempt was refused. Without an answer the prompt would stay
            // up and the opening would not end.
            PromptScript::PressButton(d, QStringLiteral("Cancel"));
        }));
        QPointer<WProjectView> v = Open(path, expectOpen);
        // Carries out pending deletions, so that v is already null for the caller if the window
        // was given up with deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return v;
    }
};

TEST_F(WGetPasswordTest, OnlyTheExactPasswordOpens)
{
    // With 999 and 1001 characters among the refused texts, a password cut at some length near
    // 1000 would show up as a false match.
    const QString long1000 = QString(1000, QLatin1Char('k')) ;
    // The euro sign lies outside Latin-1, so a password that passed through an 8-bit Latin-1 text
    // on its way to the key would no longer be the same.
    const QString nonAscii = QStringLiteral("P\u00e4ssw\u00f6rd \u20ac\u00a7");
    struct Case {
        const char* name;
        QString password;
        QStringList refused;
    };
    // The refused texts are near misses: other case, one character less or more, a blank in front
    // or behind. They would be accepted if the prompt trimmed the text or ignored case.
    const Case cases[] = {
        {"short", QStringLiteral("abc1"),
         {QStringLiteral("ABC1"), QStringLiteral("Abc1"), QStringLiteral("abc1 "), QStringLiteral(" abc1"),
          QStringLiteral("abc"), QStringLiteral("wrong")}},
        {"1000 characters", long1000, {long1000.left(999), long1000 + QLatin1Char('k'), long1000.toUpper()}},
        {"non-ASCII", nonAscii,
         {QStringLiteral("Passwort \u20ac\u00a7"), nonAscii.toUpper(), nonAscii.trimmed() + QLatin1Char(' ')}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file name of its own for each case, locked1.qov to locked3.qov, so no case meets the
        // file or the key of the one before.
        const QString path = Protected(c.password, QStringLiteral("locked%1.qov").arg(++n));

        // Every refused text leaves the prompt up; Cancel then ends the opening.
        QPointer<WProjectView> refused = OpenTrying(path, c.refused, false);
        // Either outcome will do: the window object is already deleted, or it still exists but is
        // hidden.
        EXPECT_TRUE(refused.isNull() || !refused->isVisible());
        // The path must be off the list of open files before the same file is opened again below.
        EXPECT_FALSE(GeneralTasks::IsProjectFileOpen(path));

        // After the same refusals, the password itself opens the project.
        QPointer<WProjectView> v = OpenTrying(path, c.refused + QStringList{c.password}, true);
        ASSERT_TRUE(v && v->isVisible());
        EXPECT_EQ(v->windowTitle(), QFileInfo(path).fileName());
        EXPECT_EQ(v->LBRecordIndex->ListCount(), 3);
        // The connection holds the typed password as its key, exactly as typed, so that later work
        // on the file uses the key that opened it.
        EXPECT_EQ(v->ProjectDatabase->EncryptionKey, c.password);
        EXPECT_TRUE(GeneralTasks::IsProjectFileOpen(path));
        // The window has to be closed and deleted before the next check, which expects that
        // closing takes the path off the list.
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(GeneralTasks::IsProjectFileOpen(path));
    }
    // Nothing about the attempts is logged, least of all what was typed.
    EXPECT_FALSE(LogContains(QStringLiteral("abc1")));
    EXPECT_FALSE(LogContains(QStringLiteral("WGetPassword")));
}

TEST_F(WGetPasswordTest, ReturnTriesTheTypedTextAndAnEmptyFieldTriesNothing)
{
    const QString path = Protected(QStringLiteral("abc1"));
    prompts.ExpectDialog(QStringLiteral("Password Authentication"), PromptScript::Do([](QDialog* d) {
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("TFPassword"));
        auto* decrypt = d->findChild<QPushButton*>(QStringLiteral("BBAction1"));
        auto* status = d->findChild<QLabel*>(QStringLiteral("LStatus"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << "Return in an empty field answers nothing";
        EXPECT_EQ(status->text(), QString());
        QTest::keyClicks(field, QStringLiteral("x"));
        EXPECT_TRUE(decrypt->isEnabled());
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_FALSE(decrypt->isEnabled()) << "deleting the last character disables Decrypt";
        // Three blanks count as a password to try: the button is enabled, and Return brings the
        // notice for a wrong password rather than being ignored as in the empty field.
        QTest::keyClicks(field, QStringLiteral("   "));
        EXPECT_TRUE(decrypt->isEnabled()) << "blanks are a text";
        QTest::keyClick(field, Qt::Key_Return);
        // Fatal, because the keys that follow need a prompt that is still open.
        ASSERT_TRUE(d->isVisible());
        EXPECT_FALSE(status->text().isEmpty());
        // Typing over the selected blanks replaces them, so the field holds just "abc1" when
        // Return is pressed.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("abc1"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    }));
    QPointer<WProjectView> v = Open(path, true);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->LBRecordIndex->ListCount(), 3);
}

// The prompt has no close box, yet Escape leaves it as Cancel does, wherever
// the focus is and whatever the field holds; Return on a button presses that
// button, never the other. No menu bar, no minimise or maximise button.
TEST_F(WGetPasswordTest, EscapeCancelsAndReturnPressesTheFocusedButton)
{
    // One file serves all the cases, since neither cancelling nor opening and closing changes its
    // key.
    const QString path = Protected(QStringLiteral("abc1"));
    const struct {
        const char* how;
        const char* focus;   // the control that has the focus
        Qt::Key key;
        const char* typed;
        bool opens;
    } cases[] = {
        {"Escape in the field", "TFPassword", Qt::Key_Escape, "wrong", false},
        {"Escape in the empty field", "TFPassword", Qt::Key_Escape, "", false},
        {"Escape on Decrypt with the right password", "BBAction1", Qt::Key_Escape, "abc1", false},
        {"Return on Cancel with the right password", "BBAction2", Qt::Key_Return, "abc1", false},
        {"Enter on Cancel", "BBAction2", Qt::Key_Enter, "abc1", false},
        {"Return on Decrypt", "BBAction1", Qt::Key_Return, "abc1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Starts as false, so a prompt that does not appear fails the case as well. The script may
        // write to it by reference because it runs inside Open, within the same round.
        bool closedByTheKey = false;
        prompts.ExpectDialog(QStringLiteral("Password Authentication"), PromptScript::Do([&](QDialog* d) {
            ibtest::ExpectDialogueFrame(d);
            EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
            auto* field = d->findChild<QLineEdit*>(QStringLiteral("TFPassword"));
            // Type sends its keys straight to the field, whatever has the focus; an empty text
            // sends none and leaves the field empty.
            Type(field, QString::fromLatin1(c.typed));
            auto* focus = d->findChild<QWidget*>(QString::fromLatin1(c.focus));
            ASSERT_TRUE(focus);
            ibtest::PressIn(focus, c.key);
            // Noted before the fallback below: pressing Cancel there also hides the prompt and
            // would make every case look as if the key had closed it.
            closedByTheKey = !d->isVisible();
            if (d->isVisible())
                PromptScript::PressButton(d, QStringLiteral("BBAction2"));
        }));
        QPointer<WProjectView> v = Open(path, c.opens);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(closedByTheKey);
        // v may be null after a cancelled opening, so that is tested before isVisible().
        EXPECT_EQ(!v.isNull() && v->isVisible(), c.opens);
        if (v)
            v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Inside the loop, so that a failure here is reported with the trace of the case it
        // belongs to.
        prompts.Verify();
    }
}

TEST_F(WGetPasswordTest, AnUnprotectedProjectOpensWithoutThePrompt)
{
    const QString path = MakeProject(ThreeRecords());
    QPointer<WProjectView> v = Open(path, true);
    ASSERT_TRUE(v);
    // No step was queued, and the record of prompts seen must be empty too: the default key opens
    // the file without a question.
    EXPECT_TRUE(prompts.Seen().isEmpty());
}

TEST_F(WGetPasswordTest, CancelLeavesNoWindowAndTheFileCanBeOpenedAgainAtOnce)
{
    const QString path = Protected(QStringLiteral("abc1"));
    // The second round is the real test of "again at once": it works only if the first cancel left
    // nothing behind.
    for (int round = 0; round < 2; ++round) {
        prompts.ExpectDialog(QStringLiteral("Password Authentication"), PromptScript::Press(QStringLiteral("BBAction2")));
        ASSERT_FALSE(GeneralTasks::IsProjectFileOpen(path));
        // The path is entered by hand before the window is asked for. Cancelling has to take it
        // out again, which the empty list below shows.
        GeneralTasks::AddOpenProjectFile(path);
        EXPECT_FALSE(GeneralTasks::ShowProjectWindow(path));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
        // Top-level widgets include hidden ones, so a project window counts as left over only if
        // it is visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<WProjectView*>(w) && w->isVisible()) << "a project window was left";
    }
}

}  // namespace
