#include "templates/FormFieldModel.h"

FormFieldModel::FormFieldModel(const TemplateField &field, const QString &value, QObject *parent)
    : QObject(parent), m_field(field), m_value(value)
{ }

bool FormFieldModel::setValue(const QString &value)
{
    if (value == m_value)
        return false;
    m_value = value;
    emit valueChanged();
    return true;
}

bool FormFieldModel::setVisible(bool visible)
{
    if (visible == m_isVisible)
        return false;
    m_isVisible = visible;
    emit isVisibleChanged();
    return true;
}

bool FormFieldModel::setValidationError(const std::optional<QString> &message)
{
    if (message == m_validationError)
        return false;
    m_validationError = message;
    emit validationErrorChanged();
    return true;
}
