#pragma once

#include <QWidget>

class IntestacyDistributionViewModel;
class QPushButton;
class QVBoxLayout;
class TestControlRegistry;
struct Distribution;

// The outcome of the calculator: the data notice when the reference data is missing; a computed
// distribution (the estate, each taker with the capacities of one who takes in two, the statutory notes
// and the reference data used) with its PDF export; the suspension banner with the provisional
// calculation; or the refusal. Its lines in words are its accessible description (read as
// "intestacy.results").
class IntestacyResultsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyResultsView)

public:
    IntestacyResultsView(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                         QWidget *parent = nullptr);

    QPushButton *exportButton() const { return m_export; }

private:
    void refresh();
    void addDistribution(const Distribution &distribution, QVBoxLayout *into);

    IntestacyDistributionViewModel &m_model;
    TestControlRegistry &m_controls;
    QVBoxLayout *m_body;
    QPushButton *m_export = nullptr;
};
