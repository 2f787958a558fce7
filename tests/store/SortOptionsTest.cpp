// The sort options sheet as the user sees and answers it.
#include "StoreFixture.h"

#include "store/WSortRecordIndex.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using ibtest::PromptScript;

// Opens the sort options sheet over a bound project window and checks its looks, its answers by
// button and key, and its end. The call that shows the sheet returns once the sheet is gone, so
// each test first queues a script with the prompts object, and that script runs against the open
// dialog from inside the call. What comes back is a dictionary: a success flag, plus a scheme name
// when the start button was pressed. A static instance pointer is shared by the sheets and must be
// null when they have closed.
class SortOptionsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        view = Bind(NewProject());
    }
    WProjectView* view = nullptr;
};

TEST_F(SortOptionsTest, TheSheetShowsItsControlsOverTheProjectWindow)
{
    // The sheet is looked up by its headline text here and by the name WSortRecordIndex in the
    // other tests; its window title is empty, so that cannot be what matches.
    prompts.ExpectDialog(QStringLiteral("Sorting the index of records..."), PromptScript::Do([this](QDialog* d) {
        EXPECT_EQ(d, WSortRecordIndex::Instance());
        EXPECT_EQ(d->parentWidget(), view);
        EXPECT_EQ(d->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(d->windowTitle().isEmpty());
        // A sheet: no menu bar of its own (the project window's serves), a
        // close box and no minimise or maximise button.
        EXPECT_EQ(d->findChild<QMenuBar*>(), nullptr);
        EXPECT_TRUE(d->windowFlags() & Qt::CustomizeWindowHint);
        EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
        // The mask is zero only when neither flag is set, so one check covers both buttons.
        EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        auto* headline = d->findChild<QLabel*>(QStringLiteral("LHeadline"));
        ASSERT_TRUE(headline);
        QWidget* area = headline->parentWidget();
        EXPECT_EQ(area->size(), QSize(450, 147));
        EXPECT_EQ(d->minimumSize(), d->maximumSize());   // not resizable
        EXPECT_EQ(area->palette().color(QPalette::Window), QColor(232, 232, 232));

        EXPECT_EQ(headline->text(), QStringLiteral("Sorting the index of records..."));
        EXPECT_TRUE(headline->font().bold());
        EXPECT_TRUE(d->findChild<QFrame*>(QStringLiteral("Line1")));
        auto* label = d->findChild<QLabel*>(QStringLiteral("LSortScheme"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), QStringLiteral("Arrange index"));
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("PMSortScheme"));
        ASSERT_TRUE(combo);
        QStringList rows;
        for (int i = 0; i < combo->count(); ++i)
            rows << combo->itemText(i);
        EXPECT_EQ(rows, QStringList({QStringLiteral("in alphabetical order (A-Z)"),
                                     QStringLiteral("in alphabetical order (Z-A)"),
                                     QStringLiteral("by date of addition (ascending)"),
                                     QStringLiteral("by date of addition (descending)")}));
        EXPECT_EQ(combo->currentIndex(), 0);
        auto* start = d->findChild<QPushButton*>(QStringLiteral("BBAction1"));
        auto* cancel = d->findChild<QPushButton*>(QStringLiteral("BBAction2"));
        ASSERT_TRUE(start && cancel);
        EXPECT_EQ(start->text(), QStringLiteral("Start sorting"));
        EXPECT_TRUE(start->font().bold());
        EXPECT_EQ(start->width(), 267);
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(cancel->width(), 133);
        EXPECT_LT(start->x(), cancel->x());
        for (QWidget* w : std::initializer_list<QWidget*>{headline, label, combo, start, cancel})
            EXPECT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
        PromptScript::PressButton(d, QStringLiteral("BBAction2"));
    }));
    const Dictionary d = WSortRecordIndex::ShowMe(view);
    // A cancel carries no SortScheme key at all, so a caller has to read SuccessFlag first.
    EXPECT_EQ(d.Keys(), QStringList{QStringLiteral("SuccessFlag")});
    // Closing ends the shared instance.
    EXPECT_EQ(WSortRecordIndex::Instance(), nullptr);
}

TEST_F(SortOptionsTest, ARowChosenByKeyGivesItsSchemeAndEscapeCancels)
{
    // The value follows the row's position.
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([](QDialog* d) {
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("PMSortScheme"));
        ASSERT_TRUE(combo);
        // Key presses start from row 0, so two steps down reach row 2, which the result names
        // AdditionDateAscending.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentIndex(), 2);
        PromptScript::PressButton(d, QStringLiteral("Start sorting"));
    }));
    Dictionary result = WSortRecordIndex::ShowMe(view);
    EXPECT_TRUE(result.Value(QStringLiteral("SuccessFlag")).toBool());
    EXPECT_EQ(result.Value(QStringLiteral("SortScheme")).toString(), QStringLiteral("AdditionDateAscending"));

    // Escape closes the sheet without a button: the caller reads a cancel.
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([](QDialog* d) {
        QTest::keyClick(d, Qt::Key_Escape);
    }));
    result = WSortRecordIndex::ShowMe(view);
    EXPECT_EQ(result.Keys(), QStringList{QStringLiteral("SuccessFlag")});
    EXPECT_FALSE(result.Value(QStringLiteral("SuccessFlag")).toBool());
}

// Return presses the focused button and nothing else: in the pop-up it
// starts nothing, on Cancel it cancels, on the start button it sorts.
TEST_F(SortOptionsTest, ReturnPressesTheFocusedButtonOnly)
{
    const struct {
        const char* focus;
        bool sorts;
    } cases[] = {{"PMSortScheme", false}, {"BBAction2", false}, {"BBAction1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        bool stillOpen = false;
        // The script captures c and stillOpen by reference, which holds because it runs during
        // ShowMe, within this turn of the loop.
        prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([&](QDialog* d) {
            auto* target = d->findChild<QWidget*>(QString::fromLatin1(c.focus));
            ASSERT_TRUE(target);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            // Read straight after the key: a pressed button has closed the sheet by now, while the
            // pop-up leaves it open and Cancel then has to end it, which makes sorts false for
            // that case.
            stillOpen = d->isVisible();
            if (stillOpen)
                PromptScript::PressButton(d, QStringLiteral("BBAction2"));
        }));
        const Dictionary result = WSortRecordIndex::ShowMe(view);
        // focus is a char pointer; wrapping it in std::string compares the characters, not the
        // addresses.
        EXPECT_EQ(stillOpen, std::string(c.focus) == "PMSortScheme");
        EXPECT_EQ(result.Value(QStringLiteral("SuccessFlag")).toBool(), c.sorts);
        prompts.Verify();
    }
}

TEST_F(SortOptionsTest, ASecondProjectWindowGetsItsOwnSheetAndTheFirstStays)
{
    // The sheet blocks only its own window: the user may ask to sort a
    // second project while the first one's question is still open.
    WProjectView* other = Bind(NewProject(QStringLiteral("other.qov")));
    Dictionary second;
    // Order matters: this script serves the first sheet, and the one queued below serves the sheet
    // that it opens from inside itself through the nested ShowMe.
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([&](QDialog* d) {
        // QPointer turns null when its object is destroyed, so the ASSERT below can test a dialog
        // that may have gone during the nested call.
        const QPointer<QDialog> first(d);
        second = WSortRecordIndex::ShowMe(other);
        ASSERT_TRUE(first) << "the first window's sheet was taken away";
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->parentWidget(), view);
        PromptScript::PressButton(first, QStringLiteral("BBAction2"));
    }));
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([&](QDialog* d) {
        EXPECT_EQ(d->parentWidget(), other);
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("PMSortScheme"));
        ASSERT_TRUE(combo);
        combo->setCurrentIndex(1);
        PromptScript::PressButton(d, QStringLiteral("BBAction1"));
    }));
    // The sheets end in reverse order, second then first, and each result must belong to its own
    // window: row 1 gives ABCDescending for the other, a cancel for this one.
    const Dictionary first = WSortRecordIndex::ShowMe(view);
    EXPECT_EQ(first.Keys(), QStringList{QStringLiteral("SuccessFlag")});
    EXPECT_FALSE(first.Value(QStringLiteral("SuccessFlag")).toBool());
    EXPECT_TRUE(second.Value(QStringLiteral("SuccessFlag")).toBool());
    EXPECT_EQ(second.Value(QStringLiteral("SortScheme")).toString(), QStringLiteral("ABCDescending"));
    EXPECT_EQ(WSortRecordIndex::Instance(), nullptr);
}

TEST_F(SortOptionsTest, AProjectWindowThatGoesWhileItsSheetWaitsReadsACancel)
{
    // The sheet is a child of the window, so deleting the window destroys the sheet while ShowMe
    // is still waiting on it; the call must still come back with the answer of a cancel.
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([this](QDialog*) {
        // The window and its sheet go together (the fixture forgets it).
        delete view;
        view = nullptr;
    }));
    // The script sets view to null, and this copy dangles once the call returns, so it must not be
    // used again.
    WProjectView* const shown = view;
    const Dictionary d = WSortRecordIndex::ShowMe(shown);
    EXPECT_EQ(d.Keys(), QStringList{QStringLiteral("SuccessFlag")});
    EXPECT_FALSE(d.Value(QStringLiteral("SuccessFlag")).toBool());
}
