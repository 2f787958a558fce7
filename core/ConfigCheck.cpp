/*
 * Judges stored configuration text by the key it belongs to and supplies a replacement when it
 * does not fit. CheckedValue asks IsValidValue, which tests the length first and then picks the
 * form check for the key; on failure the factory configuration from App gives the value, except
 * for ID. Nothing is kept between calls.
 */
#include "core/ConfigCheck.h"

#include "core/App.h"
#include "core/ConfigKeys.h"
#include "core/MyIdentity.h"

#include <QDir>
#include <QStringList>

namespace {

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A whole number written in decimal digits only, within low..high.
bool isWholeNumberIn(const QString& text, int low, int high)
{
    // Nine digits reach at most 999999999, which fits an int, so toInt below cannot overflow.
    // Leading zeros pass: "012" counts as 12.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int value = text.toInt();
    return value >= low && value <= high;
}

bool isColour(const QString& text)
{
    // split keeps empty parts: "10|20|" gives three, and the empty last one then fails as a
    // number.
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() != 3)
        return false;
    for (const QString& part : parts) {
        if (!isWholeNumberIn(part, 0, 255))
            return false;
    }
    return true;
}

bool isSwitch(const QString& text)
{
    return same(text, QStringLiteral("True")) || same(text, QStringLiteral("False"));
}

// An absolute path in this platform's form. Qt's resource paths (":/...")
// count as absolute to QDir but name no place on disk.
bool isAbsolutePath(const QString& text)
{
    return !text.isEmpty() && !text.startsWith(QLatin1Char(':')) && !text.contains(QChar(0)) &&
           QDir::isAbsolutePath(text);
}

bool isRecentList(const QString& text)
{
    if (text.isEmpty())
        return true;
    const QStringList places = text.split(QLatin1Char('\t'));
    for (const QString& place : places) {
        if (!place.isEmpty() && !isAbsolutePath(place))
            return false;
    }
    return true;
}

}  // namespace

namespace ConfigCheck {

bool WithinTextBound(const QString& text)
{
    // Each UTF-16 unit takes at least one byte, so a longer text never fits
    // and needs no conversion.
    if (text.size() > MaxTextBytes)
        return false;
    // 40000 letters "é" pass the first test but take 80000 bytes, over the bound of 65536.
    return text.toUtf8().size() <= MaxTextBytes;
}

bool IsKnownKey(const QString& key)
{
    if (same(key, ConfigKeys::ID))
        return true;
    return App::BuildConfiguration().HasKey(key);
}

bool IsValidValue(const QString& key, const QString& text)
{
    if (!WithinTextBound(text))
        return false;
    if (same(key, ConfigKeys::DefaultFontSize) || same(key, ConfigKeys::DefaultExportFontSize))
        return isWholeNumberIn(text, 8, 100);
    if (same(key, ConfigKeys::DefaultTextColour) || same(key, ConfigKeys::DefaultExportTextColour))
        return isColour(text);
    if (same(key, ConfigKeys::UpdateAutoSearch) || same(key, ConfigKeys::AutoProjectBackup))
        return isSwitch(text);
    if (same(key, ConfigKeys::DefaultRecordSeparatorID))
        return isWholeNumberIn(text, 0, 6);
    if (same(key, ConfigKeys::DefaultHomeDirectory) || same(key, ConfigKeys::CurrentSoftwareLocation))
        return isAbsolutePath(text);
    if (same(key, ConfigKeys::RecentProjectFiles))
        return isRecentList(text);
    // Fonts, the separator line, ID and unknown keys end here, held to the length alone.
    return true;
}

QString CheckedValue(const QString& key, const QString& text)
{
    if (IsValidValue(key, text))
        return text;
    // ID has no form of its own, so it gets here only when too long; IsKnownKey too treats it
    // apart from the factory keys.
    if (same(key, ConfigKeys::ID))
        return MyIdentity::ProductID();
    const QVariant factory = App::BuildConfiguration().Value(key);
    return factory.isValid() ? MyIdentity::ValueAsText(factory) : QString();
}

}  // namespace ConfigCheck
