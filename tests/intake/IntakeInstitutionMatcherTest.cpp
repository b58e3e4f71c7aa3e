#include "intake/IntakeInstitutionMatcher.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace {

MatterInstitution institution(const QString &name, const QStringList &identifiers = {})
{
    MatterInstitution made;
    made.id = QUuid::createUuid();
    made.name = name;
    for (const QString &value : identifiers)
        made.identifiers.append(
            InstitutionIdentifier{QUuid::createUuid(), InstitutionIdentifier::Kind::other, QString(), value});
    return made;
}

} // namespace

TEST(IntakeInstitutionMatcherTest, NormalisedIdentifierKeepsLettersAndDigitsUpperCased)
{
    EXPECT_EQ(IntakeInstitutionMatcher::normalisedIdentifier(QStringLiteral("ab-12 34/x")), QStringLiteral("AB1234X"));
    EXPECT_EQ(IntakeInstitutionMatcher::normalisedIdentifier(QStringLiteral("i0012-345 678")),
              QStringLiteral("I0012345678"));
}

TEST(IntakeInstitutionMatcherTest, MatchesByReferenceBeforeNameAndByNameInListOrder)
{
    const MatterInstitution link = institution(QStringLiteral("Link Market Services"));
    const MatterInstitution computershare =
        institution(QStringLiteral("Computershare Investor Services Pty Ltd"), {QStringLiteral("I0012345678")});
    const MatterInstitution shortReference =
        institution(QStringLiteral("Short Reference Bank"), {QStringLiteral("12345")});
    const MatterInstitution unnamed = institution(QString(), {QStringLiteral("X99")});
    const QList<MatterInstitution> institutions{unnamed, link, shortReference, computershare,
                                                institution(QStringLiteral("Computershare"))};
    const struct
    {
        QString name;
        QString identifier;
        std::optional<QUuid> matched;
    } cases[] = {
        {QString(), QStringLiteral("i0012-345 678"), computershare.id},
        // A reference match wins over an earlier institution matching by name.
        {QStringLiteral("Link"), QStringLiteral("I0012345678"), computershare.id},
        // Five characters are too few to match by: the name decides.
        {QStringLiteral("Link Market Services Limited"), QStringLiteral("1234 5"), link.id},
        {QString(), QStringLiteral("1234 5"), std::nullopt},
        // Either name may contain the other; of two matches the earlier wins.
        {QStringLiteral("computershare"), QString(), computershare.id},
        {QStringLiteral("Nobody"), QStringLiteral("ZZ999999"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.identifier.toStdString());
        const std::optional<MatterInstitution> found =
            IntakeInstitutionMatcher::match(c.name, c.identifier, institutions);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.matched);
    }
    EXPECT_EQ(IntakeInstitutionMatcher::match(QStringLiteral("Computershare"), QString(), {}), std::nullopt);
}

TEST(IntakeInstitutionMatcherTest, ProposesANewInstitutionTickedAndAMatchedOneUnticked)
{
    const MatterInstitution held = institution(QStringLiteral("Example Super Fund"), {QStringLiteral("M-123456")});
    const QList<MatterInstitution> institutions{held};
    const struct
    {
        std::optional<QString> name;
        std::optional<QString> identifier;
        bool proposed;
        QString proposedName;
        bool matched;
    } cases[] = {
        {QStringLiteral(" Example Super "), QStringLiteral("\tM123456\n"), true, QStringLiteral("Example Super"), true},
        {QString(), QStringLiteral("m 123 456"), true, QStringLiteral("Example Super Fund"), true},
        {std::nullopt, QStringLiteral("555555555"), true, QStringLiteral("Unknown Institution"), false},
        {QStringLiteral("Another Fund"), std::nullopt, true, QStringLiteral("Another Fund"), false},
        {QStringLiteral(" \n"), QStringLiteral(" "), false, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proposedName.toStdString());
        const std::optional<IntakeInstitutionProposal> proposal = IntakeInstitutionMatcher::makeInstitutionProposal(
            c.name, c.identifier, InstitutionType::superFund, InstitutionIdentifier::Kind::memberNumber, institutions);
        ASSERT_EQ(proposal.has_value(), c.proposed);
        if (!proposal)
            continue;
        EXPECT_FALSE(proposal->id.isNull());
        EXPECT_EQ(proposal->name, c.proposedName);
        EXPECT_EQ(proposal->type, InstitutionType::superFund);
        EXPECT_EQ(proposal->identifierKind, InstitutionIdentifier::Kind::memberNumber);
        EXPECT_EQ(proposal->identifierValue, c.identifier.value_or(QString()).trimmed());
        EXPECT_EQ(proposal->apply, !c.matched);
        EXPECT_EQ(proposal->matchedInstitutionID, c.matched ? std::optional(held.id) : std::nullopt);
        EXPECT_EQ(proposal->matchedInstitutionName, c.matched ? std::optional(held.name) : std::nullopt);
    }
}
