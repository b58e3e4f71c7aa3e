#pragma once

#include <QWidget>

// The settings window: the frame that the preference panes fill. One per application, opened from
// the application menu and kept when closed.
class SettingsWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsWindow)

public:
    explicit SettingsWindow(QWidget *parent = nullptr);
    ~SettingsWindow() override;
};
