#pragma once

#include "foundation/numbers/Decimal.h"

#include <QWidget>

#include <optional>

class HeroMoneyFieldModel;
class QFrame;
class QLabel;
class QLineEdit;

// A large single-amount field: caption, "$" and the amount in a big font over an underline that
// thickens in the accent colour while the field has focus. A click anywhere on it focuses the amount.
class HeroMoneyField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeroMoneyField)

public:
    explicit HeroMoneyField(HeroMoneyFieldModel *model, QWidget *parent = nullptr);

    HeroMoneyFieldModel *model() const { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    QLineEdit *lineEdit() const { return m_edit; }
    QFrame *underline() const { return m_underline; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showFocus(bool focused);
    void tintPlaceholder();

    HeroMoneyFieldModel *m_model;
    QLabel *m_title;
    QLineEdit *m_edit;
    QFrame *m_underline;
};

// A label (with an optional citation line under it) beside an amount, for statements of figures.
class MoneyRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MoneyRow)

public:
    MoneyRow(const QString &label, const Decimal &amount, const std::optional<QString> &citation = std::nullopt,
             QWidget *parent = nullptr);

    void setAmount(const Decimal &amount);
    QLabel *labelLabel() const { return m_label; }
    QLabel *citationLabel() const { return m_citation; }
    QLabel *amountLabel() const { return m_amount; }

private:
    QLabel *m_label;
    QLabel *m_citation = nullptr;
    QLabel *m_amount;
};

// The total line of a statement: a headline label beside the amount in a large semibold font.
class MoneyTotal final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MoneyTotal)

public:
    MoneyTotal(const QString &label, const Decimal &amount, QWidget *parent = nullptr);

    void setAmount(const Decimal &amount);
    QLabel *labelLabel() const { return m_label; }
    QLabel *amountLabel() const { return m_amount; }

private:
    QLabel *m_label;
    QLabel *m_amount;
};
