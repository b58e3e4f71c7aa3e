/*
 * Checks in one table how an autosave status and the last save time become a save pill's
 * indicator, text and tone, then which symbol name an indicator gives.
 */
#include "ui/workspace/model/SaveStatusDisplay.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using Indicator = SaveStatusDisplay::Indicator;
using Tone = SaveStatusDisplay::Tone;

TEST(SaveStatusDisplayTest, ThePillShowsTheSaveStateWithItsIndicatorTextAndTone)
{
    const QLocale locale(QLocale::English, QLocale::Australia);
    // Built in the system zone, so its local reading is 14:05 on whichever machine runs the test.
    const QDateTime saved = QDateTime(QDate(2026, 3, 2), QTime(14, 5), QTimeZone::systemTimeZone());
    // Formatted through the locale, not written out, so the expected text follows the locale data
    // of the Qt in use.
    const QString savedAt = QStringLiteral("Saved at ") + locale.toString(QTime(14, 5), QLocale::ShortFormat);
    const struct
    {
        const char *name;
        AutoSaveStatus status;
        QDateTime lastSaved;
        // An empty `{}` is a default-constructed display, expected when idle with no save. The
        // editing, saved and failed rows pass a save time that must not reach their text.
        SaveStatusDisplay shown;
    } cases[] = {
        {"idle, never saved", AutoSaveStatus::idle(), {}, {}},
        {"idle after a save", AutoSaveStatus::idle(), saved, {Indicator::savedCheck, savedAt, Tone::secondary}},
        {"editing",
         AutoSaveStatus::pendingChanges(),
         saved,
         {Indicator::editingDot, QStringLiteral("Editing..."), Tone::secondary}},
        {"saving",
         AutoSaveStatus::saving(),
         {},
         {Indicator::savingArrows, QStringLiteral("Saving..."), Tone::secondary}},
        {"saved", AutoSaveStatus::saved(), saved, {Indicator::savedBounce, QStringLiteral("Saved"), Tone::success}},
        {"failed",
         AutoSaveStatus::failed(QStringLiteral("Save timed out")),
         saved,
         {Indicator::failedMark, QStringLiteral("Save timed out"), Tone::failure}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(SaveStatusDisplay::of(row.status, row.lastSaved, locale), row.shown) << row.name;
    EXPECT_EQ(SaveStatusDisplay::symbol(Indicator::savingArrows), QStringLiteral("arrow.triangle.2.circlepath"));
    // The dot has no symbol name, so the lookup gives an empty string.
    EXPECT_TRUE(SaveStatusDisplay::symbol(Indicator::editingDot).isEmpty());
}

} // namespace
