// The window's controls stand where the layout puts them, at the design
// size and after resizing.
#include "ProjectWindowFixture.h"

#include <QImage>
#include <QLabel>
#include <QMenuBar>

namespace {

// One row of the design table: a control's rectangle at 850 x 580 and the rule that carries it to
// other sizes. The position counts from the parent's top left corner, so pane buttons give x from
// the left edge of their heading.
struct Designed {
    const char* name;
    int x, y, w, h;
    // Letters name the edges that keep their distance from the parent: L and R together stretch
    // the width, R alone shifts the control, L alone leaves x and width as designed. T and B do
    // the same for the height.
    const char* anchors;   // in the design table; pane lists and headings follow the resize rule
    const char* parent;    // "" = content area, else the pane heading
};

// The design table at 850 x 580.
const Designed kDesign[] = {
    {"PMFont", 609, 14, 221, 18, "TR", ""},
    {"PMFontSize", 549, 14, 50, 20, "TR", ""},
    {"LBRecordIndex", 20, 35, 269, 476, "LTB", ""},
    {"LInformation", 20, 551, 810, 20, "LRB", ""},
    {"BBRecordsAdd", 20, 14, 20, 18, "LT", ""},
    {"BBRecordsDelete", 42, 14, 20, 18, "LT", ""},
    {"TFSearch", 301, 523, 388, 22, "LRB", ""},
    {"BBSearchClear", 800, 523, 30, 22, "RB", ""},
    {"BBSearch", 701, 523, 100, 22, "RB", ""},
    {"LTotalRecords", 116, 14, 173, 20, "LT", ""},
    {"BBRecordClone", 68, 14, 20, 18, "LT", ""},
    {"BBToggleUnderline", 366, 14, 25, 18, "TR", ""},
    {"BBToggleItalic", 338, 14, 25, 18, "TR", ""},
    {"BBToggleBold", 310, 14, 25, 18, "TR", ""},
    {"BBTextColour", 468, 14, 50, 18, "TR", ""},
    {"TARecordContents", 301, 35, 529, 327, "LTRB", ""},
    {"CStatus", 484, 477, 42, 22, "RB", ""},
    {"BBNavigateRecordsUp", 20, 523, 35, 22, "LB", ""},
    {"BBNavigateRecordsDown", 59, 523, 35, 22, "LB", ""},
    {"BBNavigateRecordsLeft", 98, 523, 35, 22, "LB", ""},
    {"BBNavigateRecordsRight", 137, 523, 35, 22, "LB", ""},
    {"BBRecordTasks", 184, 523, 105, 22, "LB", ""},
    {"BBResetRecord", 690, 477, 140, 22, "RB", ""},
    {"BBUpdateRecord", 538, 477, 140, 22, "RB", ""},
    {"BBToggleNormal", 394, 14, 25, 18, "TR", ""},
    {"BBInsertTextTab", 431, 14, 25, 18, "TR", ""},
    {"BBTextColourReset", 517, 14, 20, 18, "TR", ""},
    {"BBRecordsTextColour", 94, 14, 20, 18, "LT", ""},
    // Pane buttons, in their heading's coordinates at the heading's width 257.
    {"BBHyperlinksAdd", 766 - 573, 0, 20, 18, "RB", "STHyperlinks"},
    {"BBHyperlinksDelete", 788 - 573, 0, 20, 18, "RB", "STHyperlinks"},
    {"BBHyperlinkView", 810 - 573, 0, 20, 18, "RB", "STHyperlinks"},
    {"BBAttachmentsAdd", 472 - 301, 0, 20, 18, "RB", "STAttachments"},
    {"BBAttachmentsDelete", 494 - 301, 0, 20, 18, "RB", "STAttachments"},
    {"BBAttachmentsDownload", 516 - 301, 0, 20, 18, "RB", "STAttachments"},
    {"BBAttachmentsExecute", 538 - 301, 0, 20, 18, "RB", "STAttachments"},
};

// Applies a row's anchors to a growth of dx by dy; negative values shrink. TFSearch ("LRB") at
// 1000 x 700 has dx 150 and dy 120, so 301, 523, 388 x 22 becomes 301, 643, 538 x 22.
QRect expected(const Designed& d, int dx, int dy)
{
    const QByteArray a(d.anchors);
    QRect r(d.x, d.y, d.w, d.h);
    // The test for both letters comes first, since a stretched control also contains R and would
    // otherwise be moved. setWidth keeps the left edge, moveLeft keeps the width.
    if (a.contains('L') && a.contains('R'))
        r.setWidth(r.width() + dx);
    else if (a.contains('R'))
        r.moveLeft(r.left() + dx);
    // LBRecordIndex ("LTB") at height 350 has dy -230, so its height goes from 476 to 246 while
    // its top stays at 35.
    if (a.contains('T') && a.contains('B'))
        r.setHeight(r.height() + dy);
    else if (a.contains('B'))
        r.moveTop(r.top() + dy);
    return r;
}

}  // namespace

// Measures the window at four sizes against the table, then repeats the smallest height with
// literal numbers, so that an error in expected() cannot hide an error in the layout.
TEST_F(ProjectWindowTest, GeometryAtDesignAndResizedSizes)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    struct Size {
        int w, h;
        // Width of each pane and left edge of the right one. The panes share W - 321 with a gap of
        // 15 between them: at 852 wide that is (531 - 15) / 2 = 258, and the right pane starts at
        // 301 + 258 + 15 = 574.
        int pane, hyperlinkLeft;
    } sizes[] = {{850, 580, 257, 573}, {852, 580, 258, 574}, {850, 350, 257, 573}, {1000, 700, 332, 648}};
    for (const Size& s : sizes) {
        v->SetContentSize(s.w, s.h);
        // Lets pending resize and layout events run, so that the geometry read below belongs to
        // the new size.
        QCoreApplication::processEvents();
        // Every expectation below is derived from this size, so the test stops here if the window
        // did not take it.
        ASSERT_EQ(v->ContentSize(), QSize(s.w, s.h));
        const int dx = s.w - 850, dy = s.h - 580;
        for (const Designed& d : kDesign) {
            // The search goes through nested children too, which is how the buttons inside the
            // pane headings are found.
            auto* w = v->findChild<QWidget*>(QString::fromLatin1(d.name));
            ASSERT_TRUE(w) << d.name;
            // A pane button follows its heading, which grows by half of what the window gains. At
            // 1000 wide the heading gains 75, not 150, so BBHyperlinksAdd moves from x 193 to 268.
            const int paneDx = s.pane - 257;
            // An empty parent string means the content area. A heading keeps its height of 20, so
            // buttons inside one get no vertical growth.
            const QRect want = expected(d, *d.parent ? paneDx : dx, *d.parent ? 0 : dy);
            EXPECT_EQ(w->geometry(), want) << d.name << " at " << s.w << "x" << s.h;
            // geometry() is relative to the parent, so equal numbers under another parent would be
            // a different place on the screen.
            if (*d.parent)
                EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(d.parent)) << d.name;
            else
                EXPECT_EQ(w->parentWidget(), v->ContentArea()) << d.name;
        }
        // The resize rule: two panes sharing the width, the line above the search row.
        EXPECT_EQ(v->STAttachments->geometry(), QRect(301, 374 + dy, s.pane, 20)) << s.w;
        // The lists keep their height of 69 and start 2 pixels below the heading, which ends at
        // 374 + 20 = 394 before dy is added.
        EXPECT_EQ(v->LBAttachments->geometry(), QRect(301, 396 + dy, s.pane, 69)) << s.w;
        EXPECT_EQ(v->STHyperlinks->geometry(), QRect(s.hyperlinkLeft, 374 + dy, s.pane, 20)) << s.w;
        EXPECT_EQ(v->LBHyperlinks->geometry(), QRect(s.hyperlinkLeft, 396 + dy, s.pane, 69)) << s.w;
        // From x 301 to x W - 20, both ends drawn (301 to 830 at 850 wide).
        EXPECT_EQ(v->Line1->geometry(), QRect(301, s.h - 69, s.w - 20 - 301 + 1, 1)) << s.w;
        // QRect::right() is left + width - 1, which is why the width above carries the + 1: at 850
        // wide, 301 + 530 - 1 = 830.
        EXPECT_EQ(v->Line1->geometry().right(), s.w - 20) << s.w;
        // The scratch areas stay hidden, out of the focus order and unmoved.
        EXPECT_FALSE(v->TAPrintHelper->isVisible());
        EXPECT_FALSE(v->TAReplacementHelper->isVisible());
        // At 1000 wide, x 868 lies inside the content area, so being hidden is what keeps this
        // area out of sight there.
        EXPECT_EQ(v->TAPrintHelper->geometry(), QRect(868, 88, 100, 100));
        EXPECT_EQ(v->TAReplacementHelper->geometry(), QRect(980, 88, 100, 100));
        EXPECT_EQ(v->TAPrintHelper->focusPolicy(), Qt::NoFocus);
    }
    // The minimum-size edge cases, spelled out.
    v->SetContentSize(850, 350);
    // Coming down from 1000 x 700, this also covers shrinking. With dy = -230 the editor keeps 327
    // - 230 = 97 pixels of height, and the heading moves from 374 to 144.
    QCoreApplication::processEvents();
    EXPECT_EQ(v->LBRecordIndex->height(), 246);
    EXPECT_EQ(v->TARecordContents->geometry(), QRect(301, 35, 529, 97));
    EXPECT_EQ(v->STAttachments->y(), 144);
    EXPECT_EQ(v->LBAttachments->y(), 166);
    EXPECT_EQ(v->BBUpdateRecord->y(), 247);
    EXPECT_EQ(v->Line1->y(), 281);
    EXPECT_EQ(v->TFSearch->y(), 293);
    EXPECT_EQ(v->LInformation->y(), 321);
    // The window cannot get smaller than that.
    v->SetContentSize(600, 200);
    QCoreApplication::processEvents();
    // A request below the minimum in both directions must be held at 850 x 350 or more.
    EXPECT_GE(v->ContentSize().width(), 850);
    EXPECT_GE(v->ContentSize().height(), 350);
}

TEST_F(ProjectWindowTest, CaptionsFontsAndInitialStates)
{
    // Open() is not called, so what follows is the state the constructor leaves, before any
    // project fills the window.
    auto* v = new WProjectView();   // built, not yet bound
    m_view = v;
    EXPECT_TRUE(v->LastSearchResults.isEmpty());
    EXPECT_EQ(v->SearchNumber, 0);
    EXPECT_FALSE(v->FontSizeAutoChangeFlag);
    EXPECT_EQ(v->ContentSize(), QSize(850, 580));
    EXPECT_EQ(v->LTotalRecords->text(), QString());
    EXPECT_EQ(v->LInformation->text(), QString());
    // Caption and enabled state of each button before a project is bound. BBSearch starts enabled
    // here, although it is off once a project has been opened with no record selected.
    const struct {
        QPushButton* b;
        const char* caption;
        bool enabled;
    } buttons[] = {
        {v->BBSearch, "Search...", true},       {v->BBUpdateRecord, "Save", false},
        {v->BBResetRecord, "Reload", false},    {v->BBRecordTasks, "Tasks...", true},
        {v->BBTextColour, "Colour", true},      {v->BBToggleBold, "B", true},
        {v->BBToggleItalic, "I", true},         {v->BBToggleUnderline, "U", true},
        {v->BBToggleNormal, "N", true},         {v->BBRecordsTextColour, "C", false},
        {v->BBRecordClone, "||", false},        {v->BBRecordsAdd, "+", true},
        {v->BBRecordsDelete, "-", false},       {v->BBSearchClear, "X", false},
        {v->BBInsertTextTab, "->", true},       {v->BBTextColourReset, "X", true},
        {v->BBAttachmentsAdd, "+", false},      {v->BBAttachmentsDelete, "-", false},
        {v->BBAttachmentsDownload, ">", false}, {v->BBAttachmentsExecute, "#", false},
        {v->BBHyperlinksAdd, "+", false},       {v->BBHyperlinksDelete, "-", false},
        {v->BBHyperlinkView, ">", false},       {v->BBNavigateRecordsUp, "", false},
        {v->BBNavigateRecordsDown, "", false},  {v->BBNavigateRecordsLeft, "", false},
        {v->BBNavigateRecordsRight, "", false},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.b->text(), QString::fromLatin1(b.caption)) << b.b->objectName().toStdString();
        EXPECT_EQ(b.b->isEnabled(), b.enabled) << b.b->objectName().toStdString();
    }
    EXPECT_EQ(v->STAttachments->text(), QStringLiteral("Attachments"));
    EXPECT_EQ(v->STHyperlinks->text(), QStringLiteral("Hyperlinks"));
    EXPECT_TRUE(v->BBToggleBold->font().bold());
    EXPECT_TRUE(v->BBToggleItalic->font().italic());
    EXPECT_TRUE(v->BBToggleUnderline->font().underline());
    EXPECT_TRUE(v->BBUpdateRecord->font().bold());
    // pixelSize() returns -1 for a font sized in points, so these checks also require the sizes to
    // be set in pixels.
    EXPECT_EQ(v->PMFont->font().pixelSize(), 10);
    EXPECT_EQ(v->BBRecordsAdd->font().pixelSize(), 10);
    EXPECT_EQ(v->LInformation->font().pixelSize(), 11);
    EXPECT_EQ(v->LBAttachments->font().pixelSize(), 11);
    // The arrow buttons show their pictures and no caption.
    for (QPushButton* arrow : {v->BBNavigateRecordsUp, v->BBNavigateRecordsDown, v->BBNavigateRecordsLeft,
                               v->BBNavigateRecordsRight}) {
        SCOPED_TRACE(arrow->objectName().toStdString());
        // A null icon would give an empty picture, and reading pixel (0, 0) of that is out of
        // range.
        ASSERT_FALSE(arrow->icon().isNull());
        // The white around the arrow is drawn transparent, the arrow itself not.
        const QImage picture = arrow->icon().pixmap(arrow->iconSize()).toImage();
        // Without an alpha channel every pixel reads as opaque, and the corner checks below would
        // fail without showing the cause.
        ASSERT_TRUE(picture.hasAlphaChannel());
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
        // Counts the fully opaque pixels; partly transparent edge pixels do not count. Corners
        // alone would also pass for a picture that is transparent throughout.
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) == 255 ? 1 : 0;
        EXPECT_GT(opaque, 0);
    }
    // Label colours and alignment.
    EXPECT_EQ(v->LInformation->palette().color(QPalette::WindowText), QColor(96, 96, 96));
    // The alignment value can carry a vertical flag as well, so the horizontal bit is tested
    // instead of comparing the whole value.
    EXPECT_TRUE(v->LInformation->alignment() & Qt::AlignLeft);
    EXPECT_EQ(v->LTotalRecords->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(v->LTotalRecords->alignment() & Qt::AlignRight);
    EXPECT_EQ(v->Line1->palette().color(QPalette::Window), QColor(160, 160, 160));
    // The index list: two columns 85 % / 15 %, the second a check box,
    // no heading, several rows selectable.
    EXPECT_EQ(v->LBRecordIndex->columnCount(), 2);
    EXPECT_TRUE(v->LBRecordIndex->isHeaderHidden());
    EXPECT_EQ(v->LBRecordIndex->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The shares refer to the viewport, which leaves out the frame and any scroll bar. Both
    // products are cut to whole pixels: a width of 267 would give 226 and 40, leaving one pixel
    // over.
    const int listWidth = v->LBRecordIndex->viewport()->width();
    EXPECT_EQ(v->LBRecordIndex->columnWidth(0), int(listWidth * 0.85));
    EXPECT_EQ(v->LBRecordIndex->columnWidth(1), int(listWidth * 0.15));
    EXPECT_EQ(v->LBAttachments->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(v->LBHyperlinks->selectionMode(), QAbstractItemView::SingleSelection);
    // The pop-ups: 93 sizes from 8 to 100, the system's fonts.
    ASSERT_EQ(v->PMFontSize->count(), 93);
    // Entry i holds size i + 8, so the last index, 92, is size 100.
    EXPECT_EQ(v->PMFontSize->itemText(0), QStringLiteral("8"));
    EXPECT_EQ(v->PMFontSize->itemText(92), QStringLiteral("100"));
    // Which fonts exist depends on the machine, so the list is only required not to be empty.
    EXPECT_GT(v->PMFont->count(), 0);
    // The colour menu and the Tasks menu rows.
    ASSERT_TRUE(v->BBRecordsTextColour->menu());
    QStringList colours;
    for (QAction* a : v->BBRecordsTextColour->menu()->actions())
        colours << a->text();
    EXPECT_EQ(colours, (QStringList{"Black (default)", "Red", "Orange", "Green", "Blue", "Magenta", "Grey"}));
    ASSERT_TRUE(v->BBRecordTasks->menu());
    EXPECT_EQ(v->BBRecordTasks->menu()->actions().size(), 9);   // AutoProjectBackup is off
    // The menu bar of the application, on the window.
    for (const char* item : {"MIFileNewProject", "MIProjectTaskPrint", "MIProjectTaskSearchAndReplace",
                             "EditPaste", "MIAdminLogs", "MIAssistanceAbout"})
        EXPECT_NE(v->MenuItem(QString::fromLatin1(item)), nullptr) << item;
    // An unknown name gives null, which is what makes the non-null checks above meaningful.
    EXPECT_EQ(v->MenuItem(QStringLiteral("NoSuchItem")), nullptr);
}

TEST_F(ProjectWindowTest, TasksMenuHasRestoreRowWithBackups)
{
    // The setting has to be in place before the window is built, because the menu is examined
    // straight after construction.
    App::instance()->ConfigDetails.SetValue(QStringLiteral("AutoProjectBackup"), QStringLiteral("True"));
    auto* v = new WProjectView();
    m_view = v;
    const auto rows = v->BBRecordTasks->menu()->actions();
    // The backup setting adds two rows to the usual nine: a spacer at index 9 and the restore
    // command at 10. The test stops on another count, since those indexes are read next.
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[9]->text(), QStringLiteral(" "));
    EXPECT_EQ(rows[10]->text(), QStringLiteral("Restore project from backup"));
    // Spacer rows are entries whose text is a single blank. Checking rows 3 and 7 shows that the
    // additions went to the end and did not shift the earlier rows.
    EXPECT_EQ(rows[3]->text(), QStringLiteral(" "));
    EXPECT_EQ(rows[7]->text(), QStringLiteral("Sort records index..."));
}

TEST_F(ProjectWindowTest, KeyboardFocusFollowsTheDesignedOrder)
{
    auto* v = new WProjectView();
    m_view = v;
    const QStringList designed = {
        "LBRecordIndex", "BBNavigateRecordsUp", "BBNavigateRecordsDown", "BBNavigateRecordsLeft",
        "BBNavigateRecordsRight", "BBRecordsAdd", "BBRecordsDelete", "BBRecordClone",
        "BBRecordsTextColour", "BBRecordTasks", "TARecordContents", "BBToggleBold", "BBToggleItalic",
        "BBToggleUnderline", "BBToggleNormal", "BBInsertTextTab", "BBTextColour", "BBTextColourReset",
        "PMFontSize", "PMFont", "LBAttachments", "BBAttachmentsAdd", "BBAttachmentsDelete",
        "BBAttachmentsDownload", "BBAttachmentsExecute", "LBHyperlinks", "BBHyperlinksAdd",
        "BBHyperlinksDelete", "BBHyperlinkView", "BBUpdateRecord", "BBResetRecord", "TFSearch",
        "BBSearch", "BBSearchClear"};
    // The focus chain from the index list, one round, as Tab walks it.
    QStringList chain;
    QWidget* w = v->LBRecordIndex;
    // The chain is a ring that starts and ends at the index list, so the end test comes after the
    // first step.
    do {
        // Widgets without the Tab bit, names outside the list and repeats are passed over, so the
        // comparison is about the order of the listed controls. Disabled buttons still count,
        // because the focus policy does not depend on the enabled state.
        if ((w->focusPolicy() & Qt::TabFocus) && designed.contains(w->objectName())
            && !chain.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != v->LBRecordIndex);
    EXPECT_EQ(chain, designed);
    // Neither the labels, the lamp nor the scratch areas take the focus.
    for (QWidget* none : std::initializer_list<QWidget*>{v->LTotalRecords, v->LInformation, v->CStatus,
                                                         v->TAPrintHelper, v->TAReplacementHelper,
                                                         v->STAttachments, v->STHyperlinks})
        EXPECT_FALSE(none->focusPolicy() & Qt::TabFocus) << none->objectName().toStdString();
}

// The search field keeps a pasted text of any length (a line field cuts at
// 32767 characters unless told otherwise).
TEST_F(ProjectWindowTest, TheSearchFieldKeepsAVeryLongText)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    const QString text(40000, QLatin1Char('x'));
    v->TFSearch->setFocus();
    // insert() is subject to the field's maximum length, as pasting is, so 40000 characters would
    // come back as 32767 under the default limit.
    v->TFSearch->insert(text);
    EXPECT_EQ(v->TFSearch->text().size(), 40000);
}
