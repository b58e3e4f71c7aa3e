#pragma once

#include "ui/settings/model/SettingsSaver.h"

#include <QList>
#include <QString>
#include <QVariant>

// One row of a settings pane, declared once: which setting it edits, what the user sees (label,
// caption, tooltip, placeholder), the control that edits it, its automation identifier and when a
// change is saved. A pane lists its rows; SettingField (headless) binds a row to its store, and the
// settings form (src/ui/settings/SettingsForm.h) makes the row's widgets and binds them both ways.
// The settings table (ConfigurationSchema) stays the one description of storage; a row names its
// setting by the table's name, which is also the settings service's property.
//
//   const SettingRow weatherCity{.setting = "weatherCity",
//                                .control = SettingRow::Control::text,
//                                .label = QStringLiteral("Location"),
//                                .caption = QStringLiteral("Shown on the home page greeting. ..."),
//                                .placeholder = QStringLiteral("City, Country"),
//                                .id = QStringLiteral("prefs.general.weather_city"),
//                                .save = SavePolicy::afterPause};
//
// Editors made of several controls (numbering, lists, labels, the Notion token) are built by hand
// and save through the same SettingsSaver.
struct SettingRow
{
    enum class Control {
        toggle, // a switch (check box): a truth value
        text,   // a one-line text field: a text
        number, // a spin box between minimum and maximum: a whole number
        choice, // a drop-down of `choices`: one of their values
        folder, // a path with a "Choose…" button that opens a folders-only panel: an optional path
    };
    // Where the setting lives.
    enum class Store {
        configuration, // a setting of config.json, by its SettingDescriptor::name
        userDefaults,  // a per-user default, by its UserDefaultKey::name (a text)
    };
    struct Choice
    {
        QString label;
        QVariant value;
    };

    const char *setting = nullptr;
    Store store = Store::configuration;
    Control control = Control::text;
    QString label;
    QString caption; // the line under the control; empty: none
    QString tooltip; // empty: none
    QString placeholder;
    QString id; // the automation identifier, also the control's object and accessible name
    SavePolicy save = SavePolicy::atOnce;
    QList<Choice> choices;                // choice
    qint64 minimum = 0, maximum = 999999; // number
};
