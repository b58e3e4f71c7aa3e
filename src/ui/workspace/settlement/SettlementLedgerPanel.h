#pragma once

#include <QWidget>

class QLabel;
class RoundedPanel;
class SettlementDestinationsPanel;
class SettlementDocumentsPanel;
class SettlementLedgerView;
class SettlementSourceCard;
class SettlementTabViewModel;
struct ScreenContext;

// The right-hand column of the Settlement tab, top to bottom: the "Live Ledger" heading; the
// statement of the tab's snapshot, or a hint while there is none; the destinations of the funds;
// the purchaser's sources of funds when the purchaser pays the balance; and the settlement
// documents. It keeps nothing of its own and follows the tab's snapshot as it changes.
class SettlementLedgerPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementLedgerPanel)

public:
    static inline const QString kHint = QStringLiteral(
        "Enter the price and settlement date under Transaction basics (left), then the adjustment amounts, to see "
        "the ledger.");

    SettlementLedgerPanel(SettlementTabViewModel &model, const ScreenContext &screen, QWidget *parent = nullptr);

    SettlementLedgerView *ledger() const { return m_ledger; }
    QWidget *ledgerCard() const;
    QLabel *hint() const { return m_hint; }
    SettlementDestinationsPanel *destinations() const { return m_destinations; }
    SettlementSourceCard *sourceCard() const { return m_sources; }
    QWidget *sourceCardPanel() const;
    SettlementDocumentsPanel *documents() const { return m_documents; }

private:
    void refresh();

    SettlementTabViewModel &m_model;
    RoundedPanel *m_ledgerCard;
    SettlementLedgerView *m_ledger;
    RoundedPanel *m_hintCard;
    QLabel *m_hint;
    SettlementDestinationsPanel *m_destinations;
    RoundedPanel *m_sourcesCard;
    SettlementSourceCard *m_sources;
    SettlementDocumentsPanel *m_documents;
};
