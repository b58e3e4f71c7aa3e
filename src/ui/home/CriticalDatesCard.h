#pragma once

#include "foundation/time/Clock.h"
#include "records/CalendarEntry.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QString>

#include <chrono>

class AnchorDatePopover;
class CriticalDatesCardModel;
class DerivedOverridePopover;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;
struct ScreenContext;

// The critical dates card of a matter window's inspector, over its model: the header with the
// export button and the mute toggle, the line saying why a mute could not be saved, the
// reminders-off line, the banner of dates that need review, and the anchor and calculated rows (or
// the empty line). Each row carries its completion toggle or symbol, its labels, its date control,
// a countdown chip and a context menu; the date controls open small popups with a calendar. Both
// sections are drawn anew whenever the calendar changes and at least once an hour, so that the
// chips move on with the clock.
class CriticalDatesCard final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CriticalDatesCard)

public:
    static constexpr std::chrono::milliseconds kRedrawInterval{3'600'000};

    // The card reads its mute flag and permission when it is first shown.
    CriticalDatesCard(CriticalDatesCardModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~CriticalDatesCard() override;

    CriticalDatesCardModel &model() const { return m_model; }
    // The open popups; null when none is open.
    AnchorDatePopover *anchorPopover() const;
    DerivedOverridePopover *overridePopover() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshHeader();
    void rebuild();
    void scheduleRedraw();
    QWidget *makeReviewBanner(QWidget *parent);
    QWidget *makeAnchorSection(QWidget *parent);
    QWidget *makeDerivedSection(QWidget *parent);
    QWidget *makeRow(const CalendarEntry &entry, bool anchor, QWidget *parent);
    QWidget *makeLeadingColumn(const CalendarEntry &entry, QWidget *parent);
    QWidget *makeAnchorDateButton(const CalendarEntry &entry, QWidget *parent);
    QWidget *makeDerivedTitleLine(const CalendarEntry &entry, QWidget *parent);
    void showRowMenu(const CalendarEntry &entry, bool anchor, const QPoint &globalPosition);
    void refreshToggles();
    void followAnchorPicker();
    void followOverride();

    CriticalDatesCardModel &m_model;
    const ScreenContext &m_screen;
    bool m_appeared = false;

    QToolButton *m_export;
    QToolButton *m_mute;
    QLabel *m_dash;
    QLabel *m_muteError;
    QWidget *m_remindersOff;
    QVBoxLayout *m_body;
    QWidget *m_content = nullptr;

    // The controls of the rows drawn last, by entry id or anchor key, for the popups to anchor to.
    QHash<QString, QPointer<QToolButton>> m_toggles;
    QHash<QString, QPointer<QWidget>> m_anchorButtons;
    QHash<QString, QPointer<QWidget>> m_overrideButtons;
    QPointer<AnchorDatePopover> m_anchorPopover;
    QPointer<DerivedOverridePopover> m_overridePopover;
    ScheduledCallPtr m_redraw;
};
