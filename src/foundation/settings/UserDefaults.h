#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <memory>
#include <optional>

class QSettings;

// The per-user defaults: small values of this user (terms and onboarding state, local numbering,
// window state, dismissed hints), in QSettings under organisation "brenquist", application
// "VelloxDevoz". Readers are typed: a value that is absent or not of the asked type reads as none.
// Writes reach the file on sync() or when the object goes away.
//
// The keys, their types and what a reset clears are in one table, UserDefaultKeys:
//
//   defaults.setBool(UserDefaultKeys::hasCompletedOnboarding.key(), true);
class UserDefaults final
{
public:
    static constexpr auto kOrganisation = "brenquist";
    static constexpr auto kApplication = "VelloxDevoz";

    // The user's own store.
    UserDefaults();
    // A store in the ini file at `iniFilePath` (tests).
    explicit UserDefaults(const QString &iniFilePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    bool contains(const QString &key) const;
    QStringList allKeys() const;
    void remove(const QString &key);

    // A truth value: stored as one, or the text "true" / "false".
    std::optional<bool> boolValue(const QString &key) const;
    // A whole number: stored as one, or its decimal text.
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;
    std::optional<QDateTime> dateTimeValue(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setString(const QString &key, const QString &value);
    void setData(const QString &key, const QByteArray &value);
    void setDateTime(const QString &key, const QDateTime &value);

    // Writes pending changes to the file now; why it could not, otherwise.
    tl::expected<void, UserFacingError> sync();
    // The file the values live in.
    QString fileName() const;

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
