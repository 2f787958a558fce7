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

#include <QString>
#include <QVariant>

namespace MyIdentity {
// Deletes an existing file and creates a new one with the installation dates
// and the row ID = ProductID() followed by the live configuration.
bool DatabaseCreate();
// Puts every stored row over App::ConfigDetails, as text.
bool ConfigLoad();
// Replaces the stored rows by the live configuration.
bool ConfigSave(bool quiet);
// Empties the stored rows, makes the factory configuration live (keeping the
// ID row, so that an exported settings file stays importable) and saves it.
bool ConfigReset();

// True when the automatic update search is on and at least days days have
// passed since the last search stored in Installation.
bool UpdatesScheduler(int days);
// One update search (the update check provides it); key UpdateAvailable.
Dictionary UpdatesCheck();

// The product name stored under ID.
QString ProductID();
// A configuration value as the database stores it: Booleans as "True" and
// "False", integers in decimal, texts unchanged.
QString ValueAsText(const QVariant& value);
}  // namespace MyIdentity
