#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class MatterView;
class QWidget;
struct ScreenContext;

// Makes the view of one open matter for a window, over the application's services: with the
// window's screen context, the matter folder, the window's close action (none in the main window)
// and the files dropped for the matter.
using MatterViewFactory =
    std::function<MatterView *(const ScreenContext &screen, const QString &folder, std::function<void()> onRequestClose,
                               const QStringList &droppedFiles, QWidget *parent)>;
