#include "records/MatterLoadFailure.h"

#include "records/MatterMetadataError.h"
#include "records/MatterMetadataLoadError.h"

#include <QFileInfo>
#include <QLatin1String>
#include <QStringList>

#include <optional>

namespace {

enum class LoadFailureKind {
    folderMoved,
    notAMatter,
    needsRepair,
    cannotLoad
};

const QString &formatExplanation()
{
    static const QString text = QStringLiteral(
        "The metadata file ({number}-matter.json in the matter folder) must be a JSON object with keys: version, "
        "matterNumber, matterTitle, matterType, createdDate, customData. All values in customData must be strings "
        "\u2014 use \"true\" not true, \"123\" not 123. Dates must be ISO 8601 format (e.g. "
        "\"2026-01-27T00:00:00Z\").");
    return text;
}

LoadFailureKind classifyDescription(const QString &description)
{
    if (description.contains(QLatin1String("Invalid metadata format")))
        return LoadFailureKind::needsRepair;
    if (description.contains(QLatin1String("not found")))
        return LoadFailureKind::notAMatter;
    return LoadFailureKind::cannotLoad;
}

ErrorInfo makeRecord(LoadFailureKind kind, const std::optional<QString> &description)
{
    ErrorInfo info;
    info.severity = ErrorInfo::Severity::error;
    info.canRetry = true;
    switch (kind) {
    case LoadFailureKind::folderMoved:
        info.title = QStringLiteral("Matter Folder Moved");
        info.message = QStringLiteral("This matter's folder is no longer where it was. It may have been moved or "
                                      "renamed since the matter was last listed.");
        info.recoverySuggestions = {
            QStringLiteral("Open the matter again from the Matters table, which finds it by its number"),
            QStringLiteral("Choose the folder where it is now with File \u25b8 Open Matter..."),
        };
        info.technicalDetails = description;
        break;
    case LoadFailureKind::notAMatter:
        info.title = QStringLiteral("Not a Vellox Devoz matter");
        info.message =
            QStringLiteral("This folder doesn't contain Vellox Devoz matter data yet. It may have been created "
                           "in another system, or before you started using Vellox Devoz.");
        info.recoverySuggestions = {
            QStringLiteral("Open the folder in Files to see what's inside"),
            QStringLiteral("If this was a Vellox Devoz matter, check that the {number}-matter.json file hasn't been "
                           "moved or renamed"),
            QStringLiteral("Create a new Vellox Devoz matter if you want to track this work in the app"),
        };
        info.technicalDetails = description;
        break;
    case LoadFailureKind::needsRepair:
        info.title = QStringLiteral("Matter Data Needs Repair");
        info.message = QStringLiteral("The file that stores this matter's details exists, but Vellox Devoz can't read "
                                      "it. It may have been edited by hand, damaged, or saved by an incompatible "
                                      "version of Vellox Devoz.");
        info.recoverySuggestions = {
            QStringLiteral("Try closing and reopening the matter \u2014 a temporary read problem can clear itself"),
            QStringLiteral("Contact whoever set up Vellox Devoz for your firm and share the technical details below "
                           "with them"),
        };
        info.technicalDetails = description.value_or(QString()) + QStringLiteral("\n\n") + formatExplanation();
        break;
    case LoadFailureKind::cannotLoad:
        info.title = QStringLiteral("Cannot Load Matter");
        info.message =
            QStringLiteral("The matter folder could not be loaded. Check that the folder exists and you have "
                           "read permissions.");
        info.recoverySuggestions = {
            QStringLiteral("Check that you have read permissions for the folder"),
            QStringLiteral("Try selecting a different matter folder"),
            QStringLiteral("If the problem persists, recreate the matter"),
        };
        info.technicalDetails = description;
        break;
    }
    return info;
}

} // namespace

ErrorInfo matterLoadFailure(const MatterMetadataError &error)
{
    LoadFailureKind kind = LoadFailureKind::cannotLoad;
    switch (error.kind) {
    case MatterMetadataError::Kind::fileNotFound:
        // No metadata because there is no folder any more: it was moved or renamed, not never a matter.
        kind = QFileInfo::exists(error.detail) ? LoadFailureKind::notAMatter : LoadFailureKind::folderMoved;
        break;
    case MatterMetadataError::Kind::invalidFormat:
    case MatterMetadataError::Kind::invalidData:
        kind = LoadFailureKind::needsRepair;
        break;
    case MatterMetadataError::Kind::saveFailed:
        kind = LoadFailureKind::cannotLoad;
        break;
    }
    return makeRecord(kind, error.errorDescription());
}

ErrorInfo matterLoadFailure(const MatterMetadataLoadError &error)
{
    if (const MatterMetadataError *metadataError = error.metadataError())
        return matterLoadFailure(*metadataError);
    ErrorInfo info = matterLoadFailure(error.description());
    if (const RecordFileError *fileError = error.fileError(); fileError && !fileError->reason.isEmpty()) {
        // The system said why: that is the cause to name, not a guess at permissions.
        info.message = QStringLiteral("The matter's file could not be read: ") + fileError->reason + QLatin1Char('.');
        if (!fileError->reason.contains(QLatin1String("ermission"))) {
            info.recoverySuggestions.removeIf(
                [](const QString &suggestion) { return suggestion.contains(QLatin1String("read permissions")); });
        }
        info.recoverySuggestions.prepend(QStringLiteral("Open the matter folder in Files and check its matter file"));
    }
    return info;
}

ErrorInfo matterLoadFailure(const QString &otherErrorDescription)
{
    return makeRecord(classifyDescription(otherErrorDescription), otherErrorDescription);
}

ErrorInfo matterLoadFailure()
{
    return makeRecord(classifyDescription(QString()), std::nullopt);
}
