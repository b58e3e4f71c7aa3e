#pragma once

#include <memory>

class TemplateManager;
struct CoreServices;
struct MatterServices;

// The templates area over the settings and the matters' locks: the template manager.
struct TemplateServices final
{
    TemplateServices(const CoreServices &core, const MatterServices &matters);
    ~TemplateServices();
    TemplateServices(const TemplateServices &) = delete;
    TemplateServices &operator=(const TemplateServices &) = delete;

    std::unique_ptr<TemplateManager> templates;
};
