/*
 * Takes the user's place at modal dialogues when an environment variable asks for it, printing
 * each one's text and closing it.
 */
#include "associator/TestHook.h"

#include "framework/Dialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <cstdio>

namespace Associator {

namespace {
class DismissingAnswerer : public Dialogs::RefusingAnswerer {
public:
    void answerModal(QDialog* dialog) override
    {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        const QString text = box ? box->text() : dialog->windowTitle();
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        const QList<QAbstractButton*> buttons = box ? box->buttons() : QList<QAbstractButton*>();
        // Only a box with a single button is pressed; other dialogues are rejected, so no choice
        // is made for the user.
        if (buttons.size() == 1)
            buttons.first()->click();
        else
            dialog->reject();
    }
};
}  // namespace

void InstallTestHook()
{
    if (qEnvironmentVariable("IDEABOOK_ASSOCIATOR_TEST_DISMISS") != QLatin1String("1"))
        return;
    // Static, since SetAnswerer receives its address and dialogues come after this function
    // returns.
    static DismissingAnswerer answerer;
    Dialogs::SetAnswerer(&answerer);
}

}  // namespace Associator
