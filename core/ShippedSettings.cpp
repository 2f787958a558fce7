#include "core/ShippedSettings.h"

#include <QSettings>

namespace {
struct Values {
    bool loaded = false;
    QString defaultProjectKey, settingsKey, vendorSite, supportEmail;
};
Values& values()
{
    static Values v;
    return v;
}

// Only a bare origin is taken: the program appends its own paths, so a
// path, query, fragment or user name in the setting would change every
// address it builds. Any other scheme is refused for the same reason.
QString checkedOrigin(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || !url.path().isEmpty()
        || url.hasQuery() || url.hasFragment()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QString();
    return url.toString(QUrl::FullyEncoded);
}
}  // namespace

namespace ShippedSettings {
bool Load(const QString& folder)
{
    QSettings file(folder + QStringLiteral("/ideabook.conf"), QSettings::IniFormat);
    Values v;
    v.defaultProjectKey = file.value(QStringLiteral("Shipped/DefaultProjectKey")).toString();
    v.settingsKey = file.value(QStringLiteral("Shipped/SettingsKey")).toString();
    v.vendorSite = checkedOrigin(file.value(QStringLiteral("Shipped/VendorSite")).toString());
    v.supportEmail = file.value(QStringLiteral("Shipped/SupportEmail")).toString();
    v.loaded = !v.defaultProjectKey.isEmpty() && !v.settingsKey.isEmpty();
    values() = v;
    return v.loaded;
}
bool IsLoaded() { return values().loaded; }
QString DefaultProjectKey() { return values().defaultProjectKey; }
QString SettingsKey() { return values().settingsKey; }
QString VendorSite() { return values().vendorSite; }
void SetVendorSite(const QString& origin) { values().vendorSite = checkedOrigin(origin); }
QString SupportEmail() { return values().supportEmail; }

QUrl VendorAddress(const QString& path)
{
    const QString site = VendorSite();
    if (site.isEmpty())
        return QUrl();
    return QUrl(site + path, QUrl::StrictMode);
}
}  // namespace ShippedSettings
