// The password generator driven through its real widgets: the length
// controls, the options, and the hand-over to the project information
// window and to the record editor.
#include "admin/WPasswordTool.h"
#include "admin/WProjectInformation.h"
#include "store/ProjectDoors.h"

#include "projectwindow/ProjectWindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Clicks through the password generator and checks the text it makes and where that text goes.
// Each project window has one generator: For(v) gives it, and Existing(v) finds the one that is
// there. Where a new password goes depends on who opened the generator last, the record editor
// through the ShowPasswordTool door or the project information window through its button. The
// tests of the length and the options need no receiver and take the generator straight from
// For(v).
class WPasswordToolTest : public ProjectWindowTest {
protected:
    // A check box is clicked on its indicator, a button in its middle.
    static void Click(QWidget* w)
    {
        // mouseClick without a position hits the middle of the widget. A check box can be wider
        // than its label, and a click beside the label does not toggle it, so the click goes 8
        // pixels from the left edge, at half height.
        if (qobject_cast<QCheckBox*>(w))
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
        else
            QTest::mouseClick(w, Qt::LeftButton);
    }
};

TEST_F(WPasswordToolTest, TheWindowAsItOpens)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    WPasswordTool* t = WPasswordTool::For(v);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Password Tool"));
    // Later tests count on this default: they leave the length alone and expect passwords of 6
    // characters.
    EXPECT_EQ(t->TFOptionsPasswordLength->text(), QStringLiteral("6"));
    EXPECT_TRUE(t->CBOptionsCapitalChars->isChecked());
    EXPECT_TRUE(t->CBOptionsLowerCaseChars->isChecked());
    EXPECT_TRUE(t->CBOptionsNumbers->isChecked());
    EXPECT_FALSE(t->CBOptionsSpecialChars->isChecked());
    EXPECT_TRUE(t->CBOptionsEasyToRemember->isChecked());
    EXPECT_EQ(t->CBOptionsNumbers->text(), QStringLiteral("Num63r5"));
    EXPECT_EQ(t->BBCreatePassword->text(), QStringLiteral("Create password"));
    EXPECT_TRUE(t->BBCreatePassword->isEnabled());
    EXPECT_TRUE(t->TFPassword->isReadOnly());
    EXPECT_EQ(WPasswordTool::For(v), t) << "one generator per project window";
}

TEST_F(WPasswordToolTest, TheLengthControls)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    WPasswordTool* t = WPasswordTool::For(v);
    QLineEdit* f = t->TFOptionsPasswordLength;
    // Minus stops at 3 and leaves smaller values as they are; plus stops at 256. A value above the
    // cap is brought down before the step: 1000 minus gives 256 - 1 = 255, while 1000 plus stays
    // at 256.
    const struct {
        const char* start;
        bool plus;
        const char* after;
    } cases[] = {
        {"3", false, "3"}, {"2", false, "2"}, {"0", false, "0"}, {"4", false, "3"},
        {"6", true, "7"},  {"0", true, "1"},  {"255", true, "256"}, {"256", true, "256"},
        {"1000", true, "256"}, {"1000", false, "255"},
    };
    for (const auto& c : cases) {
        // setText goes past the key filter, so starting values such as 0 and 1000 can be put in
        // whatever the keys allow.
        f->setText(QString::fromLatin1(c.start));
        Click(c.plus ? t->BBOptionsPasswordLengthPlus : t->BBOptionsPasswordLengthMinus);
        EXPECT_EQ(f->text(), QString::fromLatin1(c.after)) << c.start << (c.plus ? " +" : " -");
    }

    // Only digits, backspace and delete reach the field.
    f->setText(QStringLiteral("6"));
    f->setFocus();
    QTest::keyClick(f, Qt::Key_End);
    for (const char key : {'a', '-', '.', 'Z'})
        QTest::keyClick(f, key);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Left, Qt::Key_Up})
        QTest::keyClick(f, key);
    EXPECT_EQ(f->text(), QStringLiteral("6"));
    QTest::keyClick(f, '2');
    // This also proves that the Left key was held back: had it moved the cursor, the 2 would stand
    // in front and the field would read "26".
    EXPECT_EQ(f->text(), QStringLiteral("62"));
    // The first Backspace leaves "6", the second would leave nothing, and the field then puts in
    // 1.
    QTest::keyClick(f, Qt::Key_Backspace);
    QTest::keyClick(f, Qt::Key_Backspace);
    EXPECT_EQ(f->text(), QStringLiteral("1")) << "an emptied field reads 1";

    // Typed lengths below the minus button's floor and above the cap.
    f->setText(QStringLiteral("0"));
    Click(t->BBCreatePassword);
    // A length of 0 is taken as it stands and gives an empty password. It is not raised to the 3
    // at which the minus button stops.
    EXPECT_EQ(t->TFPassword->text(), QString());
    f->setText(QStringLiteral("99999"));
    Click(t->BBCreatePassword);
    EXPECT_EQ(t->TFPassword->text().size(), 256);
}

TEST_F(WPasswordToolTest, TheOptionsEnableTheButton)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    WPasswordTool* t = WPasswordTool::For(v);
    Click(t->CBOptionsCapitalChars);
    Click(t->CBOptionsLowerCaseChars);
    // Numbers are still ticked, so a class of characters is left; it is the easy-to-remember
    // option that does not get by on digits alone.
    EXPECT_FALSE(t->BBCreatePassword->isEnabled()) << "easy to remember needs a letter class";
    Click(t->CBOptionsEasyToRemember);
    EXPECT_TRUE(t->BBCreatePassword->isEnabled());
    Click(t->CBOptionsNumbers);
    // With that option off, digits were enough. Now no class is ticked at all, so there is nothing
    // to build a password from.
    EXPECT_FALSE(t->BBCreatePassword->isEnabled());
    Click(t->CBOptionsSpecialChars);
    EXPECT_TRUE(t->BBCreatePassword->isEnabled());
    Click(t->BBCreatePassword);
    EXPECT_EQ(t->TFPassword->text().size(), 6);
    // Special characters are the one class still ticked, so a letter or digit here would come from
    // a class that is switched off.
    for (const QChar c : t->TFPassword->text())
        EXPECT_FALSE(c.isLetterOrNumber()) << t->TFPassword->text().toStdString();
}

TEST_F(WPasswordToolTest, IntoTheRecordEditorTheNewPasswordIsSelected)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    ClickRow(v->LBRecordIndex, 0);
    QTextCursor cursor(v->TARecordContents->document());
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);   // "one"
    v->TARecordContents->setTextCursor(cursor);
    // The door is looked up by its name and called with the project window. Opening the generator
    // this way makes the record editor the receiver.
    ASSERT_TRUE(ProjectDoors::Find(QStringLiteral("ShowPasswordTool"))(v, ProjectDoors::DoorCall()).result);
    WPasswordTool* t = WPasswordTool::Existing(v);
    ASSERT_TRUE(t && t->isVisible());
    Click(t->CBOptionsSpecialChars);
    Click(t->CBOptionsEasyToRemember);
    // Another length than the default 6, so the size check below shows that the field is really
    // read.
    t->TFOptionsPasswordLength->setText(QStringLiteral("8"));
    Click(t->BBCreatePassword);
    const QString password = t->TFPassword->text();
    ASSERT_EQ(password.size(), 8);
    // The new password stays selected, and so the next click replaces it instead of adding a
    // second one beside it.
    EXPECT_EQ(v->TARecordContents->textCursor().selectedText(), password);
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), password);
    // The inserted password counts as an edit of the record: the flag is set and the record can be
    // updated.
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());

    // A second click replaces the selected password with a new one.
    Click(t->BBCreatePassword);
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), t->TFPassword->text());
    EXPECT_EQ(v->TARecordContents->textCursor().selectedText(), t->TFPassword->text());
}

TEST_F(WPasswordToolTest, ThePasswordGoesToTheWindowThatOpenedTheGenerator)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    ClickRow(v->LBRecordIndex, 0);
    QPointer<WProjectInformation> info = WProjectInformation::For(v);
    ASSERT_TRUE(info->ShowMe());
    // Encryption has to be ticked first: the button that opens the generator is disabled while the
    // box is empty.
    Click(info->CBEncryption);
    Click(info->BBPasswordTool);
    QPointer<WPasswordTool> t = WPasswordTool::Existing(v);
    ASSERT_TRUE(t && t->isVisible());
    Click(t->BBCreatePassword);
    EXPECT_EQ(info->TFProjectPassword->text(), t->TFPassword->text());
    // The generated password is treated like typed input, so it can be saved, and closing the
    // window now brings up the question answered below.
    EXPECT_TRUE(info->BBSave->isEnabled());
    EXPECT_TRUE(info->FlagUnsavedModifications);
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag")) << "the editor got nothing";

    // The information window goes while the generator stays: from then on
    // the generator only shows its passwords.
    prompts.ExpectDialog(QStringLiteral("Do you want to discard your input ?"),
                         ibtest::PromptScript::Press(QStringLiteral("Yes, close window")));
    info->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(info.isNull());
    // Taken before the click, to show that the generator does not fall back to the editor when its
    // receiver is gone.
    const QString editorText = v->TARecordContents->toPlainText();
    Click(t->BBCreatePassword);
    EXPECT_EQ(t->TFPassword->text().size(), 6);
    EXPECT_EQ(v->TARecordContents->toPlainText(), editorText);

    // Opened from the editor, the same generator serves the editor.
    ASSERT_TRUE(ProjectDoors::Find(QStringLiteral("ShowPasswordTool"))(v, ProjectDoors::DoorCall()).result);
    // Still the same generator; only its receiver has changed from the closed window to the
    // editor.
    EXPECT_EQ(WPasswordTool::Existing(v), t.data());
    Click(t->BBCreatePassword);
    // Contains rather than equals: nothing was selected in the editor, so the record's own text
    // may remain around the password.
    EXPECT_TRUE(v->TARecordContents->toPlainText().contains(t->TFPassword->text()));
    Click(t->BBClose);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(t.isNull());
}

TEST_F(WPasswordToolTest, EachProjectWindowHasItsOwnGenerator)
{
    WProjectView* a = Open(MakeProject(ThreeRecords(), QStringLiteral("a"), QStringLiteral("a.qov")));
    WProjectView* b = Open(MakeProject(ThreeRecords(), QStringLiteral("b"), QStringLiteral("b.qov")));
    WPasswordTool* ta = WPasswordTool::For(a);
    WPasswordTool* tb = WPasswordTool::For(b);
    EXPECT_NE(ta, tb);
    // The project window is the parent, so Qt deletes each generator together with its own project
    // window.
    EXPECT_EQ(ta->parentWidget(), a);
    EXPECT_EQ(tb->parentWidget(), b);
}

}  // namespace
