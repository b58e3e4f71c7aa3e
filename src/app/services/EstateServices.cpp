#include "app/services/EstateServices.h"

#include "estate/InstitutionCatalogService.h"
#include "estate/pdf/BrandLogoService.h"
#include "estate/pdf/InstitutionLogoService.h"

#include <QDir>

EstateServices::EstateServices(const QString &catalogFile, const QString &resources, const QString &applicationSupport)
    : institutionCatalog(std::make_unique<InstitutionCatalogService>(catalogFile)),
      brandLogos(std::make_unique<BrandLogoService>(QDir(resources).filePath(QStringLiteral("brand_logos.json")))),
      institutionLogos(std::make_unique<InstitutionLogoService>(
          QDir(applicationSupport).filePath(QStringLiteral("InstitutionLogos"))))
{ }

EstateServices::~EstateServices() = default;
