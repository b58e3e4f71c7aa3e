#pragma once

#include <QWidget>

#include <optional>

class FieldContainer;
class PickerWithOtherModel;
class QComboBox;
class QLineEdit;

// A borderless single-line text input in the shared field frame. Accepts any text.
class StyledTextField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyledTextField)

public:
    StyledTextField(const QString &placeholder, const QString &value,
                    const std::optional<QString> &validationError = std::nullopt, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    FieldContainer *container() const { return m_container; }
    QString value() const;
    void setValue(const QString &value);
    void setValidationError(const std::optional<QString> &error);

signals:
    void valueEdited(const QString &value);

private:
    QLineEdit *m_edit;
    FieldContainer *m_container;
};

// A money field: "$" beside a text field that stores exactly what is typed.
class StyledCurrencyField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyledCurrencyField)

public:
    StyledCurrencyField(const QString &placeholder, const QString &value,
                        const std::optional<QString> &validationError = std::nullopt, QWidget *parent = nullptr);

    StyledTextField *field() const { return m_field; }

signals:
    void valueEdited(const QString &value);

private:
    StyledTextField *m_field;
};

// A pop-up picker: "Select..." for the empty text, then the options in order.
class StyledPicker final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyledPicker)

public:
    StyledPicker(const QString &value, const QStringList &options,
                 const std::optional<QString> &validationError = std::nullopt, QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_combo; }
    // Shows `value` as chosen; a value outside the items shows nothing chosen.
    void setValue(const QString &value);

signals:
    void valueEdited(const QString &value);

private:
    QComboBox *m_combo;
};

// A pop-up picker with a last "Other…" item that opens a free-text field below it.
class StyledPickerWithOther final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyledPickerWithOther)

public:
    StyledPickerWithOther(const QString &value, const QStringList &options,
                          const std::optional<QString> &validationError = std::nullopt, QWidget *parent = nullptr);

    PickerWithOtherModel *model() const { return m_model; }
    QComboBox *comboBox() const { return m_combo; }
    StyledTextField *otherField() const { return m_other; }

signals:
    void valueEdited(const QString &value);

private:
    void showSelection();

    PickerWithOtherModel *m_model;
    QComboBox *m_combo;
    StyledTextField *m_other;
};
