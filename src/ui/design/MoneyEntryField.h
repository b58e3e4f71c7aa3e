#pragma once

#include <QWidget>

class Decimal;
class FieldContainer;
class MoneyEntryFieldModel;
class QLabel;
class QLineEdit;

// A text field for an amount of money, right-aligned, over its model: what reads as a number is
// written as it is typed (amountEdited()), anything else outlines the field in red with the model's
// message under it, and leaving it shows the amount at two places. Its accessible description is
// the amount as money ("$1,234.50").
class MoneyEntryField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MoneyEntryField)

public:
    explicit MoneyEntryField(const Decimal &amount, QWidget *parent = nullptr);

    MoneyEntryFieldModel &model() const { return *m_model; }
    QLineEdit *lineEdit() const { return m_edit; }
    FieldContainer *container() const { return m_container; }
    QLabel *messageLabel() const { return m_message; }
    // The owner's amount changed.
    void setAmount(const Decimal &amount);

signals:
    void amountEdited(const Decimal &amount);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    MoneyEntryFieldModel *m_model;
    QLineEdit *m_edit;
    FieldContainer *m_container;
    QLabel *m_message;
};
