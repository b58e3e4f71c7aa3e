/*
 * Checks how a failure to load a matter becomes the title, message, suggestions and technical
 * details of an ErrorInfo. The failure reaches matterLoadFailure as a MatterMetadataError, made by
 * hand or returned by loading from a temporary folder, as a plain description, or not at all. The
 * tests tell four outcomes apart by title: not a matter, folder moved, data in need of repair, and
 * a general one for the rest.
 */
#include "records/MatterLoadFailure.h"
#include "records/MatterMetadata.h"
#include "records/MatterMetadataError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Retrying is offered whatever the title, and no recovery action is attached; the user gets
// suggestions in text instead.
void expectCommonFields(const ErrorInfo &info)
{
    EXPECT_EQ(info.severity, ErrorInfo::Severity::error);
    EXPECT_TRUE(info.canRetry);
    EXPECT_FALSE(info.recoveryAction.has_value());
}

} // namespace

TEST(MatterLoadFailureTest, MissingMetadataIsNotAMatter)
{
    const QTemporaryDir dir; // a folder that is there, without metadata
    const ErrorInfo info = matterLoadFailure(MatterMetadataError::fileNotFound(dir.path()));
    expectCommonFields(info);
    EXPECT_EQ(info.title, QStringLiteral("Not a Vellox Devoz matter"));
    EXPECT_EQ(info.message,
              QStringLiteral("This folder doesn't contain Vellox Devoz matter data yet. It may have been "
                             "created in another system, or before you started using Vellox Devoz."));
    EXPECT_EQ(
        info.recoverySuggestions,
        (QStringList{QStringLiteral("Open the folder in Files to see what's inside"),
                     QStringLiteral("If this was a Vellox Devoz matter, check that the {number}-matter.json file "
                                    "hasn't been moved or renamed"),
                     QStringLiteral("Create a new Vellox Devoz matter if you want to track this work in the app")}));
    // The details name the folder that was searched, not a file in it.
    EXPECT_EQ(info.technicalDetails, QStringLiteral("Matter metadata not found in: ") + dir.path());
}

// Both folders lack metadata, but only one exists. The Green folder is never created and so counts
// as moved, while the empty Brown folder counts as not being a matter.
TEST(MatterLoadFailureTest, AFolderThatIsGoneSaysItMovedAndAnEmptyOneIsNotAMatter)
{
    const QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("2024-1 Brown"));
    QDir().mkpath(empty);
    const auto gone = MatterMetadata::load(dir.filePath(QStringLiteral("2024-1 Green")));
    // Has to come before error() is used, since a result that holds a matter has no error to give.
    ASSERT_FALSE(gone);
    const ErrorInfo moved = matterLoadFailure(gone.error());
    EXPECT_EQ(moved.title, QStringLiteral("Matter Folder Moved"));
    EXPECT_EQ(moved.message,
              QStringLiteral("This matter's folder is no longer where it was. It may have been moved "
                             "or renamed since the matter was last listed."));
    EXPECT_EQ(moved.technicalDetails,
              QStringLiteral("Matter metadata not found in: ") + dir.filePath(QStringLiteral("2024-1 Green")));

    const auto notAMatter = MatterMetadata::load(empty);
    ASSERT_FALSE(notAMatter);
    EXPECT_EQ(matterLoadFailure(notAMatter.error()).title, QStringLiteral("Not a Vellox Devoz matter"));
}

TEST(MatterLoadFailureTest, AnUnreadableMatterFileNamesItsRealCause)
{
    const QTemporaryDir dir;
    const QString asFolder = dir.filePath(QStringLiteral("2024-2 Folder"));
    // Creates a folder under the very name the matter file would have, so the name is found but
    // can't be read as a file.
    QDir().mkpath(asFolder + QStringLiteral("/2024-2-matter.json"));
    const QString badText = dir.filePath(QStringLiteral("2024-3 Bytes"));
    QDir().mkpath(badText);
    QFile file(badText + QStringLiteral("/2024-3-matter.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes ff and fe never occur in valid UTF-8. The JSON around them is well formed, so the
    // text encoding is the one thing wrong with it.
    file.write("{\"matterNumber\": \"2024-3\", \"matterTitle\": \"\xff\xfe\"}");
    // Closing writes out buffered data, so the load below sees the whole file.
    file.close();

    const auto folder = MatterMetadata::load(asFolder);
    ASSERT_FALSE(folder);
    const ErrorInfo folderInfo = matterLoadFailure(folder.error());
    EXPECT_EQ(folderInfo.title, QStringLiteral("Cannot Load Matter"));
    EXPECT_EQ(folderInfo.message, QStringLiteral("The matter's file could not be read: it is a folder, not a file."));
    // Advice about permissions would mislead here, because access is not the cause.
    for (const QString &suggestion : folderInfo.recoverySuggestions)
        EXPECT_FALSE(suggestion.contains(QStringLiteral("permissions"))) << suggestion.toStdString();

    const auto bytes = MatterMetadata::load(badText);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(matterLoadFailure(bytes.error()).title, QStringLiteral("Matter Data Needs Repair"));
}

// Broken format and bad data lead to the same result apart from the first part of the details,
// which is the error's own description.
TEST(MatterLoadFailureTest, UnreadableMetadataNeedsRepairWithTheFormatExplanation)
{
    for (const MatterMetadataError &error : {MatterMetadataError::invalidFormat(QStringLiteral("Corrupted data: bad")),
                                             MatterMetadataError::invalidData(QStringLiteral("no title"))}) {
        const ErrorInfo info = matterLoadFailure(error);
        expectCommonFields(info);
        EXPECT_EQ(info.title, QStringLiteral("Matter Data Needs Repair"));
        EXPECT_EQ(info.recoverySuggestions.size(), 2);
        EXPECT_EQ(
            info.recoverySuggestions.first(),
            QStringLiteral("Try closing and reopening the matter \u2014 a temporary read problem can clear itself"));
        EXPECT_EQ(
            info.technicalDetails,
            error.errorDescription()
                + QStringLiteral("\n\nThe metadata file ({number}-matter.json in the matter folder) must be a JSON "
                                 "object with keys: version, matterNumber, matterTitle, matterType, createdDate, "
                                 "customData. All values in customData must be strings \u2014 use \"true\" not "
                                 "true, \"123\" not 123. Dates must be ISO 8601 format (e.g. "
                                 "\"2026-01-27T00:00:00Z\")."));
    }
    // The description puts a fixed prefix before the given text, so "x" becomes "Invalid metadata
    // format: x", and a blank line parts it from the explanation of the format.
    EXPECT_TRUE(matterLoadFailure(MatterMetadataError::invalidFormat(QStringLiteral("x")))
                    .technicalDetails->startsWith(QStringLiteral("Invalid metadata format: x\n\n")));
    // An error kind that is neither a missing file nor bad content gets the general title.
    EXPECT_EQ(matterLoadFailure(MatterMetadataError::saveFailed(QStringLiteral("disk"))).title,
              QStringLiteral("Cannot Load Matter"));
}

// With only a description to go on, its wording picks the title.
TEST(MatterLoadFailureTest, OtherErrorsAreClassifiedByTheirDescription)
{
    struct Case
    {
        const char *description;
        const char *title;
    };
    // Matching depends on case: "not found" in the first row is recognised, but "File Not Found"
    // in the last is not and gets the general title.
    for (const Case &c :
         {Case{"The file was not found.", "Not a Vellox Devoz matter"},
          Case{"Invalid metadata format: x", "Matter Data Needs Repair"},
          Case{"Permission denied", "Cannot Load Matter"}, Case{"File Not Found", "Cannot Load Matter"}}) {
        const ErrorInfo info = matterLoadFailure(QString::fromLatin1(c.description));
        EXPECT_EQ(info.title, QString::fromLatin1(c.title)) << c.description;
        expectCommonFields(info);
    }
    const ErrorInfo cannot = matterLoadFailure(QStringLiteral("Permission denied"));
    EXPECT_EQ(cannot.technicalDetails, QStringLiteral("Permission denied"));
    EXPECT_EQ(cannot.recoverySuggestions.size(), 3);

    const ErrorInfo none = matterLoadFailure();
    EXPECT_EQ(none.title, QStringLiteral("Cannot Load Matter"));
    // With no error given the details are absent, not an empty string.
    EXPECT_FALSE(none.technicalDetails.has_value());
    // Each call makes a new id, so two otherwise identical failures can still be told apart.
    EXPECT_NE(matterLoadFailure().id, none.id);
}
