// The password generator's engine: pools, rules, lengths and the spread of
// the characters it draws.
#include "admin/PasswordGenerator.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

using PasswordGenerator::Options;

namespace {

// The four lists are spelled out here rather than taken from the engine, so a change to the
// engine's own lists makes these tests fail.
const QString kUpper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kLower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString kDigits = QStringLiteral("0123456789");
// The section sign is an escape, so it is one QChar whatever encoding the source file is read in.
const QString kSpecial = QStringLiteral("!\"\u00A7$%&/()=?+*@#<>,;.:-_");
// Y and y do not count as vowels; the easy-to-remember test lists them with the consonants.
const QString kVowels = QStringLiteral("AEIOUaeiou");

// Sets all five flags, so a case built with it does not rest on the defaults of Options. The
// arguments are positional bools: upper, lower, digits, special, easy.
Options make(bool upper, bool lower, bool digits, bool special, bool easy)
{
    Options o;
    o.capitalChars = upper;
    o.lowerCaseChars = lower;
    o.numbers = digits;
    o.specialChars = special;
    o.easyToRemember = easy;
    return o;
}

// True for an empty text, so a caller that must rule out an empty password has to check the size
// as well.
bool allIn(const QString& text, const QString& set)
{
    return std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return set.contains(c); });
}

bool anyIn(const QString& text, const QString& set)
{
    return std::any_of(text.cbegin(), text.cend(), [&](QChar c) { return set.contains(c); });
}

}  // namespace

TEST(PasswordGeneratorTest, EveryCharacterOfEveryListIsDrawnEvenly)
{
    const Options all = make(true, true, true, true, false);
    QHash<QChar, qint64> counts;
    qint64 total = 0;
    // Passwords of 6 characters overshoot the limit slightly: 166,667 of them give 1,000,002
    // characters.
    while (total < 1000000) {
        const QString password = PasswordGenerator::CreatePassword(all, 6);
        ASSERT_EQ(password.size(), 6);
        for (const QChar c : password)
            ++counts[c];
        total += password.size();
    }
    // Evenness is asked within each list, not between lists, since the rules on classes may favour
    // one class over another.
    for (const QString& list : {kUpper, kLower, kDigits, kSpecial}) {
        qint64 rarest = std::numeric_limits<qint64>::max();
        qint64 commonest = 0;
        for (const QChar c : list) {
            // value() gives 0 for a missing character without inserting it, so the walk over
            // counts below sees only what was really drawn.
            const qint64 n = counts.value(c);
            ASSERT_GT(n, 0) << "never drawn: " << QString(c).toStdString();
            rarest = std::min(rarest, n);
            commonest = std::max(commonest, n);
        }
        // Were all 85 characters equally likely, each would come up about 11,765 times with a
        // standard deviation near 108, so 15 percent lies far outside chance.
        EXPECT_LE(static_cast<double>(commonest), 1.15 * static_cast<double>(rarest)) << list.toStdString();
    }
    // The other direction: nothing outside the four lists may be drawn.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        EXPECT_TRUE(kUpper.contains(it.key()) || kLower.contains(it.key()) || kDigits.contains(it.key())
                    || kSpecial.contains(it.key()));
}

TEST(PasswordGeneratorTest, EasyToRememberAlternatesVowelsWithTheRest)
{
    // Drawn: vowel, other, vowel, other, ... When none of the others was a
    // digit, a digit is put in front and the last drawn character goes.
    const Options initial;
    const QString others = QStringLiteral("BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz") + kDigits;
    int shifted = 0;
    for (int n = 0; n < 2000; ++n) {
        const QString p = PasswordGenerator::CreatePassword(initial, 6);
        ASSERT_EQ(p.size(), 6);
        // The drawn pattern starts with a vowel, so a digit in first place can only be the one put
        // in front. For example, a drawn "aBeKiM" has no digit and becomes "7aBeKi": the vowels
        // move from places 0, 2, 4 to 1, 3, 5.
        const bool moved = kDigits.contains(p.at(0));
        shifted += moved ? 1 : 0;
        for (int i = 0; i < 6; ++i) {
            const bool vowelPlace = moved ? (i % 2 == 1) : (i % 2 == 0);
            if (moved && i == 0)
                continue;
            EXPECT_TRUE((vowelPlace ? kVowels : others).contains(p.at(i))) << p.toStdString() << " at " << i;
        }
        EXPECT_TRUE(anyIn(p, kDigits)) << p.toStdString();
    }
    // Both shapes must turn up in the 2000 draws, otherwise one half of the check above would have
    // tested nothing.
    EXPECT_GT(shifted, 0);
    EXPECT_LT(shifted, 2000);
}

TEST(PasswordGeneratorTest, TheTickedClassesBoundTheCharacters)
{
    struct Case {
        const char* name;
        Options options;
        // A double, because a fractional length is valid input: 3.7 is cut to 3, not rounded to 4.
        double length;
        QString allowed;
        int size;
    };
    // With the easy pattern at length 1 no vowel may come out, although the pattern itself starts
    // with one. Length 0 gives an empty password, and 100000 is capped at 256.
    const Case cases[] = {
        {"upper only", make(true, false, false, false, false), 8, kUpper, 8},
        {"special only", make(false, false, false, true, false), 7, kSpecial, 7},
        {"digits only", make(false, false, true, false, false), 5, kDigits, 5},
        {"length 1, easy", make(true, true, true, false, true), 1,
         QStringLiteral("BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz") + kDigits, 1},
        {"length 0", make(true, true, true, true, false), 0, QString(), 0},
        {"length 3.7", make(false, false, true, false, false), 3.7, kDigits, 3},
        {"capped at 256", make(true, false, false, false, false), 100000, kUpper, 256},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 200; ++n) {
            const QString p = PasswordGenerator::CreatePassword(c.options, c.length);
            // The size comes first because allIn() would accept an empty password.
            ASSERT_EQ(p.size(), c.size) << c.name;
            EXPECT_TRUE(allIn(p, c.allowed)) << c.name << ": " << p.toStdString();
        }
    }
}

TEST(PasswordGeneratorTest, TheSpecialRuleNeverTakesTheOnlyDigit)
{
    const Options o = make(true, false, true, true, false);
    for (int n = 0; n < 3000; ++n) {
        // Length 2 is the tightest case: one digit and one special character fill it, leaving no
        // place for a capital although capitals are ticked.
        for (int length : {2, 3, 6}) {
            const QString p = PasswordGenerator::CreatePassword(o, length);
            ASSERT_EQ(p.size(), length);
            EXPECT_TRUE(anyIn(p, kDigits)) << p.toStdString();
            EXPECT_TRUE(anyIn(p, kSpecial)) << p.toStdString();
        }
    }
}

TEST(PasswordGeneratorTest, TheSectionSignIsOneCharacter)
{
    EXPECT_TRUE(PasswordGenerator::SpecialChars().contains(QStringLiteral("\u00A7")));
    // A section sign misread as its two UTF-8 bytes would make this 24.
    EXPECT_EQ(PasswordGenerator::SpecialChars().size(), 23);
    const QString p = PasswordGenerator::CreatePassword(make(false, false, false, true, false), 40);
    EXPECT_EQ(p.size(), 40);
}

TEST(PasswordGeneratorTest, OptionsValidation)
{
    struct Case {
        bool upper, lower, digits, special, easy, valid;
    };
    // At least one class must be ticked, and the easy pattern also needs a class of letters:
    // digits with special characters fail under it, while digits alone pass without it.
    const Case cases[] = {
        {false, false, false, false, false, false}, {false, false, false, false, true, false},
        {false, false, true, true, true, false},    {false, false, true, false, false, true},
        {true, false, false, false, true, true},    {false, true, false, false, true, true},
        {false, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        const Options o = make(c.upper, c.lower, c.digits, c.special, c.easy);
        EXPECT_EQ(PasswordGenerator::OptionsValidation(o), c.valid)
            << c.upper << c.lower << c.digits << c.special << c.easy;
        // Invalid options yield an empty password rather than one from some fallback list.
        if (!c.valid) {
            EXPECT_EQ(PasswordGenerator::CreatePassword(o, 6), QString());
        }
    }
}

TEST(PasswordGeneratorTest, ReadLength)
{
    // The leading number counts and the rest is ignored, so "12abc" gives 12; no number at all
    // gives 0. Values above 256 are capped here too, but a fraction is kept: cutting it is left to
    // CreatePassword.
    const std::pair<const char*, double> cases[] = {
        {"6", 6}, {"", 0}, {"abc", 0}, {"12abc", 12}, {"0", 0}, {"256", 256}, {"257", 256},
        {"99999999999999999999", 256}, {" 7", 7}, {"3.5", 3.5},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PasswordGenerator::ReadLength(QString::fromLatin1(text)), expected) << text;
    EXPECT_EQ(PasswordGenerator::LengthText(5), QStringLiteral("5"));
    EXPECT_EQ(PasswordGenerator::LengthText(2.5), QStringLiteral("2.5"));
}
