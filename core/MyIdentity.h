#pragma once
// The settings database System/AppSettings.db: an SQLite file encrypted as a
// whole with the settings key of the shipped settings. Tables Installation
// (first launch, last update search) and Configuration (Label, Value: one row
// per key of App::ConfigDetails, every value as text).
//
// The routines keep no state: each opens the file anew and closes it again.
// Engine failures are logged at level "Error" and shown; the key is never
// part of a message.
#include "framework/Dictionary.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace MyIdentity {
// Deletes an existing file and creates a new one with the installation dates
// and the row ID = ProductID() followed by the live configuration.
bool DatabaseCreate();
// Puts every stored row over App::ConfigDetails, as text. A known key whose
// stored value is not of its form (ConfigCheck) gets its factory value.
bool ConfigLoad();
// Replaces the stored rows by the live configuration.
bool ConfigSave(bool quiet);
// Empties the stored rows, makes the factory configuration live (keeping the
// ID row, so that an exported settings file stays importable) and saves it.
// False, with the error shown, when the rows could not be emptied or saved.
bool ConfigReset();

// The installation record: keys AppInitialExecutionDate and
// LastUpdateSearchDate (InstallationKeys.h), each the stored SQL date-time
// text. std::nullopt, with an error logged and shown, when the settings
// database or its one Installation row cannot be read. Safe on any thread.
std::optional<Dictionary> InstallationLoad();
// Writes the record's LastUpdateSearchDate (never the first-launch date);
// false, with an error logged and shown, when it could not be stored.
bool InstallationSave(const Dictionary& record);

// Whether a search last made at lastSearch (SQL date-time text) is due at
// now: lastSearch plus days calendar days, at the same time of day, is not
// later than now. Text that is no SQL date-time is never due.
bool UpdatesDue(const QString& lastSearch, int days, const QDateTime& now);
// True when a search is due by the stored LastUpdateSearchDate and the
// automatic update search (UpdateAutoSearch) is on. A record that cannot be
// read is not due. Changes nothing.
bool UpdatesScheduler(int days);
// One update search (the update check provides it through its seam): the
// update check result, key UpdateAvailable among others. Runs on the
// caller's thread and blocks it until the search ends.
Dictionary UpdatesCheck();

// The product name stored under ID.
QString ProductID();
// A configuration value as the database stores it: Booleans as "True" and
// "False", integers in decimal, texts unchanged.
QString ValueAsText(const QVariant& value);
}  // namespace MyIdentity
