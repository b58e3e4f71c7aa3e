/*
 * Turns the service's list of missed reminders into a warning card and sends clicks back to the
 * service. The banner has no copy to keep in step: a click asks the service to change its list,
 * and when missedRemindersChanged arrives, rebuild() drops the whole card and makes a new one from
 * the list as it then stands. Colours and pixmaps are fixed while a card is built, so a palette
 * change takes the same route. The service and the screen context are held by reference and must
 * outlive the banner.
 */
#include "ui/home/MissedRemindersBanner.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/time/Clock.h"
#include "foundation/time/RelativeDateFormatter.h"
#include "reminders/MissedRemindersService.h"
#include "ui/design/BannerCard.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardParts.h"
#include "ui/screen/ScreenContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

MissedRemindersBanner::MissedRemindersBanner(MissedRemindersService &service,
                                             std::function<void(const QString &)> openMatter,
                                             const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_service(service), m_openMatter(std::move(openMatter)), m_screen(screen),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("dashboard.missed_reminders_banner"));
    m_layout->setContentsMargins({});
    connect(&m_service, &MissedRemindersService::missedRemindersChanged, this, &MissedRemindersBanner::rebuild);
    // Picks up reminders listed before the connection was made. If there are some, presenceChanged
    // is emitted here, before a caller can have connected to it, so an owner has to read the first
    // state from isHidden().
    rebuild();
}

MissedRemindersBanner::~MissedRemindersBanner() = default;

// Singular for exactly 1; 0 would take the plural, but rebuild() returns on an empty list before
// it asks for a title.
QString MissedRemindersBanner::title(int count)
{
    if (count == 1)
        return QStringLiteral("1 reminder from while you were away");
    return QString::number(count) + QStringLiteral(" reminders from while you were away");
}

void MissedRemindersBanner::openReminder(const ScheduledReminder &reminder)
{
    if (m_openMatter)
        m_openMatter(reminder.matterNumber);
    // Runs after the callback, and also when no callback was given, so the dismissal does not
    // depend on a matter being opened.
    m_service.dismiss(reminder);
}

void MissedRemindersBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The tinted pixmaps and label colours do not follow the palette by themselves, so the card is
    // made again.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

void MissedRemindersBanner::rebuild()
{
    // A click inside the old card may have led here: it goes once that has returned.
    if (m_card) {
        // Deletion waits for the event loop, so the old card is hidden first; otherwise it would
        // stand beside the new one until then.
        m_card->hide();
        m_card->deleteLater();
        // Cleared at once because the return for an empty list below would otherwise leave a
        // pointer to a card about to be deleted.
        m_card = nullptr;
    }
    const QList<ScheduledReminder> reminders = m_service.missedReminders();
    // isHidden() gives the banner's own state, whereas isVisible() is also false while a parent is
    // out of sight. Comparing the latter would confuse a hidden page with an empty list.
    const bool wasVisible = !isHidden();
    setVisible(!reminders.isEmpty());
    // Emitted on a change of presence alone: going from 3 reminders to 2 emits nothing, from 1 to
    // 0 emits false. When the banner appears, the signal goes out before the new card exists, so a
    // slot should not measure the contents.
    if (wasVisible != !isHidden())
        emit presenceChanged(!isHidden());
    if (reminders.isEmpty())
        return;

    m_card = new BannerCard(BannerSeverity::warning, std::nullopt, this);
    QVBoxLayout *column = m_card->contentLayout();
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *heading = new QHBoxLayout;
    heading->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    heading->addWidget(DashboardParts::symbol(QStringLiteral("bell.badge.fill"), ColorToken::systemOrange, m_card));
    auto *title = DashboardParts::label(MissedRemindersBanner::title(int(reminders.size())),
                                        DesignTokens::font(TypeToken::headline, font()),
                                        DashboardParts::Ink{ColorToken::primary}, m_card);
    title->setObjectName(QStringLiteral("dashboard.missed_reminders_banner.title"));
    heading->addWidget(title, 1);
    QToolButton *dismissAll =
        DashboardParts::dismissButton(QStringLiteral("Dismiss all"), QStringLiteral("Dismiss all"), m_card);
    // The dismissing handlers capture the service pointer instead of `this` and use the service as
    // the connection's context, so they touch no part of the banner that is being rebuilt.
    MissedRemindersService *service = &m_service;
    const auto clearAll = [service] { service->setMissedReminders({}); };
    connect(dismissAll, &QToolButton::clicked, service, clearAll);
    TestRegisteredModifier::attach(dismissAll, QStringLiteral("dashboard.missed_reminders.dismiss_all"),
                                   TestControlKind::button, clearAll, &m_screen.controls);
    heading->addWidget(dismissAll);
    column->addLayout(heading);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    // Read once so that the lines measure their ages from the same instant. The texts stay as
    // built until the next rebuild.
    const QDateTime now = m_screen.clock.now();
    for (const ScheduledReminder &reminder : reminders) {
        auto *line = new QHBoxLayout;
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        auto *open = new QPushButton(m_card);
        open->setFlat(true);
        // Inside a dialog a push button is auto-default and could be triggered by Return.
        open->setAutoDefault(false);
        open->setCursor(Qt::PointingHandCursor);
        open->setObjectName(QStringLiteral("dashboard.missed_reminder.") + reminder.notificationIdentifier);
        open->setAccessibleName(reminder.title);
        auto *face = new QHBoxLayout(open);
        face->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space025));
        face->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        face->addWidget(DashboardParts::symbol(QStringLiteral("calendar"), ColorToken::secondary, open), 0,
                        Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(DashboardParts::label(reminder.title,
                                               DesignTokens::font(TypeToken::callout, font(), QFont::Medium),
                                               DashboardParts::Ink{ColorToken::primary}, open));
        auto *detail = DashboardParts::label(
            reminder.body + QStringLiteral(" \u00B7 ") + RelativeDateFormatter::abbreviated(reminder.fireAt, now),
            DesignTokens::font(TypeToken::caption, font()), DashboardParts::Ink{ColorToken::secondary}, open);
        detail->setWordWrap(true);
        texts->addWidget(detail);
        face->addLayout(texts, 1);
        // The face's labels let clicks through to the button.
        for (QLabel *label : open->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // QPushButton works out its size from its own text and icon and ignores a layout placed
        // inside it. Without this minimum the two lines of text would be cut off.
        open->setMinimumHeight(face->sizeHint().height());
        // Captures the reminder by value: the handler runs long after this loop and its list are
        // gone.
        const auto openIt = [this, reminder] { openReminder(reminder); };
        connect(open, &QPushButton::clicked, this, openIt);
        TestRegisteredModifier::attach(open, open->objectName(), TestControlKind::button, openIt, &m_screen.controls);
        line->addWidget(open, 1);

        auto *dismiss = new QToolButton(m_card);
        dismiss->setAutoRaise(true);
        dismiss->setCursor(Qt::PointingHandCursor);
        const int extent = fontMetrics().height();
        dismiss->setIcon(QIcon(SymbolIcons::tintedPixmap(
            QStringLiteral("xmark"), extent, DesignTokens::withOpacity(DesignTokens::color(ColorToken::secondary), 0.5),
            devicePixelRatioF())));
        dismiss->setIconSize(QSize(extent, extent));
        dismiss->setToolTip(QStringLiteral("Dismiss"));
        dismiss->setAccessibleName(QStringLiteral("Dismiss reminder"));
        // Removes the reminder without opening its matter, unlike openIt.
        const auto dismissIt = [service, reminder] { service->dismiss(reminder); };
        connect(dismiss, &QToolButton::clicked, service, dismissIt);
        TestRegisteredModifier::attach(
            dismiss, QStringLiteral("dashboard.missed_reminder.dismiss.") + reminder.notificationIdentifier,
            TestControlKind::button, dismissIt, &m_screen.controls);
        line->addWidget(dismiss, 0, Qt::AlignTop);
        rows->addLayout(line);
    }
    column->addLayout(rows);
    m_layout->addWidget(m_card);
    // A child made under a parent already on screen starts hidden, so the card is shown
    // explicitly.
    m_card->show();
}
