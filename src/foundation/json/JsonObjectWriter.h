#pragma once

#include "foundation/json/JsonEncodeError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>
#include <type_traits>

// Builds one JSON object for a record's writer. Absent optional members are left out, never
// written as null; numbers are written as Qt's parser would hold them (see jsonNumber()), so a
// record written back gives the text it was read from. Nested records are written by their own
// `toJson()`.
//
// Values JSON cannot hold are not written as null behind the caller's back: a non-finite number, an
// invalid date-time, or a nested record whose `toJson()` returns a tl::expected error is kept as the
// writer's first error, which finish() reports (object() still gives what was written).
class JsonObjectWriter final
{
public:
    void set(QLatin1StringView key, const QJsonValue &value) { m_object.insert(key, value); }
    // A value made by a converter that can fail; its error becomes the writer's, under `key`.
    void setConverted(QLatin1StringView key, const tl::expected<QJsonValue, JsonEncodeError> &value);
    void set(QLatin1StringView key, const QString &value) { m_object.insert(key, value); }
    void set(QLatin1StringView key, bool value) { m_object.insert(key, value); }
    void set(QLatin1StringView key, int value) { m_object.insert(key, value); }
    void set(QLatin1StringView key, double value);
    void set(QLatin1StringView key, const QStringList &values)
    {
        m_object.insert(key, QJsonArray::fromStringList(values));
    }
    void set(QLatin1StringView key, const QList<int> &values);
    // The instant as ISO 8601 in UTC with whole seconds and "Z" (IsoDateTime).
    void set(QLatin1StringView key, const QDateTime &value);
    // A list of such instants.
    void set(QLatin1StringView key, const QList<QDateTime> &values);

    template <typename T>
    void setIfPresent(QLatin1StringView key, const std::optional<T> &value)
    {
        if (value)
            set(key, *value);
    }

    // `record.toJson()` gives a QJsonObject, or a tl::expected<QJsonObject, JsonEncodeError>.
    template <typename Record>
    void setRecord(QLatin1StringView key, const Record &record)
    {
        QJsonObject object;
        if (encode(record, object, QStringList{QString(key)}))
            m_object.insert(key, object);
    }
    template <typename Record>
    void setRecordIfPresent(QLatin1StringView key, const std::optional<Record> &record)
    {
        if (record)
            setRecord(key, *record);
    }

    template <typename Record>
    void setRecords(QLatin1StringView key, const QList<Record> &records)
    {
        QJsonArray array;
        for (qsizetype index = 0; index < records.size(); ++index) {
            QJsonObject object;
            if (!encode(records.at(index), object, QStringList{QString(key), QStringLiteral("Index %1").arg(index)}))
                return;
            array.append(object);
        }
        m_object.insert(key, array);
    }
    template <typename Record>
    void setRecordsIfPresent(QLatin1StringView key, const std::optional<QList<Record>> &records)
    {
        if (records)
            setRecords(key, *records);
    }

    QJsonObject object() const { return m_object; }

    // The object, or the first value that could not be written.
    tl::expected<QJsonObject, JsonEncodeError> finish() const;
    bool failed() const { return m_error.has_value(); }

private:
    template <typename Record>
    bool encode(const Record &record, QJsonObject &object, const QStringList &path)
    {
        if constexpr (std::is_same_v<std::decay_t<decltype(record.toJson())>, QJsonObject>) {
            object = record.toJson();
            return true;
        } else {
            const auto written = record.toJson();
            if (!written) {
                JsonEncodeError error = written.error();
                error.codingPath = path + error.codingPath;
                fail(error);
                return false;
            }
            object = *written;
            return true;
        }
    }
    void fail(const JsonEncodeError &error);

    QJsonObject m_object;
    std::optional<JsonEncodeError> m_error;
};
