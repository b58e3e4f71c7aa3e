#include "ui/home/CountdownChip.h"

#include "foundation/time/Clock.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont chipFont(const QFont &base)
{
    return DesignTokens::font(TypeToken::caption, base, QFont::DemiBold);
}

QMargins chipMargins()
{
    return DesignTokens::margins(SpaceToken::space075, SpaceToken::space025);
}

} // namespace

CountdownChip::CountdownChip(const std::optional<PlainDate> &date, CalendarEntry::Status status, const QDateTime &now,
                             const Clock &clock, QWidget *parent)
    : QWidget(parent), m_text(label(date, status, now)), m_color(textColor(date, status, clock)),
      m_fillOpacity(fillOpacity(date, status))
{
    setFont(chipFont(font()));
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CountdownChip::~CountdownChip() = default;

qint64 CountdownChip::dayCount(const PlainDate &date, const QDateTime &now)
{
    return PlainDate::days(PlainDate::fromDate(now, PlainDate::sydneyTimeZone()), date);
}

QString CountdownChip::label(const std::optional<PlainDate> &date, CalendarEntry::Status status, const QDateTime &now)
{
    if (status == CalendarEntry::Status::completed)
        return QStringLiteral("done");
    if (!date || !date->date(std::nullopt, PlainDate::sydneyTimeZone()))
        return QStringLiteral("\u2014");
    const qint64 days = dayCount(*date, now);
    if (days <= -2)
        return QString::number(-days) + QStringLiteral("d ago");
    if (days == -1)
        return QStringLiteral("yesterday");
    if (days == 0)
        return QStringLiteral("today");
    if (days == 1)
        return QStringLiteral("tomorrow");
    if (days >= 7 && days <= 13)
        return QStringLiteral("next week");
    if (days >= 14 && days <= 29)
        return QStringLiteral("in ") + QString::number(days / 7) + QLatin1Char('w');
    return QStringLiteral("in ") + QString::number(days) + QLatin1Char('d');
}

DueUrgency CountdownChip::urgency(const PlainDate &date, const Clock &clock)
{
    const QTimeZone &zone = PlainDate::sydneyTimeZone();
    return DueUrgencies::classify(date.date(std::nullopt, zone).value_or(QDateTime()), zone, kSoonWithinDays, clock);
}

ColorToken CountdownChip::textColor(const std::optional<PlainDate> &date, CalendarEntry::Status status,
                                    const Clock &clock)
{
    if (status == CalendarEntry::Status::completed)
        return ColorToken::systemGreen;
    return date ? DueUrgencies::colorToken(urgency(*date, clock)) : ColorToken::secondary;
}

double CountdownChip::fillOpacity(const std::optional<PlainDate> &date, CalendarEntry::Status status)
{
    if (status == CalendarEntry::Status::completed)
        return 0.15;
    return date ? 0.16 : 0.12;
}

QSize CountdownChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = chipMargins();
    return {metrics.horizontalAdvance(m_text) + margins.left() + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

void CountdownChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = DesignTokens::color(m_color, DesignTokens::schemeOf(palette()), palette());
    const QRectF bounds = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, DesignTokens::withOpacity(color, m_fillOpacity));
    painter.setPen(color);
    painter.drawText(rect().marginsRemoved(chipMargins()), Qt::AlignCenter, m_text);
}
