#include "records/LeadEnumerations.h"

#include "foundation/json/RawValueTable.h"

namespace {

constexpr RawValueTable<LeadStage, 5> kStages({{
    {LeadStage::new_, "new"},
    {LeadStage::contacted, "contacted"},
    {LeadStage::quoted, "quoted"},
    {LeadStage::instructed, "instructed"},
    {LeadStage::declined, "declined"},
}});

constexpr RawValueTable<LeadSource, 5> kSources({{
    {LeadSource::referral, "referral"},
    {LeadSource::repeatClient, "repeat client"},
    {LeadSource::newClient, "new client"},
    {LeadSource::googleOrWeb, "google or web"},
    {LeadSource::other, "other"},
}});

constexpr RawValueTable<LeadChannel, 5> kChannels({{
    {LeadChannel::phone, "phone"},
    {LeadChannel::email, "email"},
    {LeadChannel::walkIn, "walk-in"},
    {LeadChannel::webForm, "web form"},
    {LeadChannel::other, "other"},
}});

constexpr RawValueTable<LeadDeclineReason, 6> kDeclineReasons({{
    {LeadDeclineReason::noResponse, "no response"},
    {LeadDeclineReason::clientDeclined, "client declined"},
    {LeadDeclineReason::conflict, "conflict"},
    {LeadDeclineReason::outOfScope, "out of scope"},
    {LeadDeclineReason::referredElsewhere, "referred elsewhere"},
    {LeadDeclineReason::other, "other"},
}});

constexpr RawValueTable<ConversionState, 5> kConversionStates({{
    {ConversionState::notConverted, "not_converted"},
    {ConversionState::matterCreationAttempted, "matter_creation_attempted"},
    {ConversionState::matterCreated, "matter_created"},
    {ConversionState::leadLinked, "lead_linked"},
    {ConversionState::needsRepair, "needs_repair"},
}});

constexpr RawValueTable<LeadLogType, 3> kLogTypes({{
    {LeadLogType::note, "Note"},
    {LeadLogType::call, "Call"},
    {LeadLogType::email, "Email"},
}});

constexpr RawValueTable<LeadSyncStatus, 3> kSyncStatuses({{
    {LeadSyncStatus::synced, "synced"},
    {LeadSyncStatus::pending, "pending"},
    {LeadSyncStatus::failed, "failed"},
}});

} // namespace

QString rawValue(LeadStage stage)
{
    return kStages.raw(stage);
}
std::optional<LeadStage> leadStageFromRawValue(QStringView text)
{
    return kStages.parse(text);
}
QList<LeadStage> allLeadStages()
{
    return kStages.allCases();
}

QString rawValue(LeadSource source)
{
    return kSources.raw(source);
}
std::optional<LeadSource> leadSourceFromRawValue(QStringView text)
{
    return kSources.parse(text);
}
QList<LeadSource> allLeadSources()
{
    return kSources.allCases();
}

QString rawValue(LeadChannel channel)
{
    return kChannels.raw(channel);
}
std::optional<LeadChannel> leadChannelFromRawValue(QStringView text)
{
    return kChannels.parse(text);
}
QList<LeadChannel> allLeadChannels()
{
    return kChannels.allCases();
}

QString rawValue(LeadDeclineReason reason)
{
    return kDeclineReasons.raw(reason);
}
std::optional<LeadDeclineReason> leadDeclineReasonFromRawValue(QStringView text)
{
    return kDeclineReasons.parse(text);
}
QList<LeadDeclineReason> allLeadDeclineReasons()
{
    return kDeclineReasons.allCases();
}

QString rawValue(ConversionState state)
{
    return kConversionStates.raw(state);
}
std::optional<ConversionState> conversionStateFromRawValue(QStringView text)
{
    return kConversionStates.parse(text);
}
QList<ConversionState> allConversionStates()
{
    return kConversionStates.allCases();
}

QString rawValue(LeadLogType type)
{
    return kLogTypes.raw(type);
}
std::optional<LeadLogType> leadLogTypeFromRawValue(QStringView text)
{
    return kLogTypes.parse(text);
}
QList<LeadLogType> allLeadLogTypes()
{
    return kLogTypes.allCases();
}

QString rawValue(LeadSyncStatus status)
{
    return kSyncStatuses.raw(status);
}
std::optional<LeadSyncStatus> leadSyncStatusFromRawValue(QStringView text)
{
    return kSyncStatuses.parse(text);
}
