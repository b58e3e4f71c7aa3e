#include "ui/shell/SettingsWindow.h"

SettingsWindow::SettingsWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("vellox.settings"));
    setWindowTitle(QStringLiteral("Settings"));
    resize(640, 480);
}

SettingsWindow::~SettingsWindow() = default;
