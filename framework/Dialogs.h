#pragma once
// The one choke point for everything that asks the user or leaves the
// program: modal waits, file and folder choice, the colour picker, printing,
// and opening URLs or files with their default application.
//
// Production code calls only these functions. A test installs an Answerer
// that is asked first; it answers in advance instead of a real dialogue.

#include <QColor>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QDialog;
class QWidget;
class QPrinter;

namespace Dialogs {

// Everything a file or folder dialogue is opened with: what the user sees
// when it comes up. Answerers are shown it before they answer.
struct FileRequest {
    enum class Kind { OpenFile, OpenFiles, SaveFile, Directory };
    Kind kind = Kind::OpenFile;
    QString caption;          // the window title (empty: the platform's own)
    QString startFolder;      // the folder it opens in
    QString suggestedName;    // the name box of a save dialogue; a bare name
    QString filter;
    QString acceptCaption;    // empty: the platform's own
    QString cancelCaption;    // empty: the platform's own
};

// Runs a modal dialogue (exec()) and returns its result code. Under an
// answerer the dialogue is shown, the answerer acts on it (pressing its real
// buttons), and the result is what those buttons produced.
int ExecModal(QDialog* dialog);

// The dynamic property ExecModal sets (true) on a dialogue it runs under an
// answerer.
inline constexpr char ModalPropertyName[] = "ib_execModal";

// Shows a dialogue as a window-modal sheet over its parent window and
// returns at once: the sheet blocks input to that window while it is open
// and works by its own handlers, with nobody waiting on it. It carries the
// property SheetPropertyName (true), so a test's guard against waits that
// bypass ExecModal leaves it alone; a test drives it through its widgets.
void ShowSheet(QDialog* dialog);
inline constexpr char SheetPropertyName[] = "ib_sheet";

// Empty string: cancelled.
QString GetOpenFileName(QWidget* parent, const QString& caption,
                        const QString& dir = {}, const QString& filter = {});
// The same choice with the dialogue's own captions for its action and
// cancel buttons (empty: the platform's own), as a sheet over parent.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, const QString& acceptCaption,
                        const QString& cancelCaption);
QStringList GetOpenFileNames(QWidget* parent, const QString& caption,
                             const QString& dir = {}, const QString& filter = {});
QString GetSaveFileName(QWidget* parent, const QString& caption,
                        const QString& dir = {}, const QString& filter = {});
// The same choice with the dialogue's own captions for its action and
// cancel buttons (empty: the platform's own); dir may end in the suggested
// file name. It asks before an existing file is replaced.
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, const QString& acceptCaption,
                        const QString& cancelCaption);
QString GetExistingDirectory(QWidget* parent, const QString& caption,
                             const QString& dir = {});

// std::nullopt: cancelled.
std::optional<QColor> GetColor(QWidget* parent, const QString& title,
                               const QColor& initial);

// A printer set up by the user's print dialogue; nullptr when cancelled.
// Under an answerer it prints to the PDF file the answerer names.
std::unique_ptr<QPrinter> GetPrinter(QWidget* parent, const QString& title);

// Brings a window to the front and gives it the keyboard focus (raise and
// activate); under an answerer the answerer is told as well.
void BringToFront(QWidget* window);

// Opens with the desktop's handler; false when that failed.
bool OpenUrl(const QUrl& url);
bool OpenFile(const QString& path);   // as a file:// URL, never through a shell

// What a test installs. Every method is asked before the real dialogue;
// the default of each refuses (the test did not expect the prompt).
class Answerer {
public:
    virtual ~Answerer() = default;
    // Called with the dialogue shown; the answerer presses a button, fills
    // fields, or rejects it. The dialogue's exec() result is returned.
    virtual void answerModal(QDialog* dialog) = 0;
    // Shown the whole request of a file or folder dialogue just before the
    // answer of its kind below is asked for.
    virtual void seeFileRequest(const FileRequest& request) { (void)request; }
    virtual QString answerOpenFile(const QString& caption) = 0;
    virtual QStringList answerOpenFiles(const QString& caption) = 0;
    virtual QString answerSaveFile(const QString& caption) = 0;
    virtual QString answerDirectory(const QString& caption) = 0;
    virtual std::optional<QColor> answerColor(const QString& title) = 0;
    // Path of a PDF file to print into, or empty to cancel.
    virtual QString answerPrinter(const QString& title) = 0;
    // Gives the PDF printer of an answered print dialogue its paper, as a
    // user's choice in the real dialogue would.
    virtual void preparePrinter(QPrinter& printer) { (void)printer; }
    // Record instead of opening; return what the desktop would have returned.
    virtual bool answerOpenUrl(const QUrl& url) = 0;
    // Told of every window brought to the front; the window is raised and
    // activated all the same.
    virtual void seeBroughtToFront(QWidget* window) { (void)window; }
};

// An answerer that refuses every choice and opens nothing (returns false);
// what it does with a modal dialogue is each subclass's own.
class RefusingAnswerer : public Answerer {
public:
    QString answerOpenFile(const QString&) override { return {}; }
    QStringList answerOpenFiles(const QString&) override { return {}; }
    QString answerSaveFile(const QString&) override { return {}; }
    QString answerDirectory(const QString&) override { return {}; }
    std::optional<QColor> answerColor(const QString&) override { return std::nullopt; }
    QString answerPrinter(const QString&) override { return {}; }
    bool answerOpenUrl(const QUrl&) override { return false; }
};

// nullptr restores the real dialogues. Not owned.
void SetAnswerer(Answerer* answerer);
Answerer* CurrentAnswerer();

}  // namespace Dialogs
