#pragma once

#include "system/UpdateEngine.h"

#include <QString>

#include <optional>

// How an error the update engine reports counts: nothing failed, the user cancelled or postponed
// the installation, or a failure with the text to show.
struct UpdateErrorOutcome
{
    enum class Kind {
        none,
        cancelled,
        failure
    };
    Kind kind = Kind::none;
    QString message;

    bool operator==(const UpdateErrorOutcome &) const = default;
};

UpdateErrorOutcome classifyUpdateError(const std::optional<UpdateError> &error);

// Release notes in HTML as one line of plain text: line-ending tags become spaces, other tags go,
// the common entities are decoded ("&amp;" first) and white space is collapsed; none when nothing is left.
std::optional<QString> plainTextSummary(const std::optional<QString> &html);
