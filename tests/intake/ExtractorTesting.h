#pragma once

#include "FakeClock.h"
#include "intake/DocumentKind.h"
#include "intake/IntakeDocumentType.h"
#include "intake/IntakeField.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

// A clock fixed at 9:30 local time on 4 March 2025.
inline const FakeClock &fixedClock()
{
    static const FakeClock clock(QDateTime(QDate(2025, 3, 4), QTime(9, 30), Qt::LocalTime));
    return clock;
}

// The record the extractor of `kind` reads from `values`, as the document reader would answer it.
inline ModelRecord extractorRecord(DocumentKind kind, const QJsonObject &values)
{
    const IntakeDocumentType *type = intakeDocumentType(kind);
    EXPECT_NE(type, nullptr);
    if (!type)
        return {};
    const auto record = ModelRecord::decode(values, type->schema);
    EXPECT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
    return record.value_or(ModelRecord());
}

// A proposed field without its id, for comparing whole proposals as tables.
struct FieldRow
{
    QString key;
    QString label;
    QString proposedValue;
    QString existingValue;
    bool apply = true;
    std::optional<QString> warning;

    bool operator==(const FieldRow &) const = default;
};

// A field proposed ticked against a matter that holds nothing under its key.
inline FieldRow tickedRow(const char *key, const char *label, const char *value,
                          const std::optional<QString> &warning = std::nullopt)
{
    return FieldRow{
        QString::fromLatin1(key), QString::fromLatin1(label), QString::fromLatin1(value), QString(), true, warning};
}

inline void PrintTo(const FieldRow &row, std::ostream *out)
{
    *out << row.key.toStdString() << " \"" << row.label.toStdString() << "\" = \"" << row.proposedValue.toStdString()
         << "\" (existing \"" << row.existingValue.toStdString() << "\", " << (row.apply ? "ticked" : "unticked")
         << (row.warning ? ", warning \"" + row.warning->toStdString() + "\"" : std::string()) << ")";
}

inline QList<FieldRow> fieldRows(const IntakeProposal &proposal)
{
    QList<FieldRow> rows;
    for (const IntakeField &field : proposal.fields) {
        EXPECT_FALSE(field.id.isNull());
        rows.append({field.key, field.label, field.proposedValue, field.existingValue, field.apply, field.warning});
    }
    return rows;
}

// The labels of the proposed fields, in order.
inline QStringList fieldLabels(const IntakeProposal &proposal)
{
    QStringList labels;
    for (const IntakeField &field : proposal.fields)
        labels.append(field.label);
    return labels;
}
