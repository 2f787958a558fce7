#pragma once
// The settings that ship with the application in ideabook.conf beside the
// executable. Keys are secrets: never log or show them.
#include <QString>
#include <QUrl>

namespace ShippedSettings {
// Reads <folder>/ideabook.conf; false when missing or incomplete.
bool Load(const QString& folder);
bool IsLoaded();
QString DefaultProjectKey();
QString SettingsKey();
// The vendor web site as an origin: "https://" (or "http://") and a host,
// an optional port, no path and no trailing slash. Empty when the shipped
// value is not such an origin.
QString VendorSite();
// Points the vendor web site elsewhere for the rest of the run (a test's
// server); a value that is not an origin makes it empty.
void SetVendorSite(const QString& origin);
QString SupportEmail();

// The address of a page of the vendor web site: the origin followed by path
// ("/Assistance/SoftwareCenter/"). An empty URL while there is no vendor
// web site.
QUrl VendorAddress(const QString& path);
}  // namespace ShippedSettings
