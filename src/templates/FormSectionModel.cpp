#include "templates/FormSectionModel.h"

#include "foundation/viewmodel/AssignAndNotify.h"
#include "templates/FormFieldModel.h"

FormSectionModel::FormSectionModel(const TemplateBlock &block, QList<FormFieldModel *> fields, QObject *parent)
    : QAbstractListModel(parent), m_block(block), m_fields(std::move(fields)),
      m_isCollapsed(block.collapsed.value_or(false))
{
    for (int row = 0; row < int(m_fields.size()); ++row) {
        FormFieldModel *field = m_fields.at(row);
        const auto changed = [this, row](int role) {
            return [this, row, role] { emit dataChanged(index(row), index(row), {role}); };
        };
        connect(field, &FormFieldModel::valueChanged, this, changed(ValueRole));
        connect(field, &FormFieldModel::isVisibleChanged, this, changed(IsVisibleRole));
        connect(field, &FormFieldModel::validationErrorChanged, this, changed(ValidationErrorRole));
    }
}

void FormSectionModel::setCollapsed(bool collapsed)
{
    assignAndNotify(*this, m_isCollapsed, collapsed, &FormSectionModel::isCollapsedChanged);
}

void FormSectionModel::setVisible(bool visible)
{
    assignAndNotify(*this, m_isVisible, visible, &FormSectionModel::isVisibleChanged);
}

void FormSectionModel::setCompletion(SectionCompletion completion)
{
    assignAndNotify(*this, m_completion, completion, &FormSectionModel::completionChanged);
}

int FormSectionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant FormSectionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    FormFieldModel *field = m_fields.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return field->field().label;
    case KeyRole:
        return field->key();
    case ValueRole:
        return field->value();
    case IsVisibleRole:
        return field->isVisible();
    case ValidationErrorRole:
        return field->validationError() ? QVariant(*field->validationError()) : QVariant();
    case FieldModelRole:
        return QVariant::fromValue<QObject *>(field);
    default:
        return {};
    }
}

QHash<int, QByteArray> FormSectionModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(ValueRole, "value");
    names.insert(IsVisibleRole, "isVisible");
    names.insert(ValidationErrorRole, "validationError");
    names.insert(FieldModelRole, "field");
    return names;
}
