#pragma once

#include "dashboard/ProcessingFeedService.h"
#include "dashboard/ProcessingFeeds.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The NSW Supreme Court's probate processing times, from "court-updates.json". Main thread.
class CourtUpdateService final : public ProcessingFeedService
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CourtUpdateService)
    Q_PROPERTY(QList<ProcessingFeeds::CourtUpdateCategory> categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(QString processingWeek READ processingWeek NOTIFY processingWeekChanged)

public:
    explicit CourtUpdateService(const Services &services, Options options = {}, QObject *parent = nullptr);
    ~CourtUpdateService() override;

    QList<ProcessingFeeds::CourtUpdateCategory> categories() const { return m_categories; }
    QString processingWeek() const { return m_processingWeek; }

    // Days since the first date of a category's "dates", as of `today` (the user's calendar).
    static std::optional<qint64> formatProcessingWeek(const QString &dates, const QDate &today)
    {
        return ProcessingFeeds::formatProcessingWeek(dates, today);
    }

signals:
    void categoriesChanged();
    void processingWeekChanged();

protected:
    tl::expected<QString, QString> take(const QByteArray &body) override;

private:
    QList<ProcessingFeeds::CourtUpdateCategory> m_categories;
    QString m_processingWeek;
};
