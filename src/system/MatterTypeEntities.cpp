/*
 * Turns matter templates into the small id and name pairs that automation actions offer, either by
 * looking up exact ids or by searching text. The functions keep no state and return new lists
 * built from the templates passed in.
 */
#include "system/MatterTypeEntities.h"

namespace {

MatterTypeEntity entityOf(const MatterTemplate &matterTemplate)
{
    return MatterTypeEntity{.id = matterTemplate.id, .name = matterTemplate.name};
}

} // namespace

// Walks the identifiers on the outside so the result follows their order. With templates a and b,
// the identifiers b, x, b give b, b: unknown ones are skipped and repeated ones are repeated.
QList<MatterTypeEntity> MatterTypeEntities::forIdentifiers(const QList<MatterTemplate> &templates,
                                                           const QStringList &identifiers)
{
    QList<MatterTypeEntity> found;
    for (const QString &identifier : identifiers) {
        for (const MatterTemplate &matterTemplate : templates) {
            if (matterTemplate.id == identifier) {
                found.append(entityOf(matterTemplate));
                break;
            }
        }
    }
    return found;
}

QList<MatterTypeEntity> MatterTypeEntities::matching(const QList<MatterTemplate> &templates, const QString &text)
{
    const QString lowered = text.toLower();
    QList<MatterTypeEntity> found;
    for (const MatterTemplate &matterTemplate : templates) {
        if (lowered.isEmpty() || matterTemplate.name.toLower().contains(lowered)
            || matterTemplate.id.toLower().contains(lowered))
            found.append(entityOf(matterTemplate));
    }
    return found;
}

QList<MatterTypeEntity> MatterTypeEntities::all(const QList<MatterTemplate> &templates)
{
    // Relies on matching accepting every template when the text is empty.
    return matching(templates, QString());
}
