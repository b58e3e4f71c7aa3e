#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// A dropped document that could not be read or extracted, as the user is told.
struct IntakeFailure
{
    QUuid id;
    QString message;
    QUrl sourceURL;
    std::optional<QString> hint;

    bool operator==(const IntakeFailure &) const = default;
};
