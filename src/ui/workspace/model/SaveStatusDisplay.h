#pragma once

#include "ui/workspace/model/AutoSaveStatus.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// What the save-status pill beside the Save button shows for the model's save state: an indicator
// and a text, each in a tone. Equal when everything shown is equal.
struct SaveStatusDisplay
{
    enum class Indicator {
        none,
        savedCheck,   // a check mark, green at 70 % (idle after a save)
        editingDot,   // a small orange dot at 70 %
        savingArrows, // turning arrows, secondary
        savedBounce,  // a green check mark that bounces once per save
        failedMark,   // a red exclamation mark
    };
    enum class Tone {
        secondary,
        success,
        failure,
    };

    Indicator indicator = Indicator::none;
    QString text;
    Tone tone = Tone::secondary;

    // "Saved at <time>" shows the time of `lastSaved` in `locale`'s short time format, local time.
    static SaveStatusDisplay of(const AutoSaveStatus &status, const QDateTime &lastSaved,
                                const QLocale &locale = QLocale());
    // The indicator's symbol name (none for the dot and for nothing).
    static QString symbol(Indicator indicator);

    bool operator==(const SaveStatusDisplay &) const = default;
};
