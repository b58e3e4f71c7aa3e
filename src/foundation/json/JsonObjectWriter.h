#pragma once

#include "foundation/json/JsonEncodeError.h"
#include "foundation/json/JsonStreamWriter.h"

#include <QDateTime>
#include <QHash>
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

class JsonObjectWriter;

// A record that writes its members into a JsonObjectWriter, `void writeJson(JsonObjectWriter &) const`;
// such a record is written straight into a byte stream without a QJsonObject in between. Records
// write their members in key order (by UTF-16 code unit, as the file holds them): the stream then
// writes them as they come, where members in any other order are sorted and copied again.
template <typename Record>
concept WritesJsonMembers = requires(const Record &record, JsonObjectWriter &writer)
{
    record.writeJson(writer);
};

// Writes one JSON object for a record's writer: into a QJsonObject (the default), or straight into
// the current object of a JsonStreamWriter. Absent optional members are left out, never written as
// null; numbers are written as Qt's parser would hold them (see jsonNumber()), so a record written
// back gives the text it was read from. Nested records are written by their own `writeJson()` or,
// failing that, `toJson()`.
//
// Values JSON cannot hold are not written as null behind the caller's back: a non-finite number, an
// invalid date-time, or a nested record whose writing fails is kept as the writer's first error,
// which finish() reports (object() still gives what was written).
class JsonObjectWriter final
{
public:
    JsonObjectWriter() = default;
    // Members go into `stream`'s current object, which the caller opened and closes.
    explicit JsonObjectWriter(JsonStreamWriter &stream) : m_stream(&stream) { }

    // The object a record writes, or its first error.
    template <WritesJsonMembers Record>
    static tl::expected<QJsonObject, JsonEncodeError> written(const Record &record)
    {
        JsonObjectWriter writer;
        record.writeJson(writer);
        return writer.finish();
    }
    // The object a record writes that cannot fail.
    template <WritesJsonMembers Record>
    static QJsonObject writtenObject(const Record &record)
    {
        JsonObjectWriter writer;
        record.writeJson(writer);
        return writer.object();
    }

    void set(QLatin1StringView key, const QJsonValue &value);
    // A value made by a converter that can fail; its error becomes the writer's, under `key`.
    void setConverted(QLatin1StringView key, const tl::expected<QJsonValue, JsonEncodeError> &value);
    void set(QLatin1StringView key, const QString &value);
    void set(QLatin1StringView key, bool value);
    void set(QLatin1StringView key, int value);
    void set(QLatin1StringView key, double value);
    void set(QLatin1StringView key, const QStringList &values);
    void set(QLatin1StringView key, const QList<int> &values);
    // The instant as ISO 8601 in UTC with whole seconds and "Z" (IsoDateTime).
    void set(QLatin1StringView key, const QDateTime &value);
    // A list of such instants.
    void set(QLatin1StringView key, const QList<QDateTime> &values);
    // An object of texts, its keys sorted; `sortedKeys` as JsonStreamWriter::textMap() takes it.
    void setTextMap(QLatin1StringView key, const QHash<QString, QString> &values, const QStringList &sortedKeys = {});

    template <typename T>
    void setIfPresent(QLatin1StringView key, const std::optional<T> &value)
    {
        if (value)
            set(key, *value);
    }

    // `record.writeJson(writer)`, or `record.toJson()` giving a QJsonObject or a
    // tl::expected<QJsonObject, JsonEncodeError>.
    template <typename Record>
    void setRecord(QLatin1StringView key, const Record &record)
    {
        if (m_stream) {
            m_stream->key(key);
            streamRecord(record, [key] { return QStringList{QString(key)}; });
            return;
        }
        QJsonObject object;
        if (encode(record, object, [key] { return QStringList{QString(key)}; }))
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
        setRecords(key, records, QList<QJsonValue>());
    }
    // The records, then values written as they are (QJsonValues, or each `toJson()` giving one).
    template <typename Record, typename Value>
    void setRecords(QLatin1StringView key, const QList<Record> &records, const QList<Value> &after)
    {
        const auto path = [key](qsizetype index) {
            return [key, index] { return QStringList{QString(key), QStringLiteral("Index %1").arg(index)}; };
        };
        if (m_stream) {
            m_stream->key(key);
            m_stream->beginArray();
            for (qsizetype index = 0; index < records.size(); ++index)
                streamRecord(records.at(index), path(index));
            for (const Value &value : after)
                m_stream->value(jsonValueOf(value));
            m_stream->endArray();
            return;
        }
        QJsonArray array;
        for (qsizetype index = 0; index < records.size(); ++index) {
            QJsonObject object;
            if (!encode(records.at(index), object, path(index)))
                return;
            array.append(object);
        }
        for (const Value &value : after)
            array.append(jsonValueOf(value));
        m_object.insert(key, array);
    }
    template <typename Record>
    void setRecordsIfPresent(QLatin1StringView key, const std::optional<QList<Record>> &records)
    {
        if (records)
            setRecords(key, *records);
    }

    // An object holding a record under each of the map's keys.
    template <typename Record>
    void setRecordMap(QLatin1StringView key, const QMap<QString, Record> &records)
    {
        if (m_stream) {
            m_stream->key(key);
            m_stream->beginObject();
            for (auto it = records.cbegin(); it != records.cend(); ++it) {
                m_stream->key(it.key());
                streamRecord(it.value(), [key, name = it.key()] { return QStringList{QString(key), name}; });
            }
            m_stream->endObject();
            return;
        }
        QJsonObject map;
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            QJsonObject object;
            if (!encode(it.value(), object, [key, name = it.key()] { return QStringList{QString(key), name}; }))
                return;
            map.insert(it.key(), object);
        }
        m_object.insert(key, map);
    }

    QJsonObject object() const { return m_object; }

    // The object, or the first value that could not be written (the object is empty when writing
    // into a stream).
    tl::expected<QJsonObject, JsonEncodeError> finish() const;
    bool failed() const { return m_error.has_value(); }
    const std::optional<JsonEncodeError> &error() const { return m_error; }

private:
    // The record as a QJsonObject; `path` gives where it sits, for an error.
    template <typename Record, typename Path>
    bool encode(const Record &record, QJsonObject &object, const Path &path)
    {
        if constexpr (WritesJsonMembers<Record>) {
            JsonObjectWriter nested;
            record.writeJson(nested);
            object = nested.m_object;
            return !nested.m_error || failNested(path, *nested.m_error);
        } else if constexpr (std::is_same_v<std::decay_t<decltype(record.toJson())>, QJsonObject>) {
            object = record.toJson();
            return true;
        } else {
            const auto written = record.toJson();
            if (!written)
                return failNested(path, written.error());
            object = *written;
            return true;
        }
    }

    // The record as the stream's next value.
    template <typename Record, typename Path>
    void streamRecord(const Record &record, const Path &path)
    {
        if constexpr (WritesJsonMembers<Record>) {
            m_stream->beginObject();
            JsonObjectWriter nested(*m_stream);
            record.writeJson(nested);
            m_stream->endObject();
            if (nested.m_error)
                failNested(path, *nested.m_error);
        } else {
            QJsonObject object;
            encode(record, object, path);
            m_stream->value(object);
        }
    }

    template <typename Value>
    static QJsonValue jsonValueOf(const Value &value)
    {
        if constexpr (std::is_convertible_v<Value, QJsonValue>)
            return value;
        else
            return value.toJson();
    }

    // Keeps a nested record's error, its place prefixed with the record's own; always false.
    template <typename Path>
    bool failNested(const Path &path, const JsonEncodeError &nested)
    {
        JsonEncodeError error = nested;
        error.codingPath = path() + error.codingPath;
        fail(error);
        return false;
    }
    void fail(const JsonEncodeError &error);

    JsonStreamWriter *m_stream = nullptr;
    QJsonObject m_object;
    std::optional<JsonEncodeError> m_error;
};
