#pragma once

#include "foundation/time/Clock.h"

#include <QObject>
#include <QString>

// What the large amount field does with its caller's text: regroups it by thousands on every
// change once the field is on screen, signals edited() after each settled change, and optionally
// takes focus shortly after it first appears. The text is never parsed or rounded here.
class HeroMoneyFieldModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeroMoneyFieldModel)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)

public:
    static constexpr std::chrono::milliseconds kFocusDelay{80};

    HeroMoneyFieldModel(QString title, QString text, bool focusOnAppear, Clock &clock, QObject *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &text() const { return m_text; }
    bool focused() const { return m_focused; }
    bool isShown() const { return m_shown; }

    // A change of the text, typed or set by the caller. Before the field is shown it is only kept.
    void setText(const QString &text);
    void setFocused(bool focused);
    // The field is on screen: later changes are regrouped, and focus follows after the delay when asked.
    void appeared();

signals:
    void textChanged(const QString &text);
    void focusedChanged(bool focused);
    // A change of the text, once regrouped, while the field is on screen.
    void edited();

private:
    QString m_title;
    QString m_text;
    bool m_focusOnAppear;
    Clock &m_clock;
    bool m_focused = false;
    bool m_shown = false;
    ScheduledCallPtr m_focusCall;
};
