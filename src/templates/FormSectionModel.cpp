#include "templates/FormSectionModel.h"

FormSectionModel::FormSectionModel(const TemplateBlock &block, QList<FormFieldModel *> fields, QObject *parent)
    : QObject(parent), m_block(block), m_fields(std::move(fields)), m_isCollapsed(block.collapsed.value_or(false))
{ }

void FormSectionModel::setCollapsed(bool collapsed)
{
    if (collapsed == m_isCollapsed)
        return;
    m_isCollapsed = collapsed;
    emit isCollapsedChanged();
}

void FormSectionModel::setVisible(bool visible)
{
    if (visible == m_isVisible)
        return;
    m_isVisible = visible;
    emit isVisibleChanged();
}

void FormSectionModel::setCompletion(SectionCompletion completion)
{
    if (completion == m_completion)
        return;
    m_completion = completion;
    emit completionChanged();
}
