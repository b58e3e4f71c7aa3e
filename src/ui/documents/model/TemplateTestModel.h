#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "records/templates/FieldValueText.h"
#include "records/templates/MatterTemplate.h"
#include "records/templates/PrecedentFile.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <cstdint>
#include <optional>

class TemplateManager;

// The template tester's state: the shared library it lists (and reloads), the template chosen,
// that template's precedent files, the page shown and the values its sandbox form collects. The
// values belong to the tester, not to a template: choosing another keeps them. Nothing is written
// anywhere. Main thread only.
class TemplateTestModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateTestModel)

public:
    enum class Page {
        info,
        form,
        precedents
    };
    Q_ENUM(Page)

    explicit TemplateTestModel(TemplateManager &templates, QObject *parent = nullptr);
    ~TemplateTestModel() override;

    TemplateManager &templates() const { return m_templates; }
    // Reloads the library (on showing, Refresh and Retry); loads may overlap, as the library allows.
    QFuture<void> reload();

    const std::optional<MatterTemplate> &selectedTemplate() const { return m_selected; }
    // Shows `matterTemplate` and reads its precedents; a reading for a template no longer shown is
    // dropped, and the previous list stays until the new one comes.
    QFuture<void> select(const MatterTemplate &matterTemplate);
    const QList<PrecedentFile> &precedents() const { return m_precedents; }

    Page page() const { return m_page; }
    void setPage(Page page);

    const FieldValues &formData() const { return m_formData; }
    void setFormData(const FieldValues &values);
    void clearForm() { setFormData({}); }
    // The collected values by key in ascending order.
    QList<QPair<QString, QString>> collectedValues() const;

signals:
    void selectedTemplateChanged();
    void precedentsChanged();
    void pageChanged();
    void formDataChanged();

private:
    TemplateManager &m_templates;
    std::optional<MatterTemplate> m_selected;
    QList<PrecedentFile> m_precedents;
    Page m_page = Page::info;
    FieldValues m_formData;
    std::uint64_t m_precedentRead = 0;
};
