#pragma once
// Shared table of common button captions, menu titles and words.
//
// Naming convention: each text is a function named exactly as the text,
// without any "Say" prefix (Say1::Cancel(), Say1::MenuFileQuit()); its lookup
// key is the owner and the name joined by a full stop ("Say1.Cancel").
// Private texts that a window or module keeps for itself are the ones whose
// names begin with "Say" (e.g. WSortRecordIndex::SayHeadline()).
// Callers pass no language (or an empty one) to get the user's language.
// Texts are resolved afresh on every call; nothing is cached.
#include "framework/Localized.h"

namespace Say1 {
IB_SAY_KEYED("Say1", Okay, "Okay")
IB_SAY_KEYED("Say1", Cancel, "Cancel")
IB_SAY_KEYED("Say1", MenuAssistance, "Assistance")
IB_SAY_KEYED("Say1", MenuAssistanceChkUpdates, "Check for updates now...")
IB_SAY_KEYED("Say1", MenuAssistanceAbout, "About this software")
IB_SAY_KEYED("Say1", MenuAssistanceCustServ, "-> Help and Support Center")
IB_SAY_KEYED("Say1", OpenFile, "Open file...")
IB_SAY_KEYED("Say1", Save, "Save")
IB_SAY_KEYED("Say1", Print, "Print...")
IB_SAY_KEYED("Say1", Cut, "Cut")
IB_SAY_KEYED("Say1", Edit, "Edit")
IB_SAY_KEYED("Say1", Copy, "Copy")
IB_SAY_KEYED("Say1", Insert, "Insert")
IB_SAY_KEYED("Say1", QuitApp, "Quit application")
IB_SAY_KEYED("Say1", Search, "Search...")
IB_SAY_KEYED("Say1", Replace, "Replace")
IB_SAY_KEYED("Say1", Close, "Close")
IB_SAY_KEYED("Say1", MenuAdmin, "Administration")
IB_SAY_KEYED("Say1", MenuAdminGeneralSettings, "General preferences...")
IB_SAY_KEYED("Say1", MenuAdminLogs, "View log files...")
IB_SAY_KEYED("Say1", QuitAppNow, "Quit application now...")
IB_SAY_KEYED("Say1", MenuFileQuit, "Quit application")
IB_SAY_KEYED("Say1", MenuFile, "File")
IB_SAY_KEYED("Say1", SelectAll, "Select all")
IB_SAY_KEYED("Say1", Undo, "Undo")
IB_SAY_KEYED("Say1", Reload, "Reload")
IB_SAY_KEYED("Say1", Proceed, "Proceed")
IB_SAY_KEYED("Say1", Ignore, "Ignore")
IB_SAY_KEYED("Say1", SaveSettings, "Save settings")
IB_SAY_KEYED("Say1", Notification, "Notification")
IB_SAY_KEYED("Say1", Timeout, "Timeout")
IB_SAY_KEYED("Say1", PleaseWait, "Please wait...")
}  // namespace Say1
