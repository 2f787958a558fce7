/*
 * Checks the registry of file types, from filter text to dialog filter to matching a file name,
 * and then the pictures read from the resources folder. The file type tests call both Init
 * functions before any lookup, so that one of them can also run alone. The picture tests share a
 * cache that outlives a single test, so their fixture empties it before and after the test body.
 * They delete or move picture files to tell a cached picture from a fresh read.
 */
#include "CoreTest.h"

#include "core/FileTypes.h"
#include "core/Pictures.h"

#include <QImage>

TEST(FileTypes, FilterTextsNameTheTypesEachFollowedBySemicolon)
{
    FTQOVVodeFiles::Init();
    FTTextFiles::Init();
    EXPECT_EQ(FTQOVVodeFiles::All(), QStringLiteral("QOV Mindloft;"));
    EXPECT_EQ(FTTextFiles::All(), QStringLiteral("text/plain;application/rtf;"));
    EXPECT_EQ(FTTextFiles::Text().Name, QStringLiteral("text/plain"));
    EXPECT_EQ(FTTextFiles::Text().ExtensionList().size(), 17);
    EXPECT_EQ(FTTextFiles::Text().MacType, QStringLiteral("TEXT"));
    EXPECT_EQ(FTTextFiles::Text().MacCreator, QStringLiteral("????"));
    EXPECT_EQ(FTTextFiles::Rtf().MacCreator, QStringLiteral("MSWD"));
    const FileType* qov = FileTypes::Find(QStringLiteral("QOV Mindloft"));
    ASSERT_NE(qov, nullptr);
    EXPECT_EQ(qov->MacType, QStringLiteral("QOV"));
    EXPECT_EQ(qov->MacCreator, QStringLiteral("QOV"));
}

TEST(FileTypes, DialogFiltersOfferExactlyTheListedExtensions)
{
    FTQOVVodeFiles::Init();
    FTTextFiles::Init();
    EXPECT_EQ(FileTypes::DialogFilter(FTQOVVodeFiles::All()), QStringLiteral("QOV Mindloft (*.qov)"));
    const QString text = FileTypes::DialogFilter(FTTextFiles::All());
    // Only the start is compared: the combined filter of both types must come first, and what
    // follows the ";;" is left open.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "text/plain, application/rtf (*.asc *.ascii *.bas *.c *.class *.cp *.cpp *.h *.hp *.hpp *.i3 "
        "*.java *.m2 *.m3 *.mak *.text *.txt *.rtf);;")))
        << text.toStdString();
    // The semicolon is added by hand because a filter text ends each type name with one. A single
    // type gives a single filter, with no ";;" and nothing after it.
    EXPECT_EQ(FileTypes::DialogFilter(FTTextFiles::Rtf().Name + QLatin1Char(';')),
              QStringLiteral("application/rtf (*.rtf)"));
}

TEST(FileTypes, MatchingByExtension)
{
    struct Case {
        const char* name;
        bool text, rtf, qov;
    };
    // The types exist once the start-up has registered them; this test may
    // run alone, so it registers them itself.
    FTQOVVodeFiles::Init();
    FTTextFiles::Init();
    // "Ideas.QOV" shows that case is ignored, and "archive.txt.zip" that the last extension
    // decides: the ".txt" in its middle must not make it a text file.
    for (const Case c : {Case{"notes.txt", true, false, false}, Case{"main.cpp", true, false, false},
                         Case{"letter.rtf", false, true, false}, Case{"Ideas.QOV", false, false, true},
                         Case{"photo.jpg", false, false, false}, Case{"archive.txt.zip", false, false, false}}) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(FTTextFiles::Text().Matches(name), c.text) << c.name;
        EXPECT_EQ(FTTextFiles::Rtf().Matches(name), c.rtf) << c.name;
        ASSERT_NE(FileTypes::Find(QStringLiteral("QOV Mindloft")), nullptr);
        EXPECT_EQ(FileTypes::Find(QStringLiteral("QOV Mindloft"))->Matches(name), c.qov) << c.name;
    }
}

class PicturesTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Pictures::ResetCache();
    }
    void TearDown() override
    {
        Pictures::ResetCache();
        CoreTest::TearDown();
    }
};

TEST_F(PicturesTest, AllFiveLoadFromResourcesAndStayCached)
{
    ASSERT_TRUE(QFileInfo::exists(AppPaths::ResourcesFolder() + QStringLiteral("/QOV Logo 1.tif")));
    for (auto picture : {&AppLogoSmall, &ArrowUp, &ArrowDown, &ArrowLeft, &ArrowRight})
        EXPECT_FALSE(picture().isNull());
    // The cache key changes with the pixmap's content, so an equal key after the file is deleted
    // means that the same pixmap came back and the disk was not read again.
    const qint64 key = ArrowUp().cacheKey();
    ASSERT_TRUE(QFile::remove(AppPaths::ResourcesFolder() + QStringLiteral("/ArrowUp.png")));
    EXPECT_EQ(ArrowUp().cacheKey(), key);   // read once, kept for the run
}

TEST_F(PicturesTest, ArrowsDrawWhiteTransparentTheLogoKeepsItOpaque)
{
    const QImage arrow = ArrowDown().toImage();
    const QImage logo = AppLogoSmall().toImage();
    ASSERT_FALSE(arrow.isNull());
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(qAlpha(arrow.pixel(0, 0)), 0);          // the white corner
    EXPECT_EQ(qAlpha(arrow.pixel(8, 8)), 255);        // the arrow itself
    EXPECT_EQ(logo.pixel(0, 0) & 0xffffffffu, 0xffffffffu);   // white and opaque
}

TEST_F(PicturesTest, AMissingPictureIsNoneUntilItsFileTurnsUp)
{
    const QString up = AppPaths::ResourcesFolder() + QStringLiteral("/ArrowUp.png");
    const QString aside = folder->File(QStringLiteral("ArrowUp.png"));
    // The file must be moved away before the first call of ArrowUp in this test, or the cache
    // would answer. The later non-null result shows that a failed load is not remembered.
    ASSERT_TRUE(QFile::rename(up, aside));
    EXPECT_TRUE(ArrowUp().isNull());
    EXPECT_FALSE(ArrowDown().isNull());
    EXPECT_FALSE(ArrowLeft().isNull());
    ASSERT_TRUE(QFile::rename(aside, up));
    EXPECT_FALSE(ArrowUp().isNull());
}
