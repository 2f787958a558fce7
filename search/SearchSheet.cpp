/*
 * Supplies the status label, option storage and control building that the search sheets derived
 * from SearchSheet rely on. A derived constructor builds the controls and sets LStatus, a later
 * ShowMe binds MyParentWindow, and from then on a changed option runs through StoreOption into the
 * window's session and clears the status text.
 */
#include "search/SearchSheet.h"

#include "core/CoreWindowKit.h"
#include "core/GenericDialogues.h"
#include "framework/Dictionary.h"
#include "store/ProjectSearchKeys.h"
#include "store/ProjectSession.h"

#include <QCheckBox>
#include <QComboBox>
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

void SearchSheet::StoreOption(const QString& key, const QVariant& value)
{
    // m_filling is a counter, so nested fills keep the handlers quiet until the outermost one
    // ends. Before binding there is no session to write to. ShowMe has to create ProjectSearch
    // before a call gets past this test.
    if (m_filling || !MyParentWindow)
        return;
    MyParentWindow->Session().ProjectSearch->SetValue(key, value);
    ResetStatus();
}

QString SearchSheet::SearchTypeValue(bool keyword)
{
    return keyword ? ProjectSearchKeys::SearchTypeString : ProjectSearchKeys::SearchTypeRegEx;
}

void SearchSheet::ShowSearchType(QComboBox* popup, const Dictionary& search)
{
    // A session with no stored type reads as regular expression. The indices 0 and 1 hold only
    // while the constructors add the RegEx row first and the keyword row second.
    const QString type = search.Lookup(ProjectSearchKeys::SearchType, ProjectSearchKeys::SearchTypeRegEx).toString();
    if (type.compare(ProjectSearchKeys::SearchTypeString, Qt::CaseInsensitive) == 0)
        popup->setCurrentIndex(1);
    else if (type.compare(ProjectSearchKeys::SearchTypeRegEx, Qt::CaseInsensitive) == 0)
        popup->setCurrentIndex(0);
}

QCheckBox* SearchSheet::MakeCheckBox(QWidget* parent, const char* name, const QRect& geometry,
                                     const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QComboBox* SearchSheet::MakePopup(QWidget* parent, const char* name, const QRect& geometry, bool editable)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setGeometry(geometry);
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);   // Return adds no row
    return combo;
}

void SearchSheet::UseSmallText(QWidget* widget)
{
    QFont f = widget->font();
    f.setPointSize(11);
    widget->setFont(f);
}
