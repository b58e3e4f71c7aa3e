#pragma once

#include "foundation/json/EnumCoding.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The closed sets that describe an estate's institutions and their notification workflow. Each is
// stored by raw value; parsing is exact (case-sensitive, whole text) and gives nothing for any
// other text. The lists of all cases are in the order pickers show them.

// The kind of institution.
enum class InstitutionType {
    bank,
    superFund,
    agedCareProvider,
    lender,
    fundManager,
    lifeInsurance,
    utilityProvider,
    taxAuthority,
    stockbroker,
    shareRegistry,
    cryptocurrencyExchange,
    generalInsurer,
    publicTrustee,
    governmentAgency,
    transportAuthority,
    tollOperator,
    loyaltyProgram,
    motoringClub,
    other,
};

template <>
struct EnumCoding<InstitutionType>
{
    static constexpr auto table = RawValueTable<InstitutionType, 19>({{
        {InstitutionType::bank, "bank"},
        {InstitutionType::superFund, "super-fund"},
        {InstitutionType::agedCareProvider, "aged-care-provider"},
        {InstitutionType::lender, "lender"},
        {InstitutionType::fundManager, "fund-manager"},
        {InstitutionType::lifeInsurance, "life-insurance"},
        {InstitutionType::utilityProvider, "utility-provider"},
        {InstitutionType::taxAuthority, "tax-authority"},
        {InstitutionType::stockbroker, "stockbroker"},
        {InstitutionType::shareRegistry, "share-registry"},
        {InstitutionType::cryptocurrencyExchange, "cryptocurrency-exchange"},
        {InstitutionType::generalInsurer, "general-insurer"},
        {InstitutionType::publicTrustee, "public-trustee"},
        {InstitutionType::governmentAgency, "government-agency"},
        {InstitutionType::transportAuthority, "transport-authority"},
        {InstitutionType::tollOperator, "toll-operator"},
        {InstitutionType::loyaltyProgram, "loyalty-program"},
        {InstitutionType::motoringClub, "motoring-club"},
        {InstitutionType::other, "other"},
    }});
};
// "Bank", "Superannuation Fund"...
QString displayName(InstitutionType type);
// The symbol shown beside the type ("building.columns"...); the design area maps it to an icon.
QString symbolName(InstitutionType type);
// The name of the standard colour the type is tinted with ("blue", "purple"...).
QString tintColorName(InstitutionType type);

// The kind of letter sent to an institution.
enum class NotificationKind {
    noticeOfDeath,
    grantLetter,
    followUp,
    assetCollection,
    accountClosure
};

template <>
struct EnumCoding<NotificationKind>
{
    static constexpr auto table = RawValueTable<NotificationKind, 5>({{
        {NotificationKind::noticeOfDeath, "noticeOfDeath"},
        {NotificationKind::grantLetter, "grantLetter"},
        {NotificationKind::followUp, "followUp"},
        {NotificationKind::assetCollection, "assetCollection"},
        {NotificationKind::accountClosure, "accountClosure"},
    }});
};

// "Notice of Death", "Grant Letter", "Follow-up"...
QString documentText(NotificationKind kind);

// The single-step status of a notification.
enum class NotificationStatus {
    notSent,
    sent,
    responseReceived,
    complete
};

template <>
struct EnumCoding<NotificationStatus>
{
    static constexpr auto table = RawValueTable<NotificationStatus, 4>({{
        {NotificationStatus::notSent, "notSent"},
        {NotificationStatus::sent, "sent"},
        {NotificationStatus::responseReceived, "responseReceived"},
        {NotificationStatus::complete, "complete"},
    }});
};

// "Not Sent", "Sent", "Response Received", "Complete".
QString documentText(NotificationStatus status);

// What the institution's answer said about a grant of probate or administration.
enum class GrantRequirement {
    unknown,
    required,
    notRequired
};

template <>
struct EnumCoding<GrantRequirement>
{
    static constexpr auto table = RawValueTable<GrantRequirement, 3>({{
        {GrantRequirement::unknown, "unknown"},
        {GrantRequirement::required, "required"},
        {GrantRequirement::notRequired, "notRequired"},
    }});
};

// Where an institution stands in the notification workflow; derived, never stored.
enum class InstitutionPhase {
    toNotify,
    awaitingResponse,
    awaitingGrant,
    readyForGrant,
    awaitingFunds,
    complete
};

template <>
struct EnumCoding<InstitutionPhase>
{
    static constexpr auto table = RawValueTable<InstitutionPhase, 6>({{
        {InstitutionPhase::toNotify, "toNotify"},
        {InstitutionPhase::awaitingResponse, "awaitingResponse"},
        {InstitutionPhase::awaitingGrant, "awaitingGrant"},
        {InstitutionPhase::readyForGrant, "readyForGrant"},
        {InstitutionPhase::awaitingFunds, "awaitingFunds"},
        {InstitutionPhase::complete, "complete"},
    }});
};
