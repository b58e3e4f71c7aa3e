#pragma once

#include "estatelib/Distribution.h"
#include "estatelib/PauseReason.h"
#include "estatelib/RefusalReason.h"

#include <optional>

// The outcome of the intestacy engine: a distribution, a pause (with the distribution the estate
// would have once the pause is lifted, when one can be computed), or a refusal.
// JSON: {"computed": {"_0": distribution}}, {"paused": {"reason", "provisional"}},
// {"refused": {"reason"}}.
struct DistributionResult final
{
    enum class Kind {
        computed,
        paused,
        refused
    };

    Kind kind = Kind::refused;
    std::optional<Distribution> distribution; // computed: always; paused: the provisional one
    PauseReason pauseReason = PauseReason::s133_4IndigenousApplicationPending;   // paused
    RefusalReason refusalReason = RefusalReason::statutoryLegacyDataUnavailable; // refused

    static DistributionResult computed(const Distribution &distribution);
    static DistributionResult paused(PauseReason reason, const std::optional<Distribution> &provisional);
    static DistributionResult refused(RefusalReason reason);

    QJsonObject toJson() const;
    static tl::expected<DistributionResult, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                      const QStringList &path = {});
    QByteArray toJsonText() const;

    bool operator==(const DistributionResult &) const = default;
};

size_t qHash(const DistributionResult &value, size_t seed = 0);
