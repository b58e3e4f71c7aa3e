#include "templates/TemplateResolutionRequest.h"

#include "records/MatterMetadata.h"

TemplateResolutionRequest TemplateResolutionRequest::from(const MatterMetadata &metadata)
{
    return {metadata.matterType,     metadata.matterNumber, metadata.blocks, metadata.hiddenFields,
            metadata.workflowStages, metadata.overview,     metadata.scales};
}

MatterTemplate TemplateResolutionRequest::embeddedTemplate() const
{
    MatterTemplate result;
    result.id = matterNumber;
    result.name = matterType;
    result.description = QStringLiteral("Embedded template (template not found on disk)");
    result.version = QStringLiteral("1.0");
    result.workflowStages = workflowStages;
    result.blocks = blocks.value_or(QList<TemplateBlock>());
    result.hiddenFields = hiddenFields;
    result.overview = overview;
    result.scales = scales;
    result.precedentsPath = QStringLiteral("precedents");
    result.loadedFromMatterJSON = false;
    return result;
}
