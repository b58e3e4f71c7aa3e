#include "intake/IntakeField.h"

#include "foundation/text/TextTrimming.h"

bool IntakeField::isConflict() const
{
    return !existingValue.isEmpty() && trimmedSpacesAndTabs(existingValue) != trimmedSpacesAndTabs(proposedValue);
}

std::optional<IntakeField> makeField(const QString &key, const QString &label, const std::optional<QString> &value,
                                     const QHash<QString, QString> &existing, const std::optional<QString> &warning)
{
    if (!value)
        return std::nullopt;
    const QString proposed = value->trimmed();
    if (proposed.isEmpty())
        return std::nullopt;
    const QString current = existing.value(key);
    return IntakeField{
        QUuid::createUuid(), key, label, proposed, current, current.isEmpty() || current.trimmed() == proposed, warning,
    };
}
