#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class SettlementTabViewModel;
class TestControlRegistry;

// Where the purchaser's money comes from: the deposit released, the loan advance and the
// purchaser's own funds, each typed into "source.<key>_amount" as the user types it, and while the
// tab has a snapshot the total of those funds, the amount required to settle and the shortfall or
// surplus, with a warning on a shortfall. It computes nothing: the totals are the snapshot's.
class SettlementSourceCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementSourceCard)

public:
    struct Source
    {
        QString key;
        QString label;
        QString symbol;
        QString fieldKey() const { return QStringLiteral("source.") + key + QStringLiteral("_amount"); }
    };
    static const QList<Source> &sources();

    SettlementSourceCard(SettlementTabViewModel &model, TestControlRegistry &controls, QWidget *parent = nullptr);

    QLineEdit *field(const QString &sourceKey) const;
    QWidget *totals() const { return m_totals; }
    QLabel *totalFunds() const { return m_totalFunds; }
    QLabel *required() const { return m_required; }
    QLabel *reconciliationTitle() const { return m_reconciliationTitle; }
    QLabel *reconciliation() const { return m_reconciliation; }
    QLabel *shortfallWarning() const { return m_warning; }

private:
    void refresh();

    SettlementTabViewModel &m_model;
    QList<QLineEdit *> m_fields;
    QWidget *m_totals;
    QLabel *m_totalFunds;
    QLabel *m_required;
    QLabel *m_reconciliationTitle;
    QLabel *m_reconciliation;
    QLabel *m_warning;
};
