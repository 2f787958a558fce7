/*
 * Redraws parts of a project window from its current state: the index list's row count and
 * selection, and the values kept in ProjectData. The counter and the info line also work while
 * ProjectData is null, then showing no found count and no description. ResetSearch has to store
 * the zero before it calls GUICounterRefresh, which reads that same value back.
 */
#include "projectwindow/GUITasks.h"
#include "store/ProjectDataKeys.h"

#include <QRegularExpression>

#include "core/SayProject.h"
#include "projectwindow/WProjectView.h"
#include "store/ProjectDataKeys.h"

namespace GUITasks {

bool GUICounterRefresh(WProjectView* window)
{
    const int n = window->LBRecordIndex->ListCount();
    QString text;
    if (n == 0)
        text = SayProject::NoRecords();
    else if (n == 1)
        text = QString::number(n) + QLatin1Char(' ') + SayProject::Record();
    else
        text = QString::number(n) + QLatin1Char(' ') + SayProject::Records();
    const int found =
        window->ProjectData
            ? window->ProjectData->Lookup(ProjectDataKeys::LastSearchFoundRecords, 0).toInt()
            : 0;
    if (found != 0)
        text += QStringLiteral(" (") + QString::number(found) + QLatin1Char(' ')
            + SayProject::Found() + QLatin1Char(')');
    window->LTotalRecords->setText(text);
    return true;
}

void GUIInfoRefresh(WProjectView* window, const QString& hint)
{
    QLabel* line = window->LInformation;
    // Works on a copy of the palette, so the label's other colours stay as they are.
    QPalette p = line->palette();
    if (hint.isEmpty()) {
        p.setColor(QPalette::WindowText, QColor(96, 96, 96));
        line->setPalette(p);
        QString description = window->ProjectData
                                  ? window->ProjectData->Lookup(ProjectDataKeys::Description, QString())
                                        .toString()
                                  : QString();
        // The line shows one line: a description's line ends become blanks.
        static const QRegularExpression lineEnds(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
        // The pattern tries the pair \r\n first, so such a line end gives one blank and not two.
        description.replace(lineEnds, QStringLiteral(" "));
        line->setText(description);
    } else {
        p.setColor(QPalette::WindowText, QColor(22, 62, 255));
        line->setPalette(p);
        line->setText(hint);
    }
}

bool ResetSearch(WProjectView* window)
{
    window->TFSearch->setText(QString());
    window->BBSearchClear->setEnabled(false);
    if (window->ProjectData)
        window->ProjectData->SetValue(ProjectDataKeys::LastSearchFoundRecords, 0);
    GUICounterRefresh(window);
    if (!window->LastSearchResults.isEmpty()) {
        // Copied because the window's own list is emptied before the loop runs; update() only
        // schedules the repaint, which thus happens with no results left.
        const QList<int> rows = window->LastSearchResults;
        window->LastSearchResults.clear();
        ListBox* list = window->LBRecordIndex;
        for (int row : rows) {
            // Rows count from 0: in a list of 5, a stored row 5 is skipped.
            if (row < 0 || row >= list->ListCount())
                continue;
            for (int column = 0; column < 2; ++column) {
                const QRect r = list->visualRect(list->model()->index(row, column));
                list->viewport()->update(r);
            }
        }
    }
    return true;
}

bool ControlArrowButtons(WProjectView* window)
{
    ListBox* list = window->LBRecordIndex;
    const QList<int> selected = list->SelectedRows();
    if (selected.isEmpty()) {
        window->BBNavigateRecordsLeft->setEnabled(false);
        window->BBNavigateRecordsRight->setEnabled(false);
        window->BBNavigateRecordsUp->setEnabled(false);
        window->BBNavigateRecordsDown->setEnabled(false);
        return true;
    }
    // Relies on SelectedRows being in ascending order. With 5 rows and rows 1 and 4 selected, up
    // is enabled and down is not.
    window->BBNavigateRecordsUp->setEnabled(selected.first() != 0);
    window->BBNavigateRecordsDown->setEnabled(selected.last() != list->ListCount() - 1);
    bool left = true;
    // One selected row with tag 0 is enough to disable left for the whole selection: tags 2, 0, 1
    // turn it off.
    for (int row : selected) {
        if (list->CellTag(row, 0).toInt() == 0) {
            left = false;
            break;
        }
    }
    window->BBNavigateRecordsLeft->setEnabled(left);
    window->BBNavigateRecordsRight->setEnabled(true);
    return true;
}

}  // namespace GUITasks
