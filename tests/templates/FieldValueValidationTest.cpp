#include "templates/FieldValueValidation.h"

#include <gtest/gtest.h>

TEST(FieldValueValidationTest, ChecksEachTypeWithItsMessage)
{
    struct Case
    {
        QString value;
        QString type;
        bool valid;
        QString message;
    };
    const QString email = QStringLiteral("Invalid email format");
    const QString phone = QStringLiteral("Phone number must have at least 10 digits");
    const QString url = QStringLiteral("Invalid URL format");
    const QString postcode = QStringLiteral("Invalid postal code (must be 4 digits)");
    const QString number = QStringLiteral("Must be a valid number");
    const QString currency = QStringLiteral("Must be a valid currency amount");
    const QString date = QStringLiteral("Invalid date format");
    const Case cases[] = {
        {QStringLiteral("jane.citizen+law@example.com.au"), QStringLiteral("email"), true, {}},
        {QStringLiteral("JANE@EXAMPLE.COM"), QStringLiteral("Email"), true, {}},
        {QStringLiteral("jane@example"), QStringLiteral("email"), false, email},
        {QStringLiteral("jane@example.com "), QStringLiteral("email"), false, email},
        {QStringLiteral("0412 345 678"), QStringLiteral("mobile"), true, {}},
        {QStringLiteral("(02) 9876 5432"), QStringLiteral("phone"), true, {}},
        {QStringLiteral("+61 2 9876 5432"), QStringLiteral("PHONE"), true, {}},
        {QStringLiteral("\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"),
         QStringLiteral("phone"),
         true,
         {}},
        {QStringLiteral("12345"), QStringLiteral("phone"), false, phone},
        {QStringLiteral("https://example.com/a?b=c"), QStringLiteral("url"), true, {}},
        {QStringLiteral("HTTP://example.com"), QStringLiteral("url"), true, {}},
        {QStringLiteral("ftp://example.com"), QStringLiteral("url"), false, url},
        {QStringLiteral("https://exa mple.com"), QStringLiteral("url"), false, url},
        {QStringLiteral("2000"), QStringLiteral("postcode"), true, {}},
        {QStringLiteral("2000"), QStringLiteral("postalCode"), true, {}},
        {QStringLiteral("20000"), QStringLiteral("postcode"), false, postcode},
        {QStringLiteral("20a0"), QStringLiteral("postcode"), false, postcode},
        {QStringLiteral("-12.5"), QStringLiteral("number"), true, {}},
        {QStringLiteral("1e3"), QStringLiteral("number"), true, {}},
        {QStringLiteral(" 12"), QStringLiteral("number"), false, number},
        {QStringLiteral("12 "), QStringLiteral("number"), false, number},
        {QStringLiteral("1,250"), QStringLiteral("number"), false, number},
        {QStringLiteral("1250.50"), QStringLiteral("currency"), true, {}},
        {QStringLiteral("$1,250.50"), QStringLiteral("currency"), true, {}},
        {QStringLiteral("$1,234,567"), QStringLiteral("currency"), true, {}},
        {QStringLiteral("0"), QStringLiteral("currency"), true, {}},
        {QStringLiteral("1 250"), QStringLiteral("currency"), false, currency},
        {QStringLiteral("-5"), QStringLiteral("currency"), false, currency},
        {QStringLiteral("nan"), QStringLiteral("currency"), false, currency},
        {QStringLiteral("$12,50"), QStringLiteral("currency"), false, currency},
        {QStringLiteral("2024-12-31"), QStringLiteral("date"), true, {}},
        {QStringLiteral("31/12/2024"), QStringLiteral("date"), true, {}},
        {QStringLiteral("31-12-2024"), QStringLiteral("date"), true, {}},
        {QStringLiteral("30/02/2024"), QStringLiteral("date"), false, date},
        {QStringLiteral("2024-02-30"), QStringLiteral("date"), false, date},
        {QStringLiteral("30-02-2024"), QStringLiteral("date"), false, date},
        {QStringLiteral("12/31/2024"), QStringLiteral("date"), false, date},
        {QStringLiteral("anything at all"), QStringLiteral("text"), true, {}},
    };
    for (const Case &c : cases) {
        const FieldValueCheck check = validateFieldValue(c.value, c.type, false);
        EXPECT_EQ(check.isValid, c.valid) << c.type.toStdString() << ": " << c.value.toStdString();
        EXPECT_EQ(check.message.value_or(QString()), c.message)
            << c.type.toStdString() << ": " << c.value.toStdString();
    }
}

TEST(FieldValueValidationTest, BlankValuesFailOnlyWhenRequired)
{
    for (const QString &type : {QStringLiteral("email"), QStringLiteral("date"), QStringLiteral("text")}) {
        for (const QString &blank : {QString(), QStringLiteral(" \t ")}) {
            EXPECT_EQ(validateFieldValue(blank, type, false), FieldValueCheck{});
            EXPECT_EQ(validateFieldValue(blank, type, true),
                      (FieldValueCheck{false, QStringLiteral("This field is required")}));
        }
    }
    // A line break is not trimmed away, and the value is then judged as it stands.
    EXPECT_FALSE(validateFieldValue(QStringLiteral("\n"), QStringLiteral("number"), true).isValid);
}
