#pragma once

#include "foundation/time/Clock.h"
#include "records/templates/FieldValueText.h"
#include "records/templates/MatterTemplate.h"
#include "templates/ComputedFieldSource.h"
#include "templates/FormFieldModel.h"
#include "templates/FormSectionListModel.h"
#include "templates/FormSectionModel.h"
#include "templates/FormStageListModel.h"
#include "templates/FormStageModel.h"
#include "templates/MutationSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

// The live state of one matter's form: every field of the template with its value, visibility and
// validation message, each section's and each workflow stage's completion, the keys the user set
// by hand, and whether anything changed since the last save. Values whose key is no field of the
// template (hidden fields, other screens' keys, keys of older templates) are carried unchanged.
//
// An edit applies at once; computed fields (to at most 5 passes), reference fields, visibility and
// completion follow in one cascade, 150 ms after the last edit of a burst, on the store's clock.
// Each flushed batch of changed keys is reported through changesApplied(). Bound to the
// main thread; properties notify only when their value changes.
class FormStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormStore)

    Q_PROPERTY(QSet<QString> userEditedKeys READ userEditedKeys NOTIFY userEditedKeysChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    using Values = FieldValues;

    static constexpr std::chrono::milliseconds kCascadeDebounce{150};
    static constexpr int kMaxComputedPasses = 5;

    // Builds the form of `matterTemplate` over `values`. The store starts clean (nothing unsaved).
    FormStore(const MatterTemplate &matterTemplate, const Values &values, const QSet<QString> &userEditedKeys,
              Clock &clock, QObject *parent = nullptr);
    ~FormStore() override;

    const MatterTemplate &matterTemplate() const { return m_template; }
    // One per template block, in block order.
    const QList<FormSectionModel *> &sections() const { return m_sections; }
    // One per workflow stage of the template; none when it lists no stages.
    const std::optional<QList<FormStageModel *>> &stages() const { return m_stages; }
    // The same lists as item models for views: the sections, and the stages (no rows when the
    // template lists no stages).
    FormSectionListModel *sectionListModel() const { return m_sectionListModel; }
    FormStageListModel *stageListModel() const { return m_stageListModel; }
    // The field registered under `key`, or null.
    FormFieldModel *field(const QString &key) const { return m_fieldsByKey.value(key); }
    const Values &passthroughValues() const { return m_passthroughValues; }
    // Each reference field's key and the key it mirrors, in block order.
    const QList<std::pair<QString, QString>> &referenceSourceByKey() const { return m_referenceSourceByKey; }

    QSet<QString> userEditedKeys() const { return m_userEditedKeys; }
    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    int revision() const { return m_revision; }

    // Every value: the carried values overlaid with every field's.
    Values values() const;

    // A value typed or chosen in the form. Applies at once and schedules the cascade. For the
    // sources userInput, programmaticUser and testHarness the key becomes user-edited when the value
    // holds more than spaces and tabs, and stops being so when it does not.
    void updateValue(const QString &value, const QString &key, MutationSource source);
    // A value set from code, stating whether the key is user-edited; runs the cascade at once.
    void setValue(const QString &value, const QString &key, bool userEdited);
    // Values computed elsewhere; keys the user edited are skipped. No validation, no cascade.
    void applyExternalValues(const Values &values);
    // Marks or unmarks a field key, or a key of a carried value, as user-edited.
    void setUserEdited(bool userEdited, const QString &key);
    // Reloads every value (absent keys become empty, defaults are not applied); the store is clean
    // afterwards and nothing is reported to the owner. Returns the resulting values.
    Values replaceValues(const Values &values, const QSet<QString> &userEditedKeys);
    // Takes the current values and user-edited keys as the saved state.
    void markSaved();
    // Runs the cascade now, first cancelling the pending one when `cancelPending`.
    void runCascade(bool cancelPending);

    // The map to persist: non-empty values, and empty ones whose key `previous` (the last saved
    // map) has. Reference fields are never saved.
    Values valuesForSaving(const Values &previous) const;
    // Every non-reference field's value equals the one in `values` (a missing key counts as empty).
    bool matchesValues(const Values &values) const;
    // The person-picker choices: (client index, display name) for clients 1 and 2 that have a name.
    QList<std::pair<int, QString>> clientNameOptions() const;
    // The form fields named by the computed_from expression of `field`.
    QList<ComputedFieldSource> computedSources(const TemplateField &field) const;

signals:
    void userEditedKeysChanged();
    void hasUnsavedChangesChanged();
    void revisionChanged();
    // A batch of changed values (key to new value) was applied; not sent while the store builds.
    void changesApplied(const FormStore::Values &changes);

private:
    void setUserEditedKeys(const QSet<QString> &keys);
    void setHasUnsavedChanges(bool unsaved);
    void applyUserEditedRule(const QString &key, const QString &value, MutationSource source);
    void setUserEditedFlag(const QString &key, bool userEdited);
    void applyMatterTypeRule(const QString &previousType, const QString &newType);
    void validate(FormFieldModel *field);
    void validateAll();
    void scheduleCascade();
    // The sections' and stages' completion over `snapshot`, the values as they are now.
    void refreshCompletion(const Values &snapshot);
    void refreshDirtyFlag();
    bool valuesDifferFromBaseline() const;
    void flushPendingChanges();
    QString fieldValue(const QString &key) const;

    const MatterTemplate m_template;
    Clock &m_clock;

    QList<FormSectionModel *> m_sections;
    std::optional<QList<FormStageModel *>> m_stages;
    FormSectionListModel *m_sectionListModel = nullptr;
    FormStageListModel *m_stageListModel = nullptr;
    // Every field model, in block order; m_fieldsByKey holds the one registered under each key.
    QList<FormFieldModel *> m_fields;
    QHash<QString, FormFieldModel *> m_fieldsByKey;
    Values m_passthroughValues;
    QHash<QString, QList<ComputedFieldSource>> m_computedSourcesByKey;
    // Reference field key and the key it mirrors, in block order.
    QList<std::pair<QString, QString>> m_referenceSourceByKey;

    QSet<QString> m_userEditedKeys;
    bool m_hasUnsavedChanges = false;
    int m_revision = 0;
    Values m_baselineValues;
    QSet<QString> m_baselineUserEditedKeys;
    ScheduledCallPtr m_cascadeTask;
    bool m_isRunningCascade = false;
    bool m_suppressEmission = false;
    Values m_pendingChanges;
};
