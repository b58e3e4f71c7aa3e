#pragma once

#include <QWidget>

class InvoiceViewModel;
class MoneyEntryField;
class QLabel;
class TestControlRegistry;

// The bill added up: fees, disbursements, the total before GST, the GST, the payment received (an
// amount field, "matter.invoices.payment") and the amount due, in exact decimals, rounded only for
// display. Follows the bill by itself.
class InvoiceTotalsCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceTotalsCard)

public:
    InvoiceTotalsCard(InvoiceViewModel &bill, TestControlRegistry &controls, QWidget *parent = nullptr);

    QLabel *feesValue() const { return m_fees; }
    QLabel *disbursementsValue() const { return m_disbursements; }
    QLabel *totalValue() const { return m_total; }
    QLabel *gstValue() const { return m_gst; }
    QLabel *dueValue() const { return m_due; }
    MoneyEntryField *paymentField() const { return m_payment; }

private:
    void refresh();

    InvoiceViewModel &m_bill;
    QLabel *m_fees;
    QLabel *m_disbursements;
    QLabel *m_total;
    QLabel *m_gst;
    QLabel *m_due;
    MoneyEntryField *m_payment;
};
