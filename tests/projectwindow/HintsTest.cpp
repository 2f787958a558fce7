// Hover hints: the info line explains the control under the pointer, also a
// disabled one, and otherwise shows the project description.
#include "ProjectWindowFixture.h"

namespace {

// Each entry pairs a control's object name with the exact text the info line must show for it. The
// record index has to stay first, because a later test reads its text as kHints[0].
const struct {
    const char* control;
    const char* hint;
} kHints[] = {
    {"LBRecordIndex", "Project overview. Click to select or double-click to edit. Use an entry's context menu for related tasks."},
    {"BBRecordsAdd", "Add a record to the database."},
    {"BBRecordsDelete", "Delete all marked records from the database."},
    {"TFSearch", "Search the project by keywords."},
    {"BBSearchClear", "Reset the current search."},
    {"BBSearch", "Search the project by keywords."},
    {"BBRecordClone", "Insert a copy of the selected record."},
    {"TARecordContents", "Contents of the currently selected record. Context menu for options."},
    {"BBNavigateRecordsUp", "Move record one step up."},
    {"BBNavigateRecordsDown", "Move record one step down."},
    {"BBNavigateRecordsLeft", "Move record to the left."},
    {"BBNavigateRecordsRight", "Move record to the right."},
    {"BBRecordTasks", "Perform various tasks related to the project."},
    {"BBResetRecord", "Discard unsaved changes of the current record."},
    {"BBUpdateRecord", "Save the current record to the project file."},
    {"LBAttachments", "Attachments of the current record. Click to select, double-click to execute, context menu for options. Press DEL key to remove an entry."},
    {"BBHyperlinksAdd", "Add a hyperlink to the current record."},
    {"BBHyperlinksDelete", "Delete all selected hyperlinks from the current record."},
    {"BBHyperlinkView", "Visit all selected hyperlinks using your default webbrowser."},
    {"LBHyperlinks", "Hyperlinks of the current record. Click to select or double-click to open. Press DEL key to remove an entry."},
    {"BBAttachmentsAdd", "Add an attachment to the current record (file will be saved encrypted)."},
    {"BBAttachmentsDelete", "Delete all selected attachments from the current record."},
    {"BBAttachmentsDownload", "Save the selected file to your local computer."},
    {"BBAttachmentsExecute", "Open the selected file with its default app."},
    {"BBRecordsTextColour", "Choose a different text colour for this record."},
};

// The line's text colour tells its two states apart: blue for a hint, grey for the project
// description.
const QColor kBlue(22, 62, 255);
const QColor kGrey(96, 96, 96);

// Reads the colour from the label's palette, so it sees what the window set there and not the
// pixels drawn.
QColor LineColour(WProjectView* v)
{
    return v->LInformation->palette().color(QPalette::WindowText);
}

}  // namespace

class HintsTest : public ProjectWindowTest {
protected:
    // The pointer over a place of the content area where no control lies.
    static void PointerToGap(WProjectView* v)
    {
        // The point is in content area coordinates. A control laid out over it would turn each
        // "pointer left" step into a hover.
        QTest::mouseMove(v->ContentArea(), QPoint(295, 300));
    }
    static void PointerTo(QWidget* control)
    {
        // The centre is in the control's own coordinates. On a scrolling control such as the index
        // list it lies over the viewport, a child widget.
        QTest::mouseMove(control, control->rect().center());
    }
};

// Each control is entered from the gap and left to the gap, so both changes of text and colour are
// checked per control.
TEST_F(HintsTest, EveryHintedControlExplainsItselfAlsoWhenDisabled)
{
    WProjectView* v = Open(MakeProject(ThreeRecords(), QStringLiteral("My project")));
    ASSERT_EQ(v->LInformation->text(), QStringLiteral("My project"));
    // Nothing selected: many of the hinted controls are disabled now.
    for (const char* name : {"BBRecordsDelete", "BBRecordClone", "BBNavigateRecordsUp",
                             "BBAttachmentsAdd", "BBHyperlinksDelete", "BBUpdateRecord",
                             "BBSearchClear", "TARecordContents"}) {
        // Looked up as a plain QWidget, since the names belong to controls of different classes. A
        // name that matches nothing gives null and ends the test here.
        auto* w = v->ContentArea()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(w);
        // Without this check the hover loop could pass with no disabled control in it. A disabled
        // QWidget does not handle mouse events itself, so this is the harder case.
        EXPECT_FALSE(w->isEnabled()) << name;
    }
    PointerToGap(v);
    for (const auto& h : kHints) {
        SCOPED_TRACE(h.control);
        auto* w = v->ContentArea()->findChild<QWidget*>(QString::fromLatin1(h.control));
        ASSERT_TRUE(w);
        PointerTo(w);
        EXPECT_EQ(v->LInformation->text(), QString::fromUtf8(h.hint));
        EXPECT_EQ(LineColour(v), kBlue);
        // Going back to the description each time keeps an old hint from passing for a new one:
        // TFSearch and BBSearch, for example, share the same text.
        PointerToGap(v);
        EXPECT_EQ(v->LInformation->text(), QStringLiteral("My project"));
        EXPECT_EQ(LineColour(v), kGrey);
    }
}

TEST_F(HintsTest, LeavingShowsTheDescriptionNotTheHintBefore)
{
    WProjectView* v = Open(MakeProject(ThreeRecords(), QStringLiteral("My project")));
    PointerToGap(v);
    // Straight from one hinted control to the next.
    PointerTo(v->BBRecordsAdd);
    // No gap in between: the second hint must replace the first directly.
    PointerTo(v->BBRecordsDelete);
    EXPECT_EQ(v->LInformation->text(), QStringLiteral("Delete all marked records from the database."));
    // Onto controls without hints: the description, and it stays.
    for (QWidget* plain : std::initializer_list<QWidget*>{v->BBToggleBold, v->PMFont, v->CStatus,
                                                          v->LTotalRecords}) {
        SCOPED_TRACE(plain->objectName().toStdString());
        PointerTo(plain);
        // The first pass arrives from a hinted control and must drop its hint; the later ones go
        // from plain control to plain control and must change nothing.
        EXPECT_EQ(v->LInformation->text(), QStringLiteral("My project"));
        EXPECT_EQ(LineColour(v), kGrey);
    }
    // A hint over the index list stays while the pointer moves inside it.
    PointerTo(v->LBRecordIndex);
    // The viewport is a widget of its own, so this move must not count as leaving the list.
    QTest::mouseMove(v->LBRecordIndex->viewport(), QPoint(5, 5));
    EXPECT_EQ(v->LInformation->text(), QString::fromUtf8(kHints[0].hint));
}

TEST_F(HintsTest, WithAnEmptyDescriptionLeavingEmptiesTheLine)
{
    WProjectView* v = Open(MakeProject(ThreeRecords(), QString()));
    PointerToGap(v);
    PointerTo(v->BBSearch);
    EXPECT_EQ(v->LInformation->text(), QStringLiteral("Search the project by keywords."));
    PointerToGap(v);
    // QString compares a null and an empty string as equal, so either passes. What must not remain
    // is the search hint.
    EXPECT_EQ(v->LInformation->text(), QString());
    // The colour goes back to grey even though there is no text to show in it.
    EXPECT_EQ(LineColour(v), kGrey);
}

// The line is one line: a description written with line ends shows them as
// blanks, when the window opens and when the pointer leaves a control.
TEST_F(HintsTest, ADescriptionWithLineEndsShowsOnOneLine)
{
    // Covers four kinds of line end: \n, \r\n, a lone \r and the Unicode paragraph separator
    // U+2029.
    WProjectView* v = Open(MakeProject(
        ThreeRecords(), QStringLiteral("My project\nsecond line\r\nthird\rfourth\u2029fifth")));
    // Five parts joined by four blanks: the pair \r\n counts as one line end and gives one blank,
    // not two.
    const QString oneLine = QStringLiteral("My project second line third fourth fifth");
    EXPECT_EQ(v->LInformation->text(), oneLine);
    PointerTo(v->BBSearch);
    PointerToGap(v);
    // The text is set again on leaving a control, so the line ends must be replaced on this path
    // as well as on opening.
    EXPECT_EQ(v->LInformation->text(), oneLine);
}
