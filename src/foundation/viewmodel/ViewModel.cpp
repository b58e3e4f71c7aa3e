/*
 * Passes every change through assign(), clearError() by way of setError(), so a signal fires only
 * when the stored value differs.
 */
#include "foundation/viewmodel/ViewModel.h"

#include <utility>

ViewModel::ViewModel(QObject *parent) : QObject(parent) { }

ViewModel::~ViewModel() = default;

void ViewModel::clearError()
{
    setError(std::nullopt);
}

void ViewModel::setBusy(bool busy)
{
    assign(m_busy, busy, &ViewModel::busyChanged);
}

void ViewModel::setError(std::optional<ErrorInfo> error)
{
    assign(m_error, error, &ViewModel::errorChanged);
}
