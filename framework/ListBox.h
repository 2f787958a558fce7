#pragma once
// A flat list box with the framework's semantics, a tree view over a model
// of its own: rows and columns of text, a row tag and cell tags, check-box
// cells, in-place editing with begin and end events, per-cell paint
// colours, and drag reordering of rows with an event after the drop. The
// model keeps a row in a few dozen bytes, so lists of tens of thousands of
// rows stay small and quick to fill.

#include <QColor>
#include <QFont>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeView>
#include <QVariant>
#include <functional>
#include <optional>

class ListBoxModel;

class ListBox : public QTreeView {
    Q_OBJECT
public:
    enum ColumnType { TypeDefault = 0, TypeCheckbox = 2, TypeEditable = 3 };

    explicit ListBox(QWidget* parent = nullptr);

    void SetColumnCount(int columns);
    int columnCount() const;
    void SetColumnWidths(const QList<int>& widths);     // pixels; -1 stretches
    // The framework's width text: comma-separated pixels ("120"), shares of
    // the list's width ("85%") or the rest ("*"); kept when the list resizes.
    void SetColumnWidthSpec(const QString& spec);
    void SetColumnType(int column, ColumnType type);
    void SetHeadingsVisible(bool visible);

    int ListCount() const;
    // First selected row, -1 for none. Setting it selects exactly that row
    // (or none for -1) and raises Change at once.
    int ListIndex() const;
    void SetListIndex(int row);
    int LastIndex() const;            // row of the last AddRow/InsertRow
    int SelCount() const;
    bool Selected(int row) const;
    // The selected rows in ascending order; costs what the selection holds,
    // not what the list holds.
    QList<int> SelectedRows() const;
    void SetSelected(int row, bool selected);
    void SetMultipleSelection(bool multiple);
    // The user cannot take the selection from the last selected row (a
    // click beside the rows or a Ctrl-click on it keeps it); the program
    // still can, through SetListIndex(-1) or SetSelected.
    void SetSelectionRequired(bool required);
    // False: a right-button press leaves the selection as it is, so that a
    // context menu acts on the selected row, not the one under the pointer.
    void SetRightButtonSelects(bool selects);
    // Thin dotted vertical lines between the columns.
    void SetVerticalGridLines(bool shown);

    // Rows added between BeginFill and EndFill reach the view in one reset
    // at EndFill, not one by one; the selection is empty afterwards, and
    // EndFill raises Change when it was not before. Fills do not nest.
    void BeginFill();
    void EndFill();

    void AddRow(const QString& text);                 // first cell; sets LastIndex
    void AddRow(const QStringList& cells);
    void InsertRow(int row, const QString& text);     // sets LastIndex
    void RemoveRow(int row);
    void DeleteAllRows();

    QString List(int row) const;                      // first cell's text
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    QVariant RowTag(int row) const;
    void SetRowTag(int row, const QVariant& tag);
    QVariant CellTag(int row, int column) const;
    void SetCellTag(int row, int column, const QVariant& tag);
    bool CellCheck(int row, int column) const;
    void SetCellCheck(int row, int column, bool checked);   // raises no CellAction

    void EditCell(int row, int column);               // begins in-place editing
    // Ends an open in-place edit and keeps its text, as moving the focus
    // away would: CellAction follows. Nothing happens when no cell is edited.
    void FinishEditing();
    void SetDragReorderRows(bool enabled);
    // Brings the row into view.
    void ScrollToRow(int row);
    // The rectangle of the whole row (every column) in viewport coordinates.
    QRect RowRect(int row) const;
    // Row and column under a point relative to the list; -1 when none.
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;
    bool IsEditing() const;
    // Moves the selected rows, in their order, before row `beforeRow`
    // (ListCount() appends); what a drop does. Tags and checks go with them.
    void MoveSelectedRows(int beforeRow);
    // What a drop of the list's own rows at this point of the viewport does:
    // the selected rows go before the row under its upper half (after it
    // under its lower half, at the end below the last row); RowsDropped is
    // raised, then Change when the selection moved. False, and no event,
    // when no row is selected.
    bool DropSelectedRows(const QPoint& viewportPos);

    // Paint hooks, asked for every cell when it is drawn; std::nullopt keeps
    // the default look. Set by the owner window.
    std::function<std::optional<QColor>(int row, int column)> CellBackgroundColour;
    std::function<std::optional<QColor>(int row, int column)> CellTextColour;
    std::function<std::optional<QFont>(int row, int column)> CellFont;
    // The text a cell shows, from its text; the cell itself (what Cell
    // returns and an edit starts from) keeps its whole text.
    std::function<QString(int row, int column, const QString& text)> CellShownText;

Q_SIGNALS:
    void Change();                               // the selection changed
    void CellAction(int row, int column);        // edited text committed, or a check box toggled by the user
    void CellGotFocus(int row, int column);      // in-place editing began
    void DoubleClick(int row, int column);       // row -1: not on a row
    void RowsDropped();                          // after drag reordering moved rows
    void ContextMenuRequested(const QPoint& globalPos, int row);
    void KeyReleased(int key, Qt::KeyboardModifiers modifiers);

protected:
    void dropEvent(QDropEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class ListBoxDelegate;
    friend class ListBoxModel;
    bool hasRow(int row) const;
    void applyColumnWidths();
    // Runs a change of the rows with the selection signal held back, then
    // raises Change once if the selection or ListIndex moved.
    template <typename F> void withSelectionWatch(F&& change);
    void userToggled(int row, int column);
    int dropRow(const QPoint& viewportPos) const;
    bool moveSelectedRowsTo(int beforeRow);

    ListBoxModel* m_model = nullptr;
    int m_lastIndex = -1;
    bool m_selectedBeforeFill = false;
    int m_holdChange = 0;
    bool m_forceEdit = false;
    bool m_dragReorder = false;
    bool m_selectionRequired = false;
    bool m_rightButtonSelects = true;
    bool m_verticalGrid = false;
    QPersistentModelIndex m_editIndex;
    QPointer<QWidget> m_editor;
    QString m_widthSpec;
    QList<int> m_widths;
};
