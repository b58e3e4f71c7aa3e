#pragma once

#include <QString>

// A settings pane's report of an action that failed: one plain sentence saying what failed and what
// to try, and the technical detail (as a rule the failure's own text; empty when the headline says
// everything). The pane shows it under the control whose action failed.
struct SettingsFriendlyError
{
    QString headline;
    QString detail;

    friend bool operator==(const SettingsFriendlyError &, const SettingsFriendlyError &) = default;
};
