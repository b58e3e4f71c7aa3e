#include "app/services/EstateServices.h"

#include "estate/InstitutionCatalogService.h"
#include "estate/pdf/BrandLogoService.h"
#include "estate/pdf/InstitutionLogoService.h"
#include "estatelib/DataRefreshService.h"

#include <QDir>
#include <QNetworkAccessManager>

EstateServices::EstateServices(const QString &catalogFile, const QString &resources, const QString &applicationSupport,
                               const ReferenceData &referenceData)
    : institutionCatalog(std::make_unique<InstitutionCatalogService>(catalogFile)),
      brandLogos(std::make_unique<BrandLogoService>(QDir(resources).filePath(QStringLiteral("brand_logos.json")))),
      institutionLogos(std::make_unique<InstitutionLogoService>(
          QDir(applicationSupport).filePath(QStringLiteral("InstitutionLogos")))),
      referenceDataNetwork(std::make_unique<QNetworkAccessManager>())
{
    if (!referenceData.baseUrl || !referenceData.baseUrl->isValid())
        return;
    referenceDataNetwork->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    intestacyDataRefresh =
        std::make_unique<DataRefreshService>(DataRefreshService::defaultCPIURL(*referenceData.baseUrl),
                                             DataRefreshService::defaultRBAURL(*referenceData.baseUrl),
                                             *referenceDataNetwork, referenceData.defaults, referenceData.clock);
}

EstateServices::~EstateServices() = default;
