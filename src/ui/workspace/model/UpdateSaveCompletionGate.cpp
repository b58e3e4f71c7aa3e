#include "ui/workspace/model/UpdateSaveCompletionGate.h"

UpdateSaveCompletionGate::UpdateSaveCompletionGate()
{
    m_promise.start();
}

UpdateSaveCompletionGate::~UpdateSaveCompletionGate()
{
    if (!m_resumed)
        m_promise.finish();
}

bool UpdateSaveCompletionGate::resume(bool value)
{
    if (m_resumed)
        return false;
    m_resumed = true;
    m_promise.addResult(value);
    m_promise.finish();
    return true;
}
