/*
 * Checks a string-keyed store of variants that matches keys without regard to case, lists them in
 * insertion order and tells an absent key from one holding an empty value.
 */
#include "framework/Dictionary.h"

#include <gtest/gtest.h>

TEST(DictionaryTest, KeysIgnoreCaseAndKeepTheirFirstSpellingAndPlace)
{
    Dictionary d;
    d.SetValue(QStringLiteral("Beta"), 1);
    d.SetValue(QStringLiteral("alpha"), 2);
    // Matches the entry made as Beta, so its value goes from 1 to 3 in place and no third entry
    // appears.
    d.SetValue(QStringLiteral("BETA"), 3);
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Keys(), (QStringList{QStringLiteral("Beta"), QStringLiteral("alpha")}));
    // Values run parallel to Keys: 3 belongs to Beta, 2 to alpha.
    EXPECT_EQ(d.Values(), (QVariantList{3, 2}));
    EXPECT_EQ(d.Value(QStringLiteral("beta")).toInt(), 3);
    EXPECT_TRUE(d.HasKey(QStringLiteral("ALPHA")));
}

TEST(DictionaryTest, MissingKeyReadsInvalidOrTheDefault)
{
    Dictionary d;
    // A QVariant holding a null QString is still valid, so isValid can tell this entry from an
    // absent one.
    d.SetValue(QStringLiteral("present"), QString());
    EXPECT_FALSE(d.Value(QStringLiteral("absent")).isValid());
    EXPECT_EQ(d.Lookup(QStringLiteral("absent"), QStringLiteral("dflt")).toString(), QStringLiteral("dflt"));
    // A present key wins over the default even when its value is empty.
    EXPECT_TRUE(d.Value(QStringLiteral("Present")).isValid());
    EXPECT_EQ(d.Lookup(QStringLiteral("PRESENT"), QStringLiteral("dflt")).toString(), QString());
}

TEST(DictionaryTest, RemoveAndClear)
{
    Dictionary d;
    for (const char* k : {"a", "b", "c"})
        d.SetValue(QString::fromLatin1(k), QString::fromLatin1(k));
    d.Remove(QStringLiteral("B"));
    // Removing an absent key must leave the remaining entries alone.
    d.Remove(QStringLiteral("not there"));
    EXPECT_EQ(d.Keys(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    // Removal gives up the key's place, so b returns after c rather than between a and c.
    d.SetValue(QStringLiteral("b"), 9);
    EXPECT_EQ(d.Keys(), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_FALSE(d.HasKey(QStringLiteral("a")));
}
