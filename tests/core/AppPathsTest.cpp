/*
 * Checks that the derived paths join cleanly to a folder given with a trailing slash, then empties
 * the shared setting for later tests.
 */
#include "core/AppPaths.h"

#include <gtest/gtest.h>

TEST(AppPaths, FoldersLieBesideTheApplicationFolder)
{
    AppPaths::SetApplicationFolder(QStringLiteral("/tmp/ib-x/"));
    EXPECT_EQ(AppPaths::SystemFolder(), QStringLiteral("/tmp/ib-x/System"));
    EXPECT_EQ(AppPaths::TemporaryFolder(), QStringLiteral("/tmp/ib-x/Workspace/Temporary"));
    EXPECT_EQ(AppPaths::LogFilePath(2), QStringLiteral("/tmp/ib-x/System/AppLog2.dat"));
    AppPaths::SetApplicationFolder(QString());
}
