#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One value intake proposes for a matter field, set beside the value the matter holds.
struct IntakeField
{
    QUuid id;              // new for every field made
    QString key;           // the matter's field key ("client.surname")
    QString label;         // shown in review ("Surname")
    QString proposedValue; // trimmed; the user may edit it in review
    QString existingValue; // the matter's value when the field was made, exactly as stored; "" when none
    bool apply = false;    // whether applying writes it
    std::optional<QString> warning;

    // Whether the value would replace something else: the existing value is not empty and, with
    // spaces and tabs (not line breaks) trimmed from both, differs from the proposed value.
    bool isConflict() const;

    bool operator==(const IntakeField &) const = default;
};

// The one rule by which an extracted value becomes a proposed field. No field when the value is
// absent or blank after trimming white space and line breaks. The field is ticked when the matter has
// nothing under `key`, or holds the same value once trimmed the same way; a value that would replace
// a different one is proposed unticked. A warning does not change the tick.
std::optional<IntakeField> makeField(const QString &key, const QString &label, const std::optional<QString> &value,
                                     const QHash<QString, QString> &existing,
                                     const std::optional<QString> &warning = std::nullopt);

// A field whose reading is held back: a value that failed its check, or readings that disagree, is
// worse than none. The field proposes nothing, is not ticked, and gives `reason` as its warning, so
// the review says why the document's value is not offered. None when `value` is absent or blank.
std::optional<IntakeField> withheldField(const QString &key, const QString &label, const std::optional<QString> &value,
                                         const QHash<QString, QString> &existing, const QString &reason);
// makeField(), or withheldField() with `problem` as the reason when there is one.
std::optional<IntakeField> checkedField(const QString &key, const QString &label, const std::optional<QString> &value,
                                        const QHash<QString, QString> &existing, const std::optional<QString> &problem);

// `field` proposed for the matter's `key` instead: set beside the matter's value there and ticked by
// makeField()'s rule (an unticked field stays unticked).
IntakeField rekeyedField(const IntakeField &field, const QString &key, const QHash<QString, QString> &existing);

// The present parts, each trimmed of spaces and tabs, without those left blank, joined by
// `separator`: given names " Mary Anne " and surname "SAMPLE" give "Mary Anne SAMPLE".
QString joinedParts(const QList<std::optional<QString>> &parts, const QString &separator);
