#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/numbers/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QStringList>

#include <tl/expected.hpp>

#include <initializer_list>
#include <optional>
#include <utility>

// JSON helpers shared by the estate-law records.
//
// An enumeration with payloads is an object with exactly one member naming the case, whose value
// is an object holding the payload: {"alive": {"id": ..., ...}}, {"stillborn": {}}. Members whose
// names are not cases are not counted and are ignored.
class EstateJson final
{
public:
    using Case = std::pair<QString, QJsonValue>;

    // The description of the failure when the case members of a union are not exactly one.
    static QString invalidCaseCountText();

    // The one case member of a union object among `cases`, with its value; a non-object fails as a
    // type mismatch, and a count of case members other than one fails as a type mismatch with
    // invalidCaseCountText().
    static tl::expected<Case, JsonDecodeError> singleCase(const QJsonValue &value, const QStringList &path,
                                                          std::initializer_list<QLatin1StringView> cases);

    // {"<name>": payload}.
    static QJsonObject caseObject(const QString &name, const QJsonObject &payload = {});

    // A decimal number written as its plain text ("1234.5"); read back strictly with "." as the
    // separator, anything else failing as corrupted data.
    static QJsonValue decimalValue(const Decimal &value);
    static tl::expected<Decimal, JsonDecodeError> decodeDecimal(const QJsonValue &value, const QStringList &path);

    // A point in time: ISO 8601 in UTC with whole seconds and "Z".
    static QJsonValue instantValue(const QDateTime &value);
    static tl::expected<QDateTime, JsonDecodeError> decodeInstant(const QJsonValue &value, const QStringList &path);

    // A date of the reference data files: "yyyy-MM-dd", read as midnight UTC of that day; any other
    // text fails as corrupted data "Expected ISO-8601 full-date, got '<text>'".
    static tl::expected<QDateTime, JsonDecodeError> decodeFullDate(const QJsonValue &value, const QStringList &path);

    // A JSON integer (64-bit).
    static tl::expected<qint64, JsonDecodeError> decodeInt64(const QJsonValue &value, const QStringList &path);

    // The records of a list, each by its toJson(), in list order.
    template <typename T>
    static QJsonArray array(const QList<T> &records)
    {
        QJsonArray result;
        for (const T &record : records)
            result.append(record.toJson());
        return result;
    }

    // The path of a member below `path`.
    static QStringList child(const QStringList &path, const QString &key) { return QStringList(path) << key; }
};

// Hash of an optional: a presence mark, then the value.
template <typename T>
size_t qHashOptional(const std::optional<T> &value, size_t seed = 0)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}
