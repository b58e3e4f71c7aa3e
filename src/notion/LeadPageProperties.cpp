#include "notion/LeadPageProperties.h"

#include "notion/NotionDates.h"
#include "notion/NotionPropertyValues.h"

#include <QJsonArray>
#include <QUuid>

using V = NotionPropertyValues;

namespace {
const QString kName = QStringLiteral("Name");
const QString kStage = QStringLiteral("Stage");
const QString kSource = QStringLiteral("Source");
const QString kChannel = QStringLiteral("First contact channel");
const QString kPractitioner = QStringLiteral("Practitioner with carriage");
const QString kNextAction = QStringLiteral("Next action by");
const QString kContact = QStringLiteral("Contact");
const QString kCallerName = QStringLiteral("Raw caller name");
const QString kCallerPhone = QStringLiteral("Raw caller phone");
const QString kCallerEmail = QStringLiteral("Raw caller email");
const QString kMatterType = QStringLiteral("Likely matter type");
const QString kNotes = QStringLiteral("Notes");
const QString kStandingNotes = QStringLiteral("Standing notes");
const QString kDeclineReason = QStringLiteral("Decline reason");
const QString kLinkedMatter = QStringLiteral("Linked matter");
const QString kConversionState = QStringLiteral("Conversion state");
const QString kWatchers = QStringLiteral("Watchers");

// The page-level timestamp, or the distant past.
QDateTime pageTimestamp(const QJsonObject &page, const char *key)
{
    const auto parsed = NotionDates::parseFractionalTimestamp(page.value(QLatin1String(key)).toString());
    return parsed.value_or(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QJsonObject plainSegment(const QString &text)
{
    // "Practitioner with carriage" is written even when empty: one element holding the empty text.
    const QJsonArray emptyRun{
        QJsonObject{{QStringLiteral("text"), QJsonObject{{QStringLiteral("content"), QString()}}}}};
    return QJsonObject{{QStringLiteral("rich_text"), text.isEmpty() ? emptyRun : V::textRuns(text)}};
}

QJsonObject options(const QStringList &names, const QStringList &colours = {})
{
    QJsonArray list;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QJsonObject option{{QStringLiteral("name"), names.at(i)}};
        if (i < colours.size())
            option.insert(QStringLiteral("color"), colours.at(i));
        list.append(option);
    }
    return QJsonObject{{QStringLiteral("select"), QJsonObject{{QStringLiteral("options"), list}}}};
}

QJsonObject relationTo(const QString &databaseId)
{
    return QJsonObject{{QStringLiteral("relation"),
                        QJsonObject{{QStringLiteral("database_id"), databaseId},
                                    {QStringLiteral("type"), QStringLiteral("single_property")},
                                    {QStringLiteral("single_property"), QJsonObject()}}}};
}

QJsonObject empty(const char *type)
{
    return QJsonObject{{QLatin1String(type), QJsonObject()}};
}
} // namespace

NotionResult<Lead> LeadPageProperties::leadFromPage(const QJsonObject &page)
{
    const QJsonValue id = page.value(QLatin1String("id"));
    const QJsonValue propertiesValue = page.value(QLatin1String("properties"));
    if (!id.isString() || !propertiesValue.isObject())
        return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
    const QJsonObject properties = propertiesValue.toObject();
    auto property = [&properties](const QString &name) { return V::lookupProperty(name, properties); };
    auto option = [&property](const QString &name) {
        return V::readOptionName(property(name), QStringLiteral("select")).value_or(QString());
    };
    auto text = [&property](const QString &name) { return V::readRichText(property(name)).value_or(QString()); };
    auto firstRelation = [&property](const QString &name) -> std::optional<QString> {
        const auto ids = V::readRelationIds(property(name));
        return ids && !ids->isEmpty() ? std::optional<QString>(ids->first()) : std::nullopt;
    };

    Lead lead;
    lead.id = QUuid::createUuid();
    lead.notionPageId = id.toString();
    lead.name = V::collapseWhitespace(V::readTitleText(property(kName)).value_or(QString()).remove(QChar(0xFEFF)));
    lead.stage = fromRawValue<LeadStage>(option(kStage)).value_or(LeadStage::new_);
    lead.source = fromRawValue<LeadSource>(option(kSource)).value_or(LeadSource::other);
    lead.firstContactChannel = fromRawValue<LeadChannel>(option(kChannel)).value_or(LeadChannel::other);
    lead.practitionerWithCarriage = text(kPractitioner);
    lead.nextActionBy = V::readDateStart(property(kNextAction));
    lead.contactClientId = firstRelation(kContact);
    lead.rawCallerName = text(kCallerName);
    lead.rawCallerPhone = text(kCallerPhone);
    lead.rawCallerEmail = text(kCallerEmail);
    lead.likelyMatterType = V::readRichText(property(kMatterType));
    lead.notes = text(kNotes);
    lead.standingNotes = text(kStandingNotes);
    lead.standingNotesAvailable = properties.contains(kStandingNotes);
    lead.declineReason = fromRawValue<LeadDeclineReason>(option(kDeclineReason));
    lead.linkedMatterId = firstRelation(kLinkedMatter);
    lead.conversionState =
        fromRawValue<ConversionState>(option(kConversionState)).value_or(ConversionState::notConverted);
    lead.watcherUserIds = V::readItemValues(property(kWatchers), QStringLiteral("people"), QStringLiteral("id"));
    lead.createdAt = pageTimestamp(page, "created_time");
    lead.lastEdited = pageTimestamp(page, "last_edited_time");
    return lead;
}

namespace {
// The properties written both at creation and at every update.
template <typename Values>
QJsonObject alwaysWritten(const Values &lead)
{
    return QJsonObject{
        {kName, V::titleValue(lead.name)},
        {kStage, V::selectValue(rawValue(lead.stage))},
        {kSource, V::selectValue(rawValue(lead.source))},
        {kChannel, V::selectValue(rawValue(lead.firstContactChannel))},
        {kPractitioner, plainSegment(lead.practitionerWithCarriage)},
    };
}
} // namespace

QJsonObject LeadPageProperties::makeLeadProperties(const NewLeadValues &lead)
{
    QJsonObject properties = alwaysWritten(lead);
    properties.insert(kConversionState, V::selectValue(rawValue(ConversionState::notConverted)));
    if (lead.nextActionBy)
        properties.insert(kNextAction, V::dateValue(NotionDates::sydneyDay(*lead.nextActionBy)));
    if (lead.likelyMatterType && !lead.likelyMatterType->isEmpty())
        properties.insert(kMatterType, V::richTextValue(lead.likelyMatterType));
    if (lead.contactClientId && !lead.contactClientId->isEmpty())
        properties.insert(kContact, V::relationValue({*lead.contactClientId}));
    for (const auto &[name, value] :
         {std::pair{kCallerName, lead.rawCallerName}, std::pair{kCallerPhone, lead.rawCallerPhone},
          std::pair{kCallerEmail, lead.rawCallerEmail}}) {
        if (!value.isEmpty())
            properties.insert(name, V::richTextValue(value));
    }
    if (!lead.watcherUserIds.isEmpty())
        properties.insert(kWatchers, V::peopleValue(lead.watcherUserIds));
    return properties;
}

QJsonObject LeadPageProperties::makeLeadUpdateProperties(const Lead &lead)
{
    QJsonObject properties = alwaysWritten(lead);
    for (const auto &[name, value] : std::initializer_list<std::pair<QString, QJsonObject>>{
             {kNextAction,
              V::dateValue(lead.nextActionBy ? std::optional<QString>(NotionDates::sydneyDay(*lead.nextActionBy))
                                             : std::nullopt)},
             {kContact,
              V::relationValue(lead.contactClientId && !lead.contactClientId->isEmpty()
                                   ? QStringList{*lead.contactClientId}
                                   : QStringList())},
             {kCallerName, V::richTextValue(nonEmpty(lead.rawCallerName))},
             {kCallerPhone, V::richTextValue(nonEmpty(lead.rawCallerPhone))},
             {kCallerEmail, V::richTextValue(nonEmpty(lead.rawCallerEmail))},
             {kMatterType, V::richTextValue(lead.likelyMatterType)},
             {kNotes, V::richTextValue(nonEmpty(lead.notes))},
             {kDeclineReason,
              V::selectValue(lead.declineReason ? std::optional<QString>(rawValue(*lead.declineReason))
                                                : std::nullopt)},
             {kLinkedMatter,
              V::relationValue(lead.linkedMatterId && !lead.linkedMatterId->isEmpty()
                                   ? QStringList{*lead.linkedMatterId}
                                   : QStringList())},
             {kConversionState, V::selectValue(rawValue(lead.conversionState))},
         })
        properties.insert(name, value);
    if (lead.standingNotesAvailable)
        properties.insert(kStandingNotes, V::richTextValue(nonEmpty(lead.standingNotes)));
    return properties;
}

QJsonObject LeadPageProperties::makeLeadsDatabaseSchema(const QString &clientsDatabaseId,
                                                        const QString &mattersDatabaseId)
{
    auto names = [](std::initializer_list<const char *> items) {
        QStringList list;
        for (const char *item : items)
            list.append(QLatin1String(item));
        return list;
    };
    return QJsonObject{
        {kName, empty("title")},
        {kStage,
         options(names({"new", "contacted", "quoted", "instructed", "declined"}),
                 names({"default", "yellow", "blue", "green", "red"}))},
        {kSource, options(names({"referral", "repeat client", "google or web", "other"}))},
        {kChannel, options(names({"phone", "email", "walk-in", "web form", "other"}))},
        {kPractitioner, empty("rich_text")},
        {kNextAction, empty("date")},
        {kContact, relationTo(clientsDatabaseId)},
        {kCallerName, empty("rich_text")},
        {kCallerPhone, empty("rich_text")},
        {kCallerEmail, empty("rich_text")},
        {kMatterType, empty("rich_text")},
        {kNotes, empty("rich_text")},
        {kStandingNotes, empty("rich_text")},
        {kDeclineReason,
         options(names({"no response", "client declined", "conflict", "out of scope", "referred elsewhere", "other"}))},
        {kLinkedMatter, relationTo(mattersDatabaseId)},
        {kConversionState,
         options(
             names({"not_converted", "matter_creation_attempted", "matter_created", "lead_linked", "needs_repair"}))},
        {kWatchers, empty("people")},
    };
}
