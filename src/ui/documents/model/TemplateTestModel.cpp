/*
 * Holds what the template tester shows and announces changes by signal. Choosing a template stores
 * and announces it at once, then starts an asynchronous read of its precedents, which fills the
 * list when it arrives. The page and the form values are set independently of that choice.
 */
#include "ui/documents/model/TemplateTestModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "templates/PrecedentListing.h"
#include "templates/TemplateManager.h"
#include "ui/documents/model/PrecedentPaths.h"

TemplateTestModel::TemplateTestModel(TemplateManager &templates, QObject *parent)
    : ViewModel(parent), m_templates(templates)
{ }

TemplateTestModel::~TemplateTestModel() = default;

QFuture<void> TemplateTestModel::reload()
{
    return m_templates.loadTemplates();
}

QFuture<void> TemplateTestModel::select(const MatterTemplate &matterTemplate)
{
    m_selected = matterTemplate;
    emit selectedTemplateChanged();
    // Numbers this read. Two choices in a row take 1 and 2, so the first answer finds that its 1
    // no longer equals 2 and is dropped, whichever finishes first.
    const std::uint64_t read = ++m_precedentRead;
    return continueOnContext(
        this, m_templates.getPrecedents(matterTemplate), [this, read](const PrecedentListing::Result &found) {
            // Only the template shown now may fill the page.
            if (read != m_precedentRead)
                return;
            if (!found) {
                Logger::shared().error(QStringLiteral("Failed to load precedents: ") + found.error().description());
            }
            // A failed read empties the list, so the previous template's files don't stay under
            // the new one.
            m_precedents = found ? *found : QList<PrecedentFile>();
            emit precedentsChanged();
        });
}

void TemplateTestModel::setPage(Page page)
{
    assign(m_page, page, &TemplateTestModel::pageChanged);
}

void TemplateTestModel::setFormData(const FieldValues &values)
{
    assign(m_formData, values, &TemplateTestModel::formDataChanged);
}

QList<QPair<QString, QString>> TemplateTestModel::collectedValues() const
{
    QList<QPair<QString, QString>> values;
    for (const QString &key : PrecedentPaths::sortedByCodePoint(m_formData.keys()))
        values.append({key, m_formData.value(key)});
    return values;
}
