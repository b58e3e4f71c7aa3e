#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Builds one JSON object for a record's writer. Absent optional members are left out, never
// written as null; numbers are written as Qt's parser would hold them (see jsonNumber()), so a
// record written back gives the text it was read from. Nested records are written by their own
// `toJson()`.
class JsonObjectWriter final
{
public:
    void set(QLatin1StringView key, const QJsonValue &value) { m_object.insert(key, value); }
    void set(QLatin1StringView key, const QString &value) { m_object.insert(key, value); }
    void set(QLatin1StringView key, bool value) { m_object.insert(key, value); }
    void set(QLatin1StringView key, int value) { m_object.insert(key, value); }
    void set(QLatin1StringView key, double value);
    void set(QLatin1StringView key, const QStringList &values) { m_object.insert(key, QJsonArray::fromStringList(values)); }
    void set(QLatin1StringView key, const QList<int> &values);

    template <typename T>
    void setIfPresent(QLatin1StringView key, const std::optional<T> &value)
    {
        if (value)
            set(key, *value);
    }

    template <typename Record>
    void setRecord(QLatin1StringView key, const Record &record)
    {
        m_object.insert(key, record.toJson());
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
        for (const Record &record : records)
            array.append(record.toJson());
        m_object.insert(key, array);
    }
    template <typename Record>
    void setRecordsIfPresent(QLatin1StringView key, const std::optional<QList<Record>> &records)
    {
        if (records)
            setRecords(key, *records);
    }

    QJsonObject object() const { return m_object; }

private:
    QJsonObject m_object;
};
