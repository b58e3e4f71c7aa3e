#pragma once

#include "foundation/JsonDecodeError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <functional>
#include <optional>

// Reads the members of one JSON object strictly, the way every record file is read:
// - a required member that is missing is KeyNotFound, one that is null is ValueNotFound;
// - an optional member that is missing or null is absent;
// - a value of the wrong JSON type is TypeMismatch (no conversions between types);
// - dates are IsoDateTime texts, identifiers UuidText texts, enumerations exact raw values;
// - keys the reader does not ask for are ignored.
//
// The first failure is kept and every later read returns a default value, so a record's reader
// reads its members in order and finishes with `finish(record)`:
//
//   auto reader = JsonObjectReader::open(value, path);
//   if (!reader) return tl::unexpected(reader.error());
//   Thing thing;
//   thing.name = reader->string(u"name");
//   thing.note = reader->optionalString(u"note");
//   return reader->finish(std::move(thing));
class JsonObjectReader final
{
public:
    template <typename T> using Result = tl::expected<T, JsonDecodeError>;
    // Reads one value found at a path (a nested record, a list element).
    template <typename T> using ValueReader = std::function<Result<T>(const QJsonValue &value, const JsonPath &path)>;

    // Opens `value` as an object; null is ValueNotFound and any other non-object TypeMismatch.
    static Result<JsonObjectReader> open(const QJsonValue &value, const JsonPath &path = {});

    // Single values, for use as ValueReaders and inside the member readers below.
    static Result<QString> readString(const QJsonValue &value, const JsonPath &path);
    static Result<bool> readBool(const QJsonValue &value, const JsonPath &path);
    static Result<qint64> readInteger(const QJsonValue &value, const JsonPath &path);
    static Result<double> readDouble(const QJsonValue &value, const JsonPath &path);
    static Result<QDateTime> readDate(const QJsonValue &value, const JsonPath &path);
    static Result<QUuid> readUuid(const QJsonValue &value, const JsonPath &path);

    // The name of the JSON type of a value, as in "found a number instead".
    static QString describeFound(const QJsonValue &value);

    const JsonPath &path() const { return m_path; }
    JsonPath pathTo(QStringView key) const { return m_path + QStringList { key.toString() }; }
    const QJsonObject &object() const { return m_object; }

    // The key is present and not null.
    bool has(QStringView key) const;

    QString string(QStringView key);
    std::optional<QString> optionalString(QStringView key);
    bool boolean(QStringView key);
    std::optional<bool> optionalBoolean(QStringView key);
    qint64 integer(QStringView key);
    std::optional<qint64> optionalInteger(QStringView key);
    double number(QStringView key);
    std::optional<double> optionalNumber(QStringView key);
    QDateTime date(QStringView key);
    std::optional<QDateTime> optionalDate(QStringView key);
    QUuid uuid(QStringView key);
    std::optional<QUuid> optionalUuid(QStringView key);

    // A required member read by `reader`; `typeName` is the type named when the value is null.
    template <typename T> T value(QStringView key, const ValueReader<T> &reader, const QString &typeName)
    {
        const QJsonValue *found = requiredValue(key, typeName);
        return found ? take(reader(*found, pathTo(key))) : T {};
    }

    template <typename T> std::optional<T> optionalValue(QStringView key, const ValueReader<T> &reader)
    {
        if (failed() || !has(key))
            return std::nullopt;
        Result<T> result = reader(m_object.value(key), pathTo(key));
        if (!result) {
            fail(result.error());
            return std::nullopt;
        }
        return std::move(*result);
    }

    template <typename T> QList<T> list(QStringView key, const ValueReader<T> &reader)
    {
        const QJsonValue *found = requiredValue(key, QStringLiteral("Array"));
        return found ? readList(*found, pathTo(key), reader) : QList<T> {};
    }

    template <typename T> std::optional<QList<T>> optionalList(QStringView key, const ValueReader<T> &reader)
    {
        if (failed() || !has(key))
            return std::nullopt;
        QList<T> items = readList(m_object.value(key), pathTo(key), reader);
        if (failed())
            return std::nullopt;
        return items;
    }

    // An enumeration stored by raw value: `parse` gives the case for an exact raw value, and any
    // other text fails as corrupted data ("Cannot initialize <typeName> from invalid String value").
    template <typename E> E rawValue(QStringView key, std::optional<E> (*parse)(QStringView), const QString &typeName)
    {
        const QString text = string(key);
        if (failed())
            return E {};
        return parsedRaw(key, text, parse, typeName).value_or(E {});
    }

    template <typename E>
    std::optional<E> optionalRawValue(QStringView key, std::optional<E> (*parse)(QStringView), const QString &typeName)
    {
        const std::optional<QString> text = optionalString(key);
        if (!text)
            return std::nullopt;
        return parsedRaw(key, *text, parse, typeName);
    }

    // Records a failure unless one is already kept.
    void fail(const JsonDecodeError &error);
    bool failed() const { return m_error.has_value(); }
    const std::optional<JsonDecodeError> &error() const { return m_error; }

    template <typename T> Result<T> finish(T &&record) const
    {
        if (m_error)
            return tl::unexpected(*m_error);
        return std::forward<T>(record);
    }

    // Reads every element of a list with `reader`; the path of an element ends in "Index N".
    template <typename T>
    static Result<QList<T>> readListValue(const QJsonValue &value, const JsonPath &path, const ValueReader<T> &reader)
    {
        if (value.isNull())
            return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("Array")));
        if (!value.isArray())
            return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("Array"), describeFound(value)));
        const QJsonArray array = value.toArray();
        QList<T> items;
        items.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            Result<T> item = reader(array.at(i), path + QStringList { QStringLiteral("Index %1").arg(i) });
            if (!item)
                return tl::unexpected(item.error());
            items.append(std::move(*item));
        }
        return items;
    }

private:
    JsonObjectReader(const QJsonObject &object, const JsonPath &path);

    // The value of a required key, or nullptr after recording KeyNotFound / ValueNotFound.
    const QJsonValue *requiredValue(QStringView key, const QString &typeName);

    template <typename T> T take(Result<T> &&result)
    {
        if (!result) {
            fail(result.error());
            return T {};
        }
        return std::move(*result);
    }

    template <typename T> QList<T> readList(const QJsonValue &value, const JsonPath &path, const ValueReader<T> &reader)
    {
        return take(readListValue(value, path, reader));
    }

    template <typename E>
    std::optional<E> parsedRaw(
        QStringView key, const QString &text, std::optional<E> (*parse)(QStringView), const QString &typeName)
    {
        const std::optional<E> parsed = parse(text);
        if (!parsed)
            fail(JsonDecodeError::dataCorrupted(
                pathTo(key), QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(typeName, text)));
        return parsed;
    }

    QJsonObject m_object;
    JsonPath m_path;
    QJsonValue m_current; // storage for the value handed out by requiredValue
    std::optional<JsonDecodeError> m_error;
};
