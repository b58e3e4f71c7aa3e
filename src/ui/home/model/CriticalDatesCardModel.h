#pragma once

#include "foundation/errors/UserFacingError.h"
#include "foundation/viewmodel/ViewModel.h"
#include "platform/NotificationCenter.h"
#include "records/CalendarEntry.h"
#include "records/MatterCalendar.h"

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <functional>
#include <optional>

class Clock;

// The critical dates card of a matter: the compiled calendar, which comes in as a value, sorted into
// the anchor dates the user enters, the calculated dates with a day, those the rules could not
// calculate safely (with the rule's warning) and a count of those still waiting for their source
// date; the card's header state (this computer's mute of the matter's reminders and the reminders
// permission, both read when the card is shown); and the texts of its rows. It changes nothing of
// the matter itself: every change goes out as a request signal, and only those the creator can
// carry out are offered. Main thread.
class CriticalDatesCardModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CriticalDatesCardModel)
    Q_PROPERTY(MatterCalendar calendar READ calendar WRITE setCalendar NOTIFY calendarChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged)
    Q_PROPERTY(bool remindersDenied READ remindersDenied NOTIFY authorizationChanged)
    Q_PROPERTY(QString muteError READ muteError NOTIFY muteErrorChanged)
    Q_PROPERTY(std::optional<QString> hoveredEntryId READ hoveredEntryId NOTIFY hoveredEntryIdChanged)
    Q_PROPERTY(std::optional<QString> openPickerKey READ openPickerKey NOTIFY openPickerKeyChanged)
    Q_PROPERTY(std::optional<QString> openOverrideId READ openOverrideId NOTIFY openOverrideIdChanged)

public:
    using MuteOutcome = tl::expected<void, UserFacingError>;

    // What the card reads and stores beyond the matter (the reminder scheduler in the application).
    struct Services
    {
        const Clock &clock;
        // This computer's mute flag of the matter, read off the main thread.
        std::function<QFuture<bool>(const QString &matterNumber)> readMuted;
        std::function<NotificationAuthorizationStatus()> authorizationStatus;
        // Stores the flag; the outcome of the write.
        std::function<QFuture<MuteOutcome>(bool muted, const QString &matterNumber)> setMuted;
        std::function<void()> openNotificationSettings;
    };

    // Which requests the creator carries out; a request it cannot carry out has no control.
    struct Capabilities
    {
        bool toggleCompleted = false;
        bool exportDates = false;
        bool setAnchor = false;
        bool overrideDerived = false;
        // The label of the template's field with an anchor's key; none: the entries' titles.
        std::function<std::optional<QString>(const QString &key)> anchorLabel;
    };

    // The colour a row's symbol is drawn in.
    enum class Tint {
        secondary,
        fadedSecondary, // overdue
        orange,         // due today
        accent,         // due within a week
        green,          // done
    };

    static constexpr int kSoonWithinDays = 7;
    static constexpr auto kEmptyText = "No critical dates configured for this matter type.";
    static constexpr auto kKeyDatePrompt = "Enter a key date to calculate this matter's deadlines.";

    CriticalDatesCardModel(QString matterNumber, const Services &services, Capabilities capabilities,
                           QObject *parent = nullptr);
    ~CriticalDatesCardModel() override;

    const MatterCalendar &calendar() const { return m_calendar; }
    void setCalendar(const MatterCalendar &calendar);
    const QString &matterNumber() const { return m_matterNumber; }
    const Capabilities &capabilities() const { return m_capabilities; }

    // ---- The lists, from the calendar as it is now ----

    // Active and completed entries in calendar order; skipped and hidden ones count nowhere.
    QList<CalendarEntry> visibleEntries() const;
    // The visible anchors with a source field key, the first per key.
    QList<CalendarEntry> anchorEntries() const;
    // The visible calculated entries with a day, by day (ties keep calendar order).
    QList<CalendarEntry> datedDerivedEntries() const;
    // The visible calculated entries without a day that carry the rules' warning.
    QList<CalendarEntry> unresolvedDerivedEntries() const;
    // The visible calculated entries without a day or warning: waiting for their source date.
    int pendingDerivedCount() const;
    // No calculated day yet and an anchor still without one.
    bool needsKeyDate() const;
    bool hasContent() const;
    bool hasExportableDates() const;
    // The pending line shows under the calculated rows.
    bool showsPendingLine() const { return pendingDerivedCount() > 0 && !needsKeyDate(); }
    bool showsExport() const { return m_capabilities.exportDates && hasContent() && hasExportableDates(); }

    // ---- Texts and looks of a row ----

    // The form field an anchor's date lives in: its source field key, or its id.
    static QString anchorKey(const CalendarEntry &entry);
    QString anchorLabel(const CalendarEntry &entry) const;
    bool canToggle(const CalendarEntry &entry) const
    {
        return m_capabilities.toggleCompleted && entry.date.has_value();
    }
    static QString statusIcon(const CalendarEntry &entry);
    Tint statusTint(const CalendarEntry &entry) const;
    // Where a calculated date comes from; empty for an anchor or an entry without a source.
    QString derivedSourceText(const CalendarEntry &entry) const;
    // "Mon 2 Mar 2026", then " · " and the local time when there is one; empty without a day.
    static QString derivedDateText(const CalendarEntry &entry);
    // "2 Mar 2026"; empty without a day.
    static QString anchorDateText(const CalendarEntry &entry);
    static QString pendingLine(int count);
    // The day a date picker opens on: the entry's, or today in Sydney.
    QDate pickerDay(const CalendarEntry &entry) const;
    // "2026-03-02", whatever the user's locale.
    static QString isoText(const QDate &day);

    // ---- Header state ----

    bool isMuted() const { return m_isMuted; }
    bool remindersDenied() const { return m_authorization == NotificationAuthorizationStatus::denied; }
    // "Couldn't save the mute setting: <reason>" after a failed write; empty otherwise.
    const QString &muteError() const { return m_muteError; }
    const std::optional<QString> &hoveredEntryId() const { return m_hoveredEntryId; }
    const std::optional<QString> &openPickerKey() const { return m_openPickerKey; }
    const std::optional<QString> &openOverrideId() const { return m_openOverrideId; }

    // ---- Actions ----

    // The card came on screen: reads the mute flag and the permission, and shows both once both
    // are known.
    void appeared();
    // Flips the toggle at once and stores it; a failed write puts the toggle back and says why.
    void toggleMute();
    void openNotificationSettings();
    void toggleCompleted(const CalendarEntry &entry);
    void exportDates();
    void setHovered(bool hovered, const QString &entryId);

    // The anchor's date picker: one open at a time; a picked day is written at once and leaves it open.
    void toggleAnchorPicker(const QString &key);
    void dismissAnchorPicker();
    void pickAnchorDay(const QString &key, const QDate &day);
    // "Clear date": from the popover it closes it, from the row's menu it leaves it as it is.
    void clearAnchorDate(const QString &key, bool fromPopover);

    // The override popover of a calculated entry: one open at a time.
    void toggleOverride(const QString &entryId);
    void openOverride(const QString &entryId);
    void saveOverride(const QString &entryId, const QDate &day);
    // "Reset to computed": from the popover it closes it, from the row's menu it leaves it.
    void resetOverride(const QString &entryId, bool fromPopover);
    void dismissOverride();

signals:
    void calendarChanged();
    void isMutedChanged();
    void authorizationChanged();
    void muteErrorChanged();
    void hoveredEntryIdChanged();
    void openPickerKeyChanged();
    void openOverrideIdChanged();

    // The requests the creator carries out.
    void toggleRequested(const QString &entryId);
    // A date as "yyyy-MM-dd"; none clears it.
    void anchorDateRequested(const QString &key, const std::optional<QString> &isoDate);
    // Midnight of the chosen day in Sydney; none goes back to the calculated date.
    void overrideRequested(const QString &entryId, const std::optional<QDateTime> &day);
    void exportRequested();

private:
    QDate todayInSydney() const;

    QString m_matterNumber;
    Services m_services;
    Capabilities m_capabilities;
    MatterCalendar m_calendar;
    bool m_isMuted = false;
    NotificationAuthorizationStatus m_authorization = NotificationAuthorizationStatus::notDetermined;
    QString m_muteError;
    std::optional<QString> m_hoveredEntryId;
    std::optional<QString> m_openPickerKey;
    std::optional<QString> m_openOverrideId;
    // Each appearance and each toggle gets a number; an answer for an older one is dropped.
    int m_readGeneration = 0;
    int m_muteGeneration = 0;
};
