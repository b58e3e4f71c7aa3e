#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

class QDBusMessage;

// The desktop's settings portal (org.freedesktop.portal.Settings): reads the given namespaces once,
// reporting every setting in them, then reports each change. Values come out of their D-Bus
// variants. Without a session bus or a portal it reports nothing.
class DesktopSettingsPortal final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopSettingsPortal)

public:
    explicit DesktopSettingsPortal(QObject *parent = nullptr);
    ~DesktopSettingsPortal() override;

    // Starts reading `namespaces` and following their changes; returns at once. The settings read
    // are reported namespace by namespace in the order given, so a later namespace has the last
    // word.
    void follow(const QStringList &namespaces);

    // `value` without the variants the portal wraps some values in.
    static QVariant unwrapped(QVariant value);

signals:
    void setting(const QString &settingNamespace, const QString &key, const QVariant &value);

private slots:
    void onSettingChanged(const QDBusMessage &message);

private:
    QStringList m_namespaces;
};
