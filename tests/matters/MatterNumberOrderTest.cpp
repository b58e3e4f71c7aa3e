#include "matters/MatterNumberOrder.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace {

MatterSearchResult numbered(const char *number)
{
    return MatterSearchResult{QUuid::createUuid(), QStringLiteral("/m/") + QLatin1String(number),
                              QString::fromLatin1(number)};
}

// Every number's positions as a pass over the entries finds them.
void expectOrderFollows(const MatterNumberOrder &order, const QList<MatterSearchResult> &entries)
{
    ASSERT_EQ(order.size(), entries.size());
    for (const char *number : {"1", "10", "2", "3", "", "9"}) {
        QList<qsizetype> expected;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).matterNumber == QLatin1String(number))
                expected.append(i);
        }
        EXPECT_EQ(order.positions(QString::fromLatin1(number), entries), expected) << number;
    }
}

} // namespace

TEST(MatterNumberOrderTest, FindsEachNumbersEntriesInIndexOrderThroughTheIndexsChanges)
{
    QList<MatterSearchResult> entries{numbered("2"), numbered("10"), numbered("1"),
                                      numbered("2"), numbered(""),   numbered("1")};
    MatterNumberOrder order = MatterNumberOrder::of(entries);
    expectOrderFollows(order, entries);

    // A change each, as the index takes them: an entry removed from the middle, an entry replaced in
    // its place under another number, one appended, the first removed.
    struct Change
    {
        enum Kind {
            remove,
            replace,
            append
        } kind;
        qsizetype at;
        const char *number;
    };
    for (const Change &change :
         {Change{Change::remove, 1, nullptr}, Change{Change::replace, 2, "1"}, Change{Change::replace, 0, "3"},
          Change{Change::append, 0, "2"}, Change{Change::append, 0, "1"}, Change{Change::remove, 0, nullptr},
          Change{Change::replace, 4, "10"}}) {
        switch (change.kind) {
        case Change::remove:
            order.erase(change.at, true);
            entries.removeAt(change.at);
            break;
        case Change::replace:
            order.erase(change.at, false);
            entries[change.at] = numbered(change.number);
            order.insert(change.at, entries);
            break;
        case Change::append:
            entries.append(numbered(change.number));
            order.insert(entries.size() - 1, entries);
            break;
        }
        expectOrderFollows(order, entries);
    }
    EXPECT_TRUE(MatterNumberOrder().positions(QStringLiteral("1"), {}).isEmpty());
}
