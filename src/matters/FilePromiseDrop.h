#pragma once

#include "matters/FilePromiseReceiver.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class Clock;

// One drop of promised files: a new folder "VelloxDropPromises-<UUID>" in the private temporary
// folder receives them; the received files are handed on once, when every promised file has been
// called back, or 3 seconds after the last file arrived when the source stops short. Failed files
// are logged and counted as arrived. A drop that received nothing removes its folder. Lives on the
// main thread; file callbacks from other threads are brought there in order.
class FilePromiseDrop final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilePromiseDrop)

public:
    static constexpr std::chrono::milliseconds kQuietPeriod{3000};

    // `temporaryFolder` empty: the private temporary folder.
    FilePromiseDrop(FilePromiseReceivers receivers, Clock &clock, std::function<void(const QList<QUrl> &)> onFiles,
                    const QString &temporaryFolder = QString(), QObject *parent = nullptr);
    ~FilePromiseDrop() override;

    // The files still expected at the start: each receiver's promised types, at least 1 each.
    static int expectedFileCount(const FilePromiseReceivers &receivers);

    QString folder() const { return m_folder; }
    int remaining() const { return m_remaining; }
    bool isDelivered() const { return m_delivered; }

    // Creates the folder and asks every receiver for its files.
    void start();

signals:
    // After the hand-over (or the removal of an empty folder).
    void finished();

private:
    void fileArrived(const QString &file, const std::optional<QString> &error);
    void finish();

    FilePromiseReceivers m_receivers;
    Clock &m_clock;
    std::function<void(const QList<QUrl> &)> m_onFiles;
    QString m_folder;
    int m_remaining = 0;
    QList<QUrl> m_urls;
    bool m_delivered = false;
    quint64 m_generation = 0;
};
