// The choke point for prompts, the prompt script that answers it in tests,
// and the application-folder fixture.
#include "framework/Dialogs.h"
#include "core/AppPaths.h"
#include "core/MyLog.h"
#include "core/ShippedSettings.h"
#include "support/AppFixture.h"
#include "support/PromptScript.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QPointer>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using ibtest::PromptScript;

namespace {

// A dialogue shaped like the generic ones: a headline label and buttons
// whose done() codes are their positions.
class TestDialogue : public QDialog {
public:
    // The default title is used by the tests too: a script step can match a dialogue by window
    // title as well as by headline.
    explicit TestDialogue(const QString& headline, const QString& title = QStringLiteral("Question"))
    {
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(headline, this);
        label->setObjectName(QStringLiteral("LHeadline"));
        layout->addWidget(label);
        // Button i is named BBActioni, carries the caption "&Choice i" and ends the dialogue with
        // 10 + i, so pressing BBAction2 returns 12. The offset keeps these codes apart from
        // QDialog::Rejected (0) and QDialog::Accepted (1), so a test can tell a pressed button
        // from a cancelled question.
        for (int i = 1; i <= 3; ++i) {
            auto* b = new QPushButton(QStringLiteral("&Choice %1").arg(i), this);
            b->setObjectName(QStringLiteral("BBAction%1").arg(i));
            // i is captured by value because the click comes after the loop variable is gone.
            connect(b, &QPushButton::clicked, this, [this, i] { done(10 + i); });
            layout->addWidget(b);
        }
    }
};

// The code under test: asks one question through the choke point.
int askOnce(const QString& headline)
{
    TestDialogue dialogue(headline);
    return Dialogs::ExecModal(&dialogue);
}

// The failures a piece of code records, each as its message.
template <typename F> QStringList failuresOf(F&& code)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Runs inside the inner block so that the reporter is gone, and normal reporting restored,
        // before the messages are read. A PromptScript created within the code is also destroyed
        // in here, so the failures it records at its end are collected too.
        code();
    }
    QStringList messages;
    for (int i = 0; i < results.size(); ++i)
        messages << QString::fromStdString(results.GetTestPartResult(i).message());
    return messages;
}

}  // namespace

TEST(Dialogs, ExecModalWithoutAnswererRunsTheDialogue)
{
    // An installed answerer would reply in place of the user, and the real modal loop would not be
    // exercised.
    ASSERT_EQ(Dialogs::CurrentAnswerer(), nullptr);
    QDialog dialogue;
    // The timer is queued before the call that blocks; it fires once ExecModal runs its event
    // loop, and done(7) then ends that loop.
    QTimer::singleShot(0, &dialogue, [&] { dialogue.done(7); });
    EXPECT_EQ(Dialogs::ExecModal(&dialogue), 7);
    EXPECT_EQ(Dialogs::ExecModal(nullptr), QDialog::Rejected);
}

// The save dialogue appends the suggested extension to a name typed without
// one (a project named "Notes" is "Notes.qov").
TEST(Dialogs, ASavedNameWithoutExtensionGetsTheSuggestedOne)
{
    ASSERT_EQ(Dialogs::CurrentAnswerer(), nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString typed;
    // GetSaveFileName blocks until its dialogue closes, so the typing has to be queued first and
    // run from the dialogue's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // fileNameEdit is the name Qt's own file dialogue gives its line edit; a native dialogue
        // has no such child widget.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setText(QStringLiteral("Notes"));
            typed = name->text();
        }
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const QString chosen = Dialogs::GetSaveFileName(nullptr, QStringLiteral("Create"), dir.filePath(QStringLiteral("My new project.qov")),
                                                    QStringLiteral("Projects (*.qov)"), QStringLiteral("Create"), QStringLiteral("Cancel"));
    // Checked first, because without the typed name the path below would say nothing about the
    // added extension.
    ASSERT_EQ(typed, QStringLiteral("Notes"));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("Notes.qov")));
}

TEST(PromptScript, PressesTheNamedOrCaptionedButton)
{
    struct Case {
        QString match;
        QString button;
        int result;
    };
    // Each row asks the same question with the default title, so only the way of matching the
    // dialogue and naming the button varies. The expected result is 10 plus the button's number.
    const Case cases[] = {
        {QStringLiteral("Delete the records?"), QStringLiteral("BBAction2"), 12},   // headline, objectName
        {QStringLiteral("Question"), QStringLiteral("Choice 3"), 13},              // title, caption without &
        {QStringLiteral("records"), QStringLiteral("&Choice 1"), 11},              // part of a label, caption as set
        {QString(), QStringLiteral("BBAction1"), 11},                              // empty matches any
    };
    for (const Case& c : cases) {
        // A new script for each row keeps a step left over from one case from answering the next.
        PromptScript script;
        script.ExpectDialog(c.match, PromptScript::Press(c.button));
        EXPECT_EQ(askOnce(QStringLiteral("Delete the records?")), c.result) << c.match.toStdString();
        EXPECT_EQ(script.PendingSteps(), 0);
    }
}

TEST(PromptScript, AnswersInOrderAndNested)
{
    PromptScript script;
    // The outer step is already taken when its answer runs, so the question asked from inside it
    // gets the next step, "inner", and returns 13. Only then does the outer dialogue end with 42,
    // leaving "second" for the later call.
    script.ExpectDialog(QStringLiteral("outer"), PromptScript::Do([](QDialog* d) {
        // Answering the outer one opens another question first.
        EXPECT_EQ(askOnce(QStringLiteral("inner")), 13);
        d->done(42);
    }));
    script.ExpectDialog(QStringLiteral("inner"), PromptScript::Press(QStringLiteral("BBAction3")));
    script.ExpectDialog(QStringLiteral("second"), PromptScript::Close());
    EXPECT_EQ(askOnce(QStringLiteral("outer")), 42);
    EXPECT_EQ(askOnce(QStringLiteral("second")), QDialog::Rejected);
    // Nested dialogues count as well: outer, inner and second.
    EXPECT_EQ(script.Seen().size(), 3);
}

TEST(PromptScript, DialogueThatClosesItselfLaterKeepsItsResult)
{
    PromptScript script;
    script.ExpectDialog(QStringLiteral("later"), PromptScript::Do([](QDialog* d) {
        // The answer returns while the dialogue is still open, with done(5) waiting in the event
        // queue. The script has to let that event run before it treats the dialogue as left open.
        // Passing d as context drops the call if the dialogue is destroyed first.
        QTimer::singleShot(0, d, [d] { d->done(5); });
    }));
    EXPECT_EQ(askOnce(QStringLiteral("later")), 5);
}

TEST(PromptScript, AnswerThatLeavesTheDialogueOpenIsRejected)
{
    PromptScript script;
    // Unlike the test above, nothing is queued that could close the dialogue, so it is rejected
    // instead of waited on. No failure is expected for this, and one would fail the test.
    script.ExpectDialog(QStringLiteral("stays"), PromptScript::Do([](QDialog*) {}));
    EXPECT_EQ(askOnce(QStringLiteral("stays")), QDialog::Rejected);
}

// The guarantee every GUI test relies on: code that asks when no question
// was expected fails the test, and the question is cancelled, not waited on.
TEST(PromptScript, UnexpectedPromptFailsWithoutHanging)
{
    // No dialogue here returns -1, so a later Rejected shows that the question really came back.
    int result = -1;
    // The macro demands a single non-fatal failure containing the given text. The script lives
    // inside the braces so that its destructor also runs while failures are intercepted.
    EXPECT_NONFATAL_FAILURE(
        {
            PromptScript script;
            result = askOnce(QStringLiteral("Save the changes?"));
        },
        "Save the changes?");
    EXPECT_EQ(result, QDialog::Rejected);

    // The same inside the fixture, whose script expects nothing by default.
    class NoPromptTest : public ibtest::AppFixture {
    public:
        // TestBody is pure virtual in the gtest base class and must exist for the class to be
        // instantiated. It stays empty because SetUp and TearDown, made public below, are called
        // by hand around the question.
        void TestBody() override {}
        using ibtest::AppFixture::SetUp;
        using ibtest::AppFixture::TearDown;
    };
    EXPECT_NONFATAL_FAILURE(
        {
            NoPromptTest t;
            t.SetUp();
            result = askOnce(QStringLiteral("Discard?"));
            t.TearDown();
        },
        "Unexpected prompt");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(PromptScript, WrongDialogueFailsAndKeepsTheStep)
{
    int result = -1;
    int pending = -1;
    // Two failures are expected, which EXPECT_NONFATAL_FAILURE would not accept, so they are
    // collected and checked one by one.
    const QStringList failures = failuresOf([&] {
        PromptScript script;
        script.ExpectDialog(QStringLiteral("Quit?"), PromptScript::Press(QStringLiteral("BBAction1")));
        result = askOnce(QStringLiteral("Delete?"));
        // Read before the script is destroyed; its end then reports the unused step as the second
        // failure.
        pending = script.PendingSteps();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(pending, 1);   // the wrong dialogue did not use the step up
    // Stops here on a different count, since the lines below index both entries.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Delete?"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Quit?"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].contains(QStringLiteral("never came"))) << failures[1].toStdString();
}

TEST(PromptScript, StepNeverUsedFailsAtTheEnd)
{
    // Nothing is asked at all; the failure comes from the script's destruction at the closing
    // brace.
    EXPECT_NONFATAL_FAILURE(
        {
            PromptScript script;
            script.ExpectSaveFile(QStringLiteral("/tmp/x.txt"), QStringLiteral("Export"));
        },
        "never came");
}

TEST(PromptScript, MissingOrDisabledButtonFailsAndRejects)
{
    int result = -1;
    // A single failure is allowed, so the step must count as used even though its button was not
    // found; otherwise a "never came" failure would be added.
    EXPECT_NONFATAL_FAILURE(
        {
            PromptScript script;
            script.ExpectDialog(QString(), PromptScript::Press(QStringLiteral("BBNoSuch")));
            result = askOnce(QStringLiteral("x"));
        },
        "No button");
    EXPECT_EQ(result, QDialog::Rejected);

    EXPECT_NONFATAL_FAILURE(
        {
            PromptScript script;
            script.ExpectDialog(QString(), PromptScript::Do([](QDialog* d) {
                // The button exists but is disabled before the press, so the lookup by name
                // succeeds and the press itself is what gets refused.
                d->findChild<QPushButton*>(QStringLiteral("BBAction1"))->setEnabled(false);
                PromptScript::PressButton(d, QStringLiteral("BBAction1"));
            }));
            result = askOnce(QStringLiteral("x"));
        },
        "cannot be pressed");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(PromptScript, FileColourPrinterAndUrlAnswers)
{
    PromptScript script;
    // The steps are used up in the order they are chained, so the calls below must follow the same
    // order. An empty string or std::nullopt stands for a cancelled dialogue.
    script.ExpectOpenFile(QStringLiteral("/data/a.qov"), QStringLiteral("Open"))
        .ExpectOpenFile(QString())   // cancelled
        .ExpectOpenFiles({QStringLiteral("/a"), QStringLiteral("/b")})
        .ExpectSaveFile(QStringLiteral("/data/out.rtf"))
        .ExpectDirectory(QStringLiteral("/data"))
        .ExpectColor(QColor(1, 2, 3))
        .ExpectColor(std::nullopt)
        .ExpectPrinter(QStringLiteral("/tmp/print.pdf"))
        .ExpectPrinter(QString())
        .ExpectOpenUrl(QStringLiteral("example.org"))
        .ExpectOpenUrl(QStringLiteral("notes.txt"), false);

    // The step's caption "Open" is only part of this title, which is enough to match.
    EXPECT_EQ(Dialogs::GetOpenFileName(nullptr, QStringLiteral("Open a project")), QStringLiteral("/data/a.qov"));
    EXPECT_EQ(Dialogs::GetOpenFileName(nullptr, QStringLiteral("Open")), QString());
    EXPECT_EQ(Dialogs::GetOpenFileNames(nullptr, QStringLiteral("Import")),
              (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
    EXPECT_EQ(Dialogs::GetSaveFileName(nullptr, QStringLiteral("Export")), QStringLiteral("/data/out.rtf"));
    EXPECT_EQ(Dialogs::GetExistingDirectory(nullptr, QStringLiteral("Home folder")), QStringLiteral("/data"));
    EXPECT_EQ(Dialogs::GetColor(nullptr, QStringLiteral("Colour"), Qt::black), QColor(1, 2, 3));
    // A cancelled colour gives no value, whereas a cancelled file dialogue gives an empty string
    // and a cancelled printer a null pointer.
    EXPECT_FALSE(Dialogs::GetColor(nullptr, QStringLiteral("Colour"), Qt::black).has_value());
    const auto printer = Dialogs::GetPrinter(nullptr, QStringLiteral("Print"));
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer->outputFileName(), QStringLiteral("/tmp/print.pdf"));
    EXPECT_EQ(Dialogs::GetPrinter(nullptr, QStringLiteral("Print")), nullptr);
    EXPECT_TRUE(Dialogs::OpenUrl(QUrl(QStringLiteral("https://example.org/help"))));
    // OpenFile is answered by the same kind of step as OpenUrl and recorded as a file URL; the
    // false given to the step becomes the return value.
    EXPECT_FALSE(Dialogs::OpenFile(QStringLiteral("/data/notes.txt")));
    ASSERT_EQ(script.OpenedUrls().size(), 2);
    EXPECT_EQ(script.OpenedUrls()[1], QUrl::fromLocalFile(QStringLiteral("/data/notes.txt")));
}

TEST(PromptScript, WrongKindOfPromptFails)
{
    // A non-empty start value shows that the mismatched prompt really returned an empty name.
    QString answer = QStringLiteral("unchanged");
    const QStringList failures = failuresOf([&] {
        PromptScript script;
        script.ExpectOpenFile(QStringLiteral("/a"));
        answer = Dialogs::GetSaveFileName(nullptr, QStringLiteral("Save as"));
    });
    EXPECT_EQ(answer, QString());
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("save-file dialogue \"Save as\""))) << failures[0].toStdString();
}

TEST(PromptScript, GuardRejectsDialogueThatBypassedTheChokePoint)
{
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            PromptScript script;
            TestDialogue dialogue(QStringLiteral("direct"));
            result = dialogue.exec();   // not through Dialogs::ExecModal
        },
        "without Dialogs::ExecModal");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(PromptScript, ScriptsNestAndRestoreThePreviousAnswerer)
{
    PromptScript outer;
    {
        // Installing the inner script replaces the outer one; its destruction has to bring back
        // the outer script, not a null answerer.
        PromptScript inner;
        EXPECT_EQ(Dialogs::CurrentAnswerer(), &inner);
    }
    EXPECT_EQ(Dialogs::CurrentAnswerer(), &outer);
    // Uninstalling ahead of destruction hands back what was there before, here nothing. The
    // destructor still runs afterwards on a script that is no longer installed.
    outer.Uninstall();
    EXPECT_EQ(Dialogs::CurrentAnswerer(), nullptr);
}

// --- the application-folder fixture ------------------------------------------

class AppFixtureTest : public ibtest::AppFixture {};

TEST_F(AppFixtureTest, PointsTheApplicationAtATemporaryFolderWithTheShippedSettings)
{
    ASSERT_TRUE(folder->IsValid());
    // Both sides have to be in normalised form, as the comparison is between plain strings.
    EXPECT_EQ(AppPaths::ApplicationFolder(), QDir::cleanPath(folder->Path()));
    EXPECT_TRUE(QFileInfo::exists(folder->File(QStringLiteral("ideabook.conf"))));
    EXPECT_TRUE(ShippedSettings::IsLoaded());
    EXPECT_EQ(ShippedSettings::DefaultProjectKey().size(), 35);
    EXPECT_EQ(Dialogs::CurrentAnswerer(), &prompts);
}

TEST_F(AppFixtureTest, ReadsTheLog)
{
    EXPECT_TRUE(LogLines().isEmpty());   // a fresh folder has no log yet
    MyLog::Rotate();                      // what the start-up does first
    // Counted after Rotate so that anything already in the log by then is left out. With before =
    // 1, the two entries make 3 lines and mid(1) returns just those two messages.
    const int before = int(LogLines().size());
    // The bar is part of the message, and LogMessages has to return the text whole.
    MyLog::AddEntry(QStringLiteral("Warning"), QStringLiteral("Something odd | with a bar"));
    MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("Fine"));
    ASSERT_EQ(LogLines().size(), before + 2);
    EXPECT_EQ(LogMessages().mid(before),
              (QStringList{QStringLiteral("Something odd | with a bar"), QStringLiteral("Fine")}));
    EXPECT_TRUE(LogContains(QStringLiteral("odd"), QStringLiteral("Warning")));
    // An Info entry exists, but its text is "Fine": text and level must match in the same entry.
    EXPECT_FALSE(LogContains(QStringLiteral("odd"), QStringLiteral("Info")));
}

TEST(AppFolderTest, RestoresTheApplicationFolder)
{
    const QString before = AppPaths::ApplicationFolder();
    QString inside;
    {
        ibtest::AppFolder folder;
        // Kept as a string because it is needed after the folder object is gone, to check that the
        // directory was deleted from disk.
        inside = AppPaths::ApplicationFolder();
        EXPECT_NE(inside, before);
    }
    EXPECT_EQ(AppPaths::ApplicationFolder(), before);
    EXPECT_FALSE(QFileInfo::exists(inside));
}

TEST(CloseAllWindowsTest, ClosesWindowsAndCancelsTheirQuestions)
{
    // A window whose close asks a question and refuses unless answered yes.
    class Asking : public QWidget {
    protected:
        void closeEvent(QCloseEvent* e) override
        {
            // 11 is the first button. A cancelled question returns Rejected, so the event is
            // ignored and the window refuses to close.
            if (askOnce(QStringLiteral("Save?")) == 11)
                e->accept();
            else
                e->ignore();
        }
    };
    auto* plain = new QWidget;
    // Closing must also delete this heap window, which the QPointer shows by turning null. The
    // asking window lives on the stack and must not have this attribute.
    plain->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> plainGuard(plain);
    plain->show();
    Asking asking;
    asking.show();
    // The one that refuses fails the test that left it open.
    EXPECT_NONFATAL_FAILURE(ibtest::CloseAllWindows(), "a window refused to close at the end of the test");
    EXPECT_TRUE(plainGuard.isNull());
    // The window is hidden in the end although it refused to close.
    EXPECT_FALSE(asking.isVisible());
    // Whatever cancelled the question must not stay installed for later tests.
    EXPECT_EQ(Dialogs::CurrentAnswerer(), nullptr);
}
