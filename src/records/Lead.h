#pragma once

#include "records/LeadEnumerations.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// A potential new matter, as held in the Notion Leads database. Not stored in any file: the
// lead store builds one from each page, with a new `id` every time, so the identity that lasts
// across reads is `notionPageId`.
struct Lead
{
    QUuid id;
    QString notionPageId;
    QString name;
    LeadStage stage = LeadStage::new_;
    LeadSource source = LeadSource::other;
    LeadChannel firstContactChannel = LeadChannel::other;
    QString practitionerWithCarriage; // empty when none
    std::optional<QDateTime> nextActionBy;
    std::optional<QString> contactClientId; // Notion page of the linked client
    QString rawCallerName;
    QString rawCallerPhone;
    QString rawCallerEmail;
    std::optional<QString> likelyMatterType;
    QString notes;
    QString standingNotes;
    bool standingNotesAvailable = false; // whether the page has a standing-notes property at all
    std::optional<LeadDeclineReason> declineReason;
    std::optional<QString> linkedMatterId; // Notion page of the matter it became
    ConversionState conversionState = ConversionState::notConverted;
    QDateTime createdAt;
    QDateTime lastEdited;
    QStringList watcherUserIds; // in page order

    bool operator==(const Lead &) const = default;
};

size_t qHash(const Lead &lead, size_t seed = 0);
