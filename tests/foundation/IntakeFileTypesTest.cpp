#include "foundation/files/IntakeFileTypes.h"

#include <gtest/gtest.h>

TEST(IntakeFileTypesTest, PdfsAndTheReadImageFormatsAreTakenInAnyLetterCase)
{
    for (const char *name : {"Scan.PDF", "photo.HEIC", "a.jpeg", "b.Jpg", "c.png", "d.heif", "e.tiff"})
        EXPECT_TRUE(isIntakeFile(QString::fromLatin1(name))) << name;
    for (const char *name : {"notes.docx", "image.gif", "pdf", "archive.pdf.zip"})
        EXPECT_FALSE(isIntakeFile(QString::fromLatin1(name))) << name;
}
