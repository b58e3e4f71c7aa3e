#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QFuture>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

// The matter a lead-conversion attempt created.
struct CreatedMatter
{
    QString matterId; // its Notion matter page, or its number when it has no Notion record
    QString matterNumber;

    bool operator==(const CreatedMatter &) const = default;
};

// How the conversion finds the matter made by one of its attempts (the matter store).
class MatterCreating
{
public:
    using Lookup = tl::expected<std::optional<CreatedMatter>, UserFacingError>;

    virtual ~MatterCreating() = default;
    // The first matter whose metadata records `attemptId`, nothing when none does; fails when the
    // matters cannot be listed.
    virtual QFuture<Lookup> matterMatchingLeadAttempt(const QUuid &attemptId) = 0;
};
