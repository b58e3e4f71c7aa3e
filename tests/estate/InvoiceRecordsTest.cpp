/*
 * Checks that invoice records survive a trip through JSON without a changed byte, and that reading
 * is strict about key names and bill types. JSON text is parsed to an object, read into a record,
 * written back to an object and printed compactly for comparison. Identifiers are not part of the
 * JSON, so two reads of one line differ although their text is the same.
 */
#include "records/InvoiceDevoz.h"
#include "records/InvoiceLineItem.h"
#include "records/InvoiceRecord.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Text that isn't valid JSON gives an empty object, so a typing slip in a sample shows up as a
// record that fails to read, not as a parse error.
QJsonObject parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// QJsonObject hands out its keys in sorted order, so a sample must list its keys that way or the
// byte comparison fails.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Each record read from its compact, key-sorted JSON writes the same bytes back.
TEST(InvoiceRecordsTest, RecordsRoundTripByteForByte)
{
    const QByteArray line = R"({"amount":1234.5,"description":"Searches","gst":true})";
    const auto readLine = InvoiceLineItem::fromJson(parse(line));
    ASSERT_TRUE(readLine.has_value());
    const auto lineJson = readLine->toJson();
    ASSERT_TRUE(lineJson.has_value());
    EXPECT_EQ(compact(*lineJson), line);

    // The first sample fills both kinds of list entry and selects an account that doesn't exist,
    // which must be kept as it is. The second leaves out selectedAccountId, and it has to stay
    // absent when written, not come back as null.
    for (
        const QByteArray &devoz : {
            QByteArray(
                R"({"billType":"itemised","disbursements":[{"amount":25.3,"description":"Title search","gst":false}],)"
                R"("invoiceNumber":"INV-0042","itemisedFeeLines":[{"amount":880,"description":"Settlement","gst":true}],)"
                R"("narrativeFeeLines":[],"paymentReceived":100.05,"selectedAccountId":"no such account"})"),
            QByteArray(
                R"({"billType":"lump_sum_narrative","disbursements":[],"invoiceNumber":"","itemisedFeeLines":[],)"
                R"("narrativeFeeLines":[{"amount":0,"description":"","gst":true}],"paymentReceived":0})"),
        }) {
        const auto read = InvoiceDevoz::fromJson(parse(devoz));
        ASSERT_TRUE(read.has_value()) << devoz.toStdString();
        const auto json = read->toJson();
        ASSERT_TRUE(json.has_value()) << devoz.toStdString();
        EXPECT_EQ(compact(*json), devoz);
    }

    // The second record has no accountName and zero amounts: the missing key stays missing, while
    // the zeros are still written.
    for (const QByteArray &record : {
             QByteArray(
                 R"({"accountName":"Firm Trust","amountDue":1100.55,"fileName":"Tax Invoice INV-0042.xlsx",)"
                 R"("generatedAt":"2026-03-05T04:30:00Z","gst":100.05,"number":"INV-0042","totalExGst":1000.5})"),
             QByteArray(R"({"amountDue":0,"fileName":"Tax Invoice 7.xlsx","generatedAt":"2026-03-05T04:30:00Z",)"
                        R"("gst":0,"number":"7","totalExGst":0})"),
         }) {
        const auto read = InvoiceRecord::fromJson(parse(record));
        ASSERT_TRUE(read.has_value()) << record.toStdString();
        const auto written = read->toJson();
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(compact(*written), record);
    }
}

TEST(InvoiceRecordsTest, IdentifiersAreNewOnEveryReadAndKeysAreExact)
{
    const QJsonObject line = parse(R"({"amount":1,"description":"x","gst":false})");
    // Equality includes the identifier, which is made afresh on each read, so the same object read
    // twice gives unequal lines.
    EXPECT_NE(*InvoiceLineItem::fromJson(line), *InvoiceLineItem::fromJson(line));
    EXPECT_FALSE(
        InvoiceLineItem::fromJson(parse(R"({"amount":1,"description":"x","gstApplicable":false})")).has_value());
    EXPECT_FALSE(InvoiceDevoz::fromJson(parse(R"({"billType":"fixed","disbursements":[],"invoiceNumber":"1",)"
                                              R"("itemisedFeeLines":[],"narrativeFeeLines":[],"paymentReceived":0})"))
                     .has_value());
    // The same text as the rejected one apart from the bill type, which shows that "fixed" was the
    // reason for the refusal.
    const auto devoz =
        InvoiceDevoz::fromJson(parse(R"({"billType":"itemised","disbursements":[],"invoiceNumber":"1",)"
                                     R"("itemisedFeeLines":[],"narrativeFeeLines":[],"paymentReceived":0})"));
    ASSERT_TRUE(devoz.has_value());
    EXPECT_EQ(devoz->selectedAccountId, std::nullopt);
}
