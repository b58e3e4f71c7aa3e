#pragma once

#include <QString>

#include <memory>

class BrandLogoService;
class InstitutionCatalogService;
class InstitutionLogoService;

// The estate area: the catalogue of financial institutions (read the first time a window asks), the
// brand logos shipped with it and the logos downloaded for institutions.
struct EstateServices final
{
    // `resources`: the folder of brand_logos.json; `applicationSupport`: where downloaded logos are kept.
    EstateServices(const QString &catalogFile, const QString &resources, const QString &applicationSupport);
    ~EstateServices();
    EstateServices(const EstateServices &) = delete;
    EstateServices &operator=(const EstateServices &) = delete;

    std::unique_ptr<InstitutionCatalogService> institutionCatalog;
    std::unique_ptr<BrandLogoService> brandLogos;
    std::unique_ptr<InstitutionLogoService> institutionLogos;
};
