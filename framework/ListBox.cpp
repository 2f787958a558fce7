/*
 * Shows a flat list with several columns on top of QTreeView, with check boxes, in-place editing
 * and reordering by drag. ListBoxModel holds the rows, ListBoxDelegate paints them and opens
 * editors, and ListBox checks ranges and changes the model. Inserting, removing, clearing and
 * moving rows run inside withSelectionWatch, which holds the selection model's signals back and
 * tells of the result with at most one Change. BeginFill and EndFill turn a bulk load into a
 * single model reset. An edit passes from edit() through the delegate to closeEditor(), giving
 * CellGotFocus at its start and CellAction at its end.
 */
#include "framework/ListBox.h"

#include "framework/Checked.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QAbstractTableModel>
#include <QPainter>
#include <QResizeEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <limits>

#include <algorithm>
#include <climits>

// The rows of a list box. Cells are kept in one array, row after row, so a
// row costs its texts and tags and no object of its own; check boxes are
// two bits a row and column (present, checked).
class ListBoxModel : public QAbstractTableModel {
public:
    // The tag is the owner's own value; data() doesn't hand it out, so the view knows nothing of
    // it.
    struct Cell {
        QString text;
        QVariant tag;
    };
    // Bit c of hasCheck says that column c shows a box, bit c of checked that it is ticked. Boxes
    // in columns 0 and 2 with only the latter ticked give hasCheck 5 and checked 4.
    struct Row {
        QVariant tag;
        quint32 hasCheck = 0;
        quint32 checked = 0;
    };
    // One bit of a quint32 per column. Shifting by 32 or more is undefined in C++, so whatever
    // calls bit() tests the column against this first; columns from 32 on have no boxes.
    static constexpr int MaxCheckColumns = 32;

    explicit ListBoxModel(ListBox* list) : QAbstractTableModel(list), m_list(list) {}

    // A valid parent would ask for the children of a row; answering 0 keeps the tree flat.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : count();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : columns;
    }
    int count() const { return Checked::ClampToInt(static_cast<qint64>(rows.size())); }

    // The owner's CellShownText hook changes only what is displayed. EditRole returns the stored
    // text, so an editor opens on the real content and not on its shown form. An invalid check
    // state means that no box is drawn.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!valid(index))
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            if (m_list->CellShownText)
                return m_list->CellShownText(index.row(), index.column(), cell(index.row(), index.column()).text);
            return cell(index.row(), index.column()).text;
        case Qt::EditRole:
            return cell(index.row(), index.column()).text;
        case Qt::CheckStateRole:
            if (!hasCheck(index.row(), index.column()))
                return QVariant();
            return isChecked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
        default:
            return QVariant();
        }
    }

    // Committed editor text and clicks on check boxes arrive here. The program's own setters write
    // to the arrays directly, so they don't come back as user actions.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!valid(index))
            return false;
        const int row = index.row();
        const int column = index.column();
        if (role == Qt::EditRole || role == Qt::DisplayRole) {
            cell(row, column).text = value.toString();
            Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
            return true;
        }
        if (role == Qt::CheckStateRole && column < MaxCheckColumns) {
            // Only the view sets a check state through the model: the user
            // toggled the box.
            const bool checked = value.toInt() == Qt::Checked;
            const bool before = isChecked(row, column);
            setCheck(row, column, checked);
            Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
            // Setting the state a box already has repaints it but isn't passed on as a toggle.
            if (before != checked)
                m_list->userToggled(row, column);
            return true;
        }
        return false;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Rows are never drop targets: a drop lands between rows, so the
        // list stays flat.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        // Every cell claims to be checkable and editable. What the user really gets is narrowed
        // elsewhere: data() returns a check state only where a box exists, and createEditor()
        // refuses columns that aren't editable.
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsUserCheckable
            | Qt::ItemIsEditable;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    // cell() indexes the array without a check of its own, so data() and setData() pass every
    // index through here first.
    bool valid(const QModelIndex& index) const
    {
        return index.isValid() && index.model() == this && index.row() < count() && index.column() < columns;
    }
    Cell& cell(int row, int column) { return cells[index1(row, column)]; }
    const Cell& cell(int row, int column) const { return cells[index1(row, column)]; }
    // Cells lie row after row: with 3 columns, row 2, column 1 is at 2 * 3 + 1 = 7. The product is
    // formed in size_t, as rows times columns can exceed an int. The caller must have checked the
    // range.
    size_t index1(int row, int column) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
    }
    static quint32 bit(int column) { return quint32(1) << column; }
    bool hasCheck(int row, int column) const
    {
        return column < MaxCheckColumns && (rows[static_cast<size_t>(row)].hasCheck & bit(column));
    }
    bool isChecked(int row, int column) const
    {
        return column < MaxCheckColumns && (rows[static_cast<size_t>(row)].checked & bit(column));
    }
    // Gives the cell a box as well as a state, whatever the type of its column. No signal is sent;
    // that is left to the caller.
    void setCheck(int row, int column, bool checked)
    {
        if (column >= MaxCheckColumns)
            return;
        Row& r = rows[static_cast<size_t>(row)];
        r.hasCheck |= bit(column);
        if (checked)
            r.checked |= bit(column);
        else
            r.checked &= ~bit(column);
    }
    // Both bits go together, so a ticked bit never stays behind without its box and can't reappear
    // when the column gets boxes again.
    void clearCheck(int row, int column)
    {
        if (column >= MaxCheckColumns)
            return;
        Row& r = rows[static_cast<size_t>(row)];
        r.hasCheck &= ~bit(column);
        r.checked &= ~bit(column);
    }
    // A new row: its check-box columns start unchecked.
    Row newRow() const
    {
        Row r;
        for (int c = 0; c < columns && c < MaxCheckColumns; ++c) {
            if (types[c] == ListBox::TypeCheckbox)
                r.hasCheck |= bit(c);
        }
        return r;
    }

    // `row` must lie between 0 and count(). Missing texts leave empty cells and surplus ones are
    // dropped. During a fill no row signals are sent, because the reset around it covers them.
    void insertRowAt(int row, const QStringList& texts)
    {
        if (!filling)
            beginInsertRows(QModelIndex(), row, row);
        rows.insert(rows.begin() + row, newRow());
        // The place of the row's first cell: with 2 columns, a new row 1 goes in at cell 2. For a
        // row at the end this is the end of the array.
        const auto at = cells.begin() + static_cast<std::ptrdiff_t>(index1(row, 0));
        std::vector<Cell> fresh(static_cast<size_t>(columns));
        for (int c = 0; c < columns && c < texts.size(); ++c)
            fresh[static_cast<size_t>(c)].text = texts[c];
        cells.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        if (!filling)
            endInsertRows();
    }

    // Takes one entry from rows and `columns` entries from cells, so that cells.size() stays
    // rows.size() * columns, on which index1() relies.
    void removeRowAt(int row)
    {
        if (!filling)
            beginRemoveRows(QModelIndex(), row, row);
        rows.erase(rows.begin() + row);
        const auto at = cells.begin() + static_cast<std::ptrdiff_t>(index1(row, 0));
        cells.erase(at, at + columns);
        if (!filling)
            endRemoveRows();
    }

    void removeAll()
    {
        if (!filling)
            beginResetModel();
        rows.clear();
        cells.clear();
        if (!filling)
            endResetModel();
    }

    // Takes rows out whole (texts, tags and checks) and puts them back at
    // `target` in the given order.
    void moveRows(const QList<int>& sorted, int target)
    {
        // All moving rows are taken out before the first is erased, since `sorted` holds their
        // numbers in the old order. Those numbers must ascend.
        std::vector<Row> movedRows;
        std::vector<Cell> movedCells;
        for (int row : sorted) {
            movedRows.push_back(std::move(rows[static_cast<size_t>(row)]));
            for (int c = 0; c < columns; ++c)
                movedCells.push_back(std::move(cell(row, c)));
        }
        // Erasing from the back leaves the smaller numbers valid: of rows 1 and 3, row 3 goes
        // first and row 1 is still row 1.
        for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
            removeRowAt(*it);
        // `target` counts the rows that remain after the removal, not the rows of the old list.
        const int first = std::clamp(target, 0, count());
        // The last row is first + size - 1, which makes sense only for a non-empty list;
        // moveSelectedRowsTo() returns before it gets here with none.
        beginInsertRows(QModelIndex(), first, first + Checked::ClampToInt(sorted.size()) - 1);
        rows.insert(rows.begin() + first, std::make_move_iterator(movedRows.begin()),
                    std::make_move_iterator(movedRows.end()));
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(index1(first, 0)),
                     std::make_move_iterator(movedCells.begin()), std::make_move_iterator(movedCells.end()));
        endInsertRows();
    }

    void setColumns(int wanted)
    {
        if (wanted == columns)
            return;
        if (wanted > columns)
            beginInsertColumns(QModelIndex(), columns, wanted - 1);
        else
            beginRemoveColumns(QModelIndex(), wanted, columns - 1);
        // A new column count changes where every row begins: from 2 to 3 columns, the first cell
        // of row 1 moves from 2 to 3. So the cells are moved into a fresh array instead of
        // resizing the old one.
        std::vector<Cell> resized(rows.size() * static_cast<size_t>(wanted));
        for (int r = 0; r < count(); ++r) {
            const size_t at = static_cast<size_t>(r);
            for (int c = 0; c < std::min(columns, wanted); ++c)
                resized[at * static_cast<size_t>(wanted) + static_cast<size_t>(c)] =
                    std::move(cells[at * static_cast<size_t>(columns) + static_cast<size_t>(c)]);
            // Runs only when columns go away. Without it, a column added again later would show
            // the old boxes.
            for (int c = wanted; c < columns && c < MaxCheckColumns; ++c)
                clearCheck(r, c);
        }
        cells = std::move(resized);
        const int old = columns;
        columns = wanted;
        // types always has one entry per column, as newRow() and SetColumnType() index it by
        // column. A removed column forgets its type and comes back as TypeDefault.
        while (types.size() < wanted)
            types.append(ListBox::TypeDefault);
        types.resize(wanted);
        if (wanted > old)
            endInsertColumns();
        else
            endRemoveColumns();
    }

    // Must be paired with endFill(). In between, insertRowAt(), removeRowAt() and removeAll()
    // change the arrays without signals, as views expect nothing but the reset's end.
    void beginFill()
    {
        beginResetModel();
        filling = true;
    }
    void endFill()
    {
        // A fill is the list's whole content for a while: no room is kept
        // beyond it (the arrays grew by doubling).
        rows.shrink_to_fit();
        cells.shrink_to_fit();
        // Cleared before the reset is announced, so that a slot which changes rows in answer to it
        // sends the normal row signals again.
        filling = false;
        endResetModel();
    }

    int columns = 1;
    QList<ListBox::ColumnType> types{ListBox::TypeDefault};
    std::vector<Row> rows;
    std::vector<Cell> cells;
    bool filling = false;

private:
    ListBox* m_list;
};

// Applies the owner's paint hooks and decides which cells may open an editor.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    // Returning nullptr is how an edit is refused. The view's edit triggers hold for all columns,
    // so the column's type is tested here; m_forceEdit, set by EditCell(), lets a single call pass
    // that test.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const int column = index.column();
        const bool editable = m_list->m_forceEdit
            || (column < m_list->m_model->types.size() && m_list->m_model->types[column] == ListBox::TypeEditable);
        if (!editable)
            return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A line edit holds 32,767 characters unless told otherwise: a longer
        // cell text would come back cut short from an edit.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        if (editor) {
            // Noted for ListBox::edit(), which runs around this call and can't otherwise tell
            // whether an editor was really made.
            m_opened = index;
            m_openedEditor = editor;
        }
        return editor;
    }

    // Hands the opened cell over once and forgets it, so a later edit() that opens nothing doesn't
    // report the earlier cell again.
    QPersistentModelIndex takeOpened(QPointer<QWidget>* editor) const
    {
        QPersistentModelIndex opened = m_opened;
        m_opened = QPersistentModelIndex();
        *editor = m_openedEditor;
        m_openedEditor = nullptr;
        return opened;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The line is drawn after the cell, or the cell's background would cover it. It sits on
        // the cell's right edge, and the last column gets none.
        if (m_list->m_verticalGrid && index.column() < m_list->m_model->columns - 1) {
            painter->save();
            QPen pen(QColor(160, 160, 160), 1, Qt::DotLine);
            painter->setPen(pen);
            const int x = option.rect.right();
            painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
            painter->restore();
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model and must come first, or it would overwrite
        // what the hooks set. Each hook may be unset, and may also return nothing to keep the
        // default for that cell.
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const int column = index.column();
        if (m_list->CellBackgroundColour) {
            if (const auto colour = m_list->CellBackgroundColour(row, column))
                option->backgroundBrush = QBrush(*colour);
        }
        if (m_list->CellTextColour) {
            if (const auto colour = m_list->CellTextColour(row, column)) {
                // The highlighted-text role isn't touched, so a style that draws selected rows
                // with it keeps its own colour there.
                option->palette.setColor(QPalette::Text, *colour);
                option->palette.setColor(QPalette::WindowText, *colour);
            }
        }
        if (m_list->CellFont) {
            if (const auto font = m_list->CellFont(row, column))
                option->font = *font;
        }
    }

private:
    ListBox* m_list;
    // A persistent index follows its row when others come or go, and the QPointer turns null when
    // the editor is deleted. Both are mutable because createEditor() is const.
    mutable QPersistentModelIndex m_opened;
    mutable QPointer<QWidget> m_openedEditor;
};

ListBox::ListBox(QWidget* parent) : QTreeView(parent)
{
    // The model has to be set before the header is configured and before selectionModel() is
    // connected below: setModel() makes a new selection model, and a connection to an earlier one
    // would be lost.
    m_model = new ListBoxModel(this);
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    setItemDelegate(new ListBoxDelegate(this));
    // The model already starts with one column; the call is there for applyColumnWidths(), which
    // stretches a lone column over the view.
    SetColumnCount(1);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_holdChange == 0)
            Q_EMIT Change();
    });
}

// --- columns -----------------------------------------------------------------

void ListBox::SetColumnCount(int columns)
{
    // At least one column stays, since rows are addressed and selected through column 0.
    columns = std::max(1, columns);
    m_model->setColumns(columns);
    applyColumnWidths();
}

int ListBox::columnCount() const { return m_model->columns; }

void ListBox::SetColumnWidths(const QList<int>& widths)
{
    // The width list and the width spec exclude each other. applyColumnWidths() prefers a spec
    // that isn't empty, so an old one left here would hide the new widths.
    m_widthSpec.clear();
    m_widths = widths;
    applyColumnWidths();
}

void ListBox::SetColumnWidthSpec(const QString& spec)
{
    m_widths.clear();
    m_widthSpec = spec;
    applyColumnWidths();
}

void ListBox::applyColumnWidths()
{
    QHeaderView* head = header();
    const int columns = m_model->columns;
    if (!m_widthSpec.isEmpty()) {
        const QStringList parts = m_widthSpec.split(QLatin1Char(','));
        const int available = viewport()->width();
        // -1 marks a column without a size of its own, which gets a share of the rest. In a
        // viewport 400 wide, "50,25%,*" gives 50 and 100, and the remaining 250 go to the third
        // column.
        QList<int> sizes(columns, -1);
        int used = 0;
        int rest = 0;
        for (int c = 0; c < columns && c < parts.size(); ++c) {
            const QString part = parts[c].trimmed();
            if (part.endsWith(QLatin1Char('%'))) {
                sizes[c] = int(available * part.chopped(1).toDouble() / 100.0);
            } else if (part == QLatin1String("*") || part.isEmpty()) {
                ++rest;
                continue;
            } else {
                sizes[c] = part.toInt();
            }
            used += sizes[c];
        }
        // Columns beyond the spec share the rest as if marked "*": four columns under "50,*" make
        // three sharers.
        for (qsizetype c = parts.size(); c < columns; ++c)
            ++rest;
        // When the given sizes already exceed the viewport, the share is 0 and not negative. The
        // division drops a remainder of fewer pixels than there are sharers.
        const int share = rest > 0 ? std::max(0, (available - used) / rest) : 0;
        for (int c = 0; c < columns; ++c) {
            head->setSectionResizeMode(c, QHeaderView::Fixed);
            head->resizeSection(c, sizes[c] >= 0 ? sizes[c] : share);
        }
        return;
    }
    // In a width list, 0 or more is a width in pixels that the user may drag, and a negative entry
    // stretches. Columns past the end of the list keep the resize mode they have.
    for (int c = 0; c < columns; ++c) {
        if (c < m_widths.size() && m_widths[c] >= 0) {
            head->setSectionResizeMode(c, QHeaderView::Interactive);
            head->resizeSection(c, m_widths[c]);
        } else if (c < m_widths.size()) {
            head->setSectionResizeMode(c, QHeaderView::Stretch);
        }
    }
    if (m_widths.isEmpty() && columns == 1)
        head->setSectionResizeMode(0, QHeaderView::Stretch);
}

void ListBox::SetColumnType(int column, ColumnType type)
{
    if (column < 0)
        return;
    // Naming a column past the end adds the columns up to it; a negative one is ignored.
    if (column >= m_model->columns)
        SetColumnCount(column + 1);
    QList<ColumnType>& types = m_model->types;
    types[column] = type;
    // Edit triggers belong to the whole view, so one editable column switches them on for all; the
    // delegate keeps the other columns closed.
    const bool anyEditable = std::find(types.begin(), types.end(), TypeEditable) != types.end();
    setEditTriggers(anyEditable ? (QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed)
                                : QAbstractItemView::NoEditTriggers);
    // A check-box column gives every row a box (a box that was set stays as
    // it is); any other column takes the boxes away.
    const int count = m_model->count();
    for (int row = 0; row < count; ++row) {
        if (type == TypeCheckbox) {
            if (!m_model->hasCheck(row, column))
                m_model->setCheck(row, column, false);
        } else {
            m_model->clearCheck(row, column);
        }
    }
    // One signal spans the whole column. An empty list has no last row to name, so it sends none.
    if (count > 0)
        Q_EMIT m_model->dataChanged(m_model->index(0, column), m_model->index(count - 1, column),
                                    {Qt::CheckStateRole});
}

void ListBox::SetHeadingsVisible(bool visible) { setHeaderHidden(!visible); }

// --- selection ---------------------------------------------------------------

int ListBox::ListCount() const { return m_model->count(); }

// Gives the topmost selected row, or -1 without a selection. It looks at selection ranges, so a
// block of a thousand selected rows costs one comparison. The current row, which can differ from
// the selection, plays no part.
int ListBox::ListIndex() const
{
    int first = -1;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (range.parent().isValid() || !range.isValid())
            continue;
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

void ListBox::SetListIndex(int row)
{
    // The selection model stays silent if the same row is selected again, so its signal is held
    // back and one Change is sent below, whether or not anything changed. A row out of range
    // clears the selection.
    ++m_holdChange;
    if (row >= 0 && row < ListCount()) {
        selectionModel()->setCurrentIndex(model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(model()->index(row, 0));
    } else {
        selectionModel()->clearSelection();
    }
    --m_holdChange;
    Q_EMIT Change();
}

// The row that was added or inserted last, or -1 after DeleteAllRows(). RemoveRow() leaves the
// number as it is.
int ListBox::LastIndex() const { return m_lastIndex; }

int ListBox::SelCount() const
{
    // A list holds at most INT_MAX rows, so the count fits.
    return Checked::ClampToInt(selectionModel()->selectedRows(0).size());
}

bool ListBox::Selected(int row) const
{
    if (row < 0 || row >= ListCount())
        return false;
    return selectionModel()->isRowSelected(row, QModelIndex());
}

QList<int> ListBox::SelectedRows() const
{
    // Only the rows whose every cell is selected, as Selected() counts them.
    const QModelIndexList indexes = selectionModel()->selectedRows(0);
    QList<int> rows;
    rows.reserve(indexes.size());
    for (const QModelIndex& index : indexes) {
        if (!index.parent().isValid())
            rows.append(index.row());
    }
    // Selection order depends on how the user clicked. moveRows() needs ascending numbers, and
    // withSelectionWatch() compares two such lists place by place.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ListBox::SetSelected(int row, bool selected)
{
    if (row < 0 || row >= ListCount())
        return;
    // Nothing is held back here: Change comes through the selection model, and only if the
    // selection really changes. In single selection, selecting a row drops the one before.
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!selected)
        flags |= QItemSelectionModel::Deselect;
    else if (selectionMode() == QAbstractItemView::SingleSelection)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= QItemSelectionModel::Select;
    selectionModel()->select(model()->index(row, 0), flags);
}

void ListBox::SetMultipleSelection(bool multiple)
{
    setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListBox::SetSelectionRequired(bool required) { m_selectionRequired = required; }

void ListBox::SetRightButtonSelects(bool selects) { m_rightButtonSelects = selects; }

void ListBox::SetVerticalGridLines(bool shown)
{
    m_verticalGrid = shown;
    viewport()->update();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const
{
    // Both tests are needed: on release the button is no longer among buttons(), and on a move
    // button() names none. The cast is valid only after the event type has been checked.
    if (!m_rightButtonSelects && event
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseMove)
        && (static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton
            || (static_cast<const QMouseEvent*>(event)->buttons() & Qt::RightButton)))
        return QItemSelectionModel::NoUpdate;
    QItemSelectionModel::SelectionFlags flags = QTreeView::selectionCommand(index, event);
    if (!m_selectionRequired || !event || SelCount() == 0)
        return flags;
    // Only what the user does (an event) is held back here.
    if (!index.isValid()) {
        // A click on the empty area would clear the selection.
        if (flags & (QItemSelectionModel::Clear | QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return flags;
    }
    // A plain click carries Clear and Select together and replaces the selection, so it isn't held
    // back. Toggle or Deselect alone can remove a row, and is refused only when that row is the
    // last one selected: with two selected, a toggle may still take one away.
    const bool takesItAway = (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        && !(flags & QItemSelectionModel::Select);
    if (takesItAway && SelCount() == 1 && Selected(index.row()))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

template <typename F> void ListBox::withSelectionWatch(F&& change)
{
    if (m_model->filling) {
        change();   // EndFill tells of the selection
        return;
    }
    // The selected rows are followed as rows, not as row numbers: rows
    // that only moved under the selection are no change of it.
    const QList<int> rowsBefore = SelectedRows();
    QList<QPersistentModelIndex> before;
    before.reserve(rowsBefore.size());
    for (int row : rowsBefore)
        before.append(QPersistentModelIndex(model()->index(row, 0)));
    // The topmost row number is compared as well. With rows 1 and 5 selected, a row inserted at 3
    // gives 1 and 6 and no Change; inserted at 0, it gives 2 and 6, and Change is sent because
    // ListIndex() went from 1 to 2.
    const int indexBefore = ListIndex();
    // A counter and not a flag, because SetListIndex() or another watch may run inside `change`
    // and must not release the outer hold.
    ++m_holdChange;
    change();
    --m_holdChange;
    const QList<int> after = SelectedRows();
    bool same = after.size() == before.size() && ListIndex() == indexBefore;
    // A persistent index dies with its row. Moved rows are taken out and inserted anew, so a move
    // counts as a change even if the rows end up where they were.
    for (qsizetype i = 0; same && i < before.size(); ++i)
        same = before[i].isValid() && before[i].row() == after[i];
    if (!same)
        Q_EMIT Change();
}

// --- rows and cells ----------------------------------------------------------

bool ListBox::hasRow(int row) const { return row >= 0 && row < m_model->count(); }

void ListBox::BeginFill()
{
    // Has to be read before the reset begins, since EndFill() finds the selection already gone and
    // could no longer tell whether there was one.
    m_selectedBeforeFill = SelCount() > 0;
    m_model->beginFill();
}

void ListBox::EndFill()
{
    m_model->endFill();
    // The reset has emptied the selection without a word.
    if (m_selectedBeforeFill && m_holdChange == 0)
        Q_EMIT Change();
    m_selectedBeforeFill = false;
}

void ListBox::AddRow(const QString& text) { AddRow(QStringList{text}); }

void ListBox::AddRow(const QStringList& cells)
{
    // Appending shifts no existing row, so no selected row gets another number and the cost of
    // withSelectionWatch() is spared for each added row.
    m_model->insertRowAt(m_model->count(), cells);
    m_lastIndex = m_model->count() - 1;
}

void ListBox::InsertRow(int row, const QString& text)
{
    // A row below 0 inserts at the top and one past the end appends.
    row = std::clamp(row, 0, ListCount());
    withSelectionWatch([&] { m_model->insertRowAt(row, QStringList{text}); });
    m_lastIndex = row;
}

void ListBox::RemoveRow(int row)
{
    if (!hasRow(row))
        return;
    withSelectionWatch([&] {
        // Works out, in the numbers valid after the removal, which rows should stay selected: with
        // row 5 selected, removing row 3 expects 4, and removing row 5 expects none. The
        // correction below happens under the watch too, so it causes no Change of its own.
        QList<int> kept = SelectedRows();
        kept.removeAll(row);
        for (int& k : kept) {
            if (k > row)
                --k;
        }
        m_model->removeRowAt(row);
        // A single-selection item view hands the selection of a removed
        // current row on to its neighbour; the list keeps only what was
        // selected before.
        if (selectionMode() == QAbstractItemView::SingleSelection && SelectedRows() != kept) {
            if (kept.isEmpty())
                selectionModel()->clearSelection();
            else
                selectionModel()->select(model()->index(kept.first(), 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    });
}

void ListBox::DeleteAllRows()
{
    withSelectionWatch([&] { m_model->removeAll(); });
    m_lastIndex = -1;
}

QString ListBox::List(int row) const { return Cell(row, 0); }

QString ListBox::Cell(int row, int column) const
{
    if (!hasRow(row) || column < 0 || column >= m_model->columns)
        return QString();
    return m_model->cell(row, column).text;
}

void ListBox::SetCell(int row, int column, const QString& text)
{
    if (!hasRow(row) || column < 0 || column >= m_model->columns)
        return;
    // Written past setData(), so the view has to be told here to repaint the cell.
    m_model->cell(row, column).text = text;
    const QModelIndex index = m_model->index(row, column);
    Q_EMIT m_model->dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
}

QVariant ListBox::RowTag(int row) const
{
    return hasRow(row) ? m_model->rows[static_cast<size_t>(row)].tag : QVariant();
}

void ListBox::SetRowTag(int row, const QVariant& tag)
{
    // Tags aren't displayed, so no dataChanged is sent.
    if (hasRow(row))
        m_model->rows[static_cast<size_t>(row)].tag = tag;
}

QVariant ListBox::CellTag(int row, int column) const
{
    if (!hasRow(row) || column < 0 || column >= m_model->columns)
        return QVariant();
    return m_model->cell(row, column).tag;
}

void ListBox::SetCellTag(int row, int column, const QVariant& tag)
{
    if (hasRow(row) && column >= 0 && column < m_model->columns)
        m_model->cell(row, column).tag = tag;
}

bool ListBox::CellCheck(int row, int column) const
{
    // No upper limit on the column is needed: isChecked() is false from 32 on, and below that the
    // bits of absent columns are clear, as SetCellCheck() refuses such columns and setColumns()
    // clears removed ones.
    return hasRow(row) && column >= 0 && m_model->isChecked(row, column);
}

void ListBox::SetCellCheck(int row, int column, bool checked)
{
    if (!hasRow(row) || column < 0 || column >= m_model->columns)
        return;
    // Doesn't pass through setData(), so a box set by the program gives no CellAction. During a
    // fill the repaint signal is left to the reset.
    m_model->setCheck(row, column, checked);
    if (!m_model->filling) {
        const QModelIndex index = m_model->index(row, column);
        Q_EMIT m_model->dataChanged(index, index, {Qt::CheckStateRole});
    }
}

// A box that SetCellCheck() put into a column of another type can be toggled too, but gives no
// CellAction.
void ListBox::userToggled(int row, int column)
{
    if (column >= 0 && column < m_model->types.size() && m_model->types[column] == TypeCheckbox)
        Q_EMIT CellAction(row, column);
}

// --- in-place editing --------------------------------------------------------

void ListBox::EditCell(int row, int column)
{
    if (!hasRow(row) || column < 0 || column >= m_model->columns)
        return;
    // Set only around the call, because the delegate reads it while edit() runs; left on, it would
    // open every column to the user.
    m_forceEdit = true;
    QTreeView::edit(model()->index(row, column));
    m_forceEdit = false;
}

void ListBox::FinishEditing()
{
    if (!IsEditing() || !m_editor)
        return;
    // closeEditor() clears m_editor, so a local copy is used. Committing comes before closing, or
    // the typed text would be lost.
    QWidget* editor = m_editor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}

bool ListBox::IsEditing() const { return state() == QAbstractItemView::EditingState; }

bool ListBox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    auto* delegate = static_cast<ListBoxDelegate*>(itemDelegate());
    const bool result = QTreeView::edit(index, trigger, event);
    QPointer<QWidget> editor;
    const QPersistentModelIndex opened = delegate->takeOpened(&editor);
    // CellGotFocus is sent only when the delegate made an editor during this call and the view is
    // really editing. A trigger that opened nothing leaves m_editIndex and m_editor alone.
    if (opened.isValid() && IsEditing()) {
        m_editIndex = opened;
        m_editor = editor;
        Q_EMIT CellGotFocus(opened.row(), opened.column());
    }
    return result;
}

void ListBox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Taken and cleared before anything else runs, so that a handler of CellAction may start a new
    // edit without its cell being wiped, and a second close of the same edit sends nothing. The
    // persistent index gives the row's number at the time of closing.
    const QPersistentModelIndex edited = m_editIndex;
    m_editIndex = QPersistentModelIndex();
    m_editor = nullptr;
    // Tab does not walk on to the next cell: every edit ends with exactly
    // one CellAction before anything else begins.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::SubmitModelCache;
    // The editor is closed before CellAction is sent, so a handler finds the edit over. The signal
    // comes for a cancelled edit as well as for a committed one.
    QTreeView::closeEditor(editor, hint);
    if (edited.isValid())
        Q_EMIT CellAction(edited.row(), edited.column());
}

// --- dragging ----------------------------------------------------------------

void ListBox::SetDragReorderRows(bool enabled)
{
    m_dragReorder = enabled;
    setDragEnabled(enabled);
    setAcceptDrops(enabled);
    viewport()->setAcceptDrops(enabled);
    setDropIndicatorShown(enabled);
    setDragDropMode(enabled ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// The upper half of a row means before it, the lower half after it, and the empty area the end of
// the list. For row 4 at y 80 to 99, whose centre is 89, y 85 gives 4 and y 95 gives 5.
int ListBox::dropRow(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return ListCount();
    const QRect rect = visualRect(index);
    return viewportPos.y() < rect.center().y() ? index.row() : index.row() + 1;
}

void ListBox::MoveSelectedRows(int beforeRow)
{
    // Moves by program: unlike a drop, it sends no RowsDropped.
    withSelectionWatch([&] { moveSelectedRowsTo(beforeRow); });
}

bool ListBox::moveSelectedRowsTo(int beforeRow)
{
    const QList<int> moving = SelectedRows();
    if (moving.isEmpty())
        return false;
    beforeRow = std::clamp(beforeRow, 0, ListCount());
    // beforeRow counts in the old order, so each moving row above it lowers the target by one. In
    // a list of 6, moving rows 1 and 3 before 5 gives target 3, and the old rows then stand as 0,
    // 2, 4, 1, 3, 5.
    int target = beforeRow;
    for (int row : moving) {
        if (row < beforeRow)
            --target;
    }
    m_model->moveRows(moving, target);
    const int first = std::clamp(target, 0, ListCount() - Checked::ClampToInt(moving.size()));
    const int last = first + Checked::ClampToInt(moving.size()) - 1;
    // The move took the rows out and so dropped their selection. They now lie together, and one
    // range selects them again.
    selectionModel()->select(QItemSelection(model()->index(first, 0), model()->index(last, m_model->columns - 1)),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Sets the row from which the keyboard goes on; NoUpdate keeps the selection just made, which
    // would otherwise shrink to that row.
    selectionModel()->setCurrentIndex(model()->index(first, 0), QItemSelectionModel::NoUpdate);
    return true;
}

void ListBox::dragMoveEvent(QDragMoveEvent* event)
{
    // Only the list's own rows can be reordered, so a drag from elsewhere is refused while it is
    // still moving.
    if (m_dragReorder && event->source() != this) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event);
}

void ListBox::dropEvent(QDropEvent* event)
{
    if (!m_dragReorder) {
        QTreeView::dropEvent(event);
        return;
    }
    // The base handler isn't called for a reorder, so its clean-up after a drag is done here:
    // scrolling stops and the view leaves the dragging state.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    if (event->source() != this) {
        event->ignore();
        return;
    }
    event->accept();
    DropSelectedRows(event->position().toPoint());
}

void ListBox::startDrag(Qt::DropActions supportedActions)
{
    if (!m_dragReorder) {
        QTreeView::startDrag(supportedActions);
        return;
    }
    // The list's own drag. Its drop has moved the rows already (dropEvent),
    // so nothing is done with the action the drag ends with: the item
    // view's drag removes the dragged rows after a move on itself, and so
    // took the moved rows out of the list (the next index save then lost
    // their records).
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // One index per row is enough, because the drop moves the selected rows and doesn't read the
    // dragged data.
    QModelIndexList indexes;
    for (int row : rows)
        indexes.append(model()->index(row, 0));
    QMimeData* mime = model()->mimeData(indexes);
    if (!mime)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The first dragged row, as the list shows it, goes with the pointer.
    const QRect first = RowRect(rows.first()).intersected(viewport()->rect());
    if (!first.isEmpty()) {
        drag->setPixmap(viewport()->grab(first));
        // The pointer's place relative to the picture, so the row appears to be held where it was
        // gripped.
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - first.topLeft());
    }
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool ListBox::DropSelectedRows(const QPoint& viewportPos)
{
    const int beforeRow = dropRow(viewportPos);
    bool moved = false;
    // The drop event comes before the selection change that the move makes,
    // so that the owner has the new order in hand when the change arrives.
    withSelectionWatch([&] {
        // Without a selected row nothing moves: RowsDropped isn't sent and the result is false.
        moved = moveSelectedRowsTo(beforeRow);
        if (moved)
            Q_EMIT RowsDropped();
    });
    viewport()->update();
    return moved;
}

// --- other events ------------------------------------------------------------

void ListBox::ScrollToRow(int row)
{
    if (hasRow(row))
        scrollTo(model()->index(row, 0));
}

// Joins the cells of the first and last column, in viewport coordinates. A row that doesn't exist
// gives an empty rectangle.
QRect ListBox::RowRect(int row) const
{
    if (!hasRow(row))
        return QRect();
    const QRect first = visualRect(model()->index(row, 0));
    return first.united(visualRect(model()->index(row, m_model->columns - 1)));
}

int ListBox::RowFromXY(int x, int y) const
{
    // x and y are relative to the whole widget, while indexAt() counts from the viewport, which
    // begins below the header and inside the frame.
    const QModelIndex index = indexAt(viewport()->mapFrom(this, QPoint(x, y)));
    return index.isValid() ? index.row() : -1;
}

int ListBox::ColumnFromXY(int x, int y) const
{
    const QPoint p = viewport()->mapFrom(this, QPoint(x, y));
    // Depends on x alone, so a point below the last row still has a column although RowFromXY()
    // gives -1 there.
    return columnAt(p.x());
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // Percentages and shares are taken from the viewport's width and must be worked out again;
    // fixed and stretched columns from a width list need nothing.
    if (!m_widthSpec.isEmpty())
        applyColumnWidths();
}

void ListBox::keyReleaseEvent(QKeyEvent* event)
{
    // Keys released while a cell is edited belong to the editor.
    if (!IsEditing() && !event->isAutoRepeat())
        Q_EMIT KeyReleased(event->key(), event->modifiers());
    QTreeView::keyReleaseEvent(event);
}

void ListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key has no pointer position that matters, so the topmost selected row is reported.
    // With the mouse it is the row under the pointer, selected or not, and -1 on the empty area.
    int row = ListIndex();
    if (event->reason() != QContextMenuEvent::Keyboard) {
        const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
        row = index.isValid() ? index.row() : -1;
    }
    event->accept();
    Q_EMIT ContextMenuRequested(event->globalPos(), row);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Row and column are read before the base handler runs, as that may open an editor or set off
    // handlers that change the list. A double click on the empty area is reported too, with row
    // -1.
    const QModelIndex index = indexAt(pos);
    const int row = index.isValid() ? index.row() : -1;
    const int column = columnAt(pos.x());
    QTreeView::mouseDoubleClickEvent(event);
    Q_EMIT DoubleClick(row, column);
}
