#include "ui/design/PickerWithOtherModel.h"

#include "foundation/viewmodel/AssignAndNotify.h"

PickerWithOtherModel::PickerWithOtherModel(const QString &value, const QStringList &options, QObject *parent)
    : QObject(parent), m_options(options), m_value(value), m_selection(selectionFor(value, options))
{ }

QString PickerWithOtherModel::selectionFor(const QString &value, const QStringList &options)
{
    if (value.isEmpty())
        return QString();
    return options.contains(value) ? value : kOther;
}

void PickerWithOtherModel::setValue(const QString &value)
{
    if (value == m_value)
        return;
    assignValue(value);
    if (m_selection == kOther) {
        if (m_options.contains(value))
            assignSelection(value);
    } else {
        assignSelection(selectionFor(value, m_options));
    }
}

void PickerWithOtherModel::pick(const QString &selection)
{
    if (selection == m_selection)
        return;
    assignSelection(selection);
    if (selection != kOther)
        assignValue(selection);
    else if (m_options.contains(m_value))
        assignValue(QString());
}

void PickerWithOtherModel::assignValue(const QString &value)
{
    assignAndNotify(*this, m_value, value, &PickerWithOtherModel::valueChanged);
}

void PickerWithOtherModel::assignSelection(const QString &selection)
{
    assignAndNotify(*this, m_selection, selection, &PickerWithOtherModel::selectionChanged);
}
