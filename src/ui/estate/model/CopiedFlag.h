#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class Clipboard;
class Clock;

// A copy button's confirmation: copy() puts the text on the clipboard and sets the flag, which each
// copy clears again `duration` later (an earlier copy's reset may end a later one's confirmation).
class CopiedFlag final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopiedFlag)

public:
    struct Services
    {
        Clipboard &clipboard;
        Clock &clock;
    };

    CopiedFlag(const Services &services, std::chrono::milliseconds duration, QObject *parent = nullptr);

    bool isSet() const { return m_set; }
    void copy(const QString &text);

signals:
    void changed(bool set);

private:
    void set(bool on);

    Clipboard &m_clipboard;
    Clock &m_clock;
    std::chrono::milliseconds m_duration;
    bool m_set = false;
};
