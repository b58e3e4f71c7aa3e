#include "TestEnvironment.h"

#include "foundation/numbers/Decimal.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const Decimal &value, std::ostream *out)
{
    *out << value.toPlainText().toStdString();
}

namespace {

Decimal dec(const char *text)
{
    const auto parsed = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(Decimal());
}

Decimal::Rounding modeNamed(const QString &name)
{
    if (name == QLatin1String("HalfEven"))
        return Decimal::Rounding::HalfEven;
    if (name == QLatin1String("HalfAwayFromZero"))
        return Decimal::Rounding::HalfAwayFromZero;
    if (name == QLatin1String("TowardZero"))
        return Decimal::Rounding::TowardZero;
    return Decimal::Rounding::AwayFromZero;
}

} // namespace

TEST(DecimalTest, ParsesStrictPlainTextAndPrintsItBack)
{
    const QList<std::pair<const char *, const char *>> cases = {
        {"0", "0"},
        {"12", "12"},
        {"-0.5", "-0.5"},
        {"1234567.89", "1234567.89"},
        {"1.50", "1.5"},
        {"-0", "0"},
        {"000.0100", "0.01"},
        {"100", "100"},
        {"0.000000000000000000000000000000000000000000001", "0.000000000000000000000000000000000000000000001"},
        {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999"},
    };
    for (const auto &[text, plain] : cases)
        EXPECT_EQ(dec(text).toPlainText(), QString::fromLatin1(plain)) << text;

    for (const char *bad : {"1e3", "+1", " 1", "1 ", "1.", ".5", "1,000", "", "-", "--1", "1.2.3", "０"}) {
        const auto parsed = Decimal::parse(QString::fromUtf8(bad));
        ASSERT_FALSE(parsed.has_value()) << bad;
        EXPECT_EQ(parsed.error().kind, DecimalError::Kind::InvalidText);
        EXPECT_EQ(parsed.error().message,
                  QLatin1Char('\'') + QString::fromUtf8(bad) + QStringLiteral("' is not a valid decimal"));
    }
    // 39 significant digits cannot be held exactly: refused, not rounded.
    const auto tooLong = Decimal::parse(u"1234567890123456789012345678901234567891");
    ASSERT_FALSE(tooLong.has_value());
    EXPECT_EQ(tooLong.error().kind, DecimalError::Kind::TooManyDigits);
}

TEST(DecimalTest, EqualValuesCompareAndHashAlike)
{
    EXPECT_EQ(dec("1.5"), dec("1.50"));
    EXPECT_EQ(qHash(dec("1.5")), qHash(dec("1.50")));
    EXPECT_EQ(dec("-0.0"), Decimal());
    EXPECT_EQ(Decimal(1200), dec("1200.000"));
    EXPECT_LT(dec("-2"), dec("-1.99"));
    EXPECT_LT(dec("0"), dec("0.0000001"));
    EXPECT_GT(dec("10"), dec("9.999999999999999999999999999999999999"));
    EXPECT_LT(dec("-10"), dec("0"));
    QSet<Decimal> set{dec("2.10"), dec("2.1"), dec("2.100")};
    EXPECT_EQ(set.size(), 1);
}

TEST(DecimalTest, MoneyArithmeticIsExact)
{
    EXPECT_EQ(dec("0.1").add(dec("0.2")).value(), dec("0.3"));
    EXPECT_EQ(dec("1234567.89").subtract(dec("0.89")).value(), Decimal(1234567));
    EXPECT_EQ(dec("19.99").multiply(3).value(), dec("59.97"));
    Decimal total;
    for (int i = 0; i < 1000; ++i)
        total = total.add(dec("0.01")).value();
    EXPECT_EQ(total, Decimal(10));
    EXPECT_EQ(-dec("5.5"), dec("-5.5"));
    EXPECT_EQ(dec("-5.5").abs(), dec("5.5"));
}

TEST(DecimalTest, RoundsHalvesEvenOrAwayFromZero)
{
    struct Case
    {
        const char *value;
        int places;
        Decimal::Rounding mode;
        const char *expected;
    };
    using R = Decimal::Rounding;
    const QList<Case> cases = {
        {"0.125", 2, R::HalfAwayFromZero, "0.13"},
        {"-0.125", 2, R::HalfAwayFromZero, "-0.13"},
        {"0.125", 2, R::HalfEven, "0.12"},
        {"0.135", 2, R::HalfEven, "0.14"},
        {"-0.125", 2, R::HalfEven, "-0.12"},
        {"0.1251", 2, R::HalfEven, "0.13"},
        {"2.5", 0, R::HalfEven, "2"},
        {"3.5", 0, R::HalfEven, "4"},
        {"1250", -2, R::HalfEven, "1200"},
        {"1250", -2, R::HalfAwayFromZero, "1300"},
        {"1.001", 2, R::AwayFromZero, "1.01"},
        {"-1.009", 2, R::TowardZero, "-1"},
        {"0.004", 2, R::HalfEven, "0"},
        {"9.995", 2, R::HalfAwayFromZero, "10"},
        {"1.5", 5, R::HalfEven, "1.5"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dec(c.value).round(c.places, c.mode).value(), dec(c.expected)) << c.value << " to " << c.places;
        if (c.places >= 0) {
            EXPECT_EQ(dec(c.value).rounded(unsigned(c.places), c.mode), dec(c.expected))
                << c.value << " to " << c.places;
        }
    }
}

TEST(DecimalTest, DividesToAScaleOrTo38Digits)
{
    using R = Decimal::Rounding;
    EXPECT_EQ(Decimal(1).divide(3, 2, R::HalfEven).value(), dec("0.33"));
    EXPECT_EQ(Decimal(2).divide(3, 2, R::HalfAwayFromZero).value(), dec("0.67"));
    EXPECT_EQ(dec("0.25").divide(2, 1, R::HalfEven).value(), dec("0.1"));
    EXPECT_EQ(dec("0.25").divide(2, 1, R::HalfAwayFromZero).value(), dec("0.1"));
    EXPECT_EQ(dec("-0.25").divide(2, 2, R::HalfAwayFromZero).value(), dec("-0.13"));
    EXPECT_EQ(Decimal(1).divide(3).value(), dec("0.33333333333333333333333333333333333333"));
    EXPECT_EQ(Decimal(2).divide(3).value(), dec("0.66666666666666666666666666666666666667"));
    EXPECT_EQ(Decimal(100).divide(8).value(), dec("12.5"));

    const auto byZero = Decimal(1).divide(Decimal());
    ASSERT_FALSE(byZero.has_value());
    EXPECT_EQ(byZero.error().kind, DecimalError::Kind::DivisionByZero);
    EXPECT_FALSE(Decimal(1).divide(Decimal(), 2, R::HalfEven).has_value());
    // A quotient that needs more than 38 digits at the scale asked for is an error, not a guess.
    const auto huge = dec("99999999999999999999999999999999999999").divide(dec("0.001"), 2, R::HalfEven);
    ASSERT_FALSE(huge.has_value());
    EXPECT_EQ(huge.error().kind, DecimalError::Kind::OutOfRange);
}

TEST(DecimalTest, BeyondThirtyEightDigitsRoundsAndOutOfRangeIsAnError)
{
    // 38 nines plus one needs 39 digits: still exact (a trailing zero), as 10^38.
    EXPECT_EQ(dec("99999999999999999999999999999999999999").add(1).value(),
              dec("100000000000000000000000000000000000000"));
    // An exact result of 39 significant digits is rounded half-even to 38.
    EXPECT_EQ(dec("10000000000000000000000000000000000000").add(dec("0.5")).value(),
              dec("10000000000000000000000000000000000000"));
    EXPECT_EQ(dec("10000000000000000000000000000000000001").add(dec("0.5")).value(),
              dec("10000000000000000000000000000000000002"));

    const Decimal big = Decimal::fromParts(1, 4000).value();
    const auto product = big.multiply(big);
    ASSERT_FALSE(product.has_value());
    EXPECT_EQ(product.error().kind, DecimalError::Kind::OutOfRange);
    const Decimal tiny = Decimal::fromParts(1, -4000).value();
    EXPECT_FALSE(tiny.multiply(tiny).has_value());
    EXPECT_FALSE(Decimal::fromParts(1, 7000).has_value());
}

TEST(DecimalTest, RoundingThatCarriesPastTheLargestExponentIsARangeError)
{
    using R = Decimal::Rounding;
    // 38 nines whose leading digit stands at 10^6144, the largest place a Decimal holds.
    const Decimal top =
        dec("99999999999999999999999999999999999999").multiply(Decimal::fromParts(1, 6107).value()).value();
    struct Case
    {
        int places;
        R mode;
        std::optional<const char *> expectedLeading; // none: out of range
    };
    const QList<Case> cases = {
        {-6144, R::HalfEven, std::nullopt},
        {-6144, R::AwayFromZero, std::nullopt},
        {-6143, R::HalfAwayFromZero, std::nullopt},
        {-6144, R::TowardZero, "9"},
        {-6107, R::HalfEven, "99999999999999999999999999999999999999"},
    };
    for (const Case &c : cases) {
        const auto result = top.round(c.places, c.mode);
        if (c.expectedLeading) {
            ASSERT_TRUE(result.has_value()) << c.places;
            const int exponent = 6145 - int(qstrlen(*c.expectedLeading));
            EXPECT_EQ(*result, dec(*c.expectedLeading).multiply(Decimal::fromParts(1, exponent).value()).value())
                << c.places;
        } else {
            ASSERT_FALSE(result.has_value()) << c.places;
            EXPECT_EQ(result.error().kind, DecimalError::Kind::OutOfRange);
        }
    }
}

TEST(DecimalTest, AgreesWithAnIndependentReferenceOnGeneratedCases)
{
    QFile file(fixturePath(QStringLiteral("decimal/arithmetic-cases.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int checked = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(' '));
        SCOPED_TRACE(line.toStdString());
        bool readable = true;
        for (const QString &field : f.mid(1))
            readable = readable && (Decimal::parse(field).has_value() || !field.front().isDigit());
        ASSERT_TRUE(readable);
        const Decimal a = Decimal::parse(f[1]).value();
        const QString op = f[0];
        if (op == QLatin1String("add")) {
            EXPECT_EQ(a.add(Decimal::parse(f[2]).value()).value(), Decimal::parse(f[3]).value());
        } else if (op == QLatin1String("sub")) {
            EXPECT_EQ(a.subtract(Decimal::parse(f[2]).value()).value(), Decimal::parse(f[3]).value());
        } else if (op == QLatin1String("mul")) {
            EXPECT_EQ(a.multiply(Decimal::parse(f[2]).value()).value(), Decimal::parse(f[3]).value());
        } else if (op == QLatin1String("div")) {
            EXPECT_EQ(a.divide(Decimal::parse(f[2]).value()).value(), Decimal::parse(f[3]).value());
        } else if (op == QLatin1String("divscale")) {
            EXPECT_EQ(a.divide(Decimal::parse(f[2]).value(), f[3].toInt(), modeNamed(f[4])).value(),
                      Decimal::parse(f[5]).value());
        } else if (op == QLatin1String("round")) {
            EXPECT_EQ(a.round(f[2].toInt(), modeNamed(f[3])).value(), Decimal::parse(f[4]).value());
        } else if (op == QLatin1String("cmp")) {
            const auto order = a <=> Decimal::parse(f[2]).value();
            EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), f[3].toInt());
        } else {
            ADD_FAILURE() << "unknown case";
        }
        ++checked;
    }
    EXPECT_GT(checked, 2000);
}

TEST(DecimalTest, FormatsFixedAndMoneyText)
{
    EXPECT_EQ(dec("1234.5").toFixedText(2), QStringLiteral("1234.50"));
    EXPECT_EQ(dec("-0.005").toFixedText(2, Decimal::Rounding::HalfAwayFromZero), QStringLiteral("-0.01"));
    EXPECT_EQ(dec("0.004").toFixedText(2), QStringLiteral("0.00"));
    EXPECT_EQ(dec("7").toFixedText(0), QStringLiteral("7"));

    const QList<std::pair<const char *, const char *>> money = {
        {"1234.5", "$1,234.50"},
        {"0", "$0.00"},
        {"1234567.891", "$1,234,567.89"},
        {"999.999", "$1,000.00"},
        {"-1234.5", "-$1,234.50"},
        {"100000", "$100,000.00"},
        {"0.5", "$0.50"},
        {"-0.001", "$0.00"},
    };
    for (const auto &[value, text] : money)
        EXPECT_EQ(dec(value).toMoneyText(), QString::fromLatin1(text)) << value;
}
