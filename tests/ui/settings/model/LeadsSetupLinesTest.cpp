#include "ui/settings/model/LeadsSetupLines.h"

#include <gtest/gtest.h>

namespace {
using Tone = LeadsSetupLines::Tone;
using Action = LeadsSetupLines::Action;
using Kind = LeadsSetupStatus::Kind;

NotionDatabaseRef database(const char *id, const char *title)
{
    return NotionDatabaseRef{QLatin1String(id), QLatin1String(title), {}};
}
} // namespace

TEST(LeadsSetupLinesTest, EachStatusHasItsLineAndActions)
{
    const QString dash = QStringLiteral("\u2014");
    const struct
    {
        LeadsSetupStatus status;
        std::optional<QString> configured;
        Tone tone;
        QString headline;
        QStringList details;
        Action action;
    } cases[] = {
        {LeadsSetupStatus::idle(),
         std::nullopt,
         Tone::attention,
         QStringLiteral("No Leads database configured"),
         {},
         Action::findOrCreate},
        {LeadsSetupStatus::idle(),
         QString(),
         Tone::attention,
         QStringLiteral("No Leads database configured"),
         {},
         Action::findOrCreate},
        {LeadsSetupStatus::idle(),
         QStringLiteral("abc"),
         Tone::configured,
         QStringLiteral("Leads database configured"),
         {QStringLiteral("Database ID: abc")},
         Action::findOrCreate},
        {LeadsSetupStatus::of(Kind::detecting),
         std::nullopt,
         Tone::working,
         QStringLiteral("Detecting parent page from Clients database\u2026"),
         {},
         Action::none},
        {LeadsSetupStatus::of(Kind::searching),
         std::nullopt,
         Tone::working,
         QStringLiteral("Searching Notion for existing Leads databases\u2026"),
         {},
         Action::none},
        {LeadsSetupStatus::of(Kind::creating),
         std::nullopt,
         Tone::working,
         QStringLiteral("Creating Leads database in Notion\u2026"),
         {},
         Action::none},
        {LeadsSetupStatus::found({database("d1", "")}),
         std::nullopt,
         Tone::found,
         QStringLiteral("Existing Leads database found"),
         {QStringLiteral("\"Leads\" (d1)")},
         Action::adoptOne},
        {LeadsSetupStatus::found({database("d1", "Leads"), database("d2", "Leads 2"), database("d3", "Old")}),
         std::nullopt,
         Tone::attention,
         QStringLiteral("3 Leads databases found in this Notion page"),
         {QStringLiteral("Pick the one you want to adopt ") + dash + QStringLiteral(" the others stay untouched.")},
         Action::adoptOneOf},
        {LeadsSetupStatus::willCreate(QStringLiteral("p1"), QStringLiteral("p1")),
         std::nullopt,
         Tone::found,
         QStringLiteral("No existing Leads database found ") + dash + QStringLiteral(" ready to create one"),
         {},
         Action::createNew},
        // The status's id, whatever is stored.
        {LeadsSetupStatus::configured(QStringLiteral("new")),
         QStringLiteral("old"),
         Tone::configured,
         QStringLiteral("Leads database configured"),
         {QStringLiteral("Database ID: new")},
         Action::reconfigure},
        {LeadsSetupStatus::staleConfigured(QStringLiteral("old"), QStringLiteral("Offline.")),
         std::nullopt,
         Tone::attention,
         QStringLiteral("Configured database isn't reachable right now"),
         {QStringLiteral("Database ID: old"), QStringLiteral("Offline.")},
         Action::retry},
        {LeadsSetupStatus::failed(QStringLiteral("Configure the Clients database first.")),
         std::nullopt,
         Tone::banner,
         QStringLiteral("Configure the Clients database first."),
         {},
         Action::findOrCreate},
    };
    for (const auto &expected : cases) {
        const LeadsSetupLines lines = LeadsSetupLines::of(expected.status, expected.configured);
        EXPECT_EQ(lines.tone, expected.tone) << expected.headline.toStdString();
        EXPECT_EQ(lines.headline, expected.headline);
        EXPECT_EQ(lines.details, expected.details) << expected.headline.toStdString();
        EXPECT_EQ(lines.action, expected.action) << expected.headline.toStdString();
    }
}
