#include "core/Say1.h"
#include "core/SayProject.h"

#include <gtest/gtest.h>

TEST(Say1, EveryTextIsItsEnglishDefault)
{
    const std::pair<QString, QString> table[] = {
        {Say1::Okay(), "Okay"},
        {Say1::Cancel(), "Cancel"},
        {Say1::MenuAssistance(), "Assistance"},
        {Say1::MenuAssistanceChkUpdates(), "Check for updates now..."},
        {Say1::MenuAssistanceAbout(), "About this software"},
        {Say1::MenuAssistanceCustServ(), "-> Help and Support Center"},
        {Say1::OpenFile(), "Open file..."},
        {Say1::Save(), "Save"},
        {Say1::Print(), "Print..."},
        {Say1::Cut(), "Cut"},
        {Say1::Edit(), "Edit"},
        {Say1::Copy(), "Copy"},
        {Say1::Insert(), "Insert"},
        {Say1::QuitApp(), "Quit application"},
        {Say1::Search(), "Search..."},
        {Say1::Replace(), "Replace"},
        {Say1::Close(), "Close"},
        {Say1::MenuAdmin(), "Administration"},
        {Say1::MenuAdminGeneralSettings(), "General preferences..."},
        {Say1::MenuAdminLogs(), "View log files..."},
        {Say1::QuitAppNow(), "Quit application now..."},
        {Say1::MenuFileQuit(), "Quit application"},
        {Say1::MenuFile(), "File"},
        {Say1::SelectAll(), "Select all"},
        {Say1::Undo(), "Undo"},
        {Say1::Reload(), "Reload"},
        {Say1::Proceed(), "Proceed"},
        {Say1::Ignore(), "Ignore"},
        {Say1::SaveSettings(), "Save settings"},
        {Say1::Notification(), "Notification"},
        {Say1::Timeout(), "Timeout"},
        {Say1::PleaseWait(), "Please wait..."},
    };
    for (const auto& [actual, expected] : table)
        EXPECT_EQ(actual, expected);
    EXPECT_EQ(Say1::Cancel(QString()), QStringLiteral("Cancel"));   // the empty language code
}

TEST(SayProject, SampleTextsAreExactAndBare)
{
    EXPECT_EQ(SayProject::GeneralTasks(), QStringLiteral("Project Tasks"));
    EXPECT_EQ(SayProject::Copy(), QStringLiteral("copy"));
    EXPECT_EQ(SayProject::WindowNotificationProjectFileAlreadyOpenHeadline(),
              QStringLiteral("Project already in use !"));
    EXPECT_EQ(SayProject::PrintAllRecords(), SayProject::ExportAllRecords());
    EXPECT_EQ(SayProject::Records(), SayProject::ReplaceText2Multiple());
    EXPECT_EQ(SayProject::RichTextFile(), QStringLiteral("Rich text (.rtf file)"));
    const QString samples[] = {SayProject::CreateNewProject(), SayProject::ReplaceText1Single(),
                               SayProject::WindowDownloadAttachmentError(), SayProject::Attachments(),
                               SayProject::StatusSavingProjectFailed()};
    for (const QString& s : samples) {
        EXPECT_EQ(s, s.trimmed());
        EXPECT_FALSE(s.contains(QStringLiteral("  ")));
        EXPECT_FALSE(s.contains(QLatin1Char('\n')));
    }
}
