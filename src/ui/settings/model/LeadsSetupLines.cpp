#include "ui/settings/model/LeadsSetupLines.h"

namespace {
QString idLine(const QString &id)
{
    return QStringLiteral("Database ID: ") + id;
}

LeadsSetupLines configuredLines(const QString &id)
{
    return {LeadsSetupLines::Tone::configured,
            QStringLiteral("checkmark.circle.fill"),
            QStringLiteral("Leads database configured"),
            {idLine(id)},
            LeadsSetupLines::Action::reconfigure};
}
} // namespace

QString LeadsSetupLines::titleOf(const NotionDatabaseRef &database)
{
    return database.title.isEmpty() ? QStringLiteral("Leads") : database.title;
}

LeadsSetupLines LeadsSetupLines::of(const LeadsSetupStatus &status, const std::optional<QString> &configuredId)
{
    using Kind = LeadsSetupStatus::Kind;
    switch (status.kind) {
    case Kind::idle: {
        if (configuredId && !configuredId->isEmpty()) {
            LeadsSetupLines lines = configuredLines(*configuredId);
            lines.action = Action::findOrCreate;
            return lines;
        }
        return {Tone::attention,
                QStringLiteral("exclamationmark.circle.fill"),
                QStringLiteral("No Leads database configured"),
                {},
                Action::findOrCreate};
    }
    case Kind::detecting:
        return {
            Tone::working, {}, QStringLiteral("Detecting parent page from Clients database\u2026"), {}, Action::none};
    case Kind::searching:
        return {
            Tone::working, {}, QStringLiteral("Searching Notion for existing Leads databases\u2026"), {}, Action::none};
    case Kind::creating:
        return {Tone::working, {}, QStringLiteral("Creating Leads database in Notion\u2026"), {}, Action::none};
    case Kind::foundOne: {
        const NotionDatabaseRef found = status.databases.value(0);
        return {Tone::found,
                QStringLiteral("magnifyingglass"),
                QStringLiteral("Existing Leads database found"),
                {QLatin1Char('"') + titleOf(found) + QStringLiteral("\" (") + found.id + QLatin1Char(')')},
                Action::adoptOne};
    }
    case Kind::foundMultiple:
        return {Tone::attention,
                QStringLiteral("exclamationmark.triangle.fill"),
                QString::number(status.databases.size()) + QStringLiteral(" Leads databases found in this Notion page"),
                {QStringLiteral("Pick the one you want to adopt \u2014 the others stay untouched.")},
                Action::adoptOneOf};
    case Kind::willCreate:
        return {Tone::found,
                QStringLiteral("plus.circle.fill"),
                QStringLiteral("No existing Leads database found \u2014 ready to create one"),
                {},
                Action::createNew};
    case Kind::configured:
        return configuredLines(status.databaseId);
    case Kind::staleConfigured:
        return {Tone::attention,
                QStringLiteral("exclamationmark.triangle.fill"),
                QStringLiteral("Configured database isn't reachable right now"),
                {idLine(status.databaseId), status.message},
                Action::retry};
    case Kind::failed:
        return {
            Tone::banner, QStringLiteral("exclamationmark.triangle.fill"), status.message, {}, Action::findOrCreate};
    }
    return {};
}
