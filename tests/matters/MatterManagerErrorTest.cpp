#include "matters/MatterManagerError.h"

#include <gtest/gtest.h>

TEST(MatterManagerErrorTest, DescriptionsCarryThePayloadUnquoted)
{
    EXPECT_EQ(MatterManagerError::folderAlreadyExists({}).description(),
              QStringLiteral("Matter folder already exists: "));
    EXPECT_EQ(MatterManagerError::duplicateMatterNumber(QStringLiteral("2025-00042")).description(),
              QStringLiteral("Matter number 2025-00042 is already in use by another matter. Wait for Dropbox to "
                             "finish syncing and try again."));
    EXPECT_EQ(MatterManagerError::folderCreationFailed(QStringLiteral("disk full")).description(),
              QStringLiteral("Failed to create matter folder: disk full"));
    EXPECT_EQ(MatterManagerError::mattersRootNotConfigured().recoverySuggestion(),
              QStringLiteral("Set the matters root path in Preferences → Paths"));
    EXPECT_EQ(MatterManagerError::duplicateMatterNumber(QStringLiteral("1")).recoverySuggestion(),
              QStringLiteral("Another matter already uses this number — possibly created on another Mac moments ago. "
                             "Try creating the matter again to get a fresh number."));
}
