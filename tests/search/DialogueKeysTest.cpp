// The frame and keys of the two search sheets: Escape closes them as their
// close box does, Return on a button presses that button and no other (the
// bold start button is no default button), Return elsewhere than on a button
// and than in the search field presses nothing, and neither sheet carries a
// menu bar or a minimise or maximise button.
#include "projectwindow/ProjectWindowFixture.h"
#include "search/SearchFixture.h"
#include "search/SheetHelpers.h"
#include "search/WExtendedSearch.h"
#include "search/WSearchAndReplace.h"
#include "support/DialogueFrame.h"

#include <QComboBox>
#include <QLineEdit>

using namespace searchtest;

namespace {

struct SearchSheetKind {
    const char* name;
    std::function<QPointer<QDialog>(WProjectView*)> open;
    // Fills in a query that finds records, which enables the start button.
    std::function<void(QDialog*)> fill;
    const char* start;
    const char* noButton;   // a control where Return presses nothing
};

// The sheet that the window's command opens. A sheet closed before is
// deleted first, so that the sheet found over the window is the new one.
template <typename Sheet>
QPointer<QDialog> openBy(WProjectView* v, bool (WProjectView::*command)())
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return OpenSheetBy<Sheet>(v, command).data();
}

QList<SearchSheetKind> kinds()
{
    return {
        {"WExtendedSearch",
         [](WProjectView* v) {
             return openBy<WExtendedSearch>(v, &WProjectView::MIProjectTaskExtendedSearch_Action);
         },
         [](QDialog* d) { static_cast<WExtendedSearch*>(d)->CBSearchQuery->setEditText(QStringLiteral("milk")); },
         "BBSearch", "PMSearchType"},
        {"WSearchAndReplace",
         [](WProjectView* v) {
             return openBy<WSearchAndReplace>(v, &WProjectView::MIProjectTaskSearchAndReplace_Action);
         },
         [](QDialog* d) {
             auto* s = static_cast<WSearchAndReplace*>(d);
             s->TFSearchQuery->setText(QStringLiteral("milk"));
             s->TFReplacementString->setText(QStringLiteral("tea"));
         },
         "BBReplace", "PMSearchType"},
    };
}

QWidget* child(QDialog* d, const char* name) { return d->findChild<QWidget*>(QString::fromLatin1(name)); }

}  // namespace

class SearchDialogueKeysTest : public SearchFixtureOf<ProjectWindowTest> {};

TEST_F(SearchDialogueKeysTest, NoMenuBarNoMinimiseOrMaximiseNoDefaultButton)
{
    WProjectView* v = Open(MakeProject(FourRecords()));
    for (const SearchSheetKind& k : kinds()) {
        SCOPED_TRACE(k.name);
        QPointer<QDialog> d = k.open(v);
        ASSERT_TRUE(d);
        ibtest::ExpectDialogueFrame(d);
        d->close();
        EXPECT_TRUE(ibtest::ClosedSoon(d));
    }
}

// With a query that would find records, Return on Cancel closes the sheet
// and starts nothing (no result, no completion notice); Return on the
// pop-up presses no button.
TEST_F(SearchDialogueKeysTest, ReturnPressesTheFocusedButtonOnly)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    for (const SearchSheetKind& k : kinds()) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(k.name) + (key == Qt::Key_Return ? " Return" : " Enter"));
            QPointer<QDialog> d = k.open(v);
            ASSERT_TRUE(d);
            k.fill(d);
            ASSERT_TRUE(child(d, k.start)->isEnabled());
            ibtest::PressIn(child(d, k.noButton), key);
            ASSERT_TRUE(d && d->isVisible()) << "Return on the pop-up pressed a button";
            ibtest::PressIn(child(d, "BBCancel"), key);
            EXPECT_TRUE(ibtest::ClosedSoon(d));
            EXPECT_TRUE(v->LastSearchResults.isEmpty());
            EXPECT_TRUE(prompts.Seen().isEmpty()) << prompts.Seen().join(QLatin1Char(',')).toStdString();
        }
    }
}

TEST_F(SearchDialogueKeysTest, EscapeClosesAsTheCloseBoxDoes)
{
    WProjectView* v = Open(MakeProject(FourRecords()));
    for (const SearchSheetKind& k : kinds()) {
        for (const char* focus : {k.noButton, k.start}) {
            SCOPED_TRACE(std::string(k.name) + " " + focus);
            QPointer<QDialog> d = k.open(v);
            ASSERT_TRUE(d);
            k.fill(d);   // the start button is enabled and may have the focus
            ibtest::PressIn(child(d, focus), Qt::Key_Escape);
            EXPECT_TRUE(ibtest::ClosedSoon(d));
            EXPECT_TRUE(v->LastSearchResults.isEmpty());
            EXPECT_TRUE(v->isVisible());
        }
    }
}
