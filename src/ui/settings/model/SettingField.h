#pragma once

#include "ui/settings/model/SettingRow.h"

#include <QObject>
#include <QVariant>

class ConfigurationService;
class SettingsSaver;
class UserDefaults;

// The headless half of a settings row: reads the row's setting from its store, takes the user's
// edits into memory at once and hands the save to the settings saver as the row's policy says, and
// says when the stored value changed (also by another hand: an import, a reset). Values are plain:
// a text, a truth value, a whole number, a choice's value, or a folder path (empty: none). Main
// thread.
class SettingField final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingField)

public:
    struct Services
    {
        ConfigurationService &configuration;
        UserDefaults &defaults;
        SettingsSaver &saver;
    };

    // A row that names no setting of its store is a programming error: it asserts, and in a
    // release build the field reads as empty and saves nothing.
    SettingField(SettingRow row, const Services &services, QObject *parent = nullptr);
    ~SettingField() override;

    const SettingRow &row() const { return m_row; }
    bool isValid() const { return m_valid; }

    QVariant value() const;
    // An edit: stored in memory now, saved at once or after the pause. An equal value changes
    // nothing.
    void setValue(const QVariant &value);
    // The user committed the field (Return): what is pending for it is written now.
    void commit();

    // Whether a row of `store` may name `setting`.
    static bool names(SettingRow::Store store, const char *setting);

signals:
    void valueChanged();
    // The user changed the value (not another hand); emitted after its save was handed on.
    void edited();

private:
    void store(const QVariant &value);
    SettingsSaver::Write writer() const;

    SettingRow m_row;
    Services m_services;
    bool m_valid = false;
};
