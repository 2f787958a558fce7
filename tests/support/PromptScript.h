#pragma once
// PromptScript: the answers a test gives, in advance, to every prompt the
// code under test raises through the choke point in framework/Dialogs.h.
//
// A test lists the prompts it expects, in order. Each modal dialogue is
// shown for real; its step checks that it is the expected one and answers
// it through its real buttons. A prompt that does not match the next step,
// or comes when no step is left, records a test failure (with the dialogue's
// title and texts) and is cancelled, so the test goes on and never hangs. A
// step that was never used fails the test when the script is verified
// (Verify(), the destructor, or AppFixture's TearDown).
//
// Matching a modal dialogue: the text must occur in its window title, be its
// objectName, or occur in the text of one of its labels (the generic
// dialogues put their headline in the label "LHeadline", a QMessageBox its
// text in a label). An empty text matches any dialogue.
//
// Example:
//
//     #include "support/AppFixture.h"
//
//     class DeleteTest : public ibtest::AppFixture {};
//
//     TEST_F(DeleteTest, AsksBeforeDeleting)
//     {
//         // The fixture's script (`prompts`) is installed for every test;
//         // with no step listed, any prompt fails the test.
//         prompts.ExpectDialog("Delete the selected records?",
//                              ibtest::PromptScript::Press("BBAction2"));
//         prompts.ExpectSaveFile(folder.File("export.txt"));
//         prompts.ExpectDialog("Error", ibtest::PromptScript::Do([](QDialog* d) {
//             EXPECT_TRUE(d->findChild<QLabel*>("LMessage")->text().contains("disk"));
//             d->reject();
//         }));
//         prompts.ExpectColor(QColor(255, 0, 0));
//         prompts.ExpectOpenUrl("https://");
//
//         RunTheCodeThatAsks();
//
//         EXPECT_EQ(prompts.OpenedUrls().size(), 1);
//     }   // TearDown verifies that every step was used
//
// Outside the fixture a script is installed for its lifetime:
//
//     ibtest::PromptScript script;          // installs itself
//     script.ExpectDialog("", ibtest::PromptScript::Reject());
//     ...
//     script.Verify();                      // or let the destructor do it
//
// A file dialogue's whole request (start folder, suggested name, filter,
// button captions) is kept in FileRequests(); a window brought to the front
// through Dialogs::BringToFront is kept in BroughtToFront().
//
// Dialogue answers: Press(objectName or caption; the caption without its
// '&'), Do(lambda on the shown dialogue), Accept(), Reject(), Close() (the
// window's close button: a close without any button). File dialogues: the
// next path (empty: cancelled); colour: a colour or std::nullopt; printer: a
// PDF path (empty: cancelled); OpenUrl/OpenFile: recorded, and the result
// the desktop would have given (true by default).
//
// Also, while a script is installed, a guard looks once a second for a modal
// dialogue that was opened without Dialogs::ExecModal (a direct exec()),
// records a failure naming it and rejects it, so such a test fails instead of
// hanging. A sheet shown with Dialogs::ShowSheet waits for nobody and is left
// alone: the test drives it through its widgets.

#include "framework/Dialogs.h"

#include <QColor>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QTimer;

namespace ibtest {

class PromptScript : public Dialogs::Answerer {
public:
    // How a modal dialogue is answered.
    struct Answer {
        enum class Kind { Press, Do, Accept, Reject, Close };
        Kind kind = Kind::Reject;
        QString button;                          // Press: objectName or caption
        std::function<void(QDialog*)> action;    // Do
    };
    static Answer Press(const QString& objectNameOrCaption);
    static Answer Do(std::function<void(QDialog*)> action);
    static Answer Accept();
    static Answer Reject();
    static Answer Close();

    // install: becomes the current answerer at once (and stops being it on
    // destruction).
    explicit PromptScript(bool install = true);
    ~PromptScript() override;
    PromptScript(const PromptScript&) = delete;
    PromptScript& operator=(const PromptScript&) = delete;

    void Install();
    void Uninstall();
    bool IsInstalled() const;

    // The steps, in the order the prompts are expected. `match` as described
    // above; for file, colour and printer steps it must occur in the caption
    // or title (empty: any).
    PromptScript& ExpectDialog(const QString& match, Answer answer);
    PromptScript& ExpectOpenFile(const QString& path, const QString& match = {});
    PromptScript& ExpectOpenFiles(const QStringList& paths, const QString& match = {});
    PromptScript& ExpectSaveFile(const QString& path, const QString& match = {});
    PromptScript& ExpectDirectory(const QString& path, const QString& match = {});
    PromptScript& ExpectColor(std::optional<QColor> colour, const QString& match = {});
    PromptScript& ExpectPrinter(const QString& pdfPath, const QString& match = {});
    // The paper and margins of every printer answered from now on (the PDF
    // printer's own otherwise).
    void SetPrinterLayout(const QPageLayout& layout) { m_printerLayout = layout; }
    // match must occur in the URL's text (file URLs for OpenFile).
    PromptScript& ExpectOpenUrl(const QString& match = {}, bool result = true);

    // Fails the test for every step not yet used, then forgets them.
    void Verify();
    int PendingSteps() const;
    // Every prompt seen, as "<kind>: <title or caption>", in order.
    QStringList Seen() const;
    QList<QUrl> OpenedUrls() const;
    // The whole request of every file and folder dialogue seen, in order.
    QList<Dialogs::FileRequest> FileRequests() const { return m_fileRequests; }
    // Every window brought to the front through the choke point, in order
    // (null once a window is gone).
    QList<QPointer<QWidget>> BroughtToFront() const { return m_broughtToFront; }

    // Dialogues: a description for failure messages (title, objectName,
    // label texts, buttons).
    static QString Describe(QDialog* dialog);
    static bool Matches(QDialog* dialog, const QString& match);
    // Presses the button (objectName or caption) with a real mouse click;
    // false, with a test failure, when there is none or it is disabled.
    static bool PressButton(QDialog* dialog, const QString& objectNameOrCaption);

    // Dialogs::Answerer
    void answerModal(QDialog* dialog) override;
    void seeFileRequest(const Dialogs::FileRequest& request) override;
    void seeBroughtToFront(QWidget* window) override;
    QString answerOpenFile(const QString& caption) override;
    QStringList answerOpenFiles(const QString& caption) override;
    QString answerSaveFile(const QString& caption) override;
    QString answerDirectory(const QString& caption) override;
    std::optional<QColor> answerColor(const QString& title) override;
    QString answerPrinter(const QString& title) override;
    void preparePrinter(QPrinter& printer) override;
    bool answerOpenUrl(const QUrl& url) override;

private:
    std::optional<QPageLayout> m_printerLayout;
    enum class StepKind { Dialog, OpenFile, OpenFiles, SaveFile, Directory, Color, Printer, OpenUrl };
    struct Step {
        StepKind kind;
        QString match;
        Answer answer;
        QStringList paths;
        std::optional<QColor> colour;
        bool result = true;
    };
    static QString KindName(StepKind kind);
    // The next step when it is of this kind and matches; otherwise a failure
    // is recorded and std::nullopt returned (the prompt is cancelled).
    std::optional<Step> take(StepKind kind, const QString& what,
                             const std::function<bool(const Step&)>& matches);
    void guard();

    std::deque<Step> m_steps;
    QStringList m_seen;
    QList<QUrl> m_urls;
    QList<Dialogs::FileRequest> m_fileRequests;
    QList<QPointer<QWidget>> m_broughtToFront;
    Dialogs::Answerer* m_previous = nullptr;
    bool m_installed = false;
    std::unique_ptr<QTimer> m_guard;
    QList<QPointer<QDialog>> m_suspects;
};

// Answers every prompt by cancelling it, silently: what the fixture installs
// while it closes the windows a test left open.
class CancelEverything : public Dialogs::RefusingAnswerer {
public:
    void answerModal(QDialog* dialog) override;
};

}  // namespace ibtest
