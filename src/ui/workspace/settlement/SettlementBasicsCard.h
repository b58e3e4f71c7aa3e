#pragma once

#include <QString>
#include <QWidget>

class CalendarDateChipModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SettlementTabViewModel;
struct ScreenContext;

// The Transaction Basics card of the Settlement tab: the settlement and exchange dates, the price
// (the purchase price on a purchase matter, the sale price otherwise) and the deposit with their
// previews, and whether land tax is adjusted. It keeps no state: every control shows the matter's
// value and writes each change at once through the tab's model.
class SettlementBasicsCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementBasicsCard)

public:
    SettlementBasicsCard(SettlementTabViewModel &model, const ScreenContext &screen, QWidget *parent = nullptr);

    QLineEdit *priceField() const { return m_price.field; }
    QLineEdit *depositField() const { return m_deposit.field; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *pricePreview() const { return m_price.preview; }
    QLabel *depositPreview() const { return m_deposit.preview; }
    // The line that tells where the ledger's price comes from when the field does not show it.
    QLabel *ledgerPriceNote() const { return m_ledgerPriceNote; }
    QCheckBox *landTaxBox() const { return m_landTax; }

private:
    struct MoneyColumn
    {
        QString key;
        QWidget *column = nullptr;
        QLineEdit *field = nullptr;
        QLabel *preview = nullptr;
    };

    QWidget *dateColumn(const QString &label, const QString &key, const QString &note);
    void buildMoneyColumn(MoneyColumn &column, const QString &key, QVBoxLayout *layout);
    void refresh();
    void refreshMoney(MoneyColumn &column);

    SettlementTabViewModel &m_model;
    const ScreenContext &m_screen;
    QList<CalendarDateChipModel *> m_chips;
    QLabel *m_priceLabel;
    QVBoxLayout *m_priceLayout = nullptr;
    MoneyColumn m_price;
    MoneyColumn m_deposit;
    QLabel *m_ledgerPriceNote = nullptr;
    QCheckBox *m_landTax = nullptr;
};
