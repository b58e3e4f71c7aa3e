#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// Where the main window goes at launch: the frame remembered under "MainWindowFrame" when it still
// lies on a connected screen and is at least 700 by 600, else centred on the main screen's
// available area at up to 1280 by 900 (80 and 50 short of that area).
class MainWindowPlacement final
{
public:
    static constexpr int kMinimumRememberedWidth = 700;
    static constexpr int kMinimumRememberedHeight = 600;
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 900;

    // "{{x, y}, {w, h}}", and back (none when the text is not such a rectangle).
    static QString frameText(const QRect &frame);
    static std::optional<QRect> parseFrameText(const QString &text);

    // `screens` are the connected screens' frames; `mainAvailable` the main screen's available
    // area (none without a screen).
    static QRect frame(const std::optional<QString> &remembered, const QList<QRect> &screens,
                       const std::optional<QRect> &mainAvailable);
    static QRect defaultFrame(const std::optional<QRect> &mainAvailable);
};
