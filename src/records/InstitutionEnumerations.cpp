#include "records/InstitutionEnumerations.h"

#include <array>

namespace {

struct InstitutionTypeInfo
{
    InstitutionType type;
    const char *display;
    const char *symbol;
    const char *tint;
};

constexpr std::array<InstitutionTypeInfo, 19> kTypeInfo{{
    {InstitutionType::bank, "Bank", "building.columns", "blue"},
    {InstitutionType::superFund, "Superannuation Fund", "shield.checkered", "purple"},
    {InstitutionType::agedCareProvider, "Aged Care Provider", "heart.circle", "pink"},
    {InstitutionType::lender, "Lender", "banknote", "orange"},
    {InstitutionType::fundManager, "Fund Manager", "chart.line.uptrend.xyaxis", "teal"},
    {InstitutionType::lifeInsurance, "Life Insurance", "umbrella", "indigo"},
    {InstitutionType::utilityProvider, "Utility Provider", "bolt.circle", "yellow"},
    {InstitutionType::taxAuthority, "Tax Authority", "building.2", "red"},
    {InstitutionType::stockbroker, "Stockbroker", "chart.bar", "green"},
    {InstitutionType::shareRegistry, "Share Registry", "doc.text", "cyan"},
    {InstitutionType::cryptocurrencyExchange, "Cryptocurrency Exchange", "bitcoinsign.circle", "mint"},
    {InstitutionType::generalInsurer, "General Insurer", "shield", "indigo"},
    {InstitutionType::publicTrustee, "Public Trustee", "person.badge.shield.checkmark", "brown"},
    {InstitutionType::governmentAgency, "Government Agency", "building.2", "red"},
    {InstitutionType::transportAuthority, "Transport Authority", "car", "blue"},
    {InstitutionType::tollOperator, "Toll Operator", "road.lanes", "orange"},
    {InstitutionType::loyaltyProgram, "Loyalty Program", "star.circle", "yellow"},
    {InstitutionType::motoringClub, "Motoring Club", "car.circle", "teal"},
    {InstitutionType::other, "Other", "building", "gray"},
}};

const InstitutionTypeInfo &typeInfo(InstitutionType type)
{
    return kTypeInfo[std::size_t(type)];
}

} // namespace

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
