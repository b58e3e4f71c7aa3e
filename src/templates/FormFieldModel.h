#pragma once

#include "records/templates/TemplateField.h"

#include <QObject>
#include <QString>

#include <optional>

// The live state of one form field: its value, whether it shows, and its validation message.
// Owned by its FormStore, which alone writes it; each property notifies only on a real change.
class FormFieldModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormFieldModel)

    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(std::optional<QString> validationError READ validationError NOTIFY validationErrorChanged)

public:
    FormFieldModel(const TemplateField &field, const QString &value, QObject *parent = nullptr);

    const TemplateField &field() const { return m_field; }
    const QString &key() const { return m_field.key; }
    const QString &value() const { return m_value; }
    bool isVisible() const { return m_isVisible; }
    const std::optional<QString> &validationError() const { return m_validationError; }

    // Each returns whether the value changed.
    bool setValue(const QString &value);
    bool setVisible(bool visible);
    bool setValidationError(const std::optional<QString> &message);

signals:
    void valueChanged();
    void isVisibleChanged();
    void validationErrorChanged();

private:
    const TemplateField m_field;
    QString m_value;
    bool m_isVisible = true;
    std::optional<QString> m_validationError;
};
