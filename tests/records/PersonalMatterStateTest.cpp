#include "records/PersonalMatterState.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(PersonalMatterStateTest, NewStateIsAnytimeAtZeroNow)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(1, 2, 3), Qt::UTC);
    const PersonalMatterState state = PersonalMatterState::make(now);
    EXPECT_EQ(state.list, MatterList::anytime);
    EXPECT_EQ(state.position, 0);
    EXPECT_FALSE(state.nextAction || state.deferredUntil || state.personalNote);
    EXPECT_EQ(state.lastModifiedAt, now);
}

TEST(PersonalMatterStateTest, JsonKeepsOnlyPresentMembersAndRequiresTheRest)
{
    PersonalMatterState state = PersonalMatterState::make(QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3), Qt::UTC));
    state.list = MatterList::today;
    state.position = 2.5;
    const QJsonObject json = state.toJson().value();
    QStringList keys = json.keys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("lastModifiedAt"), QStringLiteral("list"), QStringLiteral("position")}));
    EXPECT_EQ(json.value(QStringLiteral("lastModifiedAt")).toString(), QStringLiteral("2024-03-05T01:02:03Z"));
    EXPECT_EQ(PersonalMatterState::fromJson(json).value(), state);

    state.nextAction = QStringLiteral("Call the bank");
    state.deferredUntil = QDateTime(QDate(2024, 4, 1), QTime(0, 0), Qt::UTC);
    state.personalNote = QStringLiteral("Waiting on discharge");
    EXPECT_EQ(PersonalMatterState::fromJson(state.toJson().value()).value(), state);

    QJsonObject noPosition = json;
    noPosition.remove(QStringLiteral("position"));
    EXPECT_EQ(PersonalMatterState::fromJson(noPosition).error().key, QStringLiteral("position"));
    QJsonObject capital = json;
    capital.insert(QStringLiteral("list"), QStringLiteral("Today"));
    EXPECT_EQ(PersonalMatterState::fromJson(capital).error().kind, JsonDecodeError::Kind::DataCorrupted);
}
