/*
 * Builds the templates that the form tests run on, from a single field up to a ready FormStore.
 * The helpers nest: fields go into a block, blocks into a template, and a template with starting
 * values into a store. StagedForm does this once for a shared three-stage template that mixes
 * plain, required, computed, reference and quick-entry fields. Tests count its fields and rely on
 * their order, so a change to its contents changes their expected results.
 */
#pragma once

#include "FakeClock.h"
#include "TemplateFields.h"

#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateBlock.h"
#include "templates/FormStore.h"

#include <memory>
#include <optional>
#include <utility>

inline TemplateField requiredField(const QString &key, TemplateFieldType type = TemplateFieldType::text)
{
    TemplateField result = field(key, type);
    result.required = true;
    return result;
}

inline TemplateField widthField(const QString &key, TemplateFieldType type, std::optional<TemplateFieldWidth> width)
{
    TemplateField result = field(key, type);
    result.width = width;
    return result;
}

// Without a stage, workflowStage stays unset instead of becoming an empty string; the stage rules
// are tested on that difference. The name is derived from the id.
inline TemplateBlock formBlock(const QString &id, QList<TemplateField> fields,
                               std::optional<QString> stage = std::nullopt)
{
    TemplateBlock result;
    result.id = id;
    result.name = TemplateField::labelFromKey(id);
    result.fields = std::move(fields);
    result.workflowStage = std::move(stage);
    return result;
}

inline MatterTemplate formTemplate(QList<TemplateBlock> blocks, std::optional<QStringList> stages = std::nullopt,
                                   const QString &id = QStringLiteral("conveyancing"))
{
    MatterTemplate result;
    result.id = id;
    result.name = id;
    result.blocks = std::move(blocks);
    result.workflowStages = std::move(stages);
    return result;
}

// A form over a template with three stages: the client block names none (so it shows under the
// first), the contract block names "contract", the settlement block "settlement".
struct StagedForm
{
    // Declared before the store so that it exists when the constructor passes it on and is
    // destroyed after the store member.
    FakeClock clock;
    std::unique_ptr<FormStore> store;

    explicit StagedForm(const FieldValues &values = {})
    {
        TemplateField price = requiredField(QStringLiteral("sale.price"), TemplateFieldType::currency);
        price.quickEntry = true;
        TemplateField duty = field(QStringLiteral("sale.duty"), TemplateFieldType::currency);
        duty.computedFrom = QStringLiteral("sale.price * 0.04");
        TemplateField mirror = field(QStringLiteral("settlement.buyer"), TemplateFieldType::reference);
        // Bound to a key in the client block, so an edit to the surname has to reach a second
        // block in another stage.
        mirror.referenceKey = QStringLiteral("client.surname");
        const MatterTemplate matterTemplate = formTemplate(
            {formBlock(QStringLiteral("client"),
                       {field(QStringLiteral("client.given_name")), requiredField(QStringLiteral("client.surname")),
                        field(QStringLiteral("client.is_company"), TemplateFieldType::boolean)}),
             formBlock(QStringLiteral("contract"),
                       {field(QStringLiteral("sale.vendor")), price, duty,
                        requiredField(QStringLiteral("sale.deposit"), TemplateFieldType::currency)},
                       QStringLiteral("contract")),
             formBlock(QStringLiteral("settlement"),
                       {field(QStringLiteral("settlement.date"), TemplateFieldType::date), mirror},
                       QStringLiteral("settlement"))},
            QStringList{QStringLiteral("intake"), QStringLiteral("contract"), QStringLiteral("settlement")});
        store = std::make_unique<FormStore>(matterTemplate, values, QSet<QString>{}, clock);
    }
};
