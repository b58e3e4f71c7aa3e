#include "engine/InvoiceRequest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

tl::expected<QJsonArray, JsonEncodeError> lineArray(const QList<InvoiceLineItem> &lines, const QString &key)
{
    QJsonArray array;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const auto line = lines.at(index).toJson();
        if (!line) {
            JsonEncodeError error = line.error();
            error.codingPath = QStringList{key, QStringLiteral("Index %1").arg(index)} + error.codingPath;
            return tl::unexpected(error);
        }
        array.append(*line);
    }
    return array;
}

} // namespace

tl::expected<QJsonObject, JsonEncodeError> InvoiceRequest::toJson() const
{
    const auto fees = lineArray(feeLines, QStringLiteral("fee_lines"));
    if (!fees)
        return tl::unexpected(fees.error());
    const auto costs = lineArray(disbursements, QStringLiteral("disbursements"));
    if (!costs)
        return tl::unexpected(costs.error());
    const auto received = decimalJsonValue(paymentReceived);
    if (!received) {
        JsonEncodeError error = received.error();
        error.codingPath.prepend(QStringLiteral("payment_received"));
        return tl::unexpected(error);
    }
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
        {QStringLiteral("fee_lines"), *fees},
        {QStringLiteral("disbursements"), *costs},
        {QStringLiteral("payment_received"), *received},
        {QStringLiteral("output_path"), outputPath},
    };
}

tl::expected<QByteArray, JsonEncodeError> InvoiceRequest::toJsonData() const
{
    return toJson().map([](const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); });
}
