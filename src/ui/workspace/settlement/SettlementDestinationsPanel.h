#pragma once

#include "foundation/numbers/Decimal.h"
#include "records/MatterDestination.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class MatterEstateModel;
class OpenMatter;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class TestControlRegistry;

// Where the settlement money goes: the matter's destination rows (a kind, a name and an amount as
// typed), their sum and the client residual, the balance to settle less the rows, with a warning
// when the rows exceed it. Every change goes at once to the matter's model, which refuses it on a
// read-only matter; the panel never reformats an amount. The add button registers as
// "matter.settlement.destinations.add".
class SettlementDestinationsPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementDestinationsPanel)

public:
    struct Kind
    {
        DestinationKind kind;
        QString label;
        QString symbol;
    };
    static const QList<Kind> &kinds();
    static const Kind &kindOf(DestinationKind kind);

    static inline const QString kAddId = QStringLiteral("matter.settlement.destinations.add");
    // A row's name, amount and menu are registered under this prefix, the row's number from 1 and
    // "name", "amount" or "menu".
    static inline const QString kRowPrefix = QStringLiteral("matter.settlement.destinations.");

    SettlementDestinationsPanel(OpenMatter &matter, MatterEstateModel &estate, TestControlRegistry &controls,
                                QWidget *parent = nullptr);

    // The balance the rows are taken from: the snapshot's, none without one.
    void setBalance(const std::optional<Decimal> &balance);

    QToolButton *addButton() const { return m_add; }
    QLabel *explanation() const { return m_explanation; }
    qsizetype rowCount() const { return m_rows.size(); }
    QLineEdit *nameField(qsizetype row) const { return m_rows.at(row).name; }
    QLineEdit *amountField(qsizetype row) const { return m_rows.at(row).amount; }
    QToolButton *rowMenu(qsizetype row) const { return m_rows.at(row).menu; }
    QString rowSymbol(qsizetype row) const { return m_rows.at(row).symbol; }
    QWidget *totals() const { return m_totals; }
    QLabel *sum() const { return m_sum; }
    QLabel *residual() const { return m_residual; }
    QLabel *noBalance() const { return m_noBalance; }
    QLabel *overAllocated() const { return m_warning; }

    void addRow();

private:
    struct Row
    {
        QUuid id;
        QWidget *widget;
        QLabel *icon;
        QLineEdit *name;
        QLineEdit *amount;
        QToolButton *menu;
        QString symbol;
    };

    void refresh();
    void rebuildRows(const QList<MatterDestination> &destinations);
    // Registers each row's controls under its number, which changes as rows above it come and go.
    void registerRows();
    Row makeRow(const QUuid &id);
    // The row as drawn with one change made, sent to the model.
    void edit(const QUuid &id, const std::function<void(MatterDestination &)> &change);

    OpenMatter &m_matter;
    MatterEstateModel &m_estate;
    TestControlRegistry &m_controls;
    std::optional<Decimal> m_balance;
    QToolButton *m_add;
    QLabel *m_explanation;
    QVBoxLayout *m_rowsLayout;
    QList<Row> m_rows;
    QWidget *m_totals;
    QLabel *m_sum;
    QWidget *m_residualLine;
    QLabel *m_residual;
    QLabel *m_noBalance;
    QLabel *m_warning;
};
