#include "framework/Dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace Dialogs {

namespace {
Answerer* g_answerer = nullptr;

// The real dialogue of a request, run as a sheet over its parent; the files
// chosen, or none. The dialogue is on the heap: a parent that goes away while
// it waits takes it along, which then counts as cancelled.
QStringList runFileDialog(QWidget* parent, const FileRequest& request)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent, request.caption, request.startFolder,
                                                   request.filter);
    switch (request.kind) {
    case FileRequest::Kind::OpenFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case FileRequest::Kind::OpenFiles:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case FileRequest::Kind::SaveFile:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        if (!request.suggestedName.isEmpty()) {
            dialog->selectFile(request.suggestedName);
            // A name typed without an extension gets the suggested one, so
            // that the file shows up where its type is looked for.
            const QString suffix = QFileInfo(request.suggestedName).suffix();
            if (!suffix.isEmpty())
                dialog->setDefaultSuffix(suffix);
        }
        break;
    case FileRequest::Kind::Directory:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        break;
    }
    if (!request.acceptCaption.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.acceptCaption);
    if (!request.cancelCaption.isEmpty())
        dialog->setLabelText(QFileDialog::Reject, request.cancelCaption);
    if (parent)
        dialog->setWindowModality(Qt::WindowModal);
    const int result = dialog->exec();
    if (!dialog)
        return {};
    const QStringList chosen = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    delete dialog.data();
    return chosen;
}

// The answerer's choice when one is installed, else the real dialogue's.
QStringList choose(QWidget* parent, const FileRequest& request)
{
    if (!g_answerer)
        return runFileDialog(parent, request);
    g_answerer->seeFileRequest(request);
    switch (request.kind) {
    case FileRequest::Kind::OpenFile:
        return {g_answerer->answerOpenFile(request.caption)};
    case FileRequest::Kind::OpenFiles:
        return g_answerer->answerOpenFiles(request.caption);
    case FileRequest::Kind::SaveFile:
        return {g_answerer->answerSaveFile(request.caption)};
    case FileRequest::Kind::Directory:
        return {g_answerer->answerDirectory(request.caption)};
    }
    return {};
}

FileRequest makeRequest(FileRequest::Kind kind, const QString& caption, const QString& dir,
                        const QString& filter, const QString& acceptCaption = {},
                        const QString& cancelCaption = {})
{
    FileRequest request;
    request.kind = kind;
    request.caption = caption;
    request.startFolder = dir;
    request.filter = filter;
    request.acceptCaption = acceptCaption;
    request.cancelCaption = cancelCaption;
    // A save dialogue's dir may end in the suggested name: the name box then
    // holds that name alone and the dialogue opens in the folder before it.
    if (kind == FileRequest::Kind::SaveFile && !dir.isEmpty() && !QFileInfo(dir).isDir()) {
        const QFileInfo suggested(dir);
        request.startFolder = suggested.absolutePath();
        request.suggestedName = suggested.fileName();
    }
    return request;
}
}  // namespace

void SetAnswerer(Answerer* answerer) { g_answerer = answerer; }

void ShowSheet(QDialog* dialog)
{
    if (!dialog)
        return;
    dialog->setProperty(SheetPropertyName, true);
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->show();
    dialog->raise();
}
Answerer* CurrentAnswerer() { return g_answerer; }

int ExecModal(QDialog* dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (!g_answerer)
        return dialog->exec();

    // Marks the dialogue as one whose wait the answerer looks after, so a
    // test's guard can tell it from a dialogue that bypassed this function.
    dialog->setProperty(ModalPropertyName, true);

    // The answerer acts on the dialogue while it is really shown, so the
    // dialogue's own buttons and accept/reject logic produce the result. The
    // answer runs from the dialogue's event loop; should the answerer leave
    // the dialogue open, it is rejected so that a test never hangs.
    QPointer<QDialog> guard(dialog);
    Answerer* answerer = g_answerer;
    QMetaObject::invokeMethod(
        dialog,
        [guard, answerer] {
            if (guard && guard->isVisible())
                answerer->answerModal(guard);
            // A dialogue may close itself a little later (a queued accept);
            // give it that turn, then reject what is still open.
            if (guard && guard->isVisible()) {
                QMetaObject::invokeMethod(
                    guard,
                    [guard] {
                        if (guard && guard->isVisible())
                            guard->reject();
                    },
                    Qt::QueuedConnection);
            }
        },
        Qt::QueuedConnection);
    return dialog->exec();
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter)
{
    return choose(parent, makeRequest(FileRequest::Kind::OpenFile, caption, dir, filter)).value(0);
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, const QString& acceptCaption,
                        const QString& cancelCaption)
{
    return choose(parent, makeRequest(FileRequest::Kind::OpenFile, caption, dir, filter,
                                      acceptCaption, cancelCaption))
        .value(0);
}

QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter)
{
    return choose(parent, makeRequest(FileRequest::Kind::OpenFiles, caption, dir, filter));
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter)
{
    return choose(parent, makeRequest(FileRequest::Kind::SaveFile, caption, dir, filter)).value(0);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, const QString& acceptCaption,
                        const QString& cancelCaption)
{
    return choose(parent, makeRequest(FileRequest::Kind::SaveFile, caption, dir, filter,
                                      acceptCaption, cancelCaption))
        .value(0);
}

QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return choose(parent, makeRequest(FileRequest::Kind::Directory, caption, dir, QString())).value(0);
}

std::optional<QColor> GetColor(QWidget* parent, const QString& title, const QColor& initial)
{
    if (g_answerer)
        return g_answerer->answerColor(title);
    const QColor chosen = QColorDialog::getColor(initial, parent, title);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::unique_ptr<QPrinter> GetPrinter(QWidget* parent, const QString& title)
{
    if (g_answerer) {
        const QString pdf = g_answerer->answerPrinter(title);
        if (pdf.isEmpty())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        g_answerer->preparePrinter(*printer);
        return printer;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    if (g_answerer)
        g_answerer->seeBroughtToFront(window);
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

bool OpenUrl(const QUrl& url)
{
    if (g_answerer)
        return g_answerer->answerOpenUrl(url);
    return QDesktopServices::openUrl(url);
}

bool OpenFile(const QString& path)
{
    return OpenUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

}  // namespace Dialogs
