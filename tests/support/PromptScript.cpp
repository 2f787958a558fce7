/*
 * Plays a queue of expected prompts against the ones that really come. The Expect methods append
 * steps; when a prompt is raised, the matching answer method asks take() for the front step, which
 * is handed out only if its kind and text fit, and turns it into a button press, a path, a colour
 * or a result. Without a fitting step a test failure is recorded and the prompt is cancelled.
 * Install and Uninstall swap the script in and out as the current answerer, and a timer runs
 * beside them to catch modal dialogues that never reach it.
 */
#include "support/PromptScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace ibtest {

namespace {
// Turns a button text into what the user reads. The literal ampersands are parked as \x01 while
// the mnemonic marks are removed: "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01
// Quit", then "Save & Quit". Removing '&' first would lose the literal one too.
QString withoutMnemonic(QString text)
{
    // "&&" stands for a literal ampersand.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

std::string str(const QString& text) { return text.toStdString(); }
}  // namespace

// --- answers -----------------------------------------------------------------

PromptScript::Answer PromptScript::Press(const QString& objectNameOrCaption)
{
    Answer a;
    a.kind = Answer::Kind::Press;
    a.button = objectNameOrCaption;
    return a;
}

PromptScript::Answer PromptScript::Do(std::function<void(QDialog*)> action)
{
    Answer a;
    a.kind = Answer::Kind::Do;
    a.action = std::move(action);
    return a;
}

PromptScript::Answer PromptScript::Accept()
{
    Answer a;
    a.kind = Answer::Kind::Accept;
    return a;
}

PromptScript::Answer PromptScript::Reject()
{
    Answer a;
    a.kind = Answer::Kind::Reject;
    return a;
}

PromptScript::Answer PromptScript::Close()
{
    Answer a;
    a.kind = Answer::Kind::Close;
    return a;
}

// --- installation ------------------------------------------------------------

PromptScript::PromptScript(bool install)
{
    if (install)
        Install();
}

// Steps still waiting are reported here at the latest. After an earlier Verify() the queue is
// empty, unless steps were added since, and nothing is reported twice.
PromptScript::~PromptScript()
{
    Verify();
    Uninstall();
}

void PromptScript::Install()
{
    // A second Install() must do nothing: it would store this script as its own predecessor, and
    // Uninstall() could then not bring the real one back.
    if (m_installed)
        return;
    m_previous = Dialogs::CurrentAnswerer();
    Dialogs::SetAnswerer(this);
    m_installed = true;
    // A QTimer needs the application object. A script installed before there is one works without
    // the guard, and a later Install() can still create it.
    if (QCoreApplication::instance() && !m_guard) {
        m_guard = std::make_unique<QTimer>();
        m_guard->setInterval(1000);
        // The lambda holds a bare this; that works because the script owns the timer, so the
        // connection ends with the script.
        QObject::connect(m_guard.get(), &QTimer::timeout, [this] { guard(); });
    }
    if (m_guard)
        m_guard->start();
}

void PromptScript::Uninstall()
{
    if (!m_installed)
        return;
    // An answerer set after this one stays in place; the predecessor returns only if this script
    // is still the current one.
    if (Dialogs::CurrentAnswerer() == this)
        Dialogs::SetAnswerer(m_previous);
    m_previous = nullptr;
    m_installed = false;
    if (m_guard)
        m_guard->stop();
    // Suspects from this installation must not count as a first sighting in the next one.
    m_suspects.clear();
}

bool PromptScript::IsInstalled() const { return m_installed; }

// --- steps -------------------------------------------------------------------

PromptScript& PromptScript::ExpectDialog(const QString& match, Answer answer)
{
    Step s{StepKind::Dialog, match, std::move(answer), {}, std::nullopt, true};
    m_steps.push_back(std::move(s));
    return *this;
}

PromptScript& PromptScript::ExpectOpenFile(const QString& path, const QString& match)
{
    // A single path is stored as a list of one, so that all path steps share one field; the answer
    // reads it back with value(0).
    m_steps.push_back(Step{StepKind::OpenFile, match, {}, {path}, std::nullopt, true});
    return *this;
}

PromptScript& PromptScript::ExpectOpenFiles(const QStringList& paths, const QString& match)
{
    m_steps.push_back(Step{StepKind::OpenFiles, match, {}, paths, std::nullopt, true});
    return *this;
}

PromptScript& PromptScript::ExpectSaveFile(const QString& path, const QString& match)
{
    m_steps.push_back(Step{StepKind::SaveFile, match, {}, {path}, std::nullopt, true});
    return *this;
}

PromptScript& PromptScript::ExpectDirectory(const QString& path, const QString& match)
{
    m_steps.push_back(Step{StepKind::Directory, match, {}, {path}, std::nullopt, true});
    return *this;
}

PromptScript& PromptScript::ExpectColor(std::optional<QColor> colour, const QString& match)
{
    // A step with std::nullopt is a planned cancel: it is matched and used up like the others,
    // without a failure.
    m_steps.push_back(Step{StepKind::Color, match, {}, {}, colour, true});
    return *this;
}

PromptScript& PromptScript::ExpectPrinter(const QString& pdfPath, const QString& match)
{
    m_steps.push_back(Step{StepKind::Printer, match, {}, {pdfPath}, std::nullopt, true});
    return *this;
}

PromptScript& PromptScript::ExpectOpenUrl(const QString& match, bool result)
{
    m_steps.push_back(Step{StepKind::OpenUrl, match, {}, {}, std::nullopt, result});
    return *this;
}

QString PromptScript::KindName(StepKind kind)
{
    switch (kind) {
    case StepKind::Dialog: return QStringLiteral("dialogue");
    case StepKind::OpenFile: return QStringLiteral("open-file dialogue");
    case StepKind::OpenFiles: return QStringLiteral("open-files dialogue");
    case StepKind::SaveFile: return QStringLiteral("save-file dialogue");
    case StepKind::Directory: return QStringLiteral("folder dialogue");
    case StepKind::Color: return QStringLiteral("colour picker");
    case StepKind::Printer: return QStringLiteral("print dialogue");
    case StepKind::OpenUrl: return QStringLiteral("open URL");
    }
    return {};
}

void PromptScript::Verify()
{
    for (const Step& s : m_steps) {
        ADD_FAILURE() << "Expected prompt never came: " << str(KindName(s.kind)) << " matching '"
                      << str(s.match) << "'";
    }
    // Forgetting the steps keeps a second call, such as the destructor's after an explicit
    // Verify(), from failing the test again for the same ones.
    m_steps.clear();
}

int PromptScript::PendingSteps() const { return int(m_steps.size()); }
QStringList PromptScript::Seen() const { return m_seen; }
QList<QUrl> PromptScript::OpenedUrls() const { return m_urls; }

std::optional<PromptScript::Step> PromptScript::take(StepKind kind, const QString& what,
                                                     const std::function<bool(const Step&)>& matches)
{
    // Recorded before any check, so Seen() also lists the prompts that were unexpected and
    // cancelled.
    m_seen << KindName(kind) + QStringLiteral(": ") + what;
    if (m_steps.empty()) {
        ADD_FAILURE() << "Unexpected prompt (none was expected): " << str(KindName(kind)) << " "
                      << str(what) << " -- cancelled";
        return std::nullopt;
    }
    const Step& next = m_steps.front();
    // On a mismatch the step stays at the front. With "A" and "B" expected and B coming first, B
    // is cancelled, a following A still matches, and the unused step "B" is reported by Verify().
    if (next.kind != kind || !matches(next)) {
        ADD_FAILURE() << "Unexpected prompt: " << str(KindName(kind)) << " " << str(what)
                      << " -- the next expected was " << str(KindName(next.kind)) << " matching '"
                      << str(next.match) << "'; cancelled";
        return std::nullopt;
    }
    // The step leaves the queue before its answer runs, so a prompt raised by that answer, say by
    // a button it presses, is checked against the following step.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    return step;
}

// --- dialogues ---------------------------------------------------------------

QString PromptScript::Describe(QDialog* dialog)
{
    if (!dialog)
        return QStringLiteral("(no dialogue)");
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    QStringList buttons;
    for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        buttons << QStringLiteral("%1 \"%2\"%3")
                       .arg(b->objectName(), b->text(),
                            b->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    }
    return QStringLiteral("title \"%1\", name \"%2\", texts [%3], buttons [%4]")
        .arg(dialog->windowTitle(), dialog->objectName(), texts.join(QStringLiteral(" | ")),
             buttons.join(QStringLiteral(", ")));
}

bool PromptScript::Matches(QDialog* dialog, const QString& match)
{
    if (match.isEmpty())
        return true;
    // The title needs only to contain the text, while the objectName must equal it: "Delete" fits
    // the title "Delete records?" but not the name "DeleteDialog". Case counts in both.
    if (dialog->windowTitle().contains(match) || dialog->objectName() == match)
        return true;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text().contains(match))
            return true;
    }
    return false;
}

// Looks through the objectNames first and the captions after, so a name wins over another button's
// equal caption. With several equal ones the first found is pressed.
bool PromptScript::PressButton(QDialog* dialog, const QString& objectNameOrCaption)
{
    const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* b : buttons) {
        if (b->objectName() == objectNameOrCaption) {
            chosen = b;
            break;
        }
    }
    if (!chosen) {
        for (QAbstractButton* b : buttons) {
            // Both sides lose their mnemonic marks, so "Quit" and "&Quit" find the same button.
            if (withoutMnemonic(b->text()) == withoutMnemonic(objectNameOrCaption)) {
                chosen = b;
                break;
            }
        }
    }
    if (!chosen) {
        ADD_FAILURE() << "No button \"" << str(objectNameOrCaption) << "\" in " << str(Describe(dialog));
        return false;
    }
    // A click on such a button would have no effect and leave the dialogue waiting; returning
    // false lets answerModal reject it instead.
    if (!chosen->isVisible() || !chosen->isEnabled()) {
        ADD_FAILURE() << "Button \"" << str(objectNameOrCaption) << "\" cannot be pressed (hidden or disabled) in "
                      << str(Describe(dialog));
        return false;
    }
    QTest::mouseClick(chosen, Qt::LeftButton);
    return true;
}

// Runs while the dialogue is shown and has to bring it to an end, since the code that raised it
// waits for its result.
void PromptScript::answerModal(QDialog* dialog)
{
    const auto step = take(StepKind::Dialog, Describe(dialog),
                           [dialog](const Step& s) { return Matches(dialog, s.match); });
    if (!step) {
        // The failure is already recorded by take(); rejecting lets the waiting code go on.
        dialog->reject();
        return;
    }
    switch (step->answer.kind) {
    case Answer::Kind::Press:
        if (!PressButton(dialog, step->answer.button))
            dialog->reject();
        break;
    case Answer::Kind::Do:
        // Nothing closes the dialogue after the action, so the action has to do that itself, for
        // example with reject() or PressButton.
        if (step->answer.action)
            step->answer.action(dialog);
        break;
    case Answer::Kind::Accept:
        dialog->accept();
        break;
    case Answer::Kind::Reject:
        dialog->reject();
        break;
    case Answer::Kind::Close:
        // Goes through the dialogue's close event, unlike reject(), so code that handles closing
        // the window is run as well.
        dialog->close();
        break;
    }
}

namespace {
bool captionMatches(const QString& caption, const QString& match)
{
    return match.isEmpty() || caption.contains(match);
}
}  // namespace

void PromptScript::seeFileRequest(const Dialogs::FileRequest& request)
{
    m_fileRequests << request;
}

void PromptScript::seeBroughtToFront(QWidget* window) { m_broughtToFront << window; }

QString PromptScript::answerOpenFile(const QString& caption)
{
    const auto step = take(StepKind::OpenFile, QLatin1Char('"') + caption + QLatin1Char('"'),
                           [&](const Step& s) { return captionMatches(caption, s.match); });
    // A missing step and a step with an empty path give the same empty string, which stands for a
    // cancelled dialogue; only the missing step records a failure.
    return step ? step->paths.value(0) : QString();
}

QStringList PromptScript::answerOpenFiles(const QString& caption)
{
    const auto step = take(StepKind::OpenFiles, QLatin1Char('"') + caption + QLatin1Char('"'),
                           [&](const Step& s) { return captionMatches(caption, s.match); });
    return step ? step->paths : QStringList();
}

QString PromptScript::answerSaveFile(const QString& caption)
{
    const auto step = take(StepKind::SaveFile, QLatin1Char('"') + caption + QLatin1Char('"'),
                           [&](const Step& s) { return captionMatches(caption, s.match); });
    return step ? step->paths.value(0) : QString();
}

QString PromptScript::answerDirectory(const QString& caption)
{
    const auto step = take(StepKind::Directory, QLatin1Char('"') + caption + QLatin1Char('"'),
                           [&](const Step& s) { return captionMatches(caption, s.match); });
    return step ? step->paths.value(0) : QString();
}

std::optional<QColor> PromptScript::answerColor(const QString& title)
{
    const auto step = take(StepKind::Color, QLatin1Char('"') + title + QLatin1Char('"'),
                           [&](const Step& s) { return captionMatches(title, s.match); });
    if (!step)
        return std::nullopt;
    // The colour is itself optional, so a step planned as a cancel returns std::nullopt just as a
    // missing one does.
    return step->colour;
}

QString PromptScript::answerPrinter(const QString& title)
{
    const auto step = take(StepKind::Printer, QLatin1Char('"') + title + QLatin1Char('"'),
                           [&](const Step& s) { return captionMatches(title, s.match); });
    return step ? step->paths.value(0) : QString();
}

void PromptScript::preparePrinter(QPrinter& printer)
{
    if (m_printerLayout)
        printer.setPageLayout(*m_printerLayout);
}

bool PromptScript::answerOpenUrl(const QUrl& url)
{
    // Kept before the step is looked up, so OpenedUrls() also contains addresses that no step
    // expected.
    m_urls << url;
    const QString text = url.toString();
    const auto step = take(StepKind::OpenUrl, text,
                           [&](const Step& s) { return captionMatches(text, s.match); });
    return step ? step->result : false;
}

// A modal dialogue that bypassed Dialogs::ExecModal would wait for a user
// who never comes. Seen on two rounds in a row, it is failed and rejected.
void PromptScript::guard()
{
    // Collects this round's first sightings. With the interval of 1000 ms, a dialogue opened 400
    // ms after a round is noted about 600 ms later and rejected about a second after that.
    QList<QPointer<QDialog>> stillOpen;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        // Progress dialogues are left out: they are driven by the running work and do not wait for
        // an answer.
        if (!dialog || !dialog->isVisible() || qobject_cast<QProgressDialog*>(dialog))
            continue;
        if (!dialog->isModal() && dialog->windowModality() == Qt::NonModal)
            continue;
        // Dialogues marked with either property came through Dialogs and are answered or driven
        // elsewhere.
        if (dialog->property(Dialogs::ModalPropertyName).toBool()
            || dialog->property(Dialogs::SheetPropertyName).toBool())
            continue;
        // The QPointers become null when a dialogue is deleted, so a new one at the same address
        // is not taken for an old suspect.
        if (m_suspects.contains(dialog)) {
            ADD_FAILURE() << "A modal dialogue was opened without Dialogs::ExecModal: "
                          << str(Describe(dialog)) << " -- rejected";
            // A rejected dialogue is not put on the new list; if it stays open it is noted afresh
            // next round and failed again the round after.
            dialog->reject();
        } else {
            stillOpen << dialog;
        }
    }
    // Replacing the list drops dialogues that closed in the meantime, so the two sightings must be
    // in consecutive rounds.
    m_suspects = stillOpen;
}

// Rejects without looking at a step or recording a failure, since closing the windows a test left
// open may raise questions the test did not plan for.
void CancelEverything::answerModal(QDialog* dialog) { dialog->reject(); }

}  // namespace ibtest
