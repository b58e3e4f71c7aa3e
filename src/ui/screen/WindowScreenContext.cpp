/*
 * Wires one window's dialog service and sheet host into the ScreenContext that its screens
 * receive. Both public constructors delegate to the private one, which picks the dialog service.
 */
#include "ui/screen/WindowScreenContext.h"

WindowScreenContext::WindowScreenContext(const Shared &shared)
    : WindowScreenContext(shared, std::make_unique<WidgetDialogService>(), nullptr)
{ }

WindowScreenContext::WindowScreenContext(const Shared &shared, WidgetDialogService &dialogs)
    : WindowScreenContext(shared, nullptr, &dialogs)
{ }

// Exactly one of `own` and `external` is set by the callers above; with both null, *m_ownDialogs
// would dereference null. The members are initialized in declaration order, so the service and the
// sheet host exist before m_context refers to them.
WindowScreenContext::WindowScreenContext(const Shared &shared, std::unique_ptr<WidgetDialogService> own,
                                         WidgetDialogService *external)
    : m_ownDialogs(std::move(own)),
      m_dialogs(external ? *external : *m_ownDialogs), m_context{.controls = shared.controls,
                                                                 .motion = shared.motion,
                                                                 .clock = shared.clock,
                                                                 .dialogs = m_dialogs,
                                                                 .urlOpener = shared.urlOpener,
                                                                 .sheets = m_sheets,
                                                                 .addressCompletion = shared.addressCompletion}
{
    m_dialogs.setControls(&shared.controls);
}

WindowScreenContext::~WindowScreenContext() = default;

void WindowScreenContext::attach(QWidget *window)
{
    // Both take the same window, so that dialogs and sheets stay over one another's window.
    m_dialogs.setWindow(window);
    m_sheets.setWindow(window);
}
