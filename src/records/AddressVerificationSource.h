#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// How a client's address was verified; stored by raw value.
enum class AddressVerificationSource {
    mapkit,
    manual,
    migration,
    unknown
};

QString rawValue(AddressVerificationSource source);
// Exact raw value; nothing for any other text.
std::optional<AddressVerificationSource> addressVerificationSourceFromRawValue(QStringView text);
QList<AddressVerificationSource> allAddressVerificationSources();
