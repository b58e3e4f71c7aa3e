#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "records/templates/OverviewCard.h"
#include "records/templates/ScaleDefinition.h"
#include "records/templates/TemplateBlock.h"
#include "records/templates/TemplateCalendar.h"
#include "records/templates/TemplateField.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// One matter type, as declared by the matter.json of its template pack. Identified by `id` alone:
// reading gives it a new UUID text, which the loader replaces with the pack folder's name.
struct MatterTemplate final
{
    QString id;
    QString name;
    std::optional<QString> description;
    QString version = QStringLiteral("1.0");
    std::optional<QString> icon;
    std::optional<QString> accentColor;
    std::optional<QStringList> workflowStages;
    QList<TemplateBlock> blocks;
    // Fields that stand in no block: they count among the template's fields but show in no section.
    std::optional<QList<TemplateField>> hiddenFields;
    std::optional<QList<OverviewCard>> overview;
    std::optional<QMap<QString, ScaleDefinition>> scales;
    // Relative to the pack folder.
    std::optional<QString> precedentsPath;
    std::optional<QString> matterWorkbookPath;
    std::optional<QStringList> folders;
    std::optional<TemplateCalendar> calendar;
    std::optional<QStringList> features;
    // The pack folder (absolute path); set by the loader, never read or written.
    std::optional<QString> templateDirectory;
    // True when the loader read the template from the pack's matter.json; never read or written.
    bool loadedFromMatterJSON = false;

    // Reads a whole matter.json; malformed JSON, a missing required key, a wrong JSON type or an
    // unknown enumeration text anywhere fails the whole read.
    static tl::expected<MatterTemplate, JsonDecodeError> fromJsonData(const QByteArray &data);
    static tl::expected<MatterTemplate, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                  const QStringList &path = {});
    // Writes the template back with the keys it is read by; neither `id`, the pack folder nor the
    // loaded flag are written.
    QJsonObject toJson() const;
    QByteArray toJsonData() const;

    // Every block's fields in block order, then the hidden fields.
    QList<TemplateField> allFields() const;
    // Calls `each` with every field in the order of allFields(), in place: a walk that only reads
    // the fields need not copy every field of a large template.
    template <typename Each>
    void forEachField(Each &&each) const
    {
        for (const TemplateBlock &block : blocks) {
            for (const TemplateField &field : block.fields)
                each(field);
        }
        if (hiddenFields) {
            for (const TemplateField &field : *hiddenFields)
                each(field);
        }
    }
    // The first field of allFields() whose key equals `key` exactly.
    std::optional<TemplateField> field(const QString &key) const;
    QList<TemplateField> quickEntryFields() const;
    // None when the template has no features list; otherwise whether some entry equals `featureName`
    // without regard to case (full Unicode lower-casing, no trimming).
    std::optional<bool> hasFeature(const QString &featureName) const;
    // The pack folder joined with precedentsPath / matterWorkbookPath; none when either is absent.
    std::optional<QString> precedentsURL() const;
    std::optional<QString> matterWorkbookURL() const;

    // The built-in sample used to draw loading placeholders; its block and field get new ids each time.
    static MatterTemplate previewSample();

    bool operator==(const MatterTemplate &other) const { return id == other.id; }
};

inline size_t qHash(const MatterTemplate &matterTemplate, size_t seed = 0) noexcept
{
    return qHash(matterTemplate.id, seed);
}
