#pragma once

#include "notion/LeadsSetupStatus.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the Leads database section shows for a status of its setup: the status line (its tone, the
// symbol, the headline and the smaller lines under it) and the actions offered beneath.
struct LeadsSetupLines
{
    enum class Tone {
        configured, // green
        attention,  // orange
        found,      // blue
        working,    // a spinner
        banner,     // an orange banner holding the headline
    };
    enum class Action {
        findOrCreate, // "Find or Create Leads Database…"
        retry,        // "Retry"
        reconfigure,  // "Reconfigure…"
        adoptOne,     // "Adopt This Database", "Cancel"
        adoptOneOf,   // a row per database with "Adopt", then "Cancel"
        createNew,    // "Create New Leads Database", "Cancel"
        none,
    };

    Tone tone = Tone::attention;
    QString symbol; // empty for working
    QString headline;
    QStringList details;
    Action action = Action::none;

    static constexpr auto kNote = "Auto-detects the Notion page that hosts your Clients database and either reuses an "
                                  "existing Leads database there or creates one with the full 16-property schema.";

    // The lines of `status`; `configuredId` is the stored Leads database id, read while idle.
    static LeadsSetupLines of(const LeadsSetupStatus &status, const std::optional<QString> &configuredId);
    // A found database's title, or "Leads" when it has none.
    static QString titleOf(const NotionDatabaseRef &database);

    bool operator==(const LeadsSetupLines &) const = default;
};
