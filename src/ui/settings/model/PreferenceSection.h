#pragma once

#include <QList>
#include <QString>

#include <optional>

// The sections of the settings window, in the sidebar's order. Each is stored and exchanged as its
// title ("Firm Setup"): other windows leave a title under the per-user key
// "Preferences.requestedSection" for the window to open on.
enum class PreferenceSection {
    general,
    matters,
    paths,
    notion,
    updates,
    diagnostics,
    firmSetup,
    legal,
};

namespace PreferenceSections {
// Every section, in the sidebar's order.
const QList<PreferenceSection> &all();
QString title(PreferenceSection section);
// The section whose title is exactly `title` (letter case included); none for any other text.
std::optional<PreferenceSection> fromTitle(const QString &title);
// The symbol of its sidebar row.
QString symbolName(PreferenceSection section);
// The automation identifier of its sidebar row: "prefs.section." and the title in lower case.
QString controlId(PreferenceSection section);
} // namespace PreferenceSections
