#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

struct UserFacingError;

// What the user is shown when something goes wrong: the error banner's record, and the one error a
// screen model shows. Not stored. A service's UserFacingError or an area's own error is turned into
// one where it reaches the screen.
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

    // The record of a service's failure: its message, and its recovery suggestion (when it has one)
    // as the one suggestion.
    static ErrorInfo from(const UserFacingError &error);

    bool operator==(const ErrorInfo &) const = default; // records with the same words but other ids differ
};
