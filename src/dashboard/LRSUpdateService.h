/*
 * Holds the latest land registry feed as read-only properties for the dashboard, filled by take()
 * while the base class supplies the rest of the service.
 */
#pragma once

#include "dashboard/ProcessingFeedService.h"
#include "dashboard/ProcessingFeeds.h"

#include <QList>
#include <QString>

// The NSW land registry's progress with conveyancing dealings, from "lrs-updates.json". Main thread.
class LRSUpdateService final : public ProcessingFeedService
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LRSUpdateService)
    Q_PROPERTY(QList<ProcessingFeeds::LRSUpdateCategory> categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(QString pageUpdated READ pageUpdated NOTIFY pageUpdatedChanged)

public:
    explicit LRSUpdateService(const Services &services, Options options = {}, QObject *parent = nullptr);
    ~LRSUpdateService() override;

    // Returned by value, so a list a caller holds is unaffected by the next feed.
    QList<ProcessingFeeds::LRSUpdateCategory> categories() const { return m_categories; }
    QString pageUpdated() const { return m_pageUpdated; }

signals:
    void categoriesChanged();
    void pageUpdatedChanged();

protected:
    // Gives back the feed's own updated text, or the reason when the body does not decode.
    tl::expected<QString, QString> take(const QByteArray &body) override;

private:
    QList<ProcessingFeeds::LRSUpdateCategory> m_categories;
    QString m_pageUpdated;
};
