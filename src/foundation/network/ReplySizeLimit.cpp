#include "foundation/network/ReplySizeLimit.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

#include <utility>

namespace {
// How much the network layer may hold unread before it waits for us.
constexpr qint64 kReadBufferSize = 256 * 1024;
} // namespace

ReplySizeLimit::ReplySizeLimit(QNetworkReply *reply, qint64 limit) : QObject(reply), m_reply(reply), m_limit(limit)
{
    reply->setReadBufferSize(kReadBufferSize);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid())
            check(announced.toLongLong());
    });
    connect(reply, &QNetworkReply::readyRead, this, &ReplySizeLimit::readAvailable);
}

ReplySizeLimit::~ReplySizeLimit() = default;

QByteArray ReplySizeLimit::takeBody()
{
    readAvailable();
    return m_exceeded ? QByteArray() : std::exchange(m_body, QByteArray());
}

QString ReplySizeLimit::exceededText(const QString &service, qint64 limit)
{
    return QStringLiteral("The answer from %1 is larger than %2 MB and was not read.")
        .arg(service)
        .arg(limit / (1024 * 1024));
}

void ReplySizeLimit::readAvailable()
{
    if (m_exceeded)
        return;
    m_body += m_reply->readAll();
    check(m_body.size());
}

void ReplySizeLimit::check(qint64 size)
{
    if (m_exceeded || size <= m_limit)
        return;
    m_exceeded = true;
    m_body.clear();
    m_reply->abort();
}
