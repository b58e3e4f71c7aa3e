/*
 * Makes each tool's model through its factory on first request and keeps the result, so later
 * requests return at once.
 */
#include "ui/estate/model/ReferenceToolState.h"

#include "estate/InvoiceScreedEditorViewModel.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/ProbateCostsViewModel.h"

#include <utility>

ReferenceToolState::ReferenceToolState(Factories factories, QObject *parent)
    : QObject(parent), m_factories(std::move(factories))
{ }

// Defined here because destroying the unique_ptr members needs the complete model types, which the
// header only declares.
ReferenceToolState::~ReferenceToolState() = default;

void ReferenceToolState::makeCostsViewModel()
{
    // A stored error blocks a new attempt just as a model does.
    if (m_costs || m_costsInitError)
        return;
    auto made = m_factories.costs();
    if (made)
        m_costs = std::move(*made);
    else
        m_costsInitError = made.error();
}

void ReferenceToolState::makeIntestacyViewModel()
{
    if (m_intestacy)
        return;
    m_intestacy = m_factories.intestacy();
}

void ReferenceToolState::makeScreedEditorViewModel()
{
    if (m_screedEditor)
        return;
    m_screedEditor = m_factories.screedEditor();
}
