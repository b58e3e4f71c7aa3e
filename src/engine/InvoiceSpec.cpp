#include "engine/InvoiceSpec.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonArray lineArray(const QList<InvoiceLineItem> &lines)
{
    QJsonArray array;
    for (const InvoiceLineItem &line : lines)
        array.append(line.toJson());
    return array;
}

} // namespace

QJsonObject InvoiceSpec::toJson() const
{
    QJsonObject payment;
    for (auto it = paymentDetails.cbegin(); it != paymentDetails.cend(); ++it)
        payment.insert(it.key(), it.value());
    return QJsonObject{
        {QStringLiteral("bill_type"), rawValue(billType)},
        {QStringLiteral("gst_rate"), gstRate},
        {QStringLiteral("invoice_number"), invoiceNumber},
        {QStringLiteral("matter_number"), matterNumber},
        {QStringLiteral("due_days"), dueDays},
        {QStringLiteral("re_line"), reLine},
        {QStringLiteral("client_addressee"), QJsonArray::fromStringList(clientAddressee)},
        {QStringLiteral("firm_header_block"), firmHeaderBlock},
        {QStringLiteral("payment_details"), payment},
        {QStringLiteral("client_rights_notice"), clientRightsNotice},
        {QStringLiteral("fee_lines"), lineArray(feeLines)},
        {QStringLiteral("disbursements"), lineArray(disbursements)},
        {QStringLiteral("payment_received"), decimalJsonValue(paymentReceived)},
        {QStringLiteral("output_path"), outputPath},
    };
}

QByteArray InvoiceSpec::toJsonData() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}
