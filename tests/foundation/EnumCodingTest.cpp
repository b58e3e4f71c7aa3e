#include "foundation/json/EnumCoding.h"

#include <gtest/gtest.h>

namespace {

enum class Fruit {
    apple,
    bloodOrange,
    kiwi
};

} // namespace

template <>
struct EnumCoding<Fruit>
{
    static constexpr auto table = RawValueTable<Fruit, 3>({{
        {Fruit::apple, "apple"},
        {Fruit::bloodOrange, "blood_orange"},
        {Fruit::kiwi, "Kiwi Fruit"},
    }});
};

TEST(EnumCodingTest, RoundTripsEveryCaseInDeclaredOrder)
{
    EXPECT_EQ(allCases<Fruit>(), (QList<Fruit>{Fruit::apple, Fruit::bloodOrange, Fruit::kiwi}));
    for (const Fruit fruit : allCases<Fruit>())
        EXPECT_EQ(fromRawValue<Fruit>(rawValue(fruit)), fruit);
    EXPECT_EQ(rawValue(Fruit::bloodOrange), QStringLiteral("blood_orange"));
    EXPECT_EQ(rawValue(Fruit::kiwi), QStringLiteral("Kiwi Fruit"));
}

TEST(EnumCodingTest, ParsesOnlyTheExactWholeRawText)
{
    struct Case
    {
        const char *text;
        std::optional<Fruit> expected;
    };
    const Case cases[] = {
        {"apple", Fruit::apple},  {"blood_orange", Fruit::bloodOrange}, {"Kiwi Fruit", Fruit::kiwi},
        {"Apple", std::nullopt},  {"bloodOrange", std::nullopt},        {" apple", std::nullopt},
        {"apple ", std::nullopt}, {"kiwi fruit", std::nullopt},         {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fromRawValue<Fruit>(QString::fromUtf8(c.text)), c.expected) << c.text;
}

static_assert(CodedEnum<Fruit>);
static_assert(!CodedEnum<int>);
