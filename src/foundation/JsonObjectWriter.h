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

// Builds the JSON object of one record the way every record file is written: optional members
// only when present (never null), dates as IsoDateTime texts, identifiers as upper-case UuidText.
// A value JSON cannot hold (a non-finite number, an invalid date) is an error, never a silent null;
// the first error is kept and `finish()` reports it.
class JsonObjectWriter final
{
public:
    template <typename T> using Result = tl::expected<T, JsonEncodeError>;
    // Writes one nested value (a record, a list element).
    template <typename T> using ValueWriter = std::function<Result<QJsonValue>(const T &value)>;

    void string(QStringView key, const QString &value);
    void optionalString(QStringView key, const std::optional<QString> &value);
    void boolean(QStringView key, bool value);
    void optionalBoolean(QStringView key, std::optional<bool> value);
    void integer(QStringView key, qint64 value);
    void optionalInteger(QStringView key, std::optional<qint64> value);
    void number(QStringView key, double value);
    void optionalNumber(QStringView key, std::optional<double> value);
    void date(QStringView key, const QDateTime &value);
    void optionalDate(QStringView key, const std::optional<QDateTime> &value);
    void uuid(QStringView key, const QUuid &value);
    void optionalUuid(QStringView key, const std::optional<QUuid> &value);
    void json(QStringView key, const QJsonValue &value);

    template <typename T> void value(QStringView key, const T &value, const ValueWriter<T> &writer)
    {
        if (failed())
            return;
        Result<QJsonValue> written = writer(value);
        if (!written)
            failNested(key, written.error());
        else
            m_object.insert(key, *written);
    }

    template <typename T>
    void optionalValue(QStringView key, const std::optional<T> &value, const ValueWriter<T> &writer)
    {
        if (value)
            this->value(key, *value, writer);
    }

    template <typename T> void list(QStringView key, const QList<T> &items, const ValueWriter<T> &writer)
    {
        if (failed())
            return;
        Result<QJsonValue> written = writeList(items, writer);
        if (!written)
            failNested(key, written.error());
        else
            m_object.insert(key, *written);
    }

    template <typename T>
    void optionalList(QStringView key, const std::optional<QList<T>> &items, const ValueWriter<T> &writer)
    {
        if (items)
            list(key, *items, writer);
    }

    template <typename T> static Result<QJsonValue> writeList(const QList<T> &items, const ValueWriter<T> &writer)
    {
        QJsonArray array;
        for (qsizetype i = 0; i < items.size(); ++i) {
            Result<QJsonValue> written = writer(items.at(i));
            if (!written) {
                JsonEncodeError error = written.error();
                error.codingPath.prepend(QStringLiteral("Index %1").arg(i));
                return tl::unexpected(error);
            }
            array.append(*written);
        }
        return QJsonValue(array);
    }

    // A record whose toJson() gives tl::expected<QJsonObject, JsonEncodeError>, as a ValueWriter.
    template <typename T> static Result<QJsonValue> writeRecord(const T &record)
    {
        return record.toJson().map([](const QJsonObject &object) { return QJsonValue(object); });
    }

    // Single values, for use in ValueWriters.
    static Result<QJsonValue> writeDate(const QDateTime &value);
    static Result<QJsonValue> writeNumber(double value);

    void fail(const JsonEncodeError &error);
    bool failed() const { return m_error.has_value(); }

    Result<QJsonObject> finish() const;

private:
    void failNested(QStringView key, JsonEncodeError error);

    QJsonObject m_object;
    std::optional<JsonEncodeError> m_error;
};
