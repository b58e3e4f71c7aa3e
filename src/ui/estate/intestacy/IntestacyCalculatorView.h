#pragma once

#include <QWidget>

class HeroMoneyField;
class HeroMoneyFieldModel;
class IntestacyDistributionViewModel;
class IntestacyFallbackBranches;
class IntestacyIssueTreeView;
class IntestacyResultsView;
class IntestacyReveal;
class IntestacySpouseBlock;
class QDateEdit;
class QLineEdit;
class QVBoxLayout;
struct ScreenContext;

// The intestacy distribution calculator as one card: the net estate, the date of death and an optional
// matter reference; the spouses, the issue, the relatives who take without a surviving spouse and the
// indigenous distribution status; the validator's findings; and the results with the PDF export. The
// model is its host's (it keeps the entries while the calculator is away); the card recomputes on every
// change it makes and reports a failed export in an alert.
class IntestacyCalculatorView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyCalculatorView)

public:
    IntestacyCalculatorView(IntestacyDistributionViewModel &model, const ScreenContext &screen,
                            QWidget *parent = nullptr);
    ~IntestacyCalculatorView() override;

    HeroMoneyField *estateField() const { return m_estate; }
    QDateEdit *deathDateField() const { return m_deathDate; }
    QLineEdit *referenceField() const { return m_reference; }
    IntestacySpouseBlock *spouseBlock() const { return m_spouses; }
    IntestacyIssueTreeView *issueEditor() const { return m_issue; }
    QWidget *fallbackBlock() const { return m_fallbackBlock; }
    QWidget *validationPanel() const { return m_validationPanel; }
    QWidget *resultsBlock() const { return m_resultsBlock; }
    IntestacyResultsView *resultsView() const { return m_results; }
    // How the fallback block, the validation panel and the results come and go.
    IntestacyReveal *fallbackReveal() const { return m_fallbackReveal; }
    IntestacyReveal *validationReveal() const { return m_validationReveal; }
    IntestacyReveal *resultsReveal() const { return m_resultsReveal; }

private:
    void refreshVisibility();
    void refreshValidation();
    void showExportError();

    IntestacyDistributionViewModel &m_model;
    const ScreenContext &m_screen;
    HeroMoneyFieldModel *m_estateModel;
    HeroMoneyField *m_estate;
    QDateEdit *m_deathDate;
    QLineEdit *m_reference;
    IntestacySpouseBlock *m_spouses;
    IntestacyIssueTreeView *m_issue;
    QWidget *m_fallbackBlock;
    QWidget *m_validationPanel;
    QVBoxLayout *m_validationRows;
    QWidget *m_resultsBlock;
    IntestacyResultsView *m_results;
    IntestacyReveal *m_fallbackReveal;
    IntestacyReveal *m_validationReveal;
    IntestacyReveal *m_resultsReveal;
};
