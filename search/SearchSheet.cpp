#include "search/SearchSheet.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"

#include <QLabel>
#include <QPalette>

SearchSheet::SearchSheet(QWidget* parent) : QDialog(parent, CoreWindowKit::DialogueFlags())
{
    CoreWindowKit::InstallDialogueKeys(this);
}

void SearchSheet::ShowStatusError(const QString& text)
{
    if (!LStatus)
        return;
    QPalette p = LStatus->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    LStatus->setPalette(p);
    LStatus->setText(text);
}

void SearchSheet::Event_Open()
{
    move(WindowPlacement::Standard(width(), height()));
}

void SearchSheet::ResetStatus()
{
    if (!LStatus || LStatus->text().isEmpty())
        return;
    QPalette p = LStatus->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 0));
    LStatus->setPalette(p);
    LStatus->setText(QString());
}
