#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// The one JSON form that reminder and calendar fingerprints are computed over, so that a digest
// stays the same from run to run and from machine to machine: compact, the keys of every object in
// ascending character order, "/" written as "\/", control characters escaped, every other character
// as UTF-8, whole numbers without a fraction.
namespace DigestJson {

QByteArray encode(const QJsonValue &value);

// The SHA-256 digest of `data` as 64 lower-case hexadecimal digits.
QString sha256Hex(const QByteArray &data);

} // namespace DigestJson
