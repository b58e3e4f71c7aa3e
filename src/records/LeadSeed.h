#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// The lead's data that pre-fills a new matter when the lead is converted; passed in memory only.
struct LeadSeed
{
    QUuid attemptId; // the conversion journal's attempt
    QUuid leadId;
    QString notionPageId;
    QString leadName;
    std::optional<QString> likelyMatterType;
    QString practitionerWithCarriage;
    QString rawCallerName;
    QString rawCallerPhone;
    QString rawCallerEmail;
    std::optional<QString> contactClientId;

    bool operator==(const LeadSeed &) const = default;
};
