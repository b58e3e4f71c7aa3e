#pragma once

#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateField.h"

#include <QHash>
#include <QList>
#include <QString>

// One form field that feeds a computed field, for the hints that show where a computed value
// comes from.
struct ComputedFieldSource final
{
    QString key;
    QString label;

    bool operator==(const ComputedFieldSource &) const = default;
};

// The fields named in `text` (a computed_from expression): every dotted key in it
// ("client.surname", "transaction.sale_price") that is the key of one of `fields`, in order of
// first appearance, each once.
QList<ComputedFieldSource> helpTextFieldReferences(const QString &text, const QList<TemplateField> &fields);

// The label of every key among `fields`; the first field of a repeated key names it. Built once for
// a form, it serves every computed field's look-up.
QHash<QString, QString> fieldLabelsByKey(const QList<TemplateField> &fields);
// The same over every field of `matterTemplate`, in the order of its allFields().
QHash<QString, QString> fieldLabelsByKey(const MatterTemplate &matterTemplate);
QList<ComputedFieldSource> helpTextFieldReferences(const QString &text, const QHash<QString, QString> &labels);
