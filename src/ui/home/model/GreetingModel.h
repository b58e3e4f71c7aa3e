#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class WeatherSource;

// The home page's greeting: the time of day (or the holiday) and the user's name, and a second line
// of the weather in words and a short message. The message comes from fixed pools by a generator
// seeded with the day of the year and the time slot, so a slot of a day opens with the same message,
// while later greetings in the slot avoid the last three shown. Hours and days are the machine's.
// Once shown it checks every 300 seconds whether the slot or the name has changed. Main thread.
class GreetingModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GreetingModel)
    Q_PROPERTY(QString headline READ headline NOTIFY greetingChanged)
    Q_PROPERTY(QString subMessage READ subMessage NOTIFY greetingChanged)

public:
    enum class TimeSlot {
        veryLate,       // 0 to 4
        earlyMorning,   // 5 to 8
        morning,        // 9 to 11
        earlyAfternoon, // 12 and 13
        afternoon,      // 14 to 16
        evening,        // 17 to 19
        lateNight,      // 20 to 23
    };

    struct SpecialDay
    {
        std::optional<QString> greeting; // replaces the slot's phrase
        QStringList pool;
    };

    static constexpr auto kTagline = "Documents without the grind.";
    static constexpr std::chrono::seconds kTick{300};

    struct Services
    {
        Clock &clock;
        std::function<QString()> displayName; // the user's, read at each greeting
        WeatherSource *weather = nullptr;     // none: no weather part
        // A holiday's message: an index below the bound, uniformly; the system's random source when empty.
        std::function<qsizetype(qsizetype)> randomBelow;
    };

    explicit GreetingModel(const Services &services, QObject *parent = nullptr);
    ~GreetingModel() override;

    // The tagline until the first greeting.
    QString headline() const;
    QString subMessage() const { return m_subMessage; }
    // "It's 21° and raining" while both are known.
    std::optional<QString> weatherText() const;
    std::optional<QString> weatherSymbol() const;
    const QStringList &recentMessages() const { return m_recent; }

    // Greets now and starts the tick; the weather is asked for.
    void shown();
    void hidden();
    // The application or the window became active again: greets anew.
    void activated();
    // Greets again when the slot or the name has changed since the last greeting.
    void tick();
    void update();

    static TimeSlot slotFor(int hour);
    static QString phrase(TimeSlot slot);
    static std::optional<SpecialDay> specialDay(const QDate &today);
    static QDate easterSunday(int year);
    static QStringList dayPool(int dayOfWeek); // 1 Monday to 7 Sunday
    static QStringList slotPool(TimeSlot slot);
    static const QStringList &generalPool();
    // "rain" → "raining" and the other phrases; any other condition lower-cased.
    static QString weatherPhrase(const QString &condition);

    // The seeded choice for `slot` on `today`, avoiding what `recent` holds; appended to `recent`,
    // which keeps the last three.
    static QString pickSubMessage(TimeSlot slot, const QDate &today, QStringList &recent);
    // From `pool`: a draw from `state`, redrawn from what is left when it is in `recent`.
    static QString choose(const QStringList &pool, quint64 &state, QStringList &recent);

signals:
    void greetingChanged();
    void weatherChanged();

private:
    QDateTime localNow() const;
    void schedule();

    Services m_services;
    QString m_headline;
    QString m_subMessage;
    QString m_name; // as of the last greeting
    TimeSlot m_slot = TimeSlot::morning;
    QStringList m_recent;
    ScheduledCallPtr m_tick;
};
