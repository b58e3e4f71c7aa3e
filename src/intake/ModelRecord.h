#pragma once

#include "intake/LanguageModelError.h"
#include "intake/RecordSchema.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// A record the document reader filled, checked against the schema it was asked for: only the
// schema's properties, each of its declared type; a property left out (or null) is absent.
class ModelRecord final
{
public:
    ModelRecord() = default;

    // The answer read as a record of `schema`. Keys the schema does not name are dropped, in listed
    // records too. A value of the wrong type, or outside its closed set, fails as a decoding failure;
    // for a closed set with the set's own text (`Unexpected value "x" for ExtractedSex`).
    static tl::expected<ModelRecord, LanguageModelError> decode(const QJsonObject &answer, const RecordSchema &schema);

    // A text or closed-set property, as given (untrimmed); absent when left out.
    std::optional<QString> text(const QString &name) const;
    std::optional<bool> truthValue(const QString &name) const;
    // A list-of-text property; empty when left out.
    QStringList texts(const QString &name) const;
    // A list-of-records property, each record checked against its own schema; empty when left out.
    QList<ModelRecord> records(const QString &name) const;

    const QJsonObject &json() const { return m_values; }

private:
    explicit ModelRecord(QJsonObject values);

    QJsonObject m_values;
};
