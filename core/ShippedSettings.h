#pragma once
// The settings that ship with the application in ideabook.conf beside the
// executable. Keys are secrets: never log or show them.
#include <QString>

namespace ShippedSettings {
// Reads <folder>/ideabook.conf; false when missing or incomplete.
bool Load(const QString& folder);
bool IsLoaded();
QString DefaultProjectKey();
QString SettingsKey();
QString VendorHost();
QString SupportEmail();
}  // namespace ShippedSettings
