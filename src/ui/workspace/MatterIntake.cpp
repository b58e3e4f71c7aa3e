#include "ui/workspace/MatterIntake.h"

#include "foundation/text/TextTrimming.h"

QSet<QString> MatterIntake::conflictIds(const QList<Field> &fields)
{
    QSet<QString> ids;
    for (const Field &field : fields) {
        const QStringView existing = trimmedSpacesAndTabs(field.existingValue);
        if (!field.existingValue.isEmpty() && existing != trimmedSpacesAndTabs(field.proposedValue))
            ids.insert(field.id);
    }
    return ids;
}

QString MatterIntake::failureText(const Failure &failure)
{
    if (!failure.hint)
        return failure.message;
    return failure.message + QStringLiteral("\n\n") + *failure.hint;
}

void MatterIntake::applyReview(const IntakeReview &, const QList<IntakeField> &, bool, const QString &, const QString &)
{ }

void MatterIntake::reclassify(DocumentKind) { }
