#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "records/AddressVerificationSource.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// One client of a matter (a person, company or trust). Held in the metadata file's `clients`
// array, flattened into field maps under "client." / "client1." ... keys, and rebuilt from them.
struct Client
{
    enum class ClientType {
        individual,
        company,
        trust,
        other
    };

    QString id;
    QString surname;
    QString givenName;
    QString fullName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> mobile;
    std::optional<QString> address; // the whole address as one line
    std::optional<QString> unit;
    std::optional<QString> streetAddress;
    std::optional<QString> suburb;
    std::optional<QString> state;
    std::optional<QString> postcode;
    std::optional<QString> country;
    ClientType type = ClientType::individual;
    std::optional<QString> notes;
    bool addressVerified = false;
    std::optional<AddressVerificationSource> addressVerifiedSource;
    std::optional<QDateTime> addressVerifiedAt;
    std::optional<QString> addressVerifiedFingerprint;
    std::optional<double> verifiedLatitude;
    std::optional<double> verifiedLongitude;
    // In memory only: an address field was edited since the client was loaded.
    bool addressFieldTouchedThisSession = false;

    // The 24 field names of one client in a field map, in order.
    static const QStringList &fieldNames();
    // The 5 keys describing the set of clients ("clients.count" ...).
    static const QStringList &groupKeys();
    // "client." and "client1." to "client10.".
    static const QStringList &numberedPrefixes();

    // The address as one line: `address` when it is not empty, else the street, suburb, state and
    // postcode that are, joined with ", " (no unit, no country); empty without any.
    QString displayAddress() const;

    // JSON object of the metadata file (camelCase keys). Fails only for a coordinate that JSON
    // cannot hold or an unwritable verification date.
    void writeJson(JsonObjectWriter &writer) const;
    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    // Missing id: a new upper-case UUID; missing fullName: "givenName surname" trimmed; missing
    // type: individual, unknown type text: other; unknown verification source text: unknown.
    static tl::expected<Client, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    // The 24 "<prefix>.<field>" keys, every value text (absent members give "").
    QVariantHash fieldValues(const QString &prefix) const;
    QHash<QString, QString> metadataFieldValues(const QString &prefix) const;

    // The client at `index` (1, 2...) of a field map, or the unnumbered "client." one when no
    // index is given; nothing when that position holds no name. Position 1 falls back to
    // "client." keys where its own are missing.
    static std::optional<Client> fromFields(const QHash<QString, QString> &fields, std::optional<int> index = {});
    // Numbered clients 1..count up to the first gap; else the unnumbered client, if any.
    static QList<Client> clients(const QHash<QString, QString> &fields, int count);
    // The map without the client-group keys and the 24 field keys under the 11 client prefixes.
    static QHash<QString, QString> removingClientFields(const QHash<QString, QString> &fields);

    bool operator==(const Client &) const = default;
};

size_t qHash(const Client &client, size_t seed = 0);

template <>
struct EnumCoding<Client::ClientType>
{
    static constexpr auto table = RawValueTable<Client::ClientType, 4>({{
        {Client::ClientType::individual, "Individual"},
        {Client::ClientType::company, "Company"},
        {Client::ClientType::trust, "Trust"},
        {Client::ClientType::other, "Other"},
    }});
};
