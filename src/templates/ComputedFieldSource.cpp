#include "templates/ComputedFieldSource.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

QHash<QString, QString> fieldLabelsByKey(const QList<TemplateField> &fields)
{
    QHash<QString, QString> labels;
    labels.reserve(fields.size());
    for (const TemplateField &field : fields) {
        if (!labels.contains(field.key)) // the first field of a repeated key names it
            labels.insert(field.key, field.label);
    }
    return labels;
}

QHash<QString, QString> fieldLabelsByKey(const MatterTemplate &matterTemplate)
{
    QHash<QString, QString> labels;
    matterTemplate.forEachField([&labels](const TemplateField &field) {
        if (!labels.contains(field.key)) // the first field of a repeated key names it
            labels.insert(field.key, field.label);
    });
    return labels;
}

QList<ComputedFieldSource> helpTextFieldReferences(const QString &text, const QList<TemplateField> &fields)
{
    if (text.isEmpty())
        return {};
    return helpTextFieldReferences(text, fieldLabelsByKey(fields));
}

QList<ComputedFieldSource> helpTextFieldReferences(const QString &text, const QHash<QString, QString> &labels)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression dottedKey(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)+"));
    QList<ComputedFieldSource> sources;
    QSet<QString> seen;
    for (QRegularExpressionMatchIterator it = dottedKey.globalMatch(text); it.hasNext();) {
        const QString key = it.next().captured();
        const auto label = labels.constFind(key);
        if (label != labels.constEnd() && !seen.contains(key)) {
            seen.insert(key);
            sources.append({key, *label});
        }
    }
    return sources;
}
