#include "app/services/EstateServices.h"

#include "estate/InstitutionCatalogService.h"

EstateServices::EstateServices(const QString &catalogFile)
    : institutionCatalog(std::make_unique<InstitutionCatalogService>(catalogFile))
{ }

EstateServices::~EstateServices() = default;
