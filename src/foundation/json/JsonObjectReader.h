#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>
#include <type_traits>

// A strict reader of one JSON object: keys are matched exactly, unknown keys are ignored, an
// absent or null optional key reads as absent, a required key that is absent or null fails, and a
// value of the wrong JSON type fails even for optional keys. The first failure is kept and every
// later read is a no-op, so a record's reader reads its members in order and ends with finish():
//
//   JsonObjectReader reader(value, path);
//   Tier tier;
//   tier.base = reader.number(QLatin1StringView("base"));
//   tier.upTo = reader.optionalNumber(QLatin1StringView("up_to"));
//   return reader.finish(std::move(tier));
//
// Nested records are read by a decode function `(const QJsonValue &, const QStringList &path) ->
// tl::expected<T, JsonDecodeError>`; the path names where the value sits, for the error. The
// reader calls them with an empty path and puts its own in front of an error they return, so that
// the path is built only when something fails: a decode function uses its path for errors only.
class JsonObjectReader final
{
public:
    template <typename T>
    using Result = tl::expected<T, JsonDecodeError>;

    // `value` must be a JSON object; anything else fails at once as a type mismatch at `path`.
    JsonObjectReader(const QJsonValue &value, const QStringList &path);

    bool failed() const { return m_error.has_value(); }
    const std::optional<JsonDecodeError> &error() const { return m_error; }
    const QJsonObject &object() const { return m_object; }

    // `value` when every read succeeded, otherwise the first failure.
    template <typename T>
    Result<T> finish(T value) const
    {
        if (m_error)
            return tl::unexpected(*m_error);
        return value;
    }

    QString string(QLatin1StringView key);
    std::optional<QString> optionalString(QLatin1StringView key);
    std::optional<bool> optionalBool(QLatin1StringView key);
    double number(QLatin1StringView key);
    std::optional<double> optionalNumber(QLatin1StringView key);
    std::optional<int> optionalInt(QLatin1StringView key);
    std::optional<QStringList> optionalStringList(QLatin1StringView key);
    QList<int> intList(QLatin1StringView key);

    // An enumeration stored as its text: `fromText` gives the case or none for an unknown text,
    // which fails as corrupted data naming `typeName`.
    template <typename FromText>
    auto enumeration(QLatin1StringView key, FromText fromText, const QString &typeName)
    {
        using E = typename std::invoke_result_t<FromText, const QString &>::value_type;
        return required(key, [&](const QJsonValue &value, const QStringList &path) {
            return decodeEnumeration<E>(value, path, fromText, typeName);
        });
    }
    template <typename FromText>
    auto optionalEnumeration(QLatin1StringView key, FromText fromText, const QString &typeName)
    {
        using E = typename std::invoke_result_t<FromText, const QString &>::value_type;
        return optional(key, [&](const QJsonValue &value, const QStringList &path) {
            return decodeEnumeration<E>(value, path, fromText, typeName);
        });
    }

    // A required member read by `decode`.
    template <typename Decode>
    auto required(QLatin1StringView key, Decode decode)
    {
        using T = typename std::invoke_result_t<Decode, const QJsonValue &, const QStringList &>::value_type;
        if (m_error)
            return T{};
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined()) {
            m_error = JsonDecodeError::keyNotFound(m_path, QString(key));
            return T{};
        }
        return take(decode(value, QStringList()), key);
    }

    // An optional member read by `decode`; absent or null gives none.
    template <typename Decode>
    auto optional(QLatin1StringView key, Decode decode)
    {
        using T = typename std::invoke_result_t<Decode, const QJsonValue &, const QStringList &>::value_type;
        if (m_error)
            return std::optional<T>{};
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::optional<T>{};
        return std::optional<T>(take(decode(value, QStringList()), key));
    }

    // A required list whose elements are read by `decode`.
    template <typename Decode>
    auto list(QLatin1StringView key, Decode decode)
    {
        return required(
            key, [&](const QJsonValue &value, const QStringList &path) { return decodeList(value, path, decode); });
    }
    template <typename Decode>
    auto optionalList(QLatin1StringView key, Decode decode)
    {
        return optional(
            key, [&](const QJsonValue &value, const QStringList &path) { return decodeList(value, path, decode); });
    }

    // An optional object read as a map from its keys to values read by `decode`.
    template <typename Decode>
    auto optionalMap(QLatin1StringView key, Decode decode)
    {
        return optional(
            key, [&](const QJsonValue &value, const QStringList &path) { return decodeMap(value, path, decode); });
    }

    // Single values.
    static Result<QString> decodeString(const QJsonValue &value, const QStringList &path);
    static Result<bool> decodeBool(const QJsonValue &value, const QStringList &path);
    static Result<int> decodeInt(const QJsonValue &value, const QStringList &path);
    static Result<double> decodeDouble(const QJsonValue &value, const QStringList &path);

    template <typename E, typename FromText>
    static Result<E> decodeEnumeration(const QJsonValue &value, const QStringList &path, FromText fromText,
                                       const QString &typeName)
    {
        const Result<QString> text = decodeString(value, path);
        if (!text)
            return tl::unexpected(text.error());
        if (const std::optional<E> parsed = fromText(*text))
            return *parsed;
        return tl::unexpected(JsonDecodeError::dataCorrupted(
            path,
            QStringLiteral("Cannot initialize ") + typeName + QStringLiteral(" from invalid String value ") + *text));
    }

    template <typename Decode>
    static auto decodeList(const QJsonValue &value, const QStringList &path, Decode decode)
        -> Result<QList<typename std::invoke_result_t<Decode, const QJsonValue &, const QStringList &>::value_type>>
    {
        using T = typename std::invoke_result_t<Decode, const QJsonValue &, const QStringList &>::value_type;
        if (value.isNull())
            return tl::unexpected(JsonDecodeError::valueNotFound(path, arrayTypeName()));
        if (!value.isArray())
            return tl::unexpected(JsonDecodeError::typeMismatch(path, arrayTypeName(), foundText(value)));
        const QJsonArray array = value.toArray();
        QList<T> items;
        items.reserve(array.size());
        for (qsizetype index = 0; index < array.size(); ++index) {
            Result<T> item = decode(array.at(index), QStringList());
            if (!item)
                return tl::unexpected(placed(indexPath(path, index), std::move(item.error())));
            items.append(std::move(*item));
        }
        return items;
    }

    template <typename Decode>
    static auto decodeMap(const QJsonValue &value, const QStringList &path, Decode decode) -> Result<
        QMap<QString, typename std::invoke_result_t<Decode, const QJsonValue &, const QStringList &>::value_type>>
    {
        using T = typename std::invoke_result_t<Decode, const QJsonValue &, const QStringList &>::value_type;
        if (value.isNull())
            return tl::unexpected(JsonDecodeError::valueNotFound(path, objectTypeName()));
        if (!value.isObject())
            return tl::unexpected(JsonDecodeError::typeMismatch(path, objectTypeName(), foundText(value)));
        const QJsonObject object = value.toObject();
        QMap<QString, T> items;
        for (auto it = object.begin(); it != object.end(); ++it) {
            Result<T> item = decode(it.value(), QStringList());
            if (!item)
                return tl::unexpected(placed(QStringList(path) << it.key(), std::move(item.error())));
            items.insert(it.key(), std::move(*item));
        }
        return items;
    }

    // Parses a whole document; malformed JSON fails as corrupted data at the top level.
    static Result<QJsonValue> parse(const QByteArray &data);

    static QString arrayTypeName();
    static QString objectTypeName();
    // How a found value is named in a type mismatch ("a string", "a number", ...).
    static QString foundText(const QJsonValue &value);
    static QStringList indexPath(const QStringList &path, qsizetype index);
    // `error`, found in a value read with an empty path, placed under `path`.
    static JsonDecodeError placed(const QStringList &path, JsonDecodeError error);

private:
    QStringList childPath(QLatin1StringView key) const;

    // The member's value; a failure is kept, placed under the member's key.
    template <typename T>
    T take(Result<T> &&result, QLatin1StringView key)
    {
        if (!result) {
            m_error = placed(childPath(key), std::move(result.error()));
            return T{};
        }
        return std::move(*result);
    }

    QJsonObject m_object;
    QStringList m_path;
    std::optional<JsonDecodeError> m_error;
};
