#pragma once

#include "foundation/json/EnumCoding.h"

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

template <>
struct EnumCoding<LeadStage>
{
    static constexpr auto table = RawValueTable<LeadStage, 5>({{
        {LeadStage::new_, "new"},
        {LeadStage::contacted, "contacted"},
        {LeadStage::quoted, "quoted"},
        {LeadStage::instructed, "instructed"},
        {LeadStage::declined, "declined"},
    }});
};

// How the lead came to the practice.
enum class LeadSource {
    referral,
    repeatClient,
    newClient,
    googleOrWeb,
    other
};

template <>
struct EnumCoding<LeadSource>
{
    static constexpr auto table = RawValueTable<LeadSource, 5>({{
        {LeadSource::referral, "referral"},
        {LeadSource::repeatClient, "repeat client"},
        {LeadSource::newClient, "new client"},
        {LeadSource::googleOrWeb, "google or web"},
        {LeadSource::other, "other"},
    }});
};

// How the lead first made contact.
enum class LeadChannel {
    phone,
    email,
    walkIn,
    webForm,
    other
};

template <>
struct EnumCoding<LeadChannel>
{
    static constexpr auto table = RawValueTable<LeadChannel, 5>({{
        {LeadChannel::phone, "phone"},
        {LeadChannel::email, "email"},
        {LeadChannel::walkIn, "walk-in"},
        {LeadChannel::webForm, "web form"},
        {LeadChannel::other, "other"},
    }});
};

// Why a lead was declined.
enum class LeadDeclineReason {
    noResponse,
    clientDeclined,
    conflict,
    outOfScope,
    referredElsewhere,
    other
};

template <>
struct EnumCoding<LeadDeclineReason>
{
    static constexpr auto table = RawValueTable<LeadDeclineReason, 6>({{
        {LeadDeclineReason::noResponse, "no response"},
        {LeadDeclineReason::clientDeclined, "client declined"},
        {LeadDeclineReason::conflict, "conflict"},
        {LeadDeclineReason::outOfScope, "out of scope"},
        {LeadDeclineReason::referredElsewhere, "referred elsewhere"},
        {LeadDeclineReason::other, "other"},
    }});
};

// How far a lead's conversion into a matter has got, as recorded on the lead. Its last case is
// not a state of the conversion journal, whose last state ("complete") is not one of these.
enum class ConversionState {
    notConverted,
    matterCreationAttempted,
    matterCreated,
    leadLinked,
    needsRepair
};

template <>
struct EnumCoding<ConversionState>
{
    static constexpr auto table = RawValueTable<ConversionState, 5>({{
        {ConversionState::notConverted, "not_converted"},
        {ConversionState::matterCreationAttempted, "matter_creation_attempted"},
        {ConversionState::matterCreated, "matter_created"},
        {ConversionState::leadLinked, "lead_linked"},
        {ConversionState::needsRepair, "needs_repair"},
    }});
};

// The kind of an entry logged against a lead ("Note", "Call", "Email").
enum class LeadLogType {
    note,
    call,
    email
};

template <>
struct EnumCoding<LeadLogType>
{
    static constexpr auto table = RawValueTable<LeadLogType, 3>({{
        {LeadLogType::note, "Note"},
        {LeadLogType::call, "Call"},
        {LeadLogType::email, "Email"},
    }});
};

// The state of the push of a lead's edits to Notion, as kept in its anchor.
enum class LeadSyncStatus {
    synced,
    pending,
    failed
};

template <>
struct EnumCoding<LeadSyncStatus>
{
    static constexpr auto table = RawValueTable<LeadSyncStatus, 3>({{
        {LeadSyncStatus::synced, "synced"},
        {LeadSyncStatus::pending, "pending"},
        {LeadSyncStatus::failed, "failed"},
    }});
};
