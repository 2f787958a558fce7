#include "framework/ListBox.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <climits>

namespace {
// Item data roles of our own. The row tag lives in column 0; every cell has
// its tag; the last check state the list knows of tells a user's toggle
// apart from any other change of the item.
constexpr int RowTagRole = Qt::UserRole + 1;
constexpr int CellTagRole = Qt::UserRole + 2;
constexpr int KnownCheckRole = Qt::UserRole + 3;
}  // namespace

// Applies the owner's paint hooks and decides which cells may open an editor.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const int column = index.column();
        const bool editable = m_list->m_forceEdit
            || (column < m_list->m_types.size() && m_list->m_types[column] == ListBox::TypeEditable);
        if (!editable)
            return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) {
            m_opened = index;
            m_openedEditor = editor;
        }
        return editor;
    }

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
        if (m_list->m_verticalGrid && index.column() < m_list->columnCount() - 1) {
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
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const int column = index.column();
        if (m_list->CellBackgroundColour) {
            if (const auto colour = m_list->CellBackgroundColour(row, column))
                option->backgroundBrush = QBrush(*colour);
        }
        if (m_list->CellTextColour) {
            if (const auto colour = m_list->CellTextColour(row, column)) {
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
    mutable QPersistentModelIndex m_opened;
    mutable QPointer<QWidget> m_openedEditor;
};

ListBox::ListBox(QWidget* parent) : QTreeWidget(parent)
{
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
    SetColumnCount(1);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_holdChange == 0)
            Q_EMIT Change();
    });
    connect(this, &QTreeWidget::itemChanged, this, &ListBox::onItemChanged);
}

// --- columns -----------------------------------------------------------------

void ListBox::SetColumnCount(int columns)
{
    columns = std::max(1, columns);
    setColumnCount(columns);
    while (m_types.size() < columns)
        m_types.append(TypeDefault);
    m_types.resize(columns);
    applyColumnWidths();
}

void ListBox::SetColumnWidths(const QList<int>& widths)
{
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
    const int columns = columnCount();
    if (!m_widthSpec.isEmpty()) {
        const QStringList parts = m_widthSpec.split(QLatin1Char(','));
        const int available = viewport()->width();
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
        for (qsizetype c = parts.size(); c < columns; ++c)
            ++rest;
        const int share = rest > 0 ? std::max(0, (available - used) / rest) : 0;
        for (int c = 0; c < columns; ++c) {
            head->setSectionResizeMode(c, QHeaderView::Fixed);
            head->resizeSection(c, sizes[c] >= 0 ? sizes[c] : share);
        }
        return;
    }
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
    if (column >= columnCount())
        SetColumnCount(column + 1);
    m_types[column] = type;
    const bool anyEditable = std::find(m_types.begin(), m_types.end(), TypeEditable) != m_types.end();
    setEditTriggers(anyEditable ? (QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed)
                                : QAbstractItemView::NoEditTriggers);
    m_settingCheck = true;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* it = topLevelItem(row);
        if (type == TypeCheckbox) {
            if (!it->data(column, Qt::CheckStateRole).isValid()) {
                it->setCheckState(column, Qt::Unchecked);
                it->setData(column, KnownCheckRole, false);
            }
        } else if (it->data(column, Qt::CheckStateRole).isValid()) {
            it->setData(column, Qt::CheckStateRole, QVariant());
            it->setData(column, KnownCheckRole, QVariant());
        }
    }
    m_settingCheck = false;
}

void ListBox::SetHeadingsVisible(bool visible) { setHeaderHidden(!visible); }

// --- selection ---------------------------------------------------------------

int ListBox::ListCount() const { return topLevelItemCount(); }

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
    ++m_holdChange;
    if (row >= 0 && row < ListCount()) {
        selectionModel()->setCurrentIndex(model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollToItem(item(row));
    } else {
        selectionModel()->clearSelection();
    }
    --m_holdChange;
    Q_EMIT Change();
}

int ListBox::LastIndex() const { return m_lastIndex; }

int ListBox::SelCount() const
{
    // A list holds at most INT_MAX rows, so the count fits.
    return static_cast<int>(std::min<qsizetype>(selectionModel()->selectedRows(0).size(), INT_MAX));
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
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ListBox::SetSelected(int row, bool selected)
{
    if (row < 0 || row >= ListCount())
        return;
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
    if (!m_rightButtonSelects && event
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseMove)
        && (static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton
            || (static_cast<const QMouseEvent*>(event)->buttons() & Qt::RightButton)))
        return QItemSelectionModel::NoUpdate;
    QItemSelectionModel::SelectionFlags flags = QTreeWidget::selectionCommand(index, event);
    if (!m_selectionRequired || !event || SelCount() == 0)
        return flags;
    // Only what the user does (an event) is held back here.
    if (!index.isValid()) {
        if (flags & (QItemSelectionModel::Clear | QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return flags;
    }
    const bool takesItAway = (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        && !(flags & QItemSelectionModel::Select);
    if (takesItAway && SelCount() == 1 && Selected(index.row()))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

QList<QTreeWidgetItem*> ListBox::selectedInOrder() const
{
    QList<QTreeWidgetItem*> items;
    for (int row : SelectedRows())
        items.append(topLevelItem(row));
    return items;
}

template <typename F> void ListBox::withSelectionWatch(F&& change)
{
    const QList<QTreeWidgetItem*> before = selectedInOrder();
    const int indexBefore = ListIndex();
    ++m_holdChange;
    change();
    --m_holdChange;
    if (selectedInOrder() != before || ListIndex() != indexBefore)
        Q_EMIT Change();
}

// --- rows and cells ----------------------------------------------------------

QTreeWidgetItem* ListBox::item(int row) const
{
    if (row < 0 || row >= topLevelItemCount())
        return nullptr;
    return topLevelItem(row);
}

QTreeWidgetItem* ListBox::newItem() const
{
    auto* it = new QTreeWidgetItem();
    prepareItem(it);
    return it;
}

void ListBox::prepareItem(QTreeWidgetItem* it) const
{
    // Rows are never drop targets: a drop lands between rows, so the list
    // stays flat.
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled
                 | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    for (int c = 0; c < m_types.size(); ++c) {
        if (m_types[c] == TypeCheckbox) {
            it->setCheckState(c, Qt::Unchecked);
            it->setData(c, KnownCheckRole, false);
        }
    }
}

void ListBox::AddRow(const QString& text) { AddRow(QStringList{text}); }

void ListBox::AddRow(const QStringList& cells)
{
    QTreeWidgetItem* it = newItem();
    for (int c = 0; c < cells.size(); ++c)
        it->setText(c, cells[c]);
    m_settingCheck = true;
    addTopLevelItem(it);
    m_settingCheck = false;
    m_lastIndex = topLevelItemCount() - 1;
}

void ListBox::InsertRow(int row, const QString& text)
{
    row = std::clamp(row, 0, ListCount());
    QTreeWidgetItem* it = newItem();
    it->setText(0, text);
    withSelectionWatch([&] { insertTopLevelItem(row, it); });
    m_lastIndex = row;
}

void ListBox::RemoveRow(int row)
{
    if (!item(row))
        return;
    withSelectionWatch([&] {
        QList<QTreeWidgetItem*> kept = selectedInOrder();
        kept.removeAll(topLevelItem(row));
        delete takeTopLevelItem(row);
        // A single-selection item view hands the selection of a removed
        // current row on to its neighbour; the list keeps only what was
        // selected before.
        if (selectionMode() == QAbstractItemView::SingleSelection && selectedInOrder() != kept) {
            if (kept.isEmpty())
                selectionModel()->clearSelection();
            else
                selectionModel()->select(indexFromItem(kept.first(), 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    });
}

void ListBox::DeleteAllRows()
{
    withSelectionWatch([&] { clear(); });
    m_lastIndex = -1;
}

QString ListBox::List(int row) const { return Cell(row, 0); }

QString ListBox::Cell(int row, int column) const
{
    const QTreeWidgetItem* it = item(row);
    return it ? it->text(column) : QString();
}

void ListBox::SetCell(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* it = item(row))
        it->setText(column, text);
}

QVariant ListBox::RowTag(int row) const
{
    const QTreeWidgetItem* it = item(row);
    return it ? it->data(0, RowTagRole) : QVariant();
}

void ListBox::SetRowTag(int row, const QVariant& tag)
{
    if (QTreeWidgetItem* it = item(row))
        it->setData(0, RowTagRole, tag);
}

QVariant ListBox::CellTag(int row, int column) const
{
    const QTreeWidgetItem* it = item(row);
    return it ? it->data(column, CellTagRole) : QVariant();
}

void ListBox::SetCellTag(int row, int column, const QVariant& tag)
{
    if (QTreeWidgetItem* it = item(row))
        it->setData(column, CellTagRole, tag);
}

bool ListBox::CellCheck(int row, int column) const
{
    const QTreeWidgetItem* it = item(row);
    return it && it->checkState(column) == Qt::Checked;
}

void ListBox::SetCellCheck(int row, int column, bool checked)
{
    QTreeWidgetItem* it = item(row);
    if (!it)
        return;
    m_settingCheck = true;
    it->setCheckState(column, checked ? Qt::Checked : Qt::Unchecked);
    it->setData(column, KnownCheckRole, checked);
    m_settingCheck = false;
}

void ListBox::onItemChanged(QTreeWidgetItem* it, int column)
{
    if (column < 0 || column >= m_types.size() || m_types[column] != TypeCheckbox)
        return;
    const bool checked = it->checkState(column) == Qt::Checked;
    const QVariant known = it->data(column, KnownCheckRole);
    if (known.isValid() && known.toBool() == checked)
        return;
    it->setData(column, KnownCheckRole, checked);
    if (!m_settingCheck)
        Q_EMIT CellAction(indexOfTopLevelItem(it), column);
}

// --- in-place editing --------------------------------------------------------

void ListBox::EditCell(int row, int column)
{
    QTreeWidgetItem* it = item(row);
    if (!it || column < 0 || column >= columnCount())
        return;
    m_forceEdit = true;
    editItem(it, column);
    m_forceEdit = false;
}

void ListBox::FinishEditing()
{
    if (!IsEditing() || !m_editor)
        return;
    QWidget* editor = m_editor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}

bool ListBox::IsEditing() const { return state() == QAbstractItemView::EditingState; }

bool ListBox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    auto* delegate = static_cast<ListBoxDelegate*>(itemDelegate());
    const bool result = QTreeWidget::edit(index, trigger, event);
    QPointer<QWidget> editor;
    const QPersistentModelIndex opened = delegate->takeOpened(&editor);
    if (opened.isValid() && IsEditing()) {
        m_editIndex = opened;
        m_editor = editor;
        Q_EMIT CellGotFocus(opened.row(), opened.column());
    }
    return result;
}

void ListBox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QPersistentModelIndex edited = m_editIndex;
    m_editIndex = QPersistentModelIndex();
    m_editor = nullptr;
    // Tab does not walk on to the next cell: every edit ends with exactly
    // one CellAction before anything else begins.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::SubmitModelCache;
    QTreeWidget::closeEditor(editor, hint);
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
    withSelectionWatch([&] { moveSelectedRowsTo(beforeRow); });
}

bool ListBox::moveSelectedRowsTo(int beforeRow)
{
    const QList<QTreeWidgetItem*> moving = selectedInOrder();
    if (moving.isEmpty())
        return false;
    beforeRow = std::clamp(beforeRow, 0, ListCount());
    int target = beforeRow;
    for (QTreeWidgetItem* it : moving) {
        if (indexOfTopLevelItem(it) < beforeRow)
            --target;
    }
    for (QTreeWidgetItem* it : moving)
        takeTopLevelItem(indexOfTopLevelItem(it));
    insertTopLevelItems(std::clamp(target, 0, ListCount()), moving);
    QItemSelection selection;
    for (QTreeWidgetItem* it : moving) {
        const int row = indexOfTopLevelItem(it);
        selection.select(model()->index(row, 0), model()->index(row, columnCount() - 1));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(model()->index(indexOfTopLevelItem(moving.first()), 0),
                                      QItemSelectionModel::NoUpdate);
    return true;
}

void ListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_dragReorder && event->source() != this) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
}

void ListBox::dropEvent(QDropEvent* event)
{
    if (!m_dragReorder) {
        QTreeWidget::dropEvent(event);
        return;
    }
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
        QTreeWidget::startDrag(supportedActions);
        return;
    }
    // The list's own drag. Its drop has moved the rows already (dropEvent),
    // so nothing is done with the action the drag ends with: the item
    // view's drag removes the dragged rows after a move on itself, and so
    // took the moved rows out of the list (the next index save then lost
    // their records).
    const QList<QTreeWidgetItem*> rows = selectedInOrder();
    if (rows.isEmpty())
        return;
    QModelIndexList indexes;
    for (QTreeWidgetItem* it : rows)
        indexes.append(indexFromItem(it, 0));
    QMimeData* mime = model()->mimeData(indexes);
    if (!mime)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The first dragged row, as the list shows it, goes with the pointer.
    const QRect first = visualItemRect(rows.first()).intersected(viewport()->rect());
    if (!first.isEmpty()) {
        drag->setPixmap(viewport()->grab(first));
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
    if (QTreeWidgetItem* it = item(row))
        scrollToItem(it);
}

int ListBox::RowFromXY(int x, int y) const
{
    const QModelIndex index = indexAt(viewport()->mapFrom(this, QPoint(x, y)));
    return index.isValid() ? index.row() : -1;
}

int ListBox::ColumnFromXY(int x, int y) const
{
    const QPoint p = viewport()->mapFrom(this, QPoint(x, y));
    return columnAt(p.x());
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    if (!m_widthSpec.isEmpty())
        applyColumnWidths();
}

void ListBox::keyReleaseEvent(QKeyEvent* event)
{
    // Keys released while a cell is edited belong to the editor.
    if (!IsEditing() && !event->isAutoRepeat())
        Q_EMIT KeyReleased(event->key(), event->modifiers());
    QTreeWidget::keyReleaseEvent(event);
}

void ListBox::contextMenuEvent(QContextMenuEvent* event)
{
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
    const QModelIndex index = indexAt(pos);
    const int row = index.isValid() ? index.row() : -1;
    const int column = columnAt(pos.x());
    QTreeWidget::mouseDoubleClickEvent(event);
    Q_EMIT DoubleClick(row, column);
}
