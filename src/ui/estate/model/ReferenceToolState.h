#pragma once

#include <QObject>
#include <QString>

#include <tl/expected.hpp>

#include <functional>
#include <memory>
#include <optional>

class IntestacyDistributionViewModel;
class InvoiceScreedEditorViewModel;
class ProbateCostsViewModel;

// The Reference page's long-lived tool models, kept by the home window for its life: each is made the
// first time its tool is shown and then reused, so what the user entered survives switching tools and
// leaving the page. A probate costs model that could not be made is remembered as its reason and not
// tried again. Main thread only.
class ReferenceToolState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReferenceToolState)

public:
    // How each model is made (by the composition root's services).
    struct Factories
    {
        std::function<tl::expected<std::unique_ptr<ProbateCostsViewModel>, QString>()> costs;
        std::function<std::unique_ptr<IntestacyDistributionViewModel>()> intestacy;
        std::function<std::unique_ptr<InvoiceScreedEditorViewModel>()> screedEditor;
    };

    explicit ReferenceToolState(Factories factories, QObject *parent = nullptr);
    ~ReferenceToolState() override;

    ProbateCostsViewModel *costsViewModel() const { return m_costs.get(); }
    // Why the probate costs model could not be made; none until it failed.
    const std::optional<QString> &costsInitError() const { return m_costsInitError; }
    IntestacyDistributionViewModel *intestacyViewModel() const { return m_intestacy.get(); }
    InvoiceScreedEditorViewModel *screedEditorViewModel() const { return m_screedEditor.get(); }

    // Each makes its model when there is none yet (the probate costs model only while it has not
    // failed); the page shows the tool once its model is there.
    void makeCostsViewModel();
    void makeIntestacyViewModel();
    void makeScreedEditorViewModel();

private:
    Factories m_factories;
    std::unique_ptr<ProbateCostsViewModel> m_costs;
    std::optional<QString> m_costsInitError;
    std::unique_ptr<IntestacyDistributionViewModel> m_intestacy;
    std::unique_ptr<InvoiceScreedEditorViewModel> m_screedEditor;
};
