#include "ui/screen/WindowScreenContext.h"

WindowScreenContext::WindowScreenContext(const Shared &shared)
    : m_context{.controls = shared.controls,
                .motion = shared.motion,
                .clock = shared.clock,
                .dialogs = m_dialogs,
                .urlOpener = shared.urlOpener,
                .sheets = m_sheets}
{ }

WindowScreenContext::~WindowScreenContext() = default;

void WindowScreenContext::attach(QWidget *window)
{
    m_dialogs.setWindow(window);
    m_sheets.setWindow(window);
}
