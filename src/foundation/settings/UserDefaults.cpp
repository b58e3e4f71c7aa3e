#include "foundation/settings/UserDefaults.h"

#include <QSettings>

#include <atomic>

namespace { } // namespace

UserDefaults::UserDefaults()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QLatin1String(kOrganisation), QLatin1String(kApplication)))
{ }

UserDefaults::UserDefaults(const QString &iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{ }

UserDefaults::~UserDefaults() = default;

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

QStringList UserDefaults::allKeys() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->allKeys();
}

void UserDefaults::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
}

std::optional<bool> UserDefaults::boolValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1String("true"))
            return true;
        if (value.toString() == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> UserDefaults::integerValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = m_settings->value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        if (ok)
            return number;
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return std::nullopt;
}

std::optional<QDateTime> UserDefaults::dateTimeValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime();
    return std::nullopt;
}

void UserDefaults::setBool(const QString &key, bool value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
}

void UserDefaults::setDateTime(const QString &key, const QDateTime &value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
}

tl::expected<void, UserFacingError> UserDefaults::sync()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return tl::make_unexpected(UserFacingError{
            QStringLiteral("the settings file “") + m_settings->fileName() + QStringLiteral("” could not be written"),
            QStringLiteral("Check that you can write to its folder and that the disk is not full.")});
    case QSettings::FormatError:
        break;
    }
    return tl::make_unexpected(UserFacingError{QStringLiteral("the settings file “") + m_settings->fileName()
                                                   + QStringLiteral("” is not in a format that can be read"),
                                               {}});
}

QString UserDefaults::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}
