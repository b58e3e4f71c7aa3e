#pragma once

#include <QString>

#include <memory>

class InstitutionCatalogService;

// The estate area: the catalogue of financial institutions (read the first time a window asks).
struct EstateServices final
{
    explicit EstateServices(const QString &catalogFile);
    ~EstateServices();
    EstateServices(const EstateServices &) = delete;
    EstateServices &operator=(const EstateServices &) = delete;

    std::unique_ptr<InstitutionCatalogService> institutionCatalog;
};
