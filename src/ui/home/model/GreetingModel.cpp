#include "ui/home/model/GreetingModel.h"

#include "address/WeatherSource.h"
#include "foundation/numbers/SplitMix64Random.h"

#include <QRandomGenerator>

#include <array>

namespace {

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

struct FixedDay
{
    int month;
    int day;
    const char *greeting;             // null: the slot's phrase
    std::array<const char *, 3> pool; // null past the last
};

const std::array<FixedDay, 7> &fixedDays()
{
    static const std::array<FixedDay, 7> days = {{
        {1, 26, nullptr, {"Happy Australia Day.", "Australia Day — a day for reflection and community."}},
        {4,
         25,
         nullptr,
         {"Lest we forget.", "ANZAC Day — we remember.", "Lest we forget. Thank you for your service."}},
        {12, 24, nullptr, {"Almost Christmas — the office can wait.", "Christmas Eve. Time to wind down."}},
        {12,
         25,
         "Merry Christmas",
         {"Merry Christmas! The matters can definitely wait today.", "Hope you're not in the office today.",
          "Wishing you a restful Christmas Day."}},
        {12, 26, nullptr, {"Boxing Day — leftovers and relaxation.", "The office is quiet. Enjoy it."}},
        {12,
         31,
         nullptr,
         {"Last day of the year. What a year it's been.", "New Year's Eve — time to close the books."}},
        {1,
         1,
         "Happy New Year",
         {"Happy New Year! Fresh start, fresh matters.", "New year, new precedents.", "Welcome to the new year."}},
    }};
    return days;
}

} // namespace

GreetingModel::GreetingModel(const Services &services, QObject *parent) : ViewModel(parent), m_services(services)
{
    if (m_services.weather)
        connect(m_services.weather, &WeatherSource::changed, this, &GreetingModel::weatherChanged);
}

GreetingModel::~GreetingModel()
{
    hidden();
}

QString GreetingModel::headline() const
{
    return m_headline.isEmpty() ? QString::fromUtf8(kTagline) : m_headline;
}

std::optional<QString> GreetingModel::weatherText() const
{
    if (!m_services.weather)
        return std::nullopt;
    const std::optional<int> temperature = m_services.weather->currentTemp();
    const std::optional<QString> condition = m_services.weather->conditionText();
    if (!temperature || !condition)
        return std::nullopt;
    return QStringLiteral("It's ") + QString::number(*temperature) + QStringLiteral("° and ")
        + weatherPhrase(*condition);
}

std::optional<QString> GreetingModel::weatherSymbol() const
{
    if (!m_services.weather || !weatherText())
        return std::nullopt;
    return m_services.weather->symbolName();
}

void GreetingModel::shown()
{
    update();
    schedule();
    if (m_services.weather)
        m_services.weather->refreshIfNeeded();
}

void GreetingModel::hidden()
{
    if (m_tick) {
        m_tick->cancel();
        m_tick.reset();
    }
}

void GreetingModel::activated()
{
    update();
    if (m_services.weather)
        m_services.weather->refreshIfNeeded();
}

void GreetingModel::tick()
{
    const QString name = m_services.displayName ? m_services.displayName().trimmed() : QString();
    if (slotFor(localNow().time().hour()) != m_slot || name != m_name)
        update();
}

void GreetingModel::schedule()
{
    hidden();
    m_tick = m_services.clock.callAfter(kTick, this, [this] {
        tick();
        schedule();
    });
}

QDateTime GreetingModel::localNow() const
{
    return m_services.clock.now().toLocalTime();
}

void GreetingModel::update()
{
    const QDateTime now = localNow();
    const TimeSlot slot = slotFor(now.time().hour());
    m_name = m_services.displayName ? m_services.displayName().trimmed() : QString();
    if (m_name.isEmpty()) {
        m_headline = QString::fromUtf8(kTagline);
        m_subMessage.clear();
    } else if (const std::optional<SpecialDay> special = specialDay(now.date())) {
        m_headline = special->greeting.value_or(phrase(slot)) + QStringLiteral(", ") + m_name + QLatin1Char('.');
        const qsizetype size = special->pool.size();
        m_subMessage = special->pool.at(m_services.randomBelow ? m_services.randomBelow(size)
                                                               : QRandomGenerator::global()->bounded(size));
    } else {
        m_headline = phrase(slot) + QStringLiteral(", ") + m_name + QLatin1Char('.');
        m_subMessage = pickSubMessage(slot, now.date(), m_recent);
    }
    m_slot = slot;
    emit greetingChanged();
}

GreetingModel::TimeSlot GreetingModel::slotFor(int hour)
{
    if (hour < 5)
        return TimeSlot::veryLate;
    if (hour < 9)
        return TimeSlot::earlyMorning;
    if (hour < 12)
        return TimeSlot::morning;
    if (hour < 14)
        return TimeSlot::earlyAfternoon;
    if (hour < 17)
        return TimeSlot::afternoon;
    if (hour < 20)
        return TimeSlot::evening;
    return TimeSlot::lateNight;
}

QString GreetingModel::phrase(TimeSlot slot)
{
    switch (slot) {
    case TimeSlot::veryLate:
        return QStringLiteral("Burning the midnight oil");
    case TimeSlot::earlyMorning:
        return QStringLiteral("Early start");
    case TimeSlot::morning:
        return QStringLiteral("Good morning");
    case TimeSlot::earlyAfternoon:
    case TimeSlot::afternoon:
        return QStringLiteral("Good afternoon");
    case TimeSlot::evening:
        return QStringLiteral("Good evening");
    case TimeSlot::lateNight:
        break;
    }
    return QStringLiteral("Working late");
}

QDate GreetingModel::easterSunday(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

std::optional<GreetingModel::SpecialDay> GreetingModel::specialDay(const QDate &today)
{
    if (const QDate easter = easterSunday(today.year()); easter.isValid()) {
        const std::array<std::pair<int, QStringList>, 4> easterDays = {{
            {-2, strings({"Good Friday — a day of reflection.", "Good Friday. Take it easy."})},
            {-1, strings({"Easter Saturday — enjoy the long weekend.", "Happy Easter weekend."})},
            {0, strings({"Happy Easter!", "Happy Easter. Enjoy the break."})},
            {1, strings({"Easter Monday — one more day off.", "Happy Easter Monday."})},
        }};
        for (const auto &[offset, pool] : easterDays)
            if (easter.addDays(offset) == today)
                return SpecialDay{.greeting = std::nullopt, .pool = pool};
    }
    for (const FixedDay &fixed : fixedDays())
        if (fixed.month == today.month() && fixed.day == today.day())
            return SpecialDay{.greeting =
                                  fixed.greeting ? std::optional(QString::fromUtf8(fixed.greeting)) : std::nullopt,
                              .pool = [&fixed] {
                                  QStringList pool;
                                  for (const char *message : fixed.pool)
                                      if (message)
                                          pool.append(QString::fromUtf8(message));
                                  return pool;
                              }()};
    return std::nullopt;
}

QStringList GreetingModel::dayPool(int dayOfWeek)
{
    switch (dayOfWeek) {
    case 1:
        return strings({"Fresh week, fresh matters.", "Monday: the best day to get ahead.",
                        "New week, new settlements.", "Start the week strong.", "The Monday inbox won't clear itself.",
                        "Week's off to a good start.", "Set the pace for the week.", "First day energy.",
                        "This week's matters aren't going to devoz themselves.", "Clean desk, clean start."});
    case 2:
    case 4:
        return strings({"Midweek momentum.", "Keep the pace.", "Steady as she goes.",
                        "The middle of the week is where matters get settled.", "Progress, one document at a time.",
                        "Building on yesterday's work.", "Consistency wins cases.",
                        "Deep in the week, deep in the work."});
    case 3:
        return strings({"Hump day — downhill from here.", "Wednesday: the week's turning point.",
                        "Halfway there. Keep going.", "Over the hump, onto the good stuff.", "Midweek momentum.",
                        "The middle of the week is where matters get settled.", "Wednesday: peak productivity zone.",
                        "Downhill run from here."});
    case 5:
        return strings({"Friyay! Let's wrap things up.", "Friday: the finishing stretch.",
                        "Nearly time to close the laptop.", "End the week on a high note.",
                        "Friday energy: maximum efficiency.", "One last push before the weekend.",
                        "Clear the deck — weekend awaits.", "Friyay vibes. Let's get it done.",
                        "The weekend is earned, not given.", "Friday: where matters get closed."});
    default:
        break;
    }
    return strings({"Weekend warrior.", "Dedication noted.", "Saturday shouldn't feel like Monday. But here we are.",
                    "Working weekends build empires.", "The quiet office has its perks.",
                    "Getting ahead while others rest."});
}

QStringList GreetingModel::slotPool(TimeSlot slot)
{
    switch (slot) {
    case TimeSlot::veryLate:
        return strings({"The best documents are drafted after midnight.", "Quiet hours, quality work.",
                        "Night owl mode: engaged.", "Silence is a lawyer's superpower."});
    case TimeSlot::earlyMorning:
        return strings({"First in, best drafted.", "The early bird gets the settlement.",
                        "Coffee first, then documents.", "Beat the phones to the office.",
                        "Clear head, clean drafts."});
    case TimeSlot::morning:
        return strings({"Time to make precedents happen.", "Let's get those documents sorted.",
                        "Fresh morning, fresh matters.", "The inbox can wait."});
    case TimeSlot::earlyAfternoon:
        return strings({"Post-lunch productivity mode.", "The afternoon stretch begins.", "Momentum is everything.",
                        "One more matter before coffee."});
    case TimeSlot::afternoon:
        return strings({"Powering through the afternoon.", "Home stretch for the day.", "Strong finish ahead.",
                        "Clear the deck before five.", "The finish line is in sight."});
    case TimeSlot::evening:
        return strings({"Evening session, focused work.", "Nearly time to switch off.", "One last thing before you go.",
                        "Tomorrow's you will thank you.", "Quiet office, clear thinking."});
    case TimeSlot::lateNight:
        break;
    }
    return strings({"Dedicated to the cause.", "Late night, laser focus.",
                    "The documents can wait until tomorrow. Or not.", "After hours, ahead of schedule."});
}

const QStringList &GreetingModel::generalPool()
{
    static const QStringList pool = strings({"Documents without the grind.",
                                             "Precedents don't devoz themselves.",
                                             "Making progress, one matter at a time.",
                                             "Time well spent.",
                                             "Accuracy is everything.",
                                             "Every document tells a story.",
                                             "Precision in every clause.",
                                             "Clear drafting, clear thinking.",
                                             "The details matter.",
                                             "Good documents make good outcomes.",
                                             "Templates: saving time since forever.",
                                             "Less admin, more advocacy.",
                                             "Another matter, another milestone.",
                                             "Quality over quantity.",
                                             "Drafting with intent.",
                                             "Where thoroughness meets efficiency.",
                                             "Getting it right the first time.",
                                             "Your clients are in good hands.",
                                             "One document closer to settlement.",
                                             "Building the file, building the case.",
                                             "Sharp documents, sharp practice.",
                                             "The paperwork doesn't do itself. Well, now it does.",
                                             "Professional work deserves professional tools.",
                                             "Turning instructions into documents.",
                                             "The file is looking good."});
    return pool;
}

QString GreetingModel::weatherPhrase(const QString &condition)
{
    static const std::array<std::pair<const char *, const char *>, 8> phrases = {{
        {"drizzle", "drizzling"},
        {"rain", "raining"},
        {"snow", "snowing"},
        {"showers", "showering"},
        {"thunderstorms", "stormy"},
        {"fog", "foggy"},
        {"haze", "hazy"},
        {"hot", "scorching"},
    }};
    const QString lower = condition.toLower();
    for (const auto &[key, phrase] : phrases)
        if (lower == QLatin1String(key))
            return QString::fromLatin1(phrase);
    return lower;
}

QString GreetingModel::pickSubMessage(TimeSlot slot, const QDate &today, QStringList &recent)
{
    const int dayOfYear = today.isValid() ? today.dayOfYear() : 1;
    quint64 state = quint64(dayOfYear) * 100 + quint64(slot);
    const quint64 roll = splitMix64Random(100, state);
    const QStringList pool = roll < 50 ? dayPool(today.dayOfWeek()) : roll < 80 ? generalPool() : slotPool(slot);
    return choose(pool, state, recent);
}

QString GreetingModel::choose(const QStringList &pool, quint64 &state, QStringList &recent)
{
    QString candidate = pool.at(qsizetype(splitMix64Random(quint64(pool.size()), state)));
    if (recent.contains(candidate)) {
        QStringList remaining;
        for (const QString &message : pool)
            if (!recent.contains(message))
                remaining.append(message);
        if (!remaining.isEmpty())
            candidate = remaining.at(qsizetype(splitMix64Random(quint64(remaining.size()), state)));
    }
    recent.append(candidate);
    if (recent.size() >= 4)
        recent.removeFirst();
    return candidate;
}
