// The list box adapter: selection, rows and tags, check-box cells, in-place
// editing, drops, driven as the user and the program drive them.
#include "framework/ListBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<ListBox>();
        list->resize(300, 300);
        list->SetColumnCount(2);
        list->SetColumnType(1, ListBox::TypeCheckbox);
        list->SetMultipleSelection(true);
        for (const char* text : {"a", "b", "c", "d"}) {
            list->AddRow(QString::fromLatin1(text));
            list->SetRowTag(list->LastIndex(), QStringLiteral("tag-") + QString::fromLatin1(text));
            list->SetCellTag(list->LastIndex(), 0, list->LastIndex() * 10);
        }
        list->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        list.reset();
        QApplication::processEvents();
    }

    QPoint CellCentre(int row, int column) const
    {
        return list->visualRect(list->model()->index(row, column)).center();
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (int r = 0; r < list->ListCount(); ++r)
            texts << list->Cell(r, 0);
        return texts;
    }
    QLineEdit* OpenEditor() const
    {
        for (QLineEdit* e : list->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    std::unique_ptr<ListBox> list;
};

}  // namespace

TEST_F(ListBoxTest, ListIndexIsTheFirstSelectedRowAndSettingItRaisesChangeAtOnce)
{
    QSignalSpy change(list.get(), &ListBox::Change);
    EXPECT_EQ(list->ListIndex(), -1);
    list->SetListIndex(2);
    EXPECT_EQ(change.count(), 1);   // at once, not from the event loop
    EXPECT_EQ(list->ListIndex(), 2);
    // Rows added to the selection by the user: ListIndex stays the first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(3, 0));
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(list->SelCount(), 3);
    EXPECT_TRUE(list->Selected(2));
    EXPECT_GE(change.count(), 3);
    // Setting it selects exactly that row; -1 selects none.
    list->SetListIndex(1);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(list->ListIndex(), 1);
    const qsizetype before = change.count();
    list->SetListIndex(-1);
    EXPECT_EQ(change.count(), before + 1);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->SelCount(), 0);
    // The user can clear the last selected row (no row needs to stay selected).
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(1, 0));
    EXPECT_EQ(list->ListIndex(), -1);
}

// The selected rows as the user picks them: ranges, added rows and a row
// taken out of a range all come back in ascending order, one entry a row,
// and agree with Selected() and SelCount().
TEST_F(ListBoxTest, SelectedRowsListsTheUsersSelectionInAscendingOrder)
{
    for (const char* text : {"e", "f", "g"})
        list->AddRow(QString::fromLatin1(text));
    QApplication::processEvents();
    struct Click {
        int row;
        Qt::KeyboardModifiers modifiers;
    };
    const struct {
        const char* name;
        QList<Click> clicks;
        QList<int> rows;
    } cases[] = {
        {"one row", {{4, Qt::NoModifier}}, {4}},
        {"a range picked upwards", {{5, Qt::NoModifier}, {2, Qt::ShiftModifier}}, {2, 3, 4, 5}},
        {"rows added out of order",
         {{6, Qt::NoModifier}, {0, Qt::ControlModifier}, {3, Qt::ControlModifier}},
         {0, 3, 6}},
        {"a row taken out of a range",
         {{1, Qt::NoModifier}, {5, Qt::ShiftModifier}, {3, Qt::ControlModifier}},
         {1, 2, 4, 5}},
        {"the same row twice", {{2, Qt::NoModifier}, {2, Qt::ControlModifier}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->SetListIndex(-1);
        for (const Click& click : c.clicks)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, click.modifiers, CellCentre(click.row, 0));
        EXPECT_EQ(list->SelectedRows(), c.rows);
        EXPECT_EQ(list->SelCount(), c.rows.size());
        for (int row = 0; row < list->ListCount(); ++row)
            EXPECT_EQ(list->Selected(row), c.rows.contains(row)) << row;
        EXPECT_EQ(list->ListIndex(), c.rows.isEmpty() ? -1 : c.rows.first());
    }
}

TEST_F(ListBoxTest, RowsKeepTheirTagsAndTheSelectionFollowsTheRow)
{
    EXPECT_EQ(list->LastIndex(), 3);
    list->SetListIndex(2);
    QSignalSpy change(list.get(), &ListBox::Change);
    list->InsertRow(1, QStringLiteral("new"));
    EXPECT_EQ(list->LastIndex(), 1);
    EXPECT_EQ(Texts(), (QStringList{"a", "new", "b", "c", "d"}));
    // The selected row moved down with its record; that is a change of ListIndex.
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(list->RowTag(3).toString(), QStringLiteral("tag-c"));
    EXPECT_EQ(list->CellTag(3, 0).toInt(), 20);
    EXPECT_EQ(change.count(), 1);
    EXPECT_FALSE(list->RowTag(1).isValid());
    // Inserting at the row count appends.
    list->InsertRow(list->ListCount(), QStringLiteral("end"));
    EXPECT_EQ(list->LastIndex(), 5);
    EXPECT_EQ(list->Cell(5, 0), QStringLiteral("end"));
    list->RemoveRow(3);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(change.count(), 2);
    list->DeleteAllRows();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->LastIndex(), -1);
    EXPECT_EQ(list->RowTag(0), QVariant());   // no row: nothing, no crash
    list->SetCell(7, 0, QStringLiteral("x"));
}

// Removing the selected row leaves no row selected, in either selection
// mode; removing another row keeps the selection on its row.
TEST_F(ListBoxTest, RemovingTheSelectedRowSelectsNoOtherRow)
{
    const struct {
        bool multiple;
        int selected;
        int removed;
        QString selectedAfter;   // row tag, empty: none
    } cases[] = {
        {false, 1, 1, QString()},
        {false, 3, 3, QString()},
        {false, 0, 2, QStringLiteral("tag-a")},
        {true, 1, 1, QString()},
        {true, 3, 3, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "multiple " << c.multiple << " selected " << c.selected
                                        << " removed " << c.removed);
        ListBox l;
        l.resize(200, 200);
        l.SetMultipleSelection(c.multiple);
        for (const char* text : {"a", "b", "c", "d"}) {
            l.AddRow(QString::fromLatin1(text));
            l.SetRowTag(l.LastIndex(), QStringLiteral("tag-") + QString::fromLatin1(text));
        }
        l.show();
        QApplication::processEvents();
        const QRect r = l.RowRect(c.selected);
        QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        ASSERT_EQ(l.ListIndex(), c.selected);
        l.RemoveRow(c.removed);
        if (c.selectedAfter.isEmpty()) {
            EXPECT_EQ(l.ListIndex(), -1);
            EXPECT_EQ(l.SelCount(), 0);
        } else {
            ASSERT_EQ(l.SelCount(), 1);
            EXPECT_EQ(l.RowTag(l.ListIndex()).toString(), c.selectedAfter);
        }
    }
}

TEST_F(ListBoxTest, OnlyTheUsersTickRaisesCellAction)
{
    QSignalSpy action(list.get(), &ListBox::CellAction);
    list->SetCellCheck(1, 1, true);
    EXPECT_TRUE(list->CellCheck(1, 1));
    EXPECT_EQ(action.count(), 0);
    // A row added to a check-box column starts unticked.
    list->AddRow(QStringLiteral("e"));
    EXPECT_FALSE(list->CellCheck(4, 1));
    EXPECT_EQ(action.count(), 0);
    // The user's click on the box: one event, with the row and column.
    const QRect r = list->visualRect(list->model()->index(2, 1));
    for (int dx : {9, r.width() / 2, 4, 14}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + dx, r.center().y()));
        if (list->CellCheck(2, 1))
            break;
    }
    ASSERT_TRUE(list->CellCheck(2, 1));
    ASSERT_EQ(action.count(), 1);
    EXPECT_EQ(action[0][0].toInt(), 2);
    EXPECT_EQ(action[0][1].toInt(), 1);
    // Writing the text of a checked row is no tick either.
    list->SetCell(2, 0, QStringLiteral("renamed"));
    EXPECT_EQ(action.count(), 1);
}

TEST_F(ListBoxTest, InPlaceEditingBeginsAndEndsWithOneEventEach)
{
    QSignalSpy began(list.get(), &ListBox::CellGotFocus);
    QSignalSpy ended(list.get(), &ListBox::CellAction);
    QSignalSpy keys(list.get(), &ListBox::KeyReleased);
    // Column 0 opens only when the program asks.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
    EXPECT_EQ(OpenEditor(), nullptr);
    list->EditCell(1, 0);
    QLineEdit* editor = OpenEditor();
    ASSERT_TRUE(editor);
    ASSERT_EQ(began.count(), 1);
    EXPECT_EQ(began[0][0].toInt(), 1);
    EXPECT_TRUE(list->IsEditing());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("bee"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(keys.count(), 0);   // the editor's keys are not the list's
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(list->Cell(1, 0), QStringLiteral("be"));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0][0].toInt(), 1);
    EXPECT_EQ(ended[0][1].toInt(), 0);
    EXPECT_FALSE(list->IsEditing());
    // Escape ends the edit too, with the old text, and says so.
    list->EditCell(2, 0);
    editor = OpenEditor();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("zzz"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("c"));
    EXPECT_EQ(began.count(), 2);
    EXPECT_EQ(ended.count(), 2);
    // Tab ends the edit as well and does not walk on into another cell.
    list->EditCell(3, 0);
    editor = OpenEditor();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(began.count(), 3);
    EXPECT_EQ(ended.count(), 3);
    EXPECT_FALSE(list->IsEditing());
    // Out of range: nothing opens.
    list->EditCell(-1, 0);
    list->EditCell(9, 0);
    EXPECT_EQ(began.count(), 3);
    // Keys released on the list itself are reported.
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_Delete);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys[0][0].toInt(), int(Qt::Key_Delete));
}

TEST_F(ListBoxTest, FinishingAnEditKeepsItsTextAndEndsItOnce)
{
    QSignalSpy ended(list.get(), &ListBox::CellAction);
    list->FinishEditing();   // nothing open: nothing happens
    EXPECT_EQ(ended.count(), 0);
    list->EditCell(1, 0);
    QLineEdit* editor = OpenEditor();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("kept"));
    list->FinishEditing();
    EXPECT_EQ(list->Cell(1, 0), QStringLiteral("kept"));
    EXPECT_FALSE(list->IsEditing());
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0][0].toInt(), 1);
    // The closed editor ends nothing more when it goes.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list->FinishEditing();
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(ListBoxTest, DoubleClickTellsTheRowOrNone)
{
    QSignalSpy dbl(list.get(), &ListBox::DoubleClick);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(5, list->viewport()->height() - 3));
    ASSERT_EQ(dbl.count(), 2);
    EXPECT_EQ(dbl[0][0].toInt(), 2);
    EXPECT_EQ(dbl[1][0].toInt(), -1);
    EXPECT_EQ(list->RowFromXY(list->viewport()->x() + CellCentre(1, 0).x(),
                              list->viewport()->y() + CellCentre(1, 0).y()),
              1);
    EXPECT_EQ(list->RowFromXY(5, list->height() - 3), -1);
}

TEST_F(ListBoxTest, DropMovesTheSelectedRowsWithTheirTagsAndChecks)
{
    list->SetCellCheck(3, 1, true);
    list->SetListIndex(1);
    list->SetSelected(3, true);
    QStringList order;   // what the owner sees: the drop first, then the change
    QObject::connect(list.get(), &ListBox::RowsDropped, [&] { order << QStringLiteral("drop:") + Texts().join(QString()); });
    QObject::connect(list.get(), &ListBox::Change, [&] { order << QStringLiteral("change"); });
    // Onto the upper half of row 0: before it.
    const QRect top = list->visualRect(list->model()->index(0, 0));
    ASSERT_TRUE(list->DropSelectedRows(QPoint(top.center().x(), top.top() + 1)));
    EXPECT_EQ(Texts(), (QStringList{"b", "d", "a", "c"}));
    EXPECT_EQ(order, (QStringList{"drop:bdac", "change"}));
    EXPECT_EQ(list->RowTag(1).toString(), QStringLiteral("tag-d"));
    EXPECT_EQ(list->CellTag(1, 0).toInt(), 30);
    EXPECT_TRUE(list->CellCheck(1, 1));
    EXPECT_FALSE(list->CellCheck(3, 1));
    EXPECT_TRUE(list->Selected(0));
    EXPECT_TRUE(list->Selected(1));
    EXPECT_EQ(list->SelCount(), 2);
    // Below the last row: to the end.
    list->SetListIndex(0);
    order.clear();
    ASSERT_TRUE(list->DropSelectedRows(QPoint(5, list->viewport()->height() - 2)));
    EXPECT_EQ(Texts(), (QStringList{"d", "a", "c", "b"}));
    EXPECT_EQ(list->ListIndex(), 3);
    // Onto the lower half of a row: after it.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    ASSERT_TRUE(list->DropSelectedRows(QPoint(second.center().x(), second.bottom() - 1)));
    EXPECT_EQ(Texts(), (QStringList{"d", "a", "b", "c"}));
    // Nothing selected: nothing moves, no event.
    list->SetListIndex(-1);
    order.clear();
    EXPECT_FALSE(list->DropSelectedRows(QPoint(5, 5)));
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(Texts(), (QStringList{"d", "a", "b", "c"}));
}

TEST_F(ListBoxTest, ColumnWidthsInPercentFollowTheListWidth)
{
    list->SetColumnWidthSpec(QStringLiteral("85%,15%"));
    const int width = list->viewport()->width();
    EXPECT_EQ(list->columnWidth(0), int(width * 0.85));
    EXPECT_EQ(list->columnWidth(1), int(width * 0.15));
    list->resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(list->columnWidth(0), int(list->viewport()->width() * 0.85));
}

TEST_F(ListBoxTest, PaintHooksColourEachCell)
{
    list->CellBackgroundColour = [](int row, int) -> std::optional<QColor> {
        return row == 1 ? std::optional<QColor>(QColor(1, 2, 3)) : std::nullopt;
    };
    list->CellTextColour = [](int, int column) -> std::optional<QColor> {
        return column == 1 ? std::optional<QColor>(QColor(255, 0, 0)) : std::nullopt;
    };
    // Drawn through the delegate: grab the list and look at the cell's pixels.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    const QImage image = list->viewport()->grab().toImage();
    const QRect cell = list->visualRect(list->model()->index(1, 0));
    EXPECT_EQ(image.pixelColor(cell.right() - 2, cell.center().y()), QColor(1, 2, 3));
    const QRect plain = list->visualRect(list->model()->index(2, 0));
    EXPECT_NE(image.pixelColor(plain.right() - 2, plain.center().y()), QColor(1, 2, 3));
}

TEST_F(ListBoxTest, ARequiredSelectionStaysWithTheUserButNotWithTheProgram)
{
    ListBox pane;
    pane.resize(200, 200);
    pane.SetMultipleSelection(false);
    pane.SetSelectionRequired(true);
    pane.AddRow(QStringLiteral("one"));
    pane.AddRow(QStringLiteral("two"));
    pane.show();
    QApplication::processEvents();
    auto centre = [&pane](int row) { return pane.visualRect(pane.model()->index(row, 0)).center(); };
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, centre(1));
    EXPECT_EQ(pane.ListIndex(), 1);
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
    EXPECT_EQ(pane.ListIndex(), 1);
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, pane.viewport()->height() - 3));
    EXPECT_EQ(pane.ListIndex(), 1);
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, centre(0));
    EXPECT_EQ(pane.ListIndex(), 0);
    EXPECT_EQ(pane.SelCount(), 1);
    pane.SetListIndex(-1);
    EXPECT_EQ(pane.ListIndex(), -1);
    // Without the rule the user may clear it.
    list->SetListIndex(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(1, 0));
    EXPECT_EQ(list->ListIndex(), -1);
}

// A fill replaces the rows in one go: the view shows the new rows with
// their tags and boxes, and the old selection is gone with one Change.
TEST_F(ListBoxTest, AFillShowsTheNewRowsAtItsEnd)
{
    list->SetListIndex(1);
    QSignalSpy change(list.get(), &ListBox::Change);
    QSignalSpy action(list.get(), &ListBox::CellAction);
    list->BeginFill();
    list->DeleteAllRows();
    for (int n = 0; n < 3; ++n) {
        list->AddRow(QStringLiteral("row %1").arg(n));
        list->SetRowTag(list->LastIndex(), n * 100);
        list->SetCellCheck(list->LastIndex(), 1, n == 2);
    }
    EXPECT_EQ(change.count(), 0);
    list->EndFill();
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(action.count(), 0);
    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->RowTag(2).toInt(), 200);
    EXPECT_TRUE(list->CellCheck(2, 1));
    EXPECT_FALSE(list->CellCheck(0, 1));
    // The view knows the rows: a click on the last one selects it, and its
    // box toggles as any other.
    QApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 0));
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(list->model()->data(list->model()->index(2, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(list->model()->data(list->model()->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("row 0"));
}
