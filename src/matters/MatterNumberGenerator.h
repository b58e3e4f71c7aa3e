#pragma once

#include "foundation/concurrency/SerialExecutor.h"
#include <QFuture>
#include <QObject>

class ConfigurationService;
class UserDefaults;

// Local matter numbering, used when no matters root is configured: per-user counters in the user
// defaults ("matterNumbersByYear_<year>" for the two year formats, "matterNumberSequential" for the
// pure sequential one). Requests run one at a time on the generator's own thread, so two requests
// never read the same counter value.
class MatterNumberGenerator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterNumberGenerator)

public:
    // Bound to the main thread (the settings write-back happens there).
    MatterNumberGenerator(UserDefaults &userDefaults, ConfigurationService &configuration, QObject *parent = nullptr);
    ~MatterNumberGenerator() override;

    // The next sequence number of `year` (the stored one plus one, stored).
    QFuture<qint64> nextNumber(int year);
    // The next pure sequential number: the stored one plus one, or `start` when none was issued yet.
    // The settings' next number then shows the one after it (saved; a failed save is ignored).
    QFuture<qint64> nextSequentialNumber(qint64 start);

private:
    UserDefaults &m_userDefaults;
    ConfigurationService &m_configuration;
    SerialExecutor m_serial; // last: finishes the queued requests before the rest goes
};
