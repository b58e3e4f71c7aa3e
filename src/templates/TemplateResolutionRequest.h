#pragma once

#include "records/templates/MatterTemplate.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct MatterMetadata;

// What resolving the template of one matter reads of the matter's metadata file: its matter type
// (the template's folder and name), its number, and the form definitions the file carries with it
// so that the matter stays editable when its pack is missing.
struct TemplateResolutionRequest final
{
    QString matterType;
    QString matterNumber;
    std::optional<QList<TemplateBlock>> blocks;
    std::optional<QList<TemplateField>> hiddenFields;
    std::optional<QStringList> workflowStages;
    std::optional<QList<OverviewCard>> overview;
    std::optional<QMap<QString, ScaleDefinition>> scales;

    // What a matter's metadata record gives.
    static TemplateResolutionRequest from(const MatterMetadata &metadata);

    // Whether the metadata carries blocks of its own (present and not empty).
    bool hasEmbeddedBlocks() const { return blocks && !blocks->isEmpty(); }
    // The template built from the metadata alone: named after the matter type, identified by the
    // matter number, with no pack folder behind it.
    MatterTemplate embeddedTemplate() const;
};
