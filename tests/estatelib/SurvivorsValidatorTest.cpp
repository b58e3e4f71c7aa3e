#include "EstateFixtures.h"

#include "estatelib/SurvivorsValidator.h"
#include "foundation/json/JsonObjectReader.h"

#include <gtest/gtest.h>

using namespace estate;
using namespace Qt::StringLiterals;
using Kind = ValidationError::Kind;

namespace {

QList<Kind> kinds(const QList<ValidationError> &errors)
{
    QList<Kind> result;
    for (const ValidationError &error : errors)
        result.append(error.kind);
    return result;
}

SpouseEntry deFacto(int number, std::optional<DeFactoEvidence> evidence, TakerStatus status = survived())
{
    return SpouseEntry{person(number), SpouseKind::deFacto, evidence, status};
}

TEST(SurvivorsValidatorTest, RulesInOrder)
{
    const QDateTime now = deathDate().addDays(60);
    const struct
    {
        const char *name;
        std::function<void(Survivors &)> change;
        QList<Kind> expected;
        QDateTime asOf;
    } cases[] = {
        {"a clean input", [](Survivors &) {}, {}, now},
        {"death one second after the reference",
         [](Survivors &) {},
         {Kind::deathDateInFuture},
         deathDate().addSecs(-1)},
        {"death at the reference instant", [](Survivors &) {}, {}, deathDate()},
        {"zero estate",
         [](Survivors &s) { s.netIntestateEstate = money("0"); },
         {Kind::netIntestateEstateNotProvided},
         now},
        {"negative estate",
         [](Survivors &s) { s.netIntestateEstate = money("-1"); },
         {Kind::netIntestateEstateNotProvided},
         now},
        {"two eligible spouses without the preconditions",
         [](Survivors &s) {
             s.spouses = {spouse(1), spouse(2)};
         },
         {Kind::multipleSpouseNoticeOrTimeConditionsNotMet},
         now},
        {"two spouses, one disclaimed",
         [](Survivors &s) {
             s.spouses = {spouse(1), spouse(2, disclaimed())};
         },
         {},
         now},
        {"two spouses, preconditions met",
         [](Survivors &s) {
             s.spouses = {spouse(1), spouse(2)};
             s.multipleSpousePreconditionsMet = true;
         },
         {},
         now},
        {"de facto spouse with both flags clear",
         [](Survivors &s) {
             s.spouses = {deFacto(1, DeFactoEvidence{false, false, std::nullopt})};
         },
         {Kind::deFactoSpouseMissingLiveTogetherEvidence, Kind::spouseDoesNotSatisfyS105},
         now},
        {"de facto spouse without evidence, even disclaimed",
         [](Survivors &s) { s.spouses = {deFacto(1, std::nullopt, disclaimed())}; },
         {Kind::deFactoSpouseMissingLiveTogetherEvidence},
         now},
        {"married spouse without evidence", [](Survivors &s) { s.spouses = {spouse(1)}; }, {}, now},
        {"two living aunts with cousins",
         [](Survivors &s) {
             s.auntsUncles = {livingAuntUncle(50, survived(), {cousin(52)}),
                              livingAuntUncle(51, survived(), {cousin(53)})};
         },
         {Kind::auntUncleAliveButCousinsPopulated, Kind::auntUncleAliveButCousinsPopulated},
         now},
        {"offsets without a spouse, once",
         [](Survivors &s) {
             s.interjurisdictionalOffsets = {{u"Vic"_s, money("1"), false}, {u"Qld"_s, money("2"), true}};
         },
         {Kind::interjurisdictionalOffsetWithoutSpouse},
         now},
        {"a grandchild's other parent unknown after its parent line's",
         [](Survivors &s) {
             s.spouses = {spouse(1)};
             s.issue = {predeceased(10, {childOfSpouse(12, 3), IssueLine::stillborn()},
                                    OtherParentRef::survivingSpouse(person(2))),
                        childOfSpouse(11, 1), child(13)};
             s.siblings = {childOfSpouse(20, 4)};
         },
         {Kind::issueLineReferencesUnknownOtherParent, Kind::issueLineReferencesUnknownOtherParent},
         now},
        {"every problem, in rule order",
         [](Survivors &s) {
             s.netIntestateEstate = money("0");
             s.spouses = {spouse(1), deFacto(2, DeFactoEvidence{false, true, std::nullopt})};
             s.auntsUncles = {livingAuntUncle(50, survived(), {cousin(52)})};
             s.issue = {childOfSpouse(10, 9)};
         },
         {Kind::deathDateInFuture, Kind::netIntestateEstateNotProvided,
          Kind::multipleSpouseNoticeOrTimeConditionsNotMet, Kind::deFactoSpouseMissingLiveTogetherEvidence,
          Kind::auntUncleAliveButCousinsPopulated, Kind::issueLineReferencesUnknownOtherParent},
         deathDate().addDays(-1)},
    };
    for (const auto &testCase : cases) {
        Survivors survivors = estateOf("1000");
        testCase.change(survivors);
        EXPECT_EQ(kinds(SurvivorsValidator::validate(survivors, testCase.asOf)), testCase.expected) << testCase.name;
    }

    // Offsets come after the aunt and uncle errors and before the issue errors.
    Survivors survivors = estateOf("1000");
    survivors.interjurisdictionalOffsets = {{u"Vic"_s, money("1"), false}};
    survivors.auntsUncles = {livingAuntUncle(50, survived(), {cousin(52)})};
    survivors.issue = {childOfSpouse(10, 1)};
    EXPECT_EQ(kinds(SurvivorsValidator::validate(survivors, deathDate())),
              (QList<Kind>{Kind::auntUncleAliveButCousinsPopulated, Kind::interjurisdictionalOffsetWithoutSpouse,
                           Kind::issueLineReferencesUnknownOtherParent}));
}

TEST(SurvivorsValidatorTest, ErrorMessagesAndJson)
{
    EXPECT_EQ(ValidationError(Kind::netIntestateEstateNotProvided).message(),
              u"Provide a net intestate estate amount."_s);
    EXPECT_EQ(ValidationError::aboutPerson(Kind::survivalFactUnknown, person(1)).message(),
              u"Survival status uncertain \u2014 record commorientes context."_s);
    EXPECT_EQ(
        ValidationError(Kind::auntUncleAliveButCousinsPopulated).message(),
        u"An aunt/uncle is marked alive but has cousins listed; cousins only substitute for predeceased aunts/uncles (s 131)."_s);
    EXPECT_EQ(ValidationError(Kind::multipleErrors).message(), u"Multiple validation errors."_s);

    const ValidationError a(Kind::deathDateInFuture);
    const ValidationError b = ValidationError::aboutPerson(Kind::commorientesPairReferencesUnknownPerson, person(7));
    const ValidationError both = ValidationError::multiple({a, b});
    EXPECT_EQ(both, ValidationError::multiple({a, b}));
    EXPECT_NE(both, ValidationError::multiple({b, a}));
    for (const ValidationError &error : {a, b, both}) {
        const auto read = ValidationError::fromJson(error.toJson());
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, error);
    }

    const auto parse = [](const char *text) {
        return ValidationError::fromJson(JsonObjectReader::parse(text).value());
    };
    EXPECT_EQ(parse(R"({"deathDateInFuture": {}})"), a);
    EXPECT_EQ(parse(R"({"survivalFactUnknown": {}})").error().kind, JsonDecodeError::Kind::KeyNotFound);
    for (const char *text : {"{}", R"({"deathDateInFuture": {}, "multipleErrors": {"_0": []}})"}) {
        const auto read = parse(text);
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_EQ(read.error().kind, JsonDecodeError::Kind::TypeMismatch);
        EXPECT_EQ(read.error().detail, u"Invalid number of keys found, expected one."_s);
    }
}

} // namespace
