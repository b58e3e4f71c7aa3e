#pragma once

#include "foundation/testcontrol/TestControlEntry.h"

#include <QHash>
#include <QObject>

#include <optional>

#include "foundation/time/Clock.h"

// The controls on screen that an automated interface test can find and perform, by dotted
// identifier. Created once by the application with test mode on or off; while off, it ignores
// every change and stays empty. Main thread only.
class TestControlRegistry final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestControlRegistry)

public:
    // `clock` stamps the entries.
    TestControlRegistry(bool enabled, Clock &clock, QObject *parent = nullptr);
    ~TestControlRegistry() override;

    bool enabled() const { return m_enabled; }
    const QHash<QString, TestControlEntry> &entries() const { return m_entries; }
    std::optional<TestControlEntry> entry(const QString &id) const;

    // Writes the entry of a control that came on screen or whose enabled state changed, stamped
    // with the current time; an entry under the same identifier is replaced, whoever owned it.
    void registerControl(const QString &id, TestControlKind kind, const QUuid &ownerToken, bool isEnabled,
                         std::function<void()> invoke, TestControlAccess access = {});
    // Removes the entry under `id` only while `ownerToken` still owns it, so an instance leaving the
    // screen never removes the registration of the instance that replaced it.
    void unregister(const QString &id, const QUuid &ownerToken);
    // Removes every entry whose identifier starts with `prefix` (e.g. "matter.sidebar.").
    void unregisterAll(const QString &prefix);

signals:
    // Emitted after every change of entries().
    void entriesChanged();

private:
    QDateTime now() const;

    const bool m_enabled;
    Clock &m_clock;
    QHash<QString, TestControlEntry> m_entries;
};
