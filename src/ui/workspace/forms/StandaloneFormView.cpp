/*
 * Keeps a host's map of field values in step with a FormStore that a MatterFormView edits. An edit
 * runs from the form through the callbacks in FormEditing into the store, whose changesApplied
 * signal brings the results back into the map; formDataChanged then tells the host. The other way,
 * setFormData loads the host's map into the store. buildStore makes both store and form, and the
 * constructor runs it first because the other methods use m_store unchecked.
 */
#include "ui/workspace/forms/StandaloneFormView.h"

#include "templates/FormStore.h"
#include "ui/workspace/forms/FormEditing.h"
#include "ui/workspace/forms/MatterFormView.h"

#include <QSet>
#include <QVBoxLayout>

StandaloneFormView::StandaloneFormView(const MatterTemplate &matterTemplate, const FieldValues &formData,
                                       const Options &options, Clock &clock, QWidget *parent)
    : QWidget(parent), m_options(options), m_clock(clock), m_formData(formData)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins({});
    buildStore(matterTemplate);
}

StandaloneFormView::~StandaloneFormView()
{
    // The form's rows refer to the store's models: the form goes first.
    delete m_form;
}

void StandaloneFormView::buildStore(const MatterTemplate &matterTemplate)
{
    delete m_form;
    m_form = nullptr;
    m_hostedTemplateID = matterTemplate.id;
    m_store = std::make_unique<FormStore>(matterTemplate, m_formData, QSet<QString>{}, m_clock);
    connect(m_store.get(), &FormStore::changesApplied, this, &StandaloneFormView::applyStoreChanges);

    FormStore *store = m_store.get();
    FormEditing editing;
    editing.commit = [store](const QString &key, const QString &value, MutationSource source) {
        store->updateValue(value, key, source);
    };
    editing.queryUserEdited = [store](const QString &key) { return store->userEditedKeys().contains(key); };
    editing.undoRestore = [store](const QString &key, const QString &value, bool wasUserEdited) {
        store->setValue(value, key, wasUserEdited);
    };
    editing.undoStack = m_options.undoStack;
    editing.controls = m_options.controls;
    editing.controlPrefix = m_options.controlPrefix;
    MatterFormView::Options formOptions;
    formOptions.showTabBar = true;
    formOptions.defaults = m_options.defaults;
    formOptions.hostScroll = m_options.hostScroll;
    m_form = new MatterFormView(*store, formOptions, editing, m_clock, this);
    m_layout->addWidget(m_form);
    // The new store may yield values the map lacks, so they are merged at once. During
    // construction nothing is connected to the signal yet, and the host finds them through
    // formData().
    pushStoreValues();
}

void StandaloneFormView::applyStoreChanges(const FieldValues &changes)
{
    // Keys that refer to a source key are kept out of the map; only the source's own change is
    // written.
    QSet<QString> mirrored;
    for (const auto &[referenceKey, sourceKey] : m_store->referenceSourceByKey())
        mirrored.insert(referenceKey);
    FieldValues updated = m_formData;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (!mirrored.contains(it.key()))
            updated.insert(it.key(), it.value());
    }
    writeFormData(updated);
}

void StandaloneFormView::pushStoreValues()
{
    // Starting from the map keeps keys the store does not return: a=1, b=2 merged with b=3 gives
    // a=1, b=3.
    FieldValues updated = m_formData;
    const FieldValues saving = m_store->valuesForSaving(m_formData);
    for (auto it = saving.constBegin(); it != saving.constEnd(); ++it)
        updated.insert(it.key(), it.value());
    writeFormData(updated);
}

void StandaloneFormView::writeFormData(const FieldValues &formData)
{
    if (formData == m_formData)
        return;
    m_formData = formData;
    emit formDataChanged(m_formData);
}

void StandaloneFormView::setFormData(const FieldValues &formData)
{
    // A host that hands back the map it was just sent stops here, so no reload and no second
    // signal follow.
    if (formData == m_formData || m_store->matchesValues(formData)) {
        m_formData = formData;
        return;
    }
    m_store->replaceValues(formData, {});
    FieldValues merged = formData;
    const FieldValues saving = m_store->valuesForSaving(formData);
    for (auto it = saving.constBegin(); it != saving.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    m_formData = merged;
    if (merged != formData)
        emit formDataChanged(m_formData);
}

void StandaloneFormView::setTemplate(const MatterTemplate &matterTemplate)
{
    if (matterTemplate.id == m_hostedTemplateID)
        return;
    buildStore(matterTemplate);
}
