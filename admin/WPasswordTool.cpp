/*
 * Generates passwords from the ticked options and puts each into the place the tool was opened
 * for. For finds or builds the tool of a project window and shows it; ShowMe1 or ShowMe2 then sets
 * the target, and each clears the other's, so at most one is set. The options live in the controls
 * alone and are read afresh at each click, while PasswordGenerator does the drawing. An event
 * filter limits what can be typed into the length field.
 */
#include "admin/WPasswordTool.h"

#include "admin/PasswordGenerator.h"
#include "admin/WProjectInformation.h"
#include "core/CoreWindowKit.h"
#include "core/Say1.h"
#include "framework/Dialogs.h"
#include "store/ProjectWindow.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>

#include <limits>

namespace {
constexpr int kWidth = 500;
constexpr int kHeight = 182;
}  // namespace

// Precondition: view is not null and has a widget, as both are used at once. The tool is a child
// of that widget, which Existing relies on to find it.
WPasswordTool::WPasswordTool(ProjectWindow* view) : QDialog(view->Widget(), CoreWindowKit::DialogueFlags()), m_view(view)
{
    setObjectName(QStringLiteral("WPasswordTool"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SayTitle());
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);
    CoreWindowKit::ApplyDialogueBackground(this);

    TFPassword = new QLineEdit(this);
    TFPassword->setObjectName(QStringLiteral("TFPassword"));
    TFPassword->setGeometry(20, 16, 260, 28);
    TFPassword->setReadOnly(true);
    TFPassword->setMaxLength(std::numeric_limits<int>::max());
    QFont courier(QStringLiteral("Courier"));
    // If Courier is not installed, the hint asks for another font of fixed width.
    courier.setStyleHint(QFont::Monospace);
    courier.setPointSize(16);
    TFPassword->setFont(courier);

    BBCreatePassword = CoreWindowKit::MakeButton(this, QStringLiteral("BBCreatePassword"), QRect(288, 19, 120, 22),
                                                 SayBBCreatePassword(), true);
    BBClose = CoreWindowKit::MakeButton(this, QStringLiteral("BBClose"), QRect(414, 19, 66, 22), Say1::Close());
    Line1 = CoreWindowKit::MakeLine(this, QStringLiteral("Line1"), QRect(20, 56, 460, 1));

    LOptionsPasswordLength = CoreWindowKit::MakeLabel(this, QStringLiteral("LOptionsPasswordLength"),
                                                      QRect(20, 68, 200, 22), false, false, false);
    LOptionsPasswordLength->setText(SayLOptionsPasswordLength());
    LOptionsPasswordLength->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TFOptionsPasswordLength = new QLineEdit(QStringLiteral("6"), this);
    TFOptionsPasswordLength->setObjectName(QStringLiteral("TFOptionsPasswordLength"));
    TFOptionsPasswordLength->setGeometry(228, 68, 60, 22);
    TFOptionsPasswordLength->setMaxLength(std::numeric_limits<int>::max());
    TFOptionsPasswordLength->installEventFilter(this);
    BBOptionsPasswordLengthPlus = CoreWindowKit::MakeButton(this, QStringLiteral("BBOptionsPasswordLengthPlus"),
                                                            QRect(294, 68, 26, 22), QStringLiteral("+"));
    BBOptionsPasswordLengthMinus = CoreWindowKit::MakeButton(this, QStringLiteral("BBOptionsPasswordLengthMinus"),
                                                             QRect(324, 68, 26, 22), QStringLiteral("-"));
    for (QPushButton* b : {BBOptionsPasswordLengthPlus, BBOptionsPasswordLengthMinus}) {
        QFont f = b->font();
        f.setPixelSize(10);
        b->setFont(f);
    }

    // The tick is set before the signal is connected. Otherwise the first box would run
    // Options_Action, which reads all five boxes, while the later ones are not built yet. The
    // create button needs no first update, since the ticks set here are a valid choice.
    auto box = [this](const char* name, const QString& caption, const QRect& geometry, bool ticked) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        b->setChecked(ticked);
        connect(b, &QCheckBox::toggled, this, [this] { Options_Action(); });
        return b;
    };
    CBOptionsCapitalChars = box("CBOptionsCapitalChars", SayCBOptionsCapitalChars(), QRect(20, 100, 220, 20), true);
    CBOptionsLowerCaseChars =
        box("CBOptionsLowerCaseChars", SayCBOptionsLowerCaseChars(), QRect(260, 100, 220, 20), true);
    CBOptionsNumbers = box("CBOptionsNumbers", SayCBOptionsNumbers(), QRect(20, 124, 220, 20), true);
    CBOptionsSpecialChars = box("CBOptionsSpecialChars", SayCBOptionsSpecialChars(), QRect(260, 124, 220, 20), false);
    CBOptionsEasyToRemember =
        box("CBOptionsEasyToRemember", SayCBOptionsEasyToRemember(), QRect(20, 148, 460, 20), true);

    connect(BBCreatePassword, &QPushButton::clicked, this, [this] { BBCreatePassword_Action(); });
    connect(BBClose, &QPushButton::clicked, this, [this] { close(); });
    connect(BBOptionsPasswordLengthPlus, &QPushButton::clicked, this,
            [this] { BBOptionsPasswordLengthPlus_Action(); });
    connect(BBOptionsPasswordLengthMinus, &QPushButton::clicked, this,
            [this] { BBOptionsPasswordLengthMinus_Action(); });

    const QRect frame = view->Widget()->geometry();
    CoreWindowKit::InstallDialogueKeys(this);
    move(frame.x() + (frame.width() - kWidth) / 2, frame.y() + 22);
}

// Searches by object name, so the name must stay the one set in the constructor. Looking at direct
// children only keeps it to the tool of this very project window.
WPasswordTool* WPasswordTool::Existing(ProjectWindow* view)
{
    if (!view || !view->Widget())
        return nullptr;
    return view->Widget()->findChild<WPasswordTool*>(QStringLiteral("WPasswordTool"), Qt::FindDirectChildrenOnly);
}

// A tool that is already open is used again with its options and its last password; only the
// target changes through the ShowMe call that follows.
WPasswordTool* WPasswordTool::For(ProjectWindow* view)
{
    WPasswordTool* tool = Existing(view);
    if (!tool)
        tool = new WPasswordTool(view);
    Dialogs::ShowSheet(tool);
    return tool;
}

// From now on a new password goes to the project information window and no longer to the record
// editor.
bool WPasswordTool::ShowMe1(WProjectInformation* target)
{
    MyWProjectInformation = target;
    MyWProjectView = nullptr;
    return true;
}

// A null target leaves both targets unset, and passwords are then only shown in the tool.
bool WPasswordTool::ShowMe2(ProjectWindow* target)
{
    MyWProjectView = target ? target->Widget() : nullptr;
    MyWProjectInformation = nullptr;
    return true;
}

PasswordGenerator::Options WPasswordTool::options() const
{
    PasswordGenerator::Options o;
    o.capitalChars = CBOptionsCapitalChars->isChecked();
    o.lowerCaseChars = CBOptionsLowerCaseChars->isChecked();
    o.numbers = CBOptionsNumbers->isChecked();
    o.specialChars = CBOptionsSpecialChars->isChecked();
    o.easyToRemember = CBOptionsEasyToRemember->isChecked();
    return o;
}

bool WPasswordTool::OptionsValidation() const { return PasswordGenerator::OptionsValidation(options()); }

// The length goes through ReadLength first: "8" gives eight characters, while an empty field reads
// as 0 and gives an empty password.
QString WPasswordTool::CreatePassword() const
{
    return PasswordGenerator::CreatePassword(options(),
                                             PasswordGenerator::ReadLength(TFOptionsPasswordLength->text()));
}

// Runs at each change of a box. With easy-to-remember ticked and both letter classes unticked, for
// example, the button is disabled even if digits are ticked.
void WPasswordTool::Options_Action() { BBCreatePassword->setEnabled(OptionsValidation()); }

void WPasswordTool::BBCreatePassword_Action()
{
    const QString password = CreatePassword();
    TFPassword->setText(password);
    // The information window takes the password itself; the return keeps the record editor out of
    // it.
    if (MyWProjectInformation) {
        MyWProjectInformation->TakeGeneratedPassword(password);
        return;
    }
    // A cursor writes into a read-only editor too (a record whose text is
    // still being read): the password is only shown then.
    if (MyWProjectView && m_view->TARecordContents && !m_view->TARecordContents->isReadOnly()) {
        QTextEdit* editor = m_view->TARecordContents;
        QTextCursor cursor = editor->textCursor();
        // Replaces whatever is selected. As the password is left selected below, a second click
        // swaps it for the new one and does not add another behind it.
        cursor.insertText(password);
        // Left selected: from where it begins to the caret behind it.
        const int end = cursor.position();
        // The first call sets the anchor and the second moves only the caret. Six characters
        // inserted at position 10 end at 16, so the selection runs from 10 to 16. Generated
        // passwords have no line breaks, so their size equals the distance in the document.
        cursor.setPosition(end - static_cast<int>(password.size()));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        m_view->UpdateGUIRecordModified();
    }
}

void WPasswordTool::BBOptionsPasswordLengthMinus_Action()
{
    const double length = PasswordGenerator::ReadLength(TFOptionsPasswordLength->text());
    // The button stops at 3: a 4 becomes 3, and a 3 stays. Smaller lengths can still be typed and
    // are left as they are.
    if (length > 3)
        TFOptionsPasswordLength->setText(PasswordGenerator::LengthText(length - 1));
}

void WPasswordTool::BBOptionsPasswordLengthPlus_Action()
{
    const double length = PasswordGenerator::ReadLength(TFOptionsPasswordLength->text());
    // Text without a number reads as 0 and so becomes 1; at 256 the value no longer grows.
    TFOptionsPasswordLength->setText(PasswordGenerator::LengthText(
        std::min(length + 1, static_cast<double>(PasswordGenerator::MaximumLength))));
}

// True means that the key is swallowed. Backspace and Delete are let through by key code, whatever
// text they carry. A key without text, such as an arrow key, matches nothing and is swallowed too;
// so is Return, which therefore does not press the default button from here.
bool WPasswordTool::TFOptionsPasswordLength_KeyDown(const QString& keyText, int key)
{
    // Only digits, backspace and forward delete reach the field.
    static const QRegularExpression allowed(QStringLiteral("\\d|\\x7F|\\x08"));
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return false;
    return !allowed.match(keyText).hasMatch();
}

// Called on key release, when the deletion has already been done: a field emptied with Backspace
// then shows 1.
void WPasswordTool::TFOptionsPasswordLength_KeyUp()
{
    if (TFOptionsPasswordLength->text().isEmpty())
        TFOptionsPasswordLength->setText(QStringLiteral("1"));
}

bool WPasswordTool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TFOptionsPasswordLength) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (TFOptionsPasswordLength_KeyDown(key->text(), key->key()))
                return true;
        } else if (event->type() == QEvent::KeyRelease) {
            TFOptionsPasswordLength_KeyUp();
        } else if (event->type() == QEvent::ShortcutOverride) {
            // Keys the field would take as shortcuts (paste, cut) go the
            // same way as typed ones.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (TFOptionsPasswordLength_KeyDown(key->text(), key->key())) {
                // An accepted override makes Qt deliver the key as an ordinary key press and not
                // as a shortcut. That press comes back to this filter, where the KeyPress branch
                // swallows it.
                event->accept();
                return true;
            }
        }
    }
    // Everything not swallowed above, key releases included, goes on to the field as usual.
    return QDialog::eventFilter(watched, event);
}
