#pragma once

#include "records/DecimalJson.h"
#include "records/InvoiceDevoz.h"
#include "records/InvoiceLineItem.h"

#include <QByteArray>
#include <QList>
#include <QMap>

// The request for an invoice workbook, handed to the document engine as one JSON object with
// snake_case keys, every key always present.
struct InvoiceRequest final
{
    BillType billType = BillType::lumpSumNarrative;
    // A fraction between 0 and 1.
    double gstRate = 0;
    QString invoiceNumber;
    QString matterNumber;
    int dueDays = 0;
    QString reLine;
    // The addressee block, one line per element.
    QStringList clientAddressee;
    QString firmHeaderBlock;
    // "reference", and "account_name", "bsb", "account", "post", "in_person" when known.
    QMap<QString, QString> paymentDetails;
    QString clientRightsNotice;
    QList<InvoiceLineItem> feeLines;
    QList<InvoiceLineItem> disbursements;
    Decimal paymentReceived;
    // The absolute path of the workbook to write; it must lie inside the matters root.
    QString outputPath;

    // Fails when an amount has no JSON number (beyond the range of a double).
    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    // Compact JSON.
    tl::expected<QByteArray, JsonEncodeError> toJsonData() const;

    bool operator==(const InvoiceRequest &) const = default;
};
