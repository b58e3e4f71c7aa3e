#include "foundation/files/ImageFileTypes.h"

#include <QString>

#include <gtest/gtest.h>

TEST(ImageFileTypesTest, KnowsTheSixPictureExtensionsInAnyCase)
{
    EXPECT_EQ(intakeImageExtensions(),
              (QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
                           QStringLiteral("heif"), QStringLiteral("tiff")}));
    const struct
    {
        const char *path;
        bool image;
    } cases[] = {
        {"/scans/photo.HEIC", true}, {"IMG_0001.JPG", true}, {"page.tiff", true},        {"page.tif", false},
        {"SCAN.PDF", false},         {"notes", false},       {"archive.png.zip", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isIntakeImageFile(QString::fromLatin1(c.path)), c.image) << c.path;
}
