#include "records/InstitutionEnumerations.h"

#include "foundation/json/RawValueTable.h"

#include <array>

namespace {

struct InstitutionTypeInfo
{
    InstitutionType type;
    const char *raw;
    const char *display;
    const char *symbol;
    const char *tint;
};

constexpr std::array<InstitutionTypeInfo, 19> kTypeInfo{{
    {InstitutionType::bank, "bank", "Bank", "building.columns", "blue"},
    {InstitutionType::superFund, "super-fund", "Superannuation Fund", "shield.checkered", "purple"},
    {InstitutionType::agedCareProvider, "aged-care-provider", "Aged Care Provider", "heart.circle", "pink"},
    {InstitutionType::lender, "lender", "Lender", "banknote", "orange"},
    {InstitutionType::fundManager, "fund-manager", "Fund Manager", "chart.line.uptrend.xyaxis", "teal"},
    {InstitutionType::lifeInsurance, "life-insurance", "Life Insurance", "umbrella", "indigo"},
    {InstitutionType::utilityProvider, "utility-provider", "Utility Provider", "bolt.circle", "yellow"},
    {InstitutionType::taxAuthority, "tax-authority", "Tax Authority", "building.2", "red"},
    {InstitutionType::stockbroker, "stockbroker", "Stockbroker", "chart.bar", "green"},
    {InstitutionType::shareRegistry, "share-registry", "Share Registry", "doc.text", "cyan"},
    {InstitutionType::cryptocurrencyExchange, "cryptocurrency-exchange", "Cryptocurrency Exchange",
     "bitcoinsign.circle", "mint"},
    {InstitutionType::generalInsurer, "general-insurer", "General Insurer", "shield", "indigo"},
    {InstitutionType::publicTrustee, "public-trustee", "Public Trustee", "person.badge.shield.checkmark", "brown"},
    {InstitutionType::governmentAgency, "government-agency", "Government Agency", "building.2", "red"},
    {InstitutionType::transportAuthority, "transport-authority", "Transport Authority", "car", "blue"},
    {InstitutionType::tollOperator, "toll-operator", "Toll Operator", "road.lanes", "orange"},
    {InstitutionType::loyaltyProgram, "loyalty-program", "Loyalty Program", "star.circle", "yellow"},
    {InstitutionType::motoringClub, "motoring-club", "Motoring Club", "car.circle", "teal"},
    {InstitutionType::other, "other", "Other", "building", "gray"},
}};

constexpr RawValueTable<InstitutionType, 19> kTypes = [] {
    std::array<std::pair<InstitutionType, const char *>, 19> entries{};
    for (std::size_t i = 0; i < kTypeInfo.size(); ++i)
        entries[i] = {kTypeInfo[i].type, kTypeInfo[i].raw};
    return RawValueTable<InstitutionType, 19>(entries);
}();

const InstitutionTypeInfo &typeInfo(InstitutionType type)
{
    return kTypeInfo[std::size_t(type)];
}

constexpr RawValueTable<NotificationKind, 5> kKinds({{
    {NotificationKind::noticeOfDeath, "noticeOfDeath"},
    {NotificationKind::grantLetter, "grantLetter"},
    {NotificationKind::followUp, "followUp"},
    {NotificationKind::assetCollection, "assetCollection"},
    {NotificationKind::accountClosure, "accountClosure"},
}});

constexpr RawValueTable<NotificationStatus, 4> kStatuses({{
    {NotificationStatus::notSent, "notSent"},
    {NotificationStatus::sent, "sent"},
    {NotificationStatus::responseReceived, "responseReceived"},
    {NotificationStatus::complete, "complete"},
}});

constexpr RawValueTable<GrantRequirement, 3> kRequirements({{
    {GrantRequirement::unknown, "unknown"},
    {GrantRequirement::required, "required"},
    {GrantRequirement::notRequired, "notRequired"},
}});

constexpr RawValueTable<InstitutionPhase, 6> kPhases({{
    {InstitutionPhase::toNotify, "toNotify"},
    {InstitutionPhase::awaitingResponse, "awaitingResponse"},
    {InstitutionPhase::awaitingGrant, "awaitingGrant"},
    {InstitutionPhase::readyForGrant, "readyForGrant"},
    {InstitutionPhase::awaitingFunds, "awaitingFunds"},
    {InstitutionPhase::complete, "complete"},
}});

} // namespace

QString rawValue(InstitutionType type)
{
    return kTypes.raw(type);
}

std::optional<InstitutionType> institutionTypeFromRawValue(QStringView text)
{
    return kTypes.parse(text);
}

QList<InstitutionType> allInstitutionTypes()
{
    return kTypes.allCases();
}

QString displayName(InstitutionType type)
{
    return QString::fromLatin1(typeInfo(type).display);
}

QString symbolName(InstitutionType type)
{
    return QString::fromLatin1(typeInfo(type).symbol);
}

QString tintColorName(InstitutionType type)
{
    return QString::fromLatin1(typeInfo(type).tint);
}

QString rawValue(NotificationKind kind)
{
    return kKinds.raw(kind);
}

std::optional<NotificationKind> notificationKindFromRawValue(QStringView text)
{
    return kKinds.parse(text);
}

QList<NotificationKind> allNotificationKinds()
{
    return kKinds.allCases();
}

QString documentText(NotificationKind kind)
{
    switch (kind) {
    case NotificationKind::noticeOfDeath:
        return QStringLiteral("Notice of Death");
    case NotificationKind::grantLetter:
        return QStringLiteral("Grant Letter");
    case NotificationKind::followUp:
        return QStringLiteral("Follow-up");
    case NotificationKind::assetCollection:
        return QStringLiteral("Asset Collection");
    case NotificationKind::accountClosure:
        break;
    }
    return QStringLiteral("Account Closure");
}

QString rawValue(NotificationStatus status)
{
    return kStatuses.raw(status);
}

std::optional<NotificationStatus> notificationStatusFromRawValue(QStringView text)
{
    return kStatuses.parse(text);
}

QList<NotificationStatus> allNotificationStatuses()
{
    return kStatuses.allCases();
}

QString documentText(NotificationStatus status)
{
    switch (status) {
    case NotificationStatus::notSent:
        return QStringLiteral("Not Sent");
    case NotificationStatus::sent:
        return QStringLiteral("Sent");
    case NotificationStatus::responseReceived:
        return QStringLiteral("Response Received");
    case NotificationStatus::complete:
        break;
    }
    return QStringLiteral("Complete");
}

QString rawValue(GrantRequirement requirement)
{
    return kRequirements.raw(requirement);
}

std::optional<GrantRequirement> grantRequirementFromRawValue(QStringView text)
{
    return kRequirements.parse(text);
}

QList<GrantRequirement> allGrantRequirements()
{
    return kRequirements.allCases();
}

QString rawValue(InstitutionPhase phase)
{
    return kPhases.raw(phase);
}

std::optional<InstitutionPhase> institutionPhaseFromRawValue(QStringView text)
{
    return kPhases.parse(text);
}

QList<InstitutionPhase> allInstitutionPhases()
{
    return kPhases.allCases();
}
