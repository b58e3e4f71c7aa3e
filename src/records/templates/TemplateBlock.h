#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "records/templates/TemplateField.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// One form block (section) of a template, as stored in "blocks" of matter.json and of a matter's
// metadata file. Identified by `id`; not compared as a value. The three truth values are
// three-state: an unset one stays unset and is not written.
struct TemplateBlock final
{
    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<QString> workflowStage;
    std::optional<QString> visibleWhen;
    QList<TemplateField> fields;
    std::optional<bool> collapsed;
    std::optional<bool> personPickerEnabled;
    std::optional<bool> settlementWorkspace;

    // The fields whose `required` is true, in block order.
    QList<TemplateField> requiredFields() const;
    // The required fields whose own visibility condition holds for `values` (an absent or blank
    // condition holds), in block order. The values themselves are not checked.
    QList<TemplateField> visibleRequiredFields(const QHash<QString, QString> &values) const;

    static tl::expected<TemplateBlock, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    void writeJson(JsonObjectWriter &writer) const;
    QJsonObject toJson() const;
};
