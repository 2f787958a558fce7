#include "framework/Dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace Dialogs {

namespace {
Answerer* g_answerer = nullptr;

// Gives a file dialogue its own button captions (empty: the platform's),
// runs it as a sheet over its parent and returns the file chosen, or empty.
// The dialogue is on the heap: a parent that goes away while it waits takes
// it along, which then counts as cancelled.
QString runFileDialog(QPointer<QFileDialog> dialog, QWidget* parent, const QString& acceptCaption,
                      const QString& cancelCaption)
{
    if (!acceptCaption.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, acceptCaption);
    if (!cancelCaption.isEmpty())
        dialog->setLabelText(QFileDialog::Reject, cancelCaption);
    if (parent)
        dialog->setWindowModality(Qt::WindowModal);
    const int result = dialog->exec();
    if (!dialog)
        return QString();
    const QString chosen =
        result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    delete dialog.data();
    return chosen;
}
}  // namespace

void SetAnswerer(Answerer* answerer) { g_answerer = answerer; }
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
    if (g_answerer)
        return g_answerer->answerOpenFile(caption);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, const QString& acceptCaption,
                        const QString& cancelCaption)
{
    if (g_answerer)
        return g_answerer->answerOpenFile(caption);
    auto* dialog = new QFileDialog(parent, caption, dir, filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return runFileDialog(dialog, parent, acceptCaption, cancelCaption);
}

QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter)
{
    if (g_answerer)
        return g_answerer->answerOpenFiles(caption);
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter)
{
    if (g_answerer)
        return g_answerer->answerSaveFile(caption);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, const QString& acceptCaption,
                        const QString& cancelCaption)
{
    if (g_answerer)
        return g_answerer->answerSaveFile(caption);
    auto* dialog = new QFileDialog(parent, caption, QString(), filter);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    const QFileInfo suggested(dir);
    if (suggested.isDir()) {
        dialog->setDirectory(dir);
    } else {
        dialog->setDirectory(suggested.absolutePath());
        dialog->selectFile(suggested.fileName());
        // A name typed without an extension gets the suggested one, so that
        // the file shows up where its type is looked for.
        if (!suggested.suffix().isEmpty())
            dialog->setDefaultSuffix(suggested.suffix());
    }
    return runFileDialog(dialog, parent, acceptCaption, cancelCaption);
}

QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    if (g_answerer)
        return g_answerer->answerDirectory(caption);
    return QFileDialog::getExistingDirectory(parent, caption, dir);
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
