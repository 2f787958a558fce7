/*
 * Turns ticked character classes and a length into a random password. The fixed lists are joined
 * into pools as the options ask; CreatePassword draws from these and then swaps in a digit or a
 * special character if the draw missed a ticked class. ReadLength and LengthText convert between
 * the length field's text and the double that CreatePassword takes. Nothing is kept between calls
 * but constant lists and patterns.
 */
#include "admin/PasswordGenerator.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace PasswordGenerator {

namespace {

// Splits by UTF-16 unit, which is a whole character for the lists here, the section sign included.
QStringList split(const QString& characters)
{
    QStringList list;
    for (const QChar c : characters)
        list.append(QString(c));
    return list;
}

// The list must not be empty, or at() would have no valid index. CreatePassword sees to this by
// validating the options first.
QString draw(const QStringList& list)
{
    const auto count = static_cast<quint32>(list.size());
    return list.at(static_cast<qsizetype>(QRandomGenerator::system()->bounded(count)));
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

const QStringList& UpperCaseVowels()
{
    static const QStringList list = split(QStringLiteral("AEIOU"));
    return list;
}

const QStringList& UpperCaseConsonants()
{
    static const QStringList list = split(QStringLiteral("BCDFGHJKLMNPQRSTVWXYZ"));
    return list;
}

const QStringList& LowerCaseVowels()
{
    static const QStringList list = split(QStringLiteral("aeiou"));
    return list;
}

const QStringList& LowerCaseConsonants()
{
    static const QStringList list = split(QStringLiteral("bcdfghjklmnpqrstvwxyz"));
    return list;
}

const QStringList& Digits()
{
    static const QStringList list = split(QStringLiteral("0123456789"));
    return list;
}

const QStringList& SpecialChars()
{
    static const QStringList list = split(QStringLiteral("!\"\u00A7$%&/()=?+*@#<>,;.:-_"));
    return list;
}

// With easy-to-remember ticked the vowels are left out, as they come from VowelPool. The default
// options give 21 + 21 consonants and 10 digits, 52 entries, so a class's share of the draws
// follows its size.
QStringList GeneralPool(const Options& options)
{
    QStringList pool;
    if (options.capitalChars) {
        if (!options.easyToRemember)
            pool += UpperCaseVowels();
        pool += UpperCaseConsonants();
    }
    if (options.lowerCaseChars) {
        if (!options.easyToRemember)
            pool += LowerCaseVowels();
        pool += LowerCaseConsonants();
    }
    if (options.numbers)
        pool += Digits();
    if (options.specialChars)
        pool += SpecialChars();
    return pool;
}

QStringList VowelPool(const Options& options)
{
    QStringList pool;
    if (!options.easyToRemember)
        return pool;
    if (options.capitalChars)
        pool += UpperCaseVowels();
    if (options.lowerCaseChars)
        pool += LowerCaseVowels();
    return pool;
}

bool OptionsValidation(const Options& options)
{
    if (!options.capitalChars && !options.lowerCaseChars && !options.numbers && !options.specialChars)
        return false;
    // VowelPool would be empty with these options, yet every other character is drawn from it.
    if (options.easyToRemember && !options.capitalChars && !options.lowerCaseChars)
        return false;
    return true;
}

double ReadLength(const QString& text)
{
    // Only the start of the text has to be a number: "12abc" reads as 12, "abc" as 0, and "1e3" as
    // 1000, which is then cut to 256. A minus sign is kept.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double value = m.captured(0).trimmed().toDouble(&ok);
    if (!ok || std::isnan(value))
        return 0;
    return std::min(value, static_cast<double>(MaximumLength));
}

QString LengthText(double length)
{
    return QString::number(length, 'g', 15);
}

QString CreatePassword(const Options& options, double length)
{
    if (!OptionsValidation(options))
        return {};
    const QStringList general = GeneralPool(options);
    const QStringList vowels = VowelPool(options);
    const double limit = std::min(length, static_cast<double>(MaximumLength));

    QString password;
    // An int is compared with a double, so a length of 6.9 gives six characters and 0.5 gives
    // none.
    for (int i = 1; i <= limit; ++i) {
        // An even size so far means a vowel comes next: for length 6 these are the first, third
        // and fifth characters.
        const bool vowel = limit > 1 && options.easyToRemember && password.size() % 2 == 0;
        password += draw(vowel ? vowels : general);
    }
    if (limit <= 1)
        return password;

    // The digit goes in front and the last character drops out, so the length stays: "okemut"
    // becomes "7okemu".
    if (options.numbers && !std::any_of(password.cbegin(), password.cend(), isDigit)) {
        password.chop(1);
        password.prepend(draw(Digits()));
    }
    static const QRegularExpression special(QStringLiteral("[^0-9A-Za-z]"));
    if (options.specialChars && !special.match(password).hasMatch()) {
        // The last character makes way, unless it is the only digit: then
        // the one before it does, so that ticked digits stay in.
        qsizetype at = password.size() - 1;
        if (options.numbers && isDigit(password.at(at))
            && std::count_if(password.cbegin(), password.cend(), isDigit) == 1)
            --at;
        password.replace(at, 1, draw(SpecialChars()));
    }
    return password;
}

}  // namespace PasswordGenerator
