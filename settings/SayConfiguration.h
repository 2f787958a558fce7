/*
 * Supplies the captions, headlines and messages for the settings window and the configuration
 * tasks as functions that are called without arguments. The second macro argument is both the
 * function's name and the last part of the lookup key, so renaming an entry changes its callers
 * and its key together. BBTasksMenu3 to BBTasksMenu6 are used twice, as menu rows and as texts
 * handed to the dialogues those rows open.
 */
#pragma once
// The texts that the settings window and the configuration tasks share. Each
// is looked up afresh on every call under the key "SayConfiguration.<Name>".
#include "framework/Localized.h"

namespace SayConfiguration {
// Tab0 captions the second page, not the first. ConfirmationQuestion with ResetWarningMessage is
// asked before a restore, a reset and an import; the ConfigurationLoaded pair follows when one of
// these succeeds. Where a message spans several literals, the compiler joins them, so the space at
// the end of a part is needed to keep the words apart.
IB_SAY_KEYED("SayConfiguration", GeneralSoftwareConfiguration, "General Software Configuration")
IB_SAY_KEYED("SayConfiguration", Tab0, "Global Preferences")
IB_SAY_KEYED("SayConfiguration", LTab0Section1, "Update Notifications")
IB_SAY_KEYED("SayConfiguration", CBUpdateAutoSearch, "Searching automatically for software updates")
IB_SAY_KEYED("SayConfiguration", BBNewsletter, "Visit website...")
IB_SAY_KEYED("SayConfiguration", LNewsletterMessage,
             "Stay current about upcoming products and services. Subscribe to our newsletter now... "
             "please visit our website for details !")
IB_SAY_KEYED("SayConfiguration", SaveSettings, "Save settings")
IB_SAY_KEYED("SayConfiguration", Tasks, "More tasks...")
IB_SAY_KEYED("SayConfiguration", BBTasksMenu1, "Restore the current settings from the database...")
IB_SAY_KEYED("SayConfiguration", BBTasksMenu2, "Reset to factory default settings...")
IB_SAY_KEYED("SayConfiguration", BBTasksMenu3, "Print configuration sheet...")
IB_SAY_KEYED("SayConfiguration", BBTasksMenu4, "Save configuration sheet as text file...")
IB_SAY_KEYED("SayConfiguration", BBTasksMenu5, "Export configuration (save AppSettings.db)...")
IB_SAY_KEYED("SayConfiguration", BBTasksMenu6, "Import configuration (load AppSettings.db)...")
IB_SAY_KEYED("SayConfiguration", ConfirmationQuestion, "Are you sure ?")
IB_SAY_KEYED("SayConfiguration", ResetWarningMessage,
             "The current software configuration will become overwritten. Please note that this "
             "action cannot be undone.")
IB_SAY_KEYED("SayConfiguration", ConfigurationLoadedHeadline, "Task completed...")
IB_SAY_KEYED("SayConfiguration", ConfigurationLoadedMessage,
             "The settings have been successfully loaded into memory and are now active. Please "
             "ensure that anything is correct.")
IB_SAY_KEYED("SayConfiguration", ImportConfigErrorHeadline, "Authenticity check failed !")
IB_SAY_KEYED("SayConfiguration", ImportConfigErrorMessage,
             "The \"app settings\" database file may be broken or invalid. Import has been cancelled.")
IB_SAY_KEYED("SayConfiguration", HeadlineConfigurationOverview, "Overview about my current configuration...")
IB_SAY_KEYED("SayConfiguration", SaveChangesHeadline, "Do you want to save your changes ?")
IB_SAY_KEYED("SayConfiguration", SaveChangesMessage, "Made changes to the configuration have not been saved yet.")
}  // namespace SayConfiguration
