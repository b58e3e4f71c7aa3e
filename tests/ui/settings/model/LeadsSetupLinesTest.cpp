#include "ui/settings/model/LeadsSetupLines.h"

#include <gtest/gtest.h>

namespace {
using LineTone = LeadsSetupLines::Tone;
using LineAction = LeadsSetupLines::Action;
using SetupKind = LeadsSetupStatus::Kind;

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
        LineTone tone;
        QString headline;
        QStringList details;
        LineAction action;
    } cases[] = {
        {LeadsSetupStatus::idle(),
         std::nullopt,
         LineTone::attention,
         QStringLiteral("No Leads database configured"),
         {},
         LineAction::findOrCreate},
        {LeadsSetupStatus::idle(),
         QString(),
         LineTone::attention,
         QStringLiteral("No Leads database configured"),
         {},
         LineAction::findOrCreate},
        {LeadsSetupStatus::idle(),
         QStringLiteral("abc"),
         LineTone::configured,
         QStringLiteral("Leads database configured"),
         {QStringLiteral("Database ID: abc")},
         LineAction::findOrCreate},
        {LeadsSetupStatus::of(SetupKind::detecting),
         std::nullopt,
         LineTone::working,
         QStringLiteral("Detecting parent page from Clients database\u2026"),
         {},
         LineAction::none},
        {LeadsSetupStatus::of(SetupKind::searching),
         std::nullopt,
         LineTone::working,
         QStringLiteral("Searching Notion for existing Leads databases\u2026"),
         {},
         LineAction::none},
        {LeadsSetupStatus::of(SetupKind::creating),
         std::nullopt,
         LineTone::working,
         QStringLiteral("Creating Leads database in Notion\u2026"),
         {},
         LineAction::none},
        {LeadsSetupStatus::found({database("d1", "")}),
         std::nullopt,
         LineTone::found,
         QStringLiteral("Existing Leads database found"),
         {QStringLiteral("\"Leads\" (d1)")},
         LineAction::adoptOne},
        {LeadsSetupStatus::found({database("d1", "Leads"), database("d2", "Leads 2"), database("d3", "Old")}),
         std::nullopt,
         LineTone::attention,
         QStringLiteral("3 Leads databases found in this Notion page"),
         {QStringLiteral("Pick the one you want to adopt ") + dash + QStringLiteral(" the others stay untouched.")},
         LineAction::adoptOneOf},
        {LeadsSetupStatus::willCreate(QStringLiteral("p1"), QStringLiteral("p1")),
         std::nullopt,
         LineTone::found,
         QStringLiteral("No existing Leads database found ") + dash + QStringLiteral(" ready to create one"),
         {},
         LineAction::createNew},
        // The status's id, whatever is stored.
        {LeadsSetupStatus::configured(QStringLiteral("new")),
         QStringLiteral("old"),
         LineTone::configured,
         QStringLiteral("Leads database configured"),
         {QStringLiteral("Database ID: new")},
         LineAction::reconfigure},
        {LeadsSetupStatus::staleConfigured(QStringLiteral("old"), QStringLiteral("Offline.")),
         std::nullopt,
         LineTone::attention,
         QStringLiteral("Configured database isn't reachable right now"),
         {QStringLiteral("Database ID: old"), QStringLiteral("Offline.")},
         LineAction::retry},
        {LeadsSetupStatus::failed(QStringLiteral("Configure the Clients database first.")),
         std::nullopt,
         LineTone::banner,
         QStringLiteral("Configure the Clients database first."),
         {},
         LineAction::findOrCreate},
    };
    for (const auto &expected : cases) {
        const LeadsSetupLines lines = LeadsSetupLines::of(expected.status, expected.configured);
        EXPECT_EQ(lines.tone, expected.tone) << expected.headline.toStdString();
        EXPECT_EQ(lines.headline, expected.headline);
        EXPECT_EQ(lines.details, expected.details) << expected.headline.toStdString();
        EXPECT_EQ(lines.action, expected.action) << expected.headline.toStdString();
    }
}
