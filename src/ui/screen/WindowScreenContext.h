#pragma once

#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/screen/WidgetDialogService.h"

class QWidget;

// One window's screen context together with the parts that belong to that window: its dialog service
// and its sheet host. The shell makes one for the main window and one for each matter window from the
// parts every window shares.
class WindowScreenContext final
{
public:
    struct Shared
    {
        TestControlRegistry &controls;
        const MotionPreference &motion;
        Clock &clock;
        UrlOpener &urlOpener;
    };

    explicit WindowScreenContext(const Shared &shared);
    ~WindowScreenContext();
    WindowScreenContext(const WindowScreenContext &) = delete;
    WindowScreenContext &operator=(const WindowScreenContext &) = delete;

    // The window its dialogs and sheets are shown over.
    void attach(QWidget *window);

    WidgetDialogService &dialogs() { return m_dialogs; }
    SheetHost &sheets() { return m_sheets; }
    const ScreenContext &context() const { return m_context; }

private:
    WidgetDialogService m_dialogs;
    SheetHost m_sheets;
    ScreenContext m_context;
};
