#pragma once

#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/screen/WidgetDialogService.h"

#include <memory>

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
        const AddressAutocompletion *addressCompletion = nullptr;
    };

    explicit WindowScreenContext(const Shared &shared);
    // A context whose dialogs are `dialogs`, made before it by its owner (the main window's, which the
    // application state uses too); it must outlive this context.
    WindowScreenContext(const Shared &shared, WidgetDialogService &dialogs);
    ~WindowScreenContext();
    WindowScreenContext(const WindowScreenContext &) = delete;
    WindowScreenContext &operator=(const WindowScreenContext &) = delete;

    // The window its dialogs and sheets are shown over.
    void attach(QWidget *window);

    WidgetDialogService &dialogs() { return m_dialogs; }
    SheetHost &sheets() { return m_sheets; }
    const ScreenContext &context() const { return m_context; }

private:
    // Uses `external` when given, otherwise `own`.
    WindowScreenContext(const Shared &shared, std::unique_ptr<WidgetDialogService> own, WidgetDialogService *external);

    std::unique_ptr<WidgetDialogService> m_ownDialogs;
    WidgetDialogService &m_dialogs;
    SheetHost m_sheets;
    ScreenContext m_context;
};
