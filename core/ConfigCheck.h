#pragma once
// What a stored configuration value may be. Every value that comes from a
// settings database, the application's own or an imported one, is checked
// here before the program uses it: a value of a known key that is not of
// its form is replaced by the key's factory value.
//
//   sizes                 whole numbers 8 to 100
//   colours               three whole numbers 0 to 255 joined by "|"
//   switches              "True" or "False", in any letter case
//   separator row         a whole number 0 to 6
//   folders and the executable
//                         an absolute path (it need not exist)
//   recent projects       TAB-joined absolute paths, any number, empty
//                         places allowed
//   every text            at most MaxTextBytes bytes in UTF-8
#include <QString>

namespace ConfigCheck {

inline constexpr qsizetype MaxTextBytes = 64 * 1024;

// The 13 factory keys and ID, compared without regard to letter case.
bool IsKnownKey(const QString& key);

// Whether text is a valid stored value of key. A key that is not known is
// held to the text bound only.
bool IsValidValue(const QString& key, const QString& text);

// text when it is valid for key, else the factory value of key as the
// database stores it (ID: the product name).
QString CheckedValue(const QString& key, const QString& text);

// Whether text stays within MaxTextBytes in UTF-8.
bool WithinTextBound(const QString& text);

}  // namespace ConfigCheck
