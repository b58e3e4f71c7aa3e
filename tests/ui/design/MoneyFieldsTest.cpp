#include "DesignTestSupport.h"
#include "FakeClock.h"
#include "RenderCheck.h"

#include "foundation/numbers/Decimal.h"
#include "ui/design/HeroMoneyFieldModel.h"
#include "ui/design/MoneyFields.h"
#include "ui/design/model/MoneyText.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A model as a caller holds it, counting the settled changes it is told of.
struct BoundMoneyField
{
    FakeClock clock;
    QStringList editedTexts;
    HeroMoneyFieldModel model;

    explicit BoundMoneyField(const QString &text = QString(), bool focusOnAppear = false)
        : model(QStringLiteral("Gross value of the estate"), text, focusOnAppear, clock)
    {
        QObject::connect(&model, &HeroMoneyFieldModel::edited, &model, [this] { editedTexts << model.text(); });
    }
};

} // namespace

TEST(MoneyTextTest, FormatsDollarsWithTwoDecimalsHalfEven)
{
    const std::pair<const char *, const char *> rows[] = {
        {"1234.5", "$1,234.50"},
        {"0", "$0.00"},
        {"1000000", "$1,000,000.00"},
        {"0.125", "$0.12"},
        {"0.135", "$0.14"},
        {"999.995", "$1,000.00"},
        {"-5", "-$5.00"},
        {"123456789.01", "$123,456,789.01"},
    };
    for (const auto &[amount, text] : rows)
        EXPECT_EQ(formatMoney(dec(amount)), QString::fromLatin1(text)) << amount;
}

TEST(MoneyTextTest, RegroupsOnlyDigitsWithOneFullStop)
{
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("1234"), QStringLiteral("1,234")},
        {QStringLiteral("1,2,3,4"), QStringLiteral("1,234")},
        {QStringLiteral("1234567"), QStringLiteral("1,234,567")},
        {QStringLiteral("1234.5"), QStringLiteral("1,234.5")},
        {QStringLiteral("1234.567"), QStringLiteral("1,234.567")},
        {QStringLiteral("1234."), QStringLiteral("1,234.")},
        {QStringLiteral("0012345"), QStringLiteral("0,012,345")},
        {QStringLiteral("123"), QStringLiteral("123")},
        // Commas go first, so a European-style amount reads its comma as grouping.
        {QStringLiteral("1.250,50"), QStringLiteral("1.25050")},
        {QStringLiteral("10.005"), QStringLiteral("10.005")},
        // Digits of other scripts count as digits.
        {QStringLiteral("\u0661\u0662\u0663\u0664"), QStringLiteral("\u0661,\u0662\u0663\u0664")},
        // Left exactly as typed.
        {QStringLiteral("1234.5.6"), QStringLiteral("1234.5.6")},
        {QStringLiteral("-1234"), QStringLiteral("-1234")},
        {QStringLiteral("1 234"), QStringLiteral("1 234")},
        {QStringLiteral("12a"), QStringLiteral("12a")},
        {QStringLiteral(".5"), QStringLiteral(".5")},
        {QStringLiteral("$1234"), QStringLiteral("$1234")},
        {QStringLiteral("1,234.5x"), QStringLiteral("1,234.5x")},
        {QString(), QString()},
    };
    for (const auto &[typed, grouped] : rows)
        EXPECT_EQ(groupThousands(typed), grouped) << qPrintable(typed);
}

TEST(HeroMoneyFieldModelTest, EachChangeSettlesThenReportsOnce)
{
    BoundMoneyField bound;
    bound.model.appeared();
    for (const char *typed : {"1", "12", "123", "1234"})
        bound.model.setText(QString::fromLatin1(typed));
    EXPECT_EQ(bound.model.text(), QStringLiteral("1,234"));
    EXPECT_EQ(bound.editedTexts,
              (QStringList{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("1,234")}));

    // Text that cannot be regrouped is kept and still reported; so is deleting everything.
    bound.editedTexts.clear();
    bound.model.setText(QStringLiteral("-1234"));
    bound.model.setText(QString());
    EXPECT_EQ(bound.editedTexts, (QStringList{QStringLiteral("-1234"), QString()}));
}

TEST(HeroMoneyFieldModelTest, CallersTextIsRegroupedOnlyOnceShown)
{
    BoundMoneyField bound(QStringLiteral("5000"));
    bound.model.setText(QStringLiteral("25000"));
    EXPECT_EQ(bound.model.text(), QStringLiteral("25000"));
    EXPECT_TRUE(bound.editedTexts.isEmpty());

    bound.model.appeared();
    EXPECT_EQ(bound.model.text(), QStringLiteral("25000"));
    bound.model.setText(QStringLiteral("250000"));
    EXPECT_EQ(bound.model.text(), QStringLiteral("250,000"));
    EXPECT_EQ(bound.editedTexts, QStringList{QStringLiteral("250,000")});
}

TEST(HeroMoneyFieldModelTest, FocusFollowsAppearanceAfterTheDelayOnlyWhenAsked)
{
    for (bool asked : {true, false}) {
        BoundMoneyField bound(QString(), asked);
        QSignalSpy focusSpy(&bound.model, &HeroMoneyFieldModel::focusedChanged);
        bound.model.appeared();
        bound.clock.advance(std::chrono::milliseconds(79));
        EXPECT_FALSE(bound.model.focused());
        bound.clock.advance(std::chrono::milliseconds(1));
        EXPECT_EQ(bound.model.focused(), asked);
        EXPECT_EQ(focusSpy.count(), asked ? 1 : 0);
    }
}

TEST(HeroMoneyFieldTest, TypingRegroupsWhatTheUserSeesAndFocusThickensTheUnderline)
{
    BoundMoneyField bound;
    QWidget window;
    auto *field = new HeroMoneyField(&bound.model, &window);
    auto *other = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    other->setFocus();

    EXPECT_EQ(field->lineEdit()->placeholderText(), QStringLiteral("0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->underline()->height() == 1; }));

    // A click on the caption focuses the amount.
    QTest::mouseClick(field->titleLabel(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->lineEdit()->hasFocus(); }));
    EXPECT_TRUE(bound.model.focused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->underline()->height() == 2; }));

    QTest::keyClicks(field->lineEdit(), QStringLiteral("1234567.5"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("1,234,567.5"));
    EXPECT_EQ(bound.editedTexts.size(), 9);
    renderForCheck(*field, QStringLiteral("hero-money-field"));

    // Leaving the field keeps the amount as typed: no filling to two decimals, no rounding.
    QTest::keyClick(field->lineEdit(), Qt::Key_Period);
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bound.model.focused(); }));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("1,234,567.5."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->underline()->height() == 1; }));
}

TEST(MoneyRowTest, ShowsLabelCitationAndFormattedAmount)
{
    MoneyRow plain(QStringLiteral("Funeral expenses"), dec("4250"));
    EXPECT_EQ(plain.amountLabel()->text(), QStringLiteral("$4,250.00"));
    EXPECT_EQ(plain.citationLabel(), nullptr);

    MoneyRow cited(QStringLiteral("Statutory legacy"), dec("512000.125"), QStringLiteral("Succession Act 2006 s 106"));
    ASSERT_NE(cited.citationLabel(), nullptr);
    EXPECT_EQ(cited.citationLabel()->text(), QStringLiteral("Succession Act 2006 s 106"));
    EXPECT_EQ(cited.amountLabel()->text(), QStringLiteral("$512,000.12"));
    renderForCheck(cited, QStringLiteral("money-row"));

    // A long citation takes the row's width on one line where there is room, and wraps where there is not
    // rather than widening the row; the amount stays at the right.
    const QString source = QStringLiteral("Legal Profession Uniform Law Application Regulation 2015 (NSW), cl 26 and "
                                          "Sch 3, Pt 1");
    MoneyRow long_(QStringLiteral("Professional fee"), dec("3234.50"), source);
    const int line = long_.citationLabel()->fontMetrics().horizontalAdvance(source);
    EXPECT_LT(long_.minimumSizeHint().width(), line / 2);
    long_.show();
    for (const int width : {line + 200, line / 2}) {
        long_.resize(width, long_.heightForWidth(width));
        const int lines = long_.citationLabel()->height() / long_.citationLabel()->fontMetrics().lineSpacing();
        EXPECT_EQ(lines == 1, width > line) << width << ": " << lines << " lines";
        EXPECT_EQ(long_.amountLabel()->geometry().right(), width - 1) << width;
        EXPECT_LE(long_.citationLabel()->geometry().right(), long_.amountLabel()->x()) << width;
    }

    MoneyTotal total(QStringLiteral("Total"), dec("100"));
    total.setAmount(dec("250"));
    EXPECT_EQ(total.amountLabel()->text(), QStringLiteral("$250.00"));
    renderForCheck(total, QStringLiteral("money-total"));
}
