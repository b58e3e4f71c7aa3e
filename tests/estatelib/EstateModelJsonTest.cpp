#include "EstateFixtures.h"

#include "estatelib/Distribution.h"
#include "estatelib/Jurisdiction.h"
#include "foundation/json/JsonObjectReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace estate;
using namespace Qt::StringLiterals;

namespace {

QJsonValue json(const char *text)
{
    return JsonObjectReader::parse(QByteArray(text)).value();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

const QString kOneKey = u"Invalid number of keys found, expected one."_s;

// A tree with every kind of member: both optional states, every union case, nested descendants.
Survivors fullSurvivors()
{
    Survivors s = estateOf("1234567.89");
    s.personalEffects = {true, money("2500.5"), u"Car and furniture"_s};
    s.interjurisdictionalOffsets = {{u"Victoria"_s, money("100"), false}, {u"Fiji"_s, money("0.01"), true}};
    s.spouses = {
        spouse(1),
        SpouseEntry{person(2), SpouseKind::deFacto, DeFactoEvidence{true, false, u"Since 2019"_s}, diedWithin30Days()}};
    s.issue = {
        childOfSpouse(10, 1),
        predeceased(11,
                    {child(12, OtherParentRef::other(u"Former partner"_s)), IssueLine::stillborn(),
                     predeceased(13, {IssueLine::posthumous(person(14), OtherParentRef::other(u""_s), survived())})}),
        IssueLine::stillborn()};
    s.parents = {relative(30), std::nullopt};
    s.siblings = {child(20, OtherParentRef::other(), disclaimed())};
    s.grandparents = {std::nullopt, std::nullopt, std::nullopt, relative(43)};
    s.grandparents.maternalGrandmother->person.notes = u"Lives overseas"_s;
    s.auntsUncles = {deadAuntUncle(51, {cousin(52), cousin(53, disclaimed())}), livingAuntUncle(50)};
    s.indigenousDistribution = IndigenousDistributionStatus::applicationOrNoticePending;
    s.commorientes = {{person(30)},
                      {CommorientesPair{person(1), person(30), u"Same accident"_s},
                       CommorientesPair{person(30), person(1), std::nullopt}}};
    s.multipleSpousePreconditionsMet = true;
    return s;
}

TEST(EstateModelJsonTest, MoneyTextIsStrictPlainDecimal)
{
    for (const auto &[text, amount] :
         {std::pair{"0", "0"}, {"12", "12"}, {"-0.5", "-0.5"}, {"1234567.89", "1234567.89"}}) {
        const auto read = Money::fromJson(QJsonValue(QString::fromLatin1(text)));
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(*read, money(amount));
        EXPECT_EQ(Money::fromJson(read->toJson()), *read);
    }
    for (const char *text : {"1e3", "+1", " 1", "1.", ".5", "1,000", ""}) {
        const auto read = Money::fromJson(QJsonValue(QString::fromLatin1(text)), {u"amount"_s});
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_EQ(read.error().kind, JsonDecodeError::Kind::DataCorrupted);
        EXPECT_EQ(read.error().detail, u"Money: '"_s + QString::fromLatin1(text) + u"' is not a valid decimal"_s);
        EXPECT_EQ(read.error().codingPath, QStringList{u"amount"_s});
    }
    EXPECT_EQ(Money::fromJson(QJsonValue(12)).error().kind, JsonDecodeError::Kind::TypeMismatch);

    EXPECT_EQ(money("1.5"), money("1.50"));
    EXPECT_EQ(qHash(money("1.5")), qHash(money("1.50")));
    EXPECT_EQ(money("1234567.891").formatted(), u"$1,234,567.89"_s);
}

TEST(EstateModelJsonTest, ValueTypes)
{
    EXPECT_EQ(fromRawValue<Jurisdiction>(u"NSW"), Jurisdiction::nsw);
    EXPECT_FALSE(fromRawValue<Jurisdiction>(u"nsw").has_value());
    EXPECT_FALSE(decodeJurisdiction(QJsonValue(u"nsw"_s)).has_value());
    EXPECT_EQ(displayName(Jurisdiction::nsw), u"New South Wales"_s);
    EXPECT_TRUE(timeZone(Jurisdiction::nsw).isValid());

    const Person state{PersonID(QUuid(u"00000000-0000-0000-0000-000000000001"_s)), u"State of New South Wales"_s,
                       std::nullopt};
    EXPECT_EQ(compact(state.toJson()),
              R"({"displayName":"State of New South Wales","id":{"raw":"00000000-0000-0000-0000-000000000001"}})");
    EXPECT_EQ(Person::fromJson(json(R"({"id": {"raw": "00000000-0000-0000-0000-000000000001"},
                                         "displayName": "State of New South Wales", "notes": null})")),
              state);
    EXPECT_NE((Person{state.id, u"Other"_s, std::nullopt}), state);
    // Either case of hexadecimal reads; the upper case is written.
    const auto lower = PersonID::fromJson(json(R"({"raw": "0000000a-0000-4000-8000-00000000000b"})"));
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(lower->toJson().value("raw"_L1).toString(), u"0000000A-0000-4000-8000-00000000000B"_s);
    EXPECT_FALSE(PersonID::fromJson(json(R"({"raw": "not a uuid"})")).has_value());
    EXPECT_EQ(PersonID::fromJson(json("{}")).error().kind, JsonDecodeError::Kind::KeyNotFound);

    const auto status = TakerStatus::fromJson(json(R"({"survivedThirtyDays": true})"));
    ASSERT_FALSE(status.has_value());
    EXPECT_EQ(status.error().key, u"disclaimed"_s);
    EXPECT_TRUE(survived().isEligible());
    EXPECT_FALSE(disclaimed().isEligible());
    EXPECT_FALSE(diedWithin30Days().isEligible());
}

TEST(EstateModelJsonTest, SurvivorsRoundTripByteForByte)
{
    const Survivors survivors = fullSurvivors();
    const QByteArray text = survivors.toJsonText();
    const auto read = Survivors::fromJsonText(text);
    ASSERT_TRUE(read.has_value()) << qPrintable(read.error().description());
    EXPECT_EQ(*read, survivors);
    EXPECT_EQ(qHash(*read), qHash(survivors));
    EXPECT_EQ(read->toJsonText(), text);

    // Lists are ordered values.
    Survivors reordered = survivors;
    std::swap(reordered.spouses[0], reordered.spouses[1]);
    EXPECT_NE(reordered, survivors);
    EXPECT_NE(survivors.commorientes.uncertainOrderPairs[0].personA,
              survivors.commorientes.uncertainOrderPairs[1].personA);
}

TEST(EstateModelJsonTest, SurvivorsRequiredMembersAndOptionalOnes)
{
    const QJsonObject full = fullSurvivors().toJson();
    const struct
    {
        const char *key;
        QJsonValue replacement; // undefined removes the member
        JsonDecodeError::Kind kind;
    } failures[] = {
        {"commorientes", QJsonValue(QJsonValue::Undefined), JsonDecodeError::Kind::KeyNotFound},
        {"siblings", QJsonValue(QJsonValue::Null), JsonDecodeError::Kind::ValueNotFound},
        {"spouses", QJsonValue(u"none"_s), JsonDecodeError::Kind::TypeMismatch},
        {"indigenousDistribution", QJsonValue(u"None"_s), JsonDecodeError::Kind::DataCorrupted},
        {"multipleSpousePreconditionsMet", QJsonValue(QJsonValue::Undefined), JsonDecodeError::Kind::KeyNotFound},
    };
    for (const auto &failure : failures) {
        QJsonObject object = full;
        if (failure.replacement.isUndefined())
            object.remove(QLatin1StringView(failure.key));
        else
            object.insert(QLatin1StringView(failure.key), failure.replacement);
        const auto read = Survivors::fromJson(object);
        ASSERT_FALSE(read.has_value()) << failure.key;
        EXPECT_EQ(read.error().kind, failure.kind) << failure.key;
    }

    // A missing estimated value reads as absent; unknown members are ignored.
    QJsonObject object = full;
    QJsonObject effects = object.value("personalEffects"_L1).toObject();
    effects.remove("estimatedValue"_L1);
    effects.insert("extra"_L1, 1);
    object.insert("personalEffects"_L1, effects);
    const auto read = Survivors::fromJson(object);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->personalEffects.estimatedValue.has_value());

    EXPECT_EQ(decodeSpouseKind(QJsonValue(u"deFacto"_s)), SpouseKind::deFacto);
    EXPECT_FALSE(decodeSpouseKind(QJsonValue(u"defacto"_s)).has_value());
}

TEST(EstateModelJsonTest, UnionsTakeExactlyOneCaseKey)
{
    EXPECT_EQ(compact(IssueLine::stillborn().toJson()), R"({"stillborn":{}})");
    const struct
    {
        const char *text;
        std::optional<IssueLine> expected; // none: the one-key failure
    } cases[] = {
        {R"({"alive": {"id": {"raw": "10000001-1111-4222-8333-444444444444"}, "otherParent": {"other": {}},
              "status": {"survivedThirtyDays": true, "disclaimed": false}}, "note": 1})",
         child(1)},
        {R"({"alive": {}, "stillborn": {}})", std::nullopt},
        {R"({"unknown": {}})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto &testCase : cases) {
        const auto read = IssueLine::fromJson(json(testCase.text));
        if (testCase.expected) {
            ASSERT_TRUE(read.has_value()) << qPrintable(read.error().description());
            EXPECT_EQ(*read, *testCase.expected);
        } else {
            ASSERT_FALSE(read.has_value()) << testCase.text;
            EXPECT_EQ(read.error().kind, JsonDecodeError::Kind::TypeMismatch);
            EXPECT_EQ(read.error().detail, kOneKey);
        }
    }
    for (const char *text : {R"({"stillborn": true})", R"({"stillborn": null})"})
        EXPECT_FALSE(IssueLine::fromJson(json(text)).has_value()) << text;

    // An "other" parent without a label differs from one with an empty label, and both round-trip.
    const auto unlabelled = OtherParentRef::fromJson(json(R"({"other": {}})"));
    ASSERT_TRUE(unlabelled.has_value());
    EXPECT_EQ(*unlabelled, OtherParentRef::other());
    EXPECT_NE(*unlabelled, OtherParentRef::other(u""_s));
    EXPECT_EQ(compact(unlabelled->toJson()), R"({"other":{}})");
    EXPECT_EQ(OtherParentRef::fromJson(
                  json(R"({"survivingSpouse": {"_0": {"raw": "10000001-1111-4222-8333-444444444444"}}})")),
              OtherParentRef::survivingSpouse(person(1)));

    // alive and posthumous with the same payload are different lines.
    EXPECT_NE(child(1), IssueLine::posthumous(person(1), OtherParentRef::other(), survived()));
    GrandparentSet grandparents;
    EXPECT_TRUE(grandparents.present().isEmpty());
    grandparents.maternalGrandmother = relative(43);
    grandparents.paternalGrandfather = relative(40);
    EXPECT_EQ(grandparents.present(), (QList<ParentSurvival>{relative(40), relative(43)}));
}

TEST(EstateModelJsonTest, DistributionRecords)
{
    const DistributionCitation bare{u"s 127"_s, std::nullopt, std::nullopt};
    EXPECT_EQ(compact(bare.toJson()), R"({"sectionLabel":"s 127"})");
    EXPECT_EQ(DistributionCitation::fromJson(bare.toJson()), bare);
    const DistributionCitation linked{
        u"s 113"_s, QUrl(u"https://legislation.nsw.gov.au/view/html/inforce/current/act-2006-080#sec.113"_s),
        u"Spouse and issue"_s};
    EXPECT_EQ(DistributionCitation::fromJson(linked.toJson()), linked);

    const auto waiver = DistributionNote::fromJson(json(R"({"s137StateWaiverAvailable": {}})"));
    EXPECT_EQ(waiver, DistributionNote(DistributionNote::Kind::s137StateWaiverAvailable));
    for (const char *text : {"{}", R"({"s140NoHotchpot": {}, "s137StateWaiverAvailable": {}})"}) {
        const auto read = DistributionNote::fromJson(json(text));
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().detail, kOneKey);
    }
    const DistributionNote offset = DistributionNote::offsetApplied(u"Victoria"_s, money("10"));
    EXPECT_EQ(DistributionNote::fromJson(offset.toJson()), offset);
    EXPECT_NE(offset, DistributionNote::offsetApplied(u"Victoria"_s, money("11")));
    EXPECT_NE(qHash(offset), qHash(DistributionNote::offsetApplied(u"Victoria"_s, money("11"))));
    EXPECT_FALSE(
        DistributionNote::fromJson(json(R"({"s106_3InterjurisdictionalOffsetApplied": {"jurisdiction": "Vic"}})")));
}

} // namespace
