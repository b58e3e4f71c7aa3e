#include "engine/RenderContext.h"

#include "records/MatterMetadata.h"

#include <QJsonArray>
#include <QStringList>

namespace {

const QString kMatterNumber = QStringLiteral("matter.number");
const QString kUserEditedKeys = QStringLiteral("_user_edited_keys");

void copyValues(const QHash<QString, QString> &values, QJsonObject &context)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        context.insert(it.key(), it.value());
}

void setUserEditedKeys(const QSet<QString> &keys, QJsonObject &context)
{
    if (keys.isEmpty())
        return;
    QStringList sorted(keys.cbegin(), keys.cend());
    sorted.sort();
    context.insert(kUserEditedKeys, QJsonArray::fromStringList(sorted));
}

} // namespace

QJsonObject makeBaseRenderContext(const QHash<QString, QString> &values, const QSet<QString> &userEditedKeys)
{
    QJsonObject context;
    copyValues(values, context);
    const QString matterNumber = values.value(QStringLiteral("matter.matter_number"));
    if (!context.contains(kMatterNumber) && !matterNumber.isEmpty())
        context.insert(kMatterNumber, matterNumber);
    setUserEditedKeys(userEditedKeys, context);
    return context;
}

QJsonObject makeRenderContext(const QHash<QString, QString> &values, const QList<MatterDestination> &destinations,
                              const std::optional<QHash<QString, QString>> &settlementValues,
                              const QSet<QString> &userEditedKeys)
{
    QJsonObject context = makeBaseRenderContext(values, userEditedKeys);
    QJsonArray rows;
    for (const MatterDestination &destination : destinations) {
        QJsonObject row;
        copyValues(destination.templateDictionary(), row);
        rows.append(row);
    }
    context.insert(QStringLiteral("destinations"), rows);
    if (settlementValues) {
        for (auto it = settlementValues->cbegin(); it != settlementValues->cend(); ++it) {
            if (!userEditedKeys.contains(it.key()))
                context.insert(it.key(), it.value());
        }
    }
    return context;
}

QJsonObject makeRenderContext(const QHash<QString, QString> &values, const QHash<QString, QString> &institutionValues,
                              const QString &outputFilename)
{
    QJsonObject context = makeBaseRenderContext(values, {});
    copyValues(institutionValues, context);
    context.insert(QStringLiteral("_output_filename"), outputFilename);
    return context;
}

QJsonObject makeFullRenderContext(const FullRenderContextSource &metadata, const QHash<QString, QString> &values)
{
    QJsonObject context;
    copyValues(metadata.flattenedFieldValues, context);
    context.insert(kMatterNumber, metadata.matterNumber);
    context.insert(QStringLiteral("matter.title"), metadata.matterTitle);
    context.insert(QStringLiteral("matter.type"), metadata.matterType);
    if (const auto &client = metadata.firstClient) {
        const QVariantHash fields = client->fieldValues(QStringLiteral("client"));
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            context.insert(it.key(), QJsonValue::fromVariant(it.value()));
        // QString::toUpper() applies the full Unicode mapping whatever the locale ("ß" -> "SS").
        context.insert(QStringLiteral("client.full_name_caps"), client->fullName.toUpper());
        context.insert(QStringLiteral("client.surname_caps"), client->surname.toUpper());
        context.insert(QStringLiteral("client.givenName"), client->givenName);
        context.insert(QStringLiteral("client.fullName"), client->fullName);
    }
    copyValues(values, context);
    QSet<QString> edited = metadata.userEditedKeys;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        edited.insert(it.key());
    setUserEditedKeys(edited, context);
    return context;
}

void mergeMissingValues(const QJsonObject &further, QJsonObject &context)
{
    for (auto it = further.constBegin(); it != further.constEnd(); ++it) {
        const auto existing = context.constFind(it.key());
        if (existing == context.constEnd() || (existing->isString() && existing->toString().isEmpty()))
            context.insert(it.key(), it.value());
    }
}

FullRenderContextSource FullRenderContextSource::from(const MatterMetadata &metadata)
{
    FullRenderContextSource source;
    source.flattenedFieldValues = metadata.flattenedFieldValues();
    source.matterNumber = metadata.matterNumber;
    source.matterTitle = metadata.matterTitle;
    source.matterType = metadata.matterType;
    if (metadata.clients && !metadata.clients->isEmpty())
        source.firstClient = metadata.clients->first();
    source.userEditedKeys = metadata.userEditedKeys;
    return source;
}
