/*
 * Makes proposed fields from extracted values and decides their ticks. makeField() holds the basic
 * rule; withheldField() runs it and then strips the value, and checkedField() picks between the
 * two. At creation and after a move to another key, a ticked field has a value and never stands
 * against a different stored one.
 */
#include "intake/IntakeField.h"

#include "foundation/text/TextTrimming.h"

#include <QStringList>
#include <QStringView>

// A stored " Mary " does not conflict with "Mary", but "Mary" followed by a line break does.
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
    // A missing key and a stored empty text both give "" here, so both lead to a tick. A stored
    // value of spaces only is not empty and leaves the field unticked.
    const QString current = existing.value(key);
    return IntakeField{
        QUuid::createUuid(), key, label, proposed, current, current.isEmpty() || current.trimmed() == proposed, warning,
    };
}

std::optional<IntakeField> withheldField(const QString &key, const QString &label, const std::optional<QString> &value,
                                         const QHash<QString, QString> &existing, const QString &reason)
{
    // The value goes through makeField() first and is cleared afterwards, since an empty one would
    // yield no field and the reason would be lost.
    std::optional<IntakeField> field = makeField(key, label, value, existing, reason);
    if (field) {
        field->proposedValue.clear();
        field->apply = false;
    }
    return field;
}

std::optional<IntakeField> checkedField(const QString &key, const QString &label, const std::optional<QString> &value,
                                        const QHash<QString, QString> &existing, const std::optional<QString> &problem)
{
    return problem ? withheldField(key, label, value, existing, *problem) : makeField(key, label, value, existing);
}

IntakeField rekeyedField(const IntakeField &field, const QString &key, const QHash<QString, QString> &existing)
{
    IntakeField moved = field;
    moved.key = key;
    moved.existingValue = existing.value(key);
    // The tick can only be lost in the move: a ticked "Mary" moved to a key holding "Marie" is
    // unticked, while an unticked field stays so even where the new key is empty.
    moved.apply = field.apply && !moved.proposedValue.isEmpty()
        && (moved.existingValue.isEmpty() || moved.existingValue.trimmed() == moved.proposedValue);
    return moved;
}

QString joinedParts(const QList<std::optional<QString>> &parts, const QString &separator)
{
    QStringList kept;
    for (const std::optional<QString> &part : parts) {
        // An absent part becomes an empty view and is skipped like a blank one, so no separator is
        // doubled or left at an end.
        if (const QStringView trimmed = part ? trimmedSpacesAndTabs(*part) : QStringView(); !trimmed.isEmpty())
            kept.append(trimmed.toString());
    }
    return kept.join(separator);
}
