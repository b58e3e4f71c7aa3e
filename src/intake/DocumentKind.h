#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

// The ten kinds of document intake sorts a dropped document into: the classifier's answer, the key
// of the extractor registry and the review sheet's kind picker. allCases() is the pickers' order,
// the registry's order and the order of the alternatives the document reader is offered.
enum class DocumentKind {
    deathCertificate,
    will,
    driverLicence,
    passport,
    bankStatement,
    superStatement,
    shareStatement,
    insurancePolicy,
    titleSearch,
    other,
};

template <>
struct EnumCoding<DocumentKind>
{
    static constexpr auto table = RawValueTable<DocumentKind, 10>({{
        {DocumentKind::deathCertificate, "deathCertificate"},
        {DocumentKind::will, "will"},
        {DocumentKind::driverLicence, "driverLicence"},
        {DocumentKind::passport, "passport"},
        {DocumentKind::bankStatement, "bankStatement"},
        {DocumentKind::superStatement, "superStatement"},
        {DocumentKind::shareStatement, "shareStatement"},
        {DocumentKind::insurancePolicy, "insurancePolicy"},
        {DocumentKind::titleSearch, "titleSearch"},
        {DocumentKind::other, "other"},
    }});
};

// "Death Certificate", "Will", ... "Something Else".
QString displayName(DocumentKind kind);

// The kind as JSON: its raw value as one string.
QJsonValue toJson(DocumentKind kind);
// A JSON string holding one of the ten raw values (exact); anything else fails.
tl::expected<DocumentKind, JsonDecodeError> documentKindFromJson(const QJsonValue &value, const QStringList &path = {});
