#pragma once

#include "engine/MissingField.h"

#include <QJsonObject>
#include <QList>

#include <optional>

struct MatterMetadata;
struct MatterTemplate;

// What the matter's template says about the placeholders a scan found without a value.
class MissingFieldEnrichment final
{
public:
    // The fields the template would show under the context's text values, in the engine's order
    // (repeats kept), each labelled from the template: a field the template defines takes its label,
    // help text and required flag and counts as registered (DEBUG line); any other keeps the
    // engine's label and help text, is not required and is unregistered (WARNING line). The
    // template's fields come from `matterTemplate`, else from the metadata's own blocks and hidden
    // fields; with neither, nothing is dropped.
    static QList<MissingField> enrich(const QList<MissingField> &fields,
                                      const std::optional<MatterTemplate> &matterTemplate,
                                      const std::optional<MatterMetadata> &metadata, const QJsonObject &context);

    MissingFieldEnrichment() = delete;
};
