#include "records/AddressVerificationSource.h"

#include "foundation/json/RawValueTable.h"

namespace {

constexpr RawValueTable<AddressVerificationSource, 4> kSources({{
    {AddressVerificationSource::mapkit, "mapkit"},
    {AddressVerificationSource::manual, "manual"},
    {AddressVerificationSource::migration, "migration"},
    {AddressVerificationSource::unknown, "unknown"},
}});

} // namespace

QString rawValue(AddressVerificationSource source)
{
    return kSources.raw(source);
}

std::optional<AddressVerificationSource> addressVerificationSourceFromRawValue(QStringView text)
{
    return kSources.parse(text);
}

QList<AddressVerificationSource> allAddressVerificationSources()
{
    return kSources.allCases();
}
