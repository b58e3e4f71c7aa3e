#pragma once

#include "records/templates/FieldValueText.h"
#include "records/templates/TemplateField.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FormFieldModel;
class FormSectionModel;
class FormStore;
struct MatterTemplate;

// The rules of the matter form that need no widget: how fields share rows, how typed numbers are
// stored, which fields take the keyboard focus and which sections a stage shows.
namespace FormRules {

// The field types that take the keyboard focus: the ones edited by typing.
bool isTextLike(TemplateFieldType type);

// A reference field bound to the key it mirrors.
bool isBoundReference(const TemplateField &field);
// The key an edit of `field` writes: the mirrored key of a bound reference field, else its own. A
// stray reference key on another type is ignored, as the store ignores it, so that a field never
// writes a key other than the one it shows.
QString editedKey(const TemplateField &field);

// Typed text of a number or currency field as it is stored: "$" and "," removed and blanks trimmed,
// kept only when what is left is digits apart from "." and "-"; anything else is stored as typed,
// for validation to report ("$ 2,000" gives "2000", "12 apples" stays).
QString normalisedNumberText(const QString &typed);

// Whether a stored yes/no value reads as on: "true" or "yes" in any letter case, or "1".
bool isOn(const QString &stored);

// The text of a field's info tooltip: its help text and an empty line when it has one, the
// template variable, and the expression of a computed field.
QString tooltipText(const TemplateField &field);

// The fields laid out as form rows, as positions into `fields`: a textarea, a computed field, a
// full-width field and one with no width (unless a number, currency or date) stand alone; halves
// and thirds share a row while their shares fit in it.
QList<QList<int>> packedRows(const QList<TemplateField> &fields);

// The first of the template's workflow stages, when it lists any.
std::optional<QString> firstStage(const MatterTemplate &matterTemplate);

// The visible sections a stage shows, in the store's order: every visible one for no stage; else
// those whose block names the stage, and blocks naming none under the first stage.
QList<FormSectionModel *> sectionsForStage(const FormStore &store, const std::optional<QString> &stage);

// Whether a field model may take the keyboard focus: visible, not computed, typed into, and a
// quick-entry field when the quick-entry filter is on.
bool isFocusable(const FormFieldModel &field, bool quickEntryOnly);

// The focusable fields of the sections a stage shows, in order.
QList<FormFieldModel *> focusableFields(const FormStore &store, const std::optional<QString> &stage,
                                        bool quickEntryOnly);

// The focusable field of `section` whose value is blank, a required one first; null when none is.
FormFieldModel *firstEmptyRequiredField(const FormSectionModel &section, bool quickEntryOnly);

// The stage `step` places away from `current` among `stages`, wrapping at both ends; none with
// fewer than two stages or when `current` is not one of them.
std::optional<QString> cycledStage(const QStringList &stages, const QString &current, int step);

// How many fields of the template's blocks a user fills in: computed fields and reference fields
// bound to a source are left out.
int editableFieldCount(const MatterTemplate &matterTemplate);

// The keys of the fields a step of the guided interview focuses, in order: the text-like fields
// among `visibleFields` that are not computed.
QStringList interviewFocusOrder(const QList<TemplateField> &visibleFields);
// The field to focus when a step comes on screen: the first of `order` whose value in `values` is
// blank, else the first; none for an empty order.
std::optional<QString> firstEmptyInterviewField(const QStringList &order, const FieldValues &values);
// Return in `key`: the next field of `order` to focus, or none when the step should move on (the
// last field, or a field not in the order).
std::optional<QString> nextInterviewField(const QStringList &order, const QString &key);

// The symbol of a workflow stage, chosen by its lower-cased name; "folder" for any other.
QString stageSymbol(const QString &stage);
// The stage name for display: "_" read as a space, each word capitalised.
QString stageTitle(const QString &stage);

} // namespace FormRules
