/*
 * Converts the main window's frame to and from its stored text and chooses the frame to open with.
 * The choice parses the remembered text, tests it against the screens and the minimum size, and
 * uses the default frame when any step fails. No state is kept.
 */
#include "appmodel/MainWindowPlacement.h"

#include <QRegularExpression>

#include <algorithm>

QString MainWindowPlacement::frameText(const QRect &frame)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// Outer blanks are ignored and fractions rounded: "{{10.5, 20}, {800, 600}}" gives x 11, y 20, 800
// by 600. The position may be negative, the size may not.
std::optional<QRect> MainWindowPlacement::parseFrameText(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\{\{(-?\d+(?:\.\d+)?), (-?\d+(?:\.\d+)?)\}, \{(\d+(?:\.\d+)?), (\d+(?:\.\d+)?)\}\}$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    auto number = [&match](int group) { return qRound(match.captured(group).toDouble()); };
    return QRect(number(1), number(2), number(3), number(4));
}

QRect MainWindowPlacement::defaultFrame(const std::optional<QRect> &mainAvailable)
{
    // Without a screen the area is 1200 by 800, which gives a frame of 1120 by 750 at (40, 25).
    const QRect visible = mainAvailable.value_or(QRect(0, 0, 1200, 800));
    const int width = std::min(visible.width() - 80, kDefaultWidth);
    const int height = std::min(visible.height() - 50, kDefaultHeight);
    const int x = visible.x() + qRound((visible.width() - width) * 0.5);
    const int y = visible.y() + qRound((visible.height() - height) * 0.5);
    return QRect(x, y, width, height);
}

QRect MainWindowPlacement::frame(const std::optional<QString> &remembered, const QList<QRect> &screens,
                                 const std::optional<QRect> &mainAvailable)
{
    if (remembered) {
        if (const std::optional<QRect> stored = parseFrameText(*remembered)) {
            // Overlapping one screen in part is enough.
            const bool onScreen = std::any_of(screens.begin(), screens.end(),
                                              [&stored](const QRect &screen) { return screen.intersects(*stored); });
            if (onScreen && stored->width() >= kMinimumRememberedWidth && stored->height() >= kMinimumRememberedHeight)
                return *stored;
        }
    }
    return defaultFrame(mainAvailable);
}
