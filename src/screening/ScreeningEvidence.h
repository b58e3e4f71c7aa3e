#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "records/ScreeningCheckRecord.h"
#include "screening/ScreeningRun.h"

#include <QByteArray>
#include <QJsonValue>
#include <QStringList>

#include <tl/expected.hpp>

// What the JSON evidence file of a recorded check holds: the check record and the whole run, every
// hit included.
struct ScreeningEvidence final
{
    ScreeningCheckRecord record;
    ScreeningRun run;

    void writeJson(JsonObjectWriter &writer) const;
    // The file's content: indented, keys sorted, dates in ISO 8601.
    tl::expected<QByteArray, JsonEncodeError> fileData() const;
    static tl::expected<ScreeningEvidence, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                     const QStringList &path = {});

    bool operator==(const ScreeningEvidence &) const = default;
};
