#include "app/services/EngineServices.h"

#include "app/services/CoreServices.h"
#include "engine/DocumentEngine.h"
#include "engine/PrecedentPresetService.h"
#include "engine/TemplateValidator.h"
#include "engine/thumbnails/ThumbnailService.h"
#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/settings/ConfigurationService.h"

namespace {

DocumentEngine::Dependencies engineFiles(const CoreServices &core, const QString &resources)
{
    return {.pythonExecutable = core.python->pythonExecutableURL(), .resourcesDirectory = resources};
}

} // namespace

EngineServices::EngineServices(const CoreServices &core, const QString &resources, const QString &presetsFile,
                               EmailService::UrlOpener openUrl, Clock &clock)
    : documentEngine(
        std::make_unique<DocumentEngine>(*core.processRunner, *core.configuration, engineFiles(core, resources))),
      templateValidator(
          std::make_unique<TemplateValidator>(*core.processRunner, *core.configuration, engineFiles(core, resources))),
      email(std::make_unique<EmailService>(std::move(openUrl), *core.processRunner)),
      precedentPresets(std::make_unique<PrecedentPresetService>(presetsFile, clock)),
      thumbnails(std::make_unique<ThumbnailService>())
{ }

EngineServices::~EngineServices() = default;
