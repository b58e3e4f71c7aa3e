#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

class QDBusMessage;

// The user's wish to reduce motion. Shared components drop movement, scaling and repetition while
// it is on. It follows the desktop's setting where the desktop has one (read through the settings
// portal and kept up to date as it changes); elsewhere it is whatever setReduceMotion last set.
// Made once by the composition root and passed by reference.
class MotionPreference final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MotionPreference)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    explicit MotionPreference(QObject *parent = nullptr);

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);

    // Asks the desktop's settings portal for its motion setting and follows its changes. Returns at
    // once; the answer arrives later. Without a session bus or a portal nothing changes.
    void followDesktop();

    // What one portal setting says about reduced motion, or nothing when the setting is not one
    // that speaks of motion: the portal's own "reduced-motion" (1 = reduce), the GNOME
    // "enable-animations" switch and the KDE animation speed factor (0 = no animations).
    static std::optional<bool> reduceMotionFromSetting(const QString &settingNamespace, const QString &key,
                                                       const QVariant &value);

signals:
    void reduceMotionChanged(bool on);

private slots:
    void onPortalSettingChanged(const QDBusMessage &message);

private:
    void applyDesktopSetting(const QString &settingNamespace, const QString &key, const QVariant &value);

    bool m_reduceMotion = false;
    // Once the portal's own key has answered, the desktop-specific keys no longer count.
    bool m_portalKeyAnswered = false;
};
