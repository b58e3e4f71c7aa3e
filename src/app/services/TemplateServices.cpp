#include "app/services/TemplateServices.h"

#include "app/services/CoreServices.h"
#include "app/services/MatterServices.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterLockManager.h"
#include "templates/TemplateManager.h"

TemplateServices::TemplateServices(const CoreServices &core, const MatterServices &matters)
    : templates(std::make_unique<TemplateManager>(*core.configuration, *matters.locks))
{ }

TemplateServices::~TemplateServices() = default;
