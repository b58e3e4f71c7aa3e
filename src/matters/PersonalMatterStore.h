#pragma once

#include "foundation/errors/UserFacingError.h"
#include "records/PersonalMatterState.h"

#include "foundation/concurrency/SerialExecutor.h"
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

// The current user's private states of matters, read once per process from personal.json in the
// application-support folder ({"version": 1, "matters": {<key>: <state>}}). Read-only: nothing here
// writes the file or posts NotificationHub::personalMatterDidChange. Requests run one at a time.
class PersonalMatterStore final
{
public:
    struct State
    {
        int version = 1;
        QHash<QString, PersonalMatterState> matters;
        bool operator==(const State &other) const = default;
    };

    static constexpr int kSchemaVersion = 1;
    static constexpr auto kFileName = "personal.json";

    // `fileURL` empty means personal.json in AppPaths::appSupportDirectory(), fixed now.
    explicit PersonalMatterStore(const QString &fileURL = {});
    ~PersonalMatterStore();
    PersonalMatterStore(const PersonalMatterStore &) = delete;
    PersonalMatterStore &operator=(const PersonalMatterStore &) = delete;

    QString fileURL() const { return m_fileURL; }

    // Reads the file the first time; later calls do nothing (a failed read is not retried).
    void loadIfNeeded();
    // Every matter's state, after the first load; in the store's own worker.
    QFuture<QHash<QString, PersonalMatterState>> allStates();

    // The file's form; fails on a missing key or a value of the wrong type.
    static tl::expected<State, UserFacingError> decode(const QByteArray &data);

private:
    // What the store's queue works on.
    struct Contents
    {
        QString fileURL;
        QMutex mutex;
        State state;
        bool loaded = false;
        void loadLocked();
    };

    QString m_fileURL;
    std::shared_ptr<Contents> m_contents;
    SerialExecutor m_serial; // last: finishes the queued requests before the rest goes
};
