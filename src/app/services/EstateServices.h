#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class BrandLogoService;
class Clock;
class DataRefreshService;
class InstitutionCatalogService;
class InstitutionLogoService;
class QNetworkAccessManager;
class UserDefaults;

// The estate area: the catalogue of financial institutions (read the first time a window asks), the
// brand logos shipped with it and the logos downloaded for institutions; and the refresh of the
// intestacy calculator's reference data (price index and cash rates).
struct EstateServices final
{
    // Where the calculators' reference data is downloaded from: <base>/data/<file>. None: no refresh
    // (a test run without a local host).
    struct ReferenceData
    {
        std::optional<QUrl> baseUrl;
        UserDefaults &defaults; // the time of the last refresh
        const Clock &clock;
    };

    // `resources`: the folder of brand_logos.json; `applicationSupport`: where downloaded logos are kept.
    EstateServices(const QString &catalogFile, const QString &resources, const QString &applicationSupport,
                   const ReferenceData &referenceData);
    ~EstateServices();
    EstateServices(const EstateServices &) = delete;
    EstateServices &operator=(const EstateServices &) = delete;

    std::unique_ptr<InstitutionCatalogService> institutionCatalog;
    std::unique_ptr<BrandLogoService> brandLogos;
    std::unique_ptr<InstitutionLogoService> institutionLogos;
    std::unique_ptr<QNetworkAccessManager> referenceDataNetwork;
    // Declared after its network manager, so that it goes first. Null without a base address.
    std::unique_ptr<DataRefreshService> intestacyDataRefresh;
};
