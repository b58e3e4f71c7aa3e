#pragma once

#include "records/templates/FieldValueText.h"
#include "records/templates/MatterTemplate.h"

#include <QString>
#include <QWidget>

#include <memory>

class Clock;
class FormStore;
class MatterFormView;
class QScrollArea;
class QUndoStack;
class QVBoxLayout;
class TestControlRegistry;
class UserDefaults;

// The matter form over a plain map of field values that its host owns, outside any open matter
// (the new-matter wizard, the edit-details sheet, the template tester). A store of its own does the
// computing; its results come back into the map. The form shows its own stage tab bar.
class StandaloneFormView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandaloneFormView)

public:
    struct Options
    {
        UserDefaults *defaults = nullptr;
        QUndoStack *undoStack = nullptr;
        // In test mode: the registry the editable fields enter under `controlPrefix` and their key.
        TestControlRegistry *controls = nullptr;
        QString controlPrefix;
        // Given: the form scrolls with the host's content in this area (MatterFormView::Options).
        QScrollArea *hostScroll = nullptr;
    };

    StandaloneFormView(const MatterTemplate &matterTemplate, const FieldValues &formData, const Options &options,
                       Clock &clock, QWidget *parent = nullptr);
    ~StandaloneFormView() override;

    const FieldValues &formData() const { return m_formData; }
    // The host's map changed: the store reloads unless it already holds these values, and the map
    // takes the store's values for saving (computed fields) in the same write.
    void setFormData(const FieldValues &formData);
    // A template with another id rebuilds the store over the current map; the same id keeps it.
    void setTemplate(const MatterTemplate &matterTemplate);

    FormStore &store() const { return *m_store; }
    MatterFormView *form() const { return m_form; }

signals:
    // Values changed in the form reached the map.
    void formDataChanged(const FieldValues &formData);

private:
    void buildStore(const MatterTemplate &matterTemplate);
    void applyStoreChanges(const FieldValues &changes);
    void pushStoreValues();
    void writeFormData(const FieldValues &formData);

    const Options m_options;
    Clock &m_clock;
    QVBoxLayout *m_layout;
    FieldValues m_formData;
    QString m_hostedTemplateID;
    std::unique_ptr<FormStore> m_store;
    MatterFormView *m_form = nullptr;
};
