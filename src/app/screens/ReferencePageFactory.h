#pragma once

#include "ui/screen/DesktopClipboard.h"

#include <QObject>

class AppServices;
class ContentView;
class QWidget;
class ReferenceToolState;
struct ScreenContext;

// Makes the main window's Reference page each time its destination is shown, over the services of the
// composition root, and keeps the page's tool models (ReferenceToolState) for as long as the home
// window. A child of the home window's content.
class ReferencePageFactory final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReferencePageFactory)

public:
    struct Services
    {
        AppServices &services;
        const ScreenContext &screens;
    };

    // Registers itself as the Reference page's factory of `home`.
    static void install(ContentView &home, const Services &services);

    QWidget *build(QWidget *parent);
    ReferenceToolState &tools() const { return *m_tools; }

private:
    ReferencePageFactory(ContentView &home, const Services &services);

    ContentView &m_home;
    Services m_services;
    ReferenceToolState *m_tools;
    DesktopClipboard m_clipboard;
};
