/*
 * Checks the wording of the user-visible texts in Say1 and SayProject, and how a loaded
 * translation replaces them. The plain tests fetch texts without a language and compare them with
 * English literals, so they need the language state in Localized to be English when they run. The
 * TranslatedTexts fixture changes that shared state to German for one test and puts it back
 * afterwards. Its tests then pass an empty, a missing or an explicit language code to see which
 * text wins.
 */
#include "core/Say1.h"
#include "core/SayProject.h"

#include <gtest/gtest.h>

// The calls name no language, so they follow the one in force: under TranslatedTexts the same
// Say1::Cancel() gives "Abbrechen". The English results here therefore rest on that fixture having
// cleaned up after itself.
TEST(Say1, EveryTextIsItsEnglishDefault)
{
    // Each row holds the result of a call, so all texts are fetched while the array is built and
    // before the first comparison. A new text needs one more row; the array takes its length from
    // the rows.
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
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every text that differs.
    for (const auto& [actual, expected] : table)
        EXPECT_EQ(actual, expected);
    // A null QString counts as the empty code. It gives English here just because English is in
    // force; with "de" set, the same call gives the German text.
    EXPECT_EQ(Say1::Cancel(QString()), QStringLiteral("Cancel"));   // the empty language code
}

// Looks at a few texts by exact wording, at two pairs that must read alike, and at the shape of
// five more.
TEST(SayProject, SampleTextsAreExactAndBare)
{
    EXPECT_EQ(SayProject::GeneralTasks(), QStringLiteral("Project Tasks"));
    EXPECT_EQ(SayProject::Copy(), QStringLiteral("copy"));
    // The blank before the exclamation mark belongs to the text, which is why the checks on
    // spacing refuse two blanks in a row but not one before punctuation.
    EXPECT_EQ(SayProject::WindowNotificationProjectFileAlreadyOpenHeadline(),
              QStringLiteral("Project already in use !"));
    // Two accessors with different keys must give the same English, "All" in both cases.
    // TextsWithEqualEnglishKeepTheirOwnKeys builds on this pair and the next one: it translates
    // one side and expects the other to stay English.
    EXPECT_EQ(SayProject::PrintAllRecords(), SayProject::ExportAllRecords());
    EXPECT_EQ(SayProject::Records(), SayProject::ReplaceText2Multiple());
    EXPECT_EQ(SayProject::RichTextFile(), QStringLiteral("Rich text (.rtf file)"));
    // The array copies the strings, so the loop can take references to them.
    const QString samples[] = {SayProject::CreateNewProject(), SayProject::ReplaceText1Single(),
                               SayProject::WindowDownloadAttachmentError(), SayProject::Attachments(),
                               SayProject::StatusSavingProjectFailed()};
    for (const QString& s : samples) {
        // trimmed() takes white space off both ends, so the text equals its trimmed form only if
        // it had none there.
        EXPECT_EQ(s, s.trimmed());
        EXPECT_FALSE(s.contains(QStringLiteral("  ")));
        // Needed besides the trim check, which would notice a line feed at either end but not one
        // between two words.
        EXPECT_FALSE(s.contains(QLatin1Char('\n')));
    }
}

namespace {
// Translations for one test only; English comes back afterwards.
class TranslatedTexts : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The order is to empty the table, fill it and then
    // choose the language, so a test starts with these four entries and with German in force.
    void SetUp() override
    {
        // Entries left from earlier would otherwise mix with the ones below and could translate a
        // text that a test expects in English.
        Localized::ClearTranslations();
        // A key is the class name, a dot and the method name. Say1.Okay, Say1.MenuFileQuit,
        // SayProject.PrintAllRecords and SayProject.Records have no entry, and the tests use them
        // as texts that must stay English; adding one of them here would break those checks.
        Localized::LoadTranslations(
            QStringLiteral("de"),
            {{QStringLiteral("Say1.QuitApp"), QStringLiteral("Programm beenden")},
             {QStringLiteral("Say1.Cancel"), QStringLiteral("Abbrechen")},
             {QStringLiteral("SayProject.ExportAllRecords"), QStringLiteral("Alle exportieren")},
             {QStringLiteral("SayProject.ReplaceText2Multiple"), QStringLiteral("Datensätze")}});
        // This is the language that an empty or missing code stands for in the tests below.
        // Loading the "de" table and choosing "de" are two separate calls.
        Localized::SetCurrentLanguage(QStringLiteral("de"));
    }
    // Googletest calls this after a failed check too, so a failing test does not leave German
    // behind for the tests that expect English.
    void TearDown() override
    {
        // The choice of language and the table are both shared by the whole process, so both are
        // put back.
        Localized::SetCurrentLanguage(QStringLiteral("en"));
        Localized::ClearTranslations();
    }
};
}  // namespace

// Asks for one text in three ways while German is in force: with an empty code, with no code, and
// with a code that names another language.
TEST_F(TranslatedTexts, TheEmptyLanguageCodeAsksForTheUsersLanguage)
{
    EXPECT_EQ(Say1::Cancel(QString()), QStringLiteral("Abbrechen"));
    EXPECT_EQ(Say1::Cancel(), QStringLiteral("Abbrechen"));
    // A named language goes before the one in force: Say1.Cancel has a German entry and "de" is
    // set, yet "en" gives the English text.
    EXPECT_EQ(Say1::Cancel(QStringLiteral("en")), QStringLiteral("Cancel"));
    // A missing translation gives the English default.
    EXPECT_EQ(Say1::Okay(QString()), QStringLiteral("Okay"));
}

// Shows that a translation is found by its key and not by its English wording. Say1::QuitApp and
// Say1::MenuFileQuit both read "Quit application"; a lookup by wording would turn both into
// "Programm beenden", but just the first may change.
TEST_F(TranslatedTexts, TextsWithEqualEnglishKeepTheirOwnKeys)
{
    // The four members have the same type, so the compiler does not notice swapped values. The
    // order is the translated text, its untranslated twin, and then what each should read.
    struct Case {
        QString translated, untouched, expectedTranslated, expectedUntouched;
    };
    // The list lives as long as the loop, so the reference stays valid. The texts are fetched
    // here, after SetUp has put German in force.
    for (const Case& c : {
             Case{Say1::QuitApp(QString()), Say1::MenuFileQuit(QString()), "Programm beenden", "Quit application"},
             Case{SayProject::ExportAllRecords(QString()), SayProject::PrintAllRecords(QString()), "Alle exportieren", "All"},
             Case{SayProject::ReplaceText2Multiple(QString()), SayProject::Records(QString()), "Datensätze", "records"},
         }) {
        EXPECT_EQ(c.translated, c.expectedTranslated);
        // The twin has no entry of its own, so it falls back to its English default even though a
        // text with the same English wording has been translated.
        EXPECT_EQ(c.untouched, c.expectedUntouched);
    }
    // The same key resolves to the same text on every call.
    EXPECT_EQ(Say1::QuitApp(QString()), Say1::QuitApp(QString()));
}

// Checks the exact wording of the SayProject texts and, for each row, the characters and blanks it
// is made of.
TEST(SayProject, EveryTextIsItsEnglishDefault)
{
    // Some rows share a wording, such as the two attachment errors or the two that read "All".
    // They belong to different accessors and need a row each, because one could change without the
    // other.
    const std::pair<QString, QString> table[] = {
        {SayProject::CreateNewProject(), "Create new project file..."},
        {SayProject::LoadProject(), "Open project file..."},
        {SayProject::OpenRecent(), "Recently used project files..."},
        {SayProject::GeneralTasks(), "Project Tasks"},
        {SayProject::ShowContextMenu1(), "Show marked/all records"},
        {SayProject::PrintContextMenu1(), "Print marked/all records"},
        {SayProject::ExportContextMenu1(), "Export marked/all records"},
        {SayProject::ImportContextMenu1(), "Import text file as new record"},
        {SayProject::ImportContextMenu2(), "Batch import of text files"},
        {SayProject::SortIndex(), "Sort records index..."},
        {SayProject::EditProjectInfo(), "Edit project information"},
        {SayProject::SnapshotContextMenu1(), "Restore project from backup"},
        {SayProject::ExtendedSearch(), "Advanced search"},
        {SayProject::SearchAndReplace(), "Search and replace..."},
        {SayProject::WindowDiscardRecordModificationsHeadline(), "Do you want to discard your changes ?"},
        {SayProject::WindowDiscardRecordModificationsMessage(), "Made changes to the current record have not been saved yet."},
        {SayProject::ButtonDiscardRecordModifications(), "Discard"},
        {SayProject::WindowDiscardRecordHeadline(), "Do you want to reload the record ?"},
        {SayProject::WindowDiscardInputMessage(), "Made changes to the form have not been saved yet."},
        {SayProject::WindowDiscardInputHeadline(), "Do you want to discard your input ?"},
        {SayProject::ButtonDiscardInputYes(), "Yes, close window"},
        {SayProject::ButtonDiscardInputNo(), "No, go back"},
        {SayProject::NewRecord(), "New record"},
        {SayProject::Copy(), "copy"},
        {SayProject::WindowConfirmDeleteRecordHeadline(), "Do you really want to delete this record ?"},
        {SayProject::WindowConfirmDeleteRecordMessage(), "The record is permanently deleted. Please note that this action cannot be undone."},
        {SayProject::ButtonConfirmDeleteRecord(), "Yes, remove record"},
        {SayProject::WindowConfirmDeleteRecordsHeadline(), "Do you really want to delete these records ?"},
        {SayProject::WindowConfirmDeleteRecordsMessage(), "The records are permanently deleted. Please note that this action cannot be undone."},
        {SayProject::ButtonConfirmDeleteRecords(), "Yes, remove records"},
        {SayProject::NoRecords(), "No records"},
        {SayProject::Record(), "record"},
        {SayProject::Records(), "records"},
        {SayProject::Found(), "found"},
        {SayProject::WindowNotificationCannotProceedHeadline(), "This task cannot be completed !"},
        {SayProject::WindowNotificationAtLeastOneRecordRequiredMessage(), "It is at least one record required to perform this task."},
        {SayProject::WindowNotificationAtLeastTwoRecordsRequiredMessage(), "There are at least two records required to perform this task."},
        {SayProject::BlackDefault(), "Black (default)"},
        {SayProject::Red(), "Red"},
        {SayProject::Orange(), "Orange"},
        {SayProject::Green(), "Green"},
        {SayProject::Blue(), "Blue"},
        {SayProject::Magenta(), "Magenta"},
        {SayProject::Grey(), "Grey"},
        {SayProject::WindowConfirmSortingIndexHeadline(), "Do you want to sort the index of records ?"},
        {SayProject::WindowConfirmSortingIndexMessage(), "Please note that arranging the index is final and cannot be undone."},
        {SayProject::WindowConfirmReplaceAttachmentHeadline(), "Do you want to replace this file ?"},
        {SayProject::WindowConfirmReplaceAttachmentMessage(), "A file with the same name already exists. If you decide to continue, the current file will be replaced."},
        {SayProject::ButtonConfirmProceed(), "Yes, please continue"},
        {SayProject::WindowConfirmDeleteFileHeadline(), "Do you really want to delete this file ?"},
        {SayProject::WindowConfirmDeleteFileMessage(), "The selected file will be deleted from the list of attachments."},
        {SayProject::ButtonConfirmDeleteFile(), "Yes, remove file"},
        {SayProject::WindowErrorHeadline(), "An error occurred"},
        {SayProject::WindowDownloadAttachmentError(), "The selected file cannot be retrieved from the project; probably it's broken. Please delete it from the list of attachments."},
        {SayProject::WindowExecuteAttachmentError(), "The selected file cannot be retrieved from the project; probably it's broken. Please delete it from the list of attachments."},
        {SayProject::ValidatingLinks(), "Validating the link. Please be patient..."},
        {SayProject::ServerNotRespondingNetworkDown(), "The target server is not responding or your network connection is down."},
        {SayProject::WindowConfirmDeleteHyperlinkHeadline(), "Do you really want to delete this link ?"},
        {SayProject::WindowConfirmDeleteHyperlinkMessage(), "The selected entry will be deleted from the list of hyperlinks."},
        {SayProject::ButtonConfirmDeleteHyperlink(), "Yes, remove link"},
        {SayProject::Wait(), "Wait..."},
        {SayProject::WindowNotificationSearchHeadline(), "Database search results"},
        {SayProject::WindowNotificationNoRecordsFoundMessage(), "Unfortunately, no matching records have been found."},
        {SayProject::NoRecordsFoundMessage(), "No matching records have been found."},
        {SayProject::WindowNotificationTaskCompletedHeadline(), "The task has been completed !"},
        {SayProject::ReplaceText1Single(), "position replaced in"},
        {SayProject::ReplaceText1Multiple(), "positions replaced in"},
        {SayProject::ReplaceText2Single(), "one record"},
        {SayProject::ReplaceText2Multiple(), "records"},
        {SayProject::WindowNotificationImportHeadline(), "Data import"},
        {SayProject::WindowNotificationImportNoFilesMessage(), "The folder does not contain any files suited for import. No changes have been applied to the project."},
        {SayProject::WindowConfirmShowRecordsHeadline(), "View records"},
        {SayProject::WindowConfirmShowAllMessage(), "Do you want to view all records of this project file ?"},
        {SayProject::WindowConfirmShowRecordsMessage(), "Which records do you want to view ?"},
        {SayProject::WindowConfirmPrintHeadline(), "Print records"},
        {SayProject::WindowConfirmPrintAllMessage(), "Do you want to print all records of this project file ?"},
        {SayProject::WindowConfirmPrintRecordsMessage(), "Which records do you want to print ?"},
        {SayProject::PrintAllRecords(), "All"},
        {SayProject::PrintSelectedOnly(), "Selected"},
        {SayProject::WindowConfirmExportHeadline(), "Export records"},
        {SayProject::WindowConfirmExportAllMessage(), "Do you want to export all records of this project file ?"},
        {SayProject::WindowConfirmExportRecordsMessage(), "Which records do you want to export ?"},
        {SayProject::ExportAllRecords(), "All"},
        {SayProject::ExportSelectedOnly(), "Selected"},
        {SayProject::IncludeHeadlines(), "Show record headlines"},
        {SayProject::IncludeAttachments(), "Include list of attachments"},
        {SayProject::IncludeHyperlinks(), "Include list of hyperlinks"},
        {SayProject::OutputFormat(), "Output format"},
        {SayProject::PureTextFile(), "Pure text (.txt file)"},
        {SayProject::RichTextFile(), "Rich text (.rtf file)"},
        {SayProject::Attachments(), "Attachments"},
        {SayProject::Hyperlinks(), "Hyperlinks"},
        {SayProject::WindowNotificationBackupSuccessfulHeadline(), "Backup successfully restored !"},
        {SayProject::WindowNotificationBackupSuccessfulMessage(), "The backup has been successfully saved at the selected location. You may now open it or replace the current project file with the backup."},
        {SayProject::WindowNotificationProjectFileAlreadyOpenHeadline(), "Project already in use !"},
        {SayProject::WindowNotificationProjectFileAlreadyOpenMessage(), "This project has been already opened in a different window. Please use this window to access it."},
        {SayProject::ButtonDecryptData(), "Decrypt data..."},
        {SayProject::StatusSavingProjectFailed(), "Failed to save changes. Please check project file."},
    };
    for (const auto& [actual, expected] : table) {
        // The shape checks below look at the fetched text and not at the literal, so they still
        // hold a text to these rules when its wording and its row are changed together.
        EXPECT_EQ(actual, expected);
        // Printable ASCII on one line, no blank at either end, no two in a row.
        EXPECT_EQ(actual, actual.trimmed());
        EXPECT_FALSE(actual.contains(QStringLiteral("  ")));
        // The range runs from 0x20, the blank, to 0x7e, the tilde. A tab (0x09), a line feed
        // (0x0a), a no-break space (0xa0) or a letter such as "ä" (0xe4) fails, and the message
        // then shows the expected text so that the row can be found.
        for (const QChar ch : actual)
            EXPECT_TRUE(ch.unicode() >= 0x20 && ch.unicode() < 0x7f) << expected.toStdString();
    }
}
