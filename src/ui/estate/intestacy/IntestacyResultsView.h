#pragma once

#include <QPointer>
#include <QWidget>

class IntestacyDistributionViewModel;
class MotionPreference;
class RollingFigureLabel;
class QPushButton;
class QVBoxLayout;
class TestControlRegistry;
struct Distribution;

// The outcome of the calculator: the data notice when the reference data is missing; a computed
// distribution (the estate, each taker with the capacities of one who takes in two, the statutory notes
// and the reference data used) with its PDF export; the suspension banner with the provisional
// calculation; or the refusal. Its lines in words are its accessible description (read as
// "intestacy.results"). When the estate shown changes, its figure rolls to the new one as the motion
// preference allows.
class IntestacyResultsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyResultsView)

public:
    IntestacyResultsView(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                         const MotionPreference &motion, QWidget *parent = nullptr);

    QPushButton *exportButton() const { return m_export; }
    // The net intestate estate of the distribution shown, or null when none is.
    RollingFigureLabel *totalLabel() const;

private:
    void refresh();
    void addDistribution(const Distribution &distribution, QVBoxLayout *into);

    IntestacyDistributionViewModel &m_model;
    TestControlRegistry &m_controls;
    const MotionPreference &m_motion;
    QVBoxLayout *m_body;
    QPushButton *m_export = nullptr;
    QPointer<RollingFigureLabel> m_total;
    // The estate that was shown before this redraw, which the new figure rolls from.
    QString m_totalBefore;
};
