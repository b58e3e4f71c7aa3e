#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

// Collects the body of one network reply up to a limit. Made as a child of the reply, it reads the
// body as it arrives and aborts the reply as soon as its size is known to pass the limit: when the
// announced Content-Length does, or else when the bytes received do. The reply then finishes with
// exceeded() set, and nothing of it is an answer. The network layer is asked to hold no more than
// a small buffer unread; Qt honours that for requests without a body only (for one with a body
// its network thread may read ahead of the abort, and the limit then only bounds what we keep).
class ReplySizeLimit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplySizeLimit)

public:
    // 16 MB: far above any answer of the services we call, far below what hurts the process.
    static constexpr qint64 kDefaultLimit = qint64(16) * 1024 * 1024;

    explicit ReplySizeLimit(QNetworkReply *reply, qint64 limit = kDefaultLimit);
    ~ReplySizeLimit() override;

    bool exceeded() const { return m_exceeded; }
    // The whole body once the reply has finished (empty when exceeded()).
    QByteArray takeBody();

    // "The answer from <service> is larger than 16 MB and was not read."
    static QString exceededText(const QString &service, qint64 limit = kDefaultLimit);

private:
    void readAvailable();
    void check(qint64 size);

    QNetworkReply *m_reply;
    qint64 m_limit;
    QByteArray m_body;
    bool m_exceeded = false;
};
