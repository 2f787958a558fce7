// The record editor: style toolbar, font pop-ups, context menu, status lamp,
// Save with its deferred timer, and Reload.
#include "projectwindow/WProjectView.h"
#include "core/ConfigKeys.h"
#include "store/ProjectDataKeys.h"

#include "attachments/AttachmentTasks.h"
#include "core/App.h"
#include "core/Say1.h"
#include "framework/Dialogs.h"
#include "framework/FontFamilies.h"
#include "framework/SpellCheck.h"
#include "framework/SqlDate.h"
#include "projectwindow/ProjectCommands.h"
#include "store/GeneralTasks.h"
#include "store/ProjectTasks.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta
        || key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_CapsLock
        || key == Qt::Key_unknown || key == 0;
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up
        || key == Qt::Key_Down;
}

// The character format that the editor reports for its selection: that of
// the first selected character. The cursor's own format is that of the
// character before its position, which for a selection made backwards, or
// one that ends at the start of a line, lies outside the selection.
QTextCharFormat selectionFormat(const QTextEdit* editor)
{
    const QTextCursor cursor = editor->textCursor();
    if (!cursor.hasSelection())
        return editor->currentCharFormat();
    QTextCursor first(editor->document());
    first.setPosition(cursor.selectionStart() + 1);
    return first.charFormat();
}

}  // namespace

namespace {
// Forwards the editor's key releases to the window's handler: only those of
// keys that were pressed in the editor. A key pressed elsewhere whose press
// brought the focus here (Escape or Return closing a menu or a dialogue over
// the editor, Tab moving into it) is released here too, and must not mark
// the record.
class EditorKeys : public QObject {
public:
    explicit EditorKeys(WProjectView* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_pressed.clear();
            break;
        case QEvent::KeyPress:
            m_pressed.insert(static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && m_pressed.remove(key->key()))
                m_window->TARecordContents_KeyUp(key->key());
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    WProjectView* m_window;
    QSet<int> m_pressed;
};
}  // namespace

namespace {
// A wheel turned over a pop-up that does not have the focus (the pointer
// passing over it while the user scrolls) does not choose another row:
// that would apply a font or size that nobody chose to the selection.
class WheelOnlyWhenFocused : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && !widget->hasFocus())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

void WProjectView::connectEditor()
{
    QTextEdit* editor = TARecordContents;
    editor->installEventFilter(new EditorKeys(this));
    connect(editor, &QTextEdit::cursorPositionChanged, this,
            &WProjectView::TARecordContents_SelChange);
    connect(editor, &QTextEdit::selectionChanged, this, &WProjectView::TARecordContents_SelChange);
    m_spelling = SpellCheck::Attach(editor);
    FollowEditorDocument();
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("TARecordContentsContextMenu"));
        TARecordContents_ConstructContextualMenu(&menu);
        if (QAction* chosen = menu.exec(TARecordContents->viewport()->mapToGlobal(pos)))
            TARecordContents_ContextualMenuAction(chosen);
    });

    // The toolbar and the pop-ups work on the editor's text: a click on one
    // of them leaves the keyboard focus in the editor (Tab still reaches
    // them), so that the keys typed next go into the text and do not press
    // the button again or choose another row of the pop-up.
    for (QWidget* w : std::initializer_list<QWidget*>{
             BBToggleBold, BBToggleItalic, BBToggleUnderline, BBToggleNormal, BBInsertTextTab,
             BBTextColour, BBTextColourReset, PMFontSize, PMFont})
        w->setFocusPolicy(Qt::TabFocus);
    auto* wheel = new WheelOnlyWhenFocused(this);
    PMFont->installEventFilter(wheel);
    PMFontSize->installEventFilter(wheel);

    connect(PMFont, &QComboBox::currentIndexChanged, this, &WProjectView::PMFont_Change);
    connect(PMFontSize, &QComboBox::currentIndexChanged, this, &WProjectView::PMFontSize_Change);
    connect(BBToggleBold, &QPushButton::clicked, this, &WProjectView::BBToggleBold_Action);
    connect(BBToggleItalic, &QPushButton::clicked, this, &WProjectView::BBToggleItalic_Action);
    connect(BBToggleUnderline, &QPushButton::clicked, this,
            &WProjectView::BBToggleUnderline_Action);
    connect(BBToggleNormal, &QPushButton::clicked, this, &WProjectView::BBToggleNormal_Action);
    connect(BBInsertTextTab, &QPushButton::clicked, this, &WProjectView::BBInsertTextTab_Action);
    connect(BBTextColour, &QPushButton::clicked, this, &WProjectView::BBTextColour_Action);
    connect(BBTextColourReset, &QPushButton::clicked, this,
            &WProjectView::BBTextColourReset_Action);
    connect(BBUpdateRecord, &QPushButton::clicked, this, &WProjectView::BBUpdateRecord_Action);
    connect(TimerSaveRecord, &QTimer::timeout, this, &WProjectView::TimerSaveRecord_Action);
    connect(BBResetRecord, &QPushButton::clicked, this, &WProjectView::BBResetRecord_Action);
}

void WProjectView::AdoptRecordDocument(std::unique_ptr<QTextDocument> doc)
{
    ProjectWindow::AdoptRecordDocument(std::move(doc));
    FollowEditorDocument();
}

void WProjectView::FollowEditorDocument()
{
    QTextDocument* document = TARecordContents->document();
    if (m_editorDocument != document) {
        if (m_editorDocument)
            disconnect(m_editorDocument, nullptr, this, nullptr);
        m_editorDocument = document;
        // Only changes of the text or its formats mark the record: a
        // rehighlight of the spelling marks announces itself as a change of
        // the contents too, but without a character removed or added and
        // without an undo step.
        connect(document, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
            if (removed > 0 || added > 0)
                TARecordContents_TextChanged();
        });
        connect(document, &QTextDocument::undoCommandAdded, this,
                &WProjectView::TARecordContents_TextChanged);
    }
    if (m_spelling)
        m_spelling->FollowEditor();
}

// --- the pop-ups ---------------------------------------------------------------

void WProjectView::PMFont_Open()
{
    const QSignalBlocker quiet(PMFont);
    for (const QString& family : FontFamilies::Installed())
        PMFont->addItem(family);
    PMFont->setCurrentIndex(-1);
}

void WProjectView::PMFontSize_Open()
{
    const QSignalBlocker quiet(PMFontSize);
    for (int size = 8; size <= 100; ++size)
        PMFontSize->addItem(QString::number(size));
    PMFontSize->setCurrentIndex(-1);
}

void WProjectView::TARecordContents_SelChange()
{
    const QFont font = selectionFormat(TARecordContents).font();
    const QString family = font.family();
    if (!family.isEmpty()) {
        // The exact name, without regard to case: a name that merely
        // contains another ("Arial" in "Arial Black") must not match it. A
        // name with its foundry ("Nimbus Sans [urw]") is the row of its family.
        const int row = PMFont->findText(FontFamilies::WithoutFoundry(family), Qt::MatchFixedString);
        if (row != -1 && row != PMFont->currentIndex()) {
            m_fontPopupMovedByProgram = true;
            PMFont->setCurrentIndex(row);
            m_fontPopupMovedByProgram = false;
        }
    }
    FontSizeAutoChangeFlag = true;
    const double size = font.pointSizeF();
    const int row = static_cast<int>(size - 8);
    if (size > 0 && row >= 0 && row < PMFontSize->count())
        PMFontSize->setCurrentIndex(row);
    FontSizeAutoChangeFlag = false;
}

void WProjectView::PMFont_Change()
{
    // A move that the program made follows the selection; it applies nothing.
    if (m_fontPopupMovedByProgram)
        return;
    const int row = PMFont->currentIndex();
    if (row < 0)
        return;
    const QString name = PMFont->itemText(row);
    if (selectionFormat(TARecordContents).font().family().compare(name, Qt::CaseInsensitive) == 0)
        return;
    QTextCharFormat format;
    format.setFontFamilies({name});
    TARecordContents->mergeCurrentCharFormat(format);
    UpdateGUIRecordModified();
}

void WProjectView::PMFontSize_Change()
{
    const int row = PMFontSize->currentIndex();
    if (row >= 0) {
        bool ok = false;
        const double size = PMFontSize->itemText(row).toDouble(&ok);
        const double current = selectionFormat(TARecordContents).font().pointSizeF();
        if (ok && size != current && !FontSizeAutoChangeFlag) {
            QTextCharFormat format;
            format.setFontPointSize(static_cast<float>(size));
            TARecordContents->mergeCurrentCharFormat(format);
            UpdateGUIRecordModified();
        }
    }
    FontSizeAutoChangeFlag = false;
}

// --- marking the record ---------------------------------------------------------

void WProjectView::TARecordContents_KeyUp(int key)
{
    if (isArrowKey(key) || isModifierKey(key))
        return;
    if (!TARecordContents->isEnabled() || programTextChange())
        return;
    UpdateGUIRecordModified();
}

void WProjectView::TARecordContents_TextChanged()
{
    // Every change of the text counts (typing, paste, cut, undo, drag and
    // drop, input methods); filling the editor by the program does not.
    if (programTextChange() || !TARecordContents->isEnabled())
        return;
    UpdateGUIRecordModified();
}

// --- the toolbar ------------------------------------------------------------------

void WProjectView::BBToggleBold_Action()
{
    const bool bold = selectionFormat(TARecordContents).fontWeight() >= QFont::Bold;
    TARecordContents->setFontWeight(bold ? QFont::Normal : QFont::Bold);
    UpdateGUIRecordModified();
}

void WProjectView::BBToggleItalic_Action()
{
    TARecordContents->setFontItalic(!selectionFormat(TARecordContents).fontItalic());
    UpdateGUIRecordModified();
}

void WProjectView::BBToggleUnderline_Action()
{
    TARecordContents->setFontUnderline(!selectionFormat(TARecordContents).fontUnderline());
    UpdateGUIRecordModified();
}

void WProjectView::BBToggleNormal_Action()
{
    TARecordContents->setFontWeight(QFont::Normal);
    TARecordContents->setFontItalic(false);
    TARecordContents->setFontUnderline(false);
    UpdateGUIRecordModified();
}

void WProjectView::BBInsertTextTab_Action()
{
    // The selected text stays as it is, styles included; the TAB follows it.
    QTextCursor cursor = TARecordContents->textCursor();
    cursor.setPosition(cursor.selectionEnd());
    cursor.insertText(QStringLiteral("\t"));
    TARecordContents->setTextCursor(cursor);
    UpdateGUIRecordModified();
}

void WProjectView::BBTextColour_Action()
{
    const std::optional<QColor> colour = Dialogs::GetColor(this, QString(), QColor(0, 0, 0));
    if (!colour)
        return;
    TARecordContents->setTextColor(*colour);
    UpdateGUIRecordModified();
}

void WProjectView::BBTextColourReset_Action()
{
    QString text;
    if (App* app = App::instance())
        text = app->ConfigDetails.Value(ConfigKeys::DefaultTextColour).toString();
    TARecordContents->setTextColor(GeneralTasks::GetColourFromConfigDetails(text));
    UpdateGUIRecordModified();
}

// --- the context menu ----------------------------------------------------------------

bool WProjectView::TARecordContents_ConstructContextualMenu(QMenu* base)
{
    base->addAction(SayRecordsContextMenu1());
    base->addAction(SayRecordsContextMenu2());
    base->addAction(SayRecordsContextMenu3());
    base->addAction(QStringLiteral(" "));
    if (!TARecordContents->textCursor().selectedText().isEmpty()) {
        base->addAction(SayRecordsContextMenu6());
        base->addAction(QStringLiteral(" "));
    }
    base->addAction(SayRecordsContextMenu5());
    return false;
}

bool WProjectView::TARecordContents_ContextualMenuAction(QAction* item)
{
    if (!item)
        return false;
    const QString text = item->text();
    auto is = [&text](const QString& candidate) {
        return text.compare(candidate, Qt::CaseInsensitive) == 0;
    };
    const QDateTime now = QDateTime::currentDateTime();
    QString insert;
    if (is(SayRecordsContextMenu1()))
        insert = SqlDate::LongDate(now);
    else if (is(SayRecordsContextMenu2()))
        insert = SqlDate::LongTime(now);
    else if (is(SayRecordsContextMenu3()))
        insert = SqlDate::ShortDate(now) + QLatin1Char(' ') + SqlDate::ShortTime(now);
    else if (is(SayRecordsContextMenu5())) {
        ProjectCommands::ShowPasswordTool(this);
        return false;
    } else if (is(SayRecordsContextMenu6())) {
        QString selected = TARecordContents->textCursor().selectedText();
        selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
        ProjectTasks::AddHyperlink(this, selected);
        return false;
    }
    // A cursor writes into a read-only editor too: while the record's text
    // is still being read, there is nothing to write into.
    if (insert.isEmpty() || TARecordContents->isReadOnly())
        return false;
    TARecordContents->textCursor().insertText(insert);
    UpdateGUIRecordModified();
    return false;
}

// --- the status lamp -------------------------------------------------------------------

void WProjectView::CStatus_Paint(QPainter& g)
{
    auto flag = [this](const char* key) {
        return ProjectData && ProjectData->Lookup(QString::fromLatin1(key), false).toBool();
    };
    QColor fill(120, 152, 255);
    if (flag("SavingInProgress") || flag("LoadingInProgress"))
        fill = QColor(255, 232, 64);
    else if (flag("CurrentRecordModifiedFlag"))
        fill = QColor(178, 243, 226);
    g.setPen(QColor(160, 160, 160));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, 39, 19);   // the outline covers 40 x 20 pixels
    g.fillRect(1, 1, 39, 19, fill);
}

// --- Save and Reload -----------------------------------------------------------------------

void WProjectView::BBUpdateRecord_Action()
{
    BBUpdateRecord->setEnabled(false);
    BBUpdateRecord->setText(Say1::PleaseWait());
    BBResetRecord->setEnabled(false);
    TimerSaveRecord->setSingleShot(true);
    TimerSaveRecord->start(100);
}

void WProjectView::TimerSaveRecord_Action()
{
    // The record may have been saved or unloaded while the save waited (a
    // switch to another row or to none saves it first, and may load another
    // record that has no changes): there is nothing left to save and nothing
    // to report, only the buttons to put back. Writing the record loaded now
    // would stamp an untouched record as updated.
    if (!ProjectData
        || ProjectData->Lookup(ProjectDataKeys::CurrentRecordIDTag, QString()).toString().isEmpty()
        || !ProjectData->Lookup(ProjectDataKeys::CurrentRecordModifiedFlag, false).toBool()) {
        UpdateGUI();
        return;
    }
    ProjectTasks::SaveCurrentRecord(this, QString());
}

void WProjectView::BBResetRecord_Action()
{
    ProjectTasks::GetRecordContents(this, true, false);
}
