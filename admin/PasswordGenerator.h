#pragma once
// The password generator's engine: the character lists, the pools built from
// the ticked classes, and one password built from them. No widgets.
//
// Every draw comes from the operating system's secure random source.
#include <QString>
#include <QStringList>

namespace PasswordGenerator {

// The longest password built; a larger length reads as this.
inline constexpr int MaximumLength = 256;

struct Options {
    bool capitalChars = true;
    bool lowerCaseChars = true;
    bool numbers = true;
    bool specialChars = false;
    bool easyToRemember = true;
};

// The six fixed lists, each element one character.
const QStringList& UpperCaseVowels();
const QStringList& UpperCaseConsonants();
const QStringList& LowerCaseVowels();
const QStringList& LowerCaseConsonants();
const QStringList& Digits();
const QStringList& SpecialChars();

// The general pool and the vowel pool for the options, in list order.
QStringList GeneralPool(const Options& options);
QStringList VowelPool(const Options& options);

// True when the ticked classes allow a password: at least one class, and a
// letter class while easy-to-remember is ticked.
bool OptionsValidation(const Options& options);

// The length field's text read as a number: its leading number, 0 when it
// holds none, never more than MaximumLength. Not rounded.
double ReadLength(const QString& text);
// A number written back into the length field ("5" for 5).
QString LengthText(double length);

// One password of the whole part of length characters (none below 1). With
// options that OptionsValidation refuses, "".
QString CreatePassword(const Options& options, double length);

}  // namespace PasswordGenerator
