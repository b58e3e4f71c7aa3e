#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The closed sets that describe a lead. Each is stored and exchanged by raw value; parsing is
// exact (case-sensitive, whole text) and gives nothing for any other text.

// Where a lead stands.
enum class LeadStage {
    new_,
    contacted,
    quoted,
    instructed,
    declined
};
QString rawValue(LeadStage stage);
std::optional<LeadStage> leadStageFromRawValue(QStringView text);
QList<LeadStage> allLeadStages();

// How the lead came to the practice.
enum class LeadSource {
    referral,
    repeatClient,
    newClient,
    googleOrWeb,
    other
};
QString rawValue(LeadSource source);
std::optional<LeadSource> leadSourceFromRawValue(QStringView text);
QList<LeadSource> allLeadSources();

// How the lead first made contact.
enum class LeadChannel {
    phone,
    email,
    walkIn,
    webForm,
    other
};
QString rawValue(LeadChannel channel);
std::optional<LeadChannel> leadChannelFromRawValue(QStringView text);
QList<LeadChannel> allLeadChannels();

// Why a lead was declined.
enum class LeadDeclineReason {
    noResponse,
    clientDeclined,
    conflict,
    outOfScope,
    referredElsewhere,
    other
};
QString rawValue(LeadDeclineReason reason);
std::optional<LeadDeclineReason> leadDeclineReasonFromRawValue(QStringView text);
QList<LeadDeclineReason> allLeadDeclineReasons();

// How far a lead's conversion into a matter has got, as recorded on the lead. Its last case is
// not a state of the conversion journal, whose last state ("complete") is not one of these.
enum class ConversionState {
    notConverted,
    matterCreationAttempted,
    matterCreated,
    leadLinked,
    needsRepair
};
QString rawValue(ConversionState state);
std::optional<ConversionState> conversionStateFromRawValue(QStringView text);
QList<ConversionState> allConversionStates();

// The kind of an entry logged against a lead ("Note", "Call", "Email").
enum class LeadLogType {
    note,
    call,
    email
};
QString rawValue(LeadLogType type);
std::optional<LeadLogType> leadLogTypeFromRawValue(QStringView text);
QList<LeadLogType> allLeadLogTypes();

// The state of the push of a lead's edits to Notion, as kept in its anchor.
enum class LeadSyncStatus {
    synced,
    pending,
    failed
};
QString rawValue(LeadSyncStatus status);
std::optional<LeadSyncStatus> leadSyncStatusFromRawValue(QStringView text);
