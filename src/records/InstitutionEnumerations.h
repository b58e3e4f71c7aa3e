#pragma once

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

QString rawValue(InstitutionType type);
std::optional<InstitutionType> institutionTypeFromRawValue(QStringView text);
QList<InstitutionType> allInstitutionTypes();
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

QString rawValue(NotificationKind kind);
std::optional<NotificationKind> notificationKindFromRawValue(QStringView text);
QList<NotificationKind> allNotificationKinds();
// "Notice of Death", "Grant Letter", "Follow-up"...
QString documentText(NotificationKind kind);

// The single-step status of a notification.
enum class NotificationStatus {
    notSent,
    sent,
    responseReceived,
    complete
};

QString rawValue(NotificationStatus status);
std::optional<NotificationStatus> notificationStatusFromRawValue(QStringView text);
QList<NotificationStatus> allNotificationStatuses();
// "Not Sent", "Sent", "Response Received", "Complete".
QString documentText(NotificationStatus status);

// What the institution's answer said about a grant of probate or administration.
enum class GrantRequirement {
    unknown,
    required,
    notRequired
};

QString rawValue(GrantRequirement requirement);
std::optional<GrantRequirement> grantRequirementFromRawValue(QStringView text);
QList<GrantRequirement> allGrantRequirements();

// Where an institution stands in the notification workflow; derived, never stored.
enum class InstitutionPhase {
    toNotify,
    awaitingResponse,
    awaitingGrant,
    readyForGrant,
    awaitingFunds,
    complete
};

QString rawValue(InstitutionPhase phase);
std::optional<InstitutionPhase> institutionPhaseFromRawValue(QStringView text);
QList<InstitutionPhase> allInstitutionPhases();
