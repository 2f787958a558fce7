#include "core/ShippedSettings.h"

#include <QSettings>

namespace {
struct Values {
    bool loaded = false;
    QString defaultProjectKey, settingsKey, vendorHost, supportEmail;
};
Values& values()
{
    static Values v;
    return v;
}
}  // namespace

namespace ShippedSettings {
bool Load(const QString& folder)
{
    QSettings file(folder + QStringLiteral("/ideabook.conf"), QSettings::IniFormat);
    Values v;
    v.defaultProjectKey = file.value(QStringLiteral("Shipped/DefaultProjectKey")).toString();
    v.settingsKey = file.value(QStringLiteral("Shipped/SettingsKey")).toString();
    v.vendorHost = file.value(QStringLiteral("Shipped/VendorHost")).toString();
    v.supportEmail = file.value(QStringLiteral("Shipped/SupportEmail")).toString();
    v.loaded = !v.defaultProjectKey.isEmpty() && !v.settingsKey.isEmpty();
    values() = v;
    return v.loaded;
}
bool IsLoaded() { return values().loaded; }
QString DefaultProjectKey() { return values().defaultProjectKey; }
QString SettingsKey() { return values().settingsKey; }
QString VendorHost() { return values().vendorHost; }
QString SupportEmail() { return values().supportEmail; }
}  // namespace ShippedSettings
