#pragma once

#include "records/MatterMetadataError.h"
#include "records/MatterMetadataLoadError.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What the user is shown when something goes wrong: the error banner's record. Not stored.
struct ErrorInfo
{
    enum class Severity {
        info,
        warning,
        error,
        critical
    }; // least to most serious
    enum class RecoveryAction {
        openNotionSettings
    };

    QUuid id = QUuid::createUuid(); // every record is a new error, even with the same words
    QString title;
    QString message;
    Severity severity = Severity::error;
    QStringList recoverySuggestions;
    std::optional<QString> technicalDetails;
    bool canRetry = false;
    std::optional<RecoveryAction> recoveryAction;

    // The record for a matter that could not be loaded: from its metadata error, from the
    // description of any other error, or with no error at all.
    static ErrorInfo matterLoadFailure(const MatterMetadataError &error);
    static ErrorInfo matterLoadFailure(const MatterMetadataLoadError &error);
    static ErrorInfo matterLoadFailure(const QString &otherErrorDescription);
    static ErrorInfo matterLoadFailure();
};
