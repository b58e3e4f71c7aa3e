#pragma once

#include "engine/EmailService.h"

#include <QString>

#include <memory>

class Clock;
class DocumentEngine;
class PrecedentPresetService;
class TemplateValidator;
class ThumbnailService;
struct CoreServices;

// The document engine's area over the process runner and the Python runtime, made in this order:
// the engine, the template validator, the mail service, the precedent presets and the document
// thumbnails.
struct EngineServices final
{
    // `resources` holds the engine package; `presetsFile` is the precedent presets' file.
    EngineServices(const CoreServices &core, const QString &resources, const QString &presetsFile,
                   EmailService::UrlOpener openUrl, Clock &clock);
    ~EngineServices();
    EngineServices(const EngineServices &) = delete;
    EngineServices &operator=(const EngineServices &) = delete;

    std::unique_ptr<DocumentEngine> documentEngine;
    std::unique_ptr<TemplateValidator> templateValidator;
    std::unique_ptr<EmailService> email;
    std::unique_ptr<PrecedentPresetService> precedentPresets;
    std::unique_ptr<ThumbnailService> thumbnails;
};
