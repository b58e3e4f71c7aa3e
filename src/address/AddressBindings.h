#pragma once

#include "address/AddressFieldTypes.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The values a structured address field edits, as the screen embedding it holds them: the six
// parts and the verification record (twelve values), and the single line on file, which the field
// only reads. A screen implements this over its own storage and tells the field's binder when a
// value changed from elsewhere.
class AddressBindings
{
public:
    virtual ~AddressBindings() = default;

    virtual AddressRecord record() const = 0;
    virtual std::optional<QString> persistedSingleLine() const = 0;

    virtual void setPart(AddressFieldKey key, const QString &value) = 0;
    virtual void setVerified(bool verified) = 0;
    virtual void setVerifiedSource(std::optional<AddressVerificationSource> source) = 0;
    virtual void setVerifiedAt(std::optional<QDateTime> at) = 0;
    virtual void setVerifiedFingerprint(std::optional<QString> fingerprint) = 0;
    virtual void setVerifiedLatitude(std::optional<double> latitude) = 0;
    virtual void setVerifiedLongitude(std::optional<double> longitude) = 0;
};
