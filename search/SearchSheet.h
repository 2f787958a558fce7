#pragma once
// What the two search dialogues share with the search and replace tasks:
// each is a sheet over one project window and has a status label that the
// tasks write their no-match text into.
#include <QDialog>

class QLabel;
class ProjectWindow;

class SearchSheet : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // The project window the sheet works on, bound once for its life.
    ProjectWindow* MyParentWindow = nullptr;
    QLabel* LStatus = nullptr;

    // The status label in red with that text.
    void ShowStatusError(const QString& text);
    // Status reset: a non-empty label becomes black and empty.
    void ResetStatus();
};
