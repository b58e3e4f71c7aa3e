#pragma once

#include "ui/design/SteppedBuild.h"
#include "ui/workspace/settlement/SettlementOverrideSheet.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class SettlementBlockView;
class SettlementLedgerPanel;
class SettlementTabViewModel;
struct ScreenContext;

// The Settlement tab of a matter window: on the left the heading, the hint, the Transaction Basics
// card and the template's settlement blocks; on the right the live ledger with the destinations,
// the sources of funds and the settlement documents. It computes the settlement as it comes on
// screen and as it leaves (its model computes on every change while it shows).
//
// Made in steps (SteppedBuild), it starts with its two columns and makes their parts a step each: the
// Transaction Basics card, the ledger, the template's blocks.
class MatterSettlementSection final
    : public QWidget
    , public SteppedBuild
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterSettlementSection)

public:
    static inline const QString kEmptyTemplateMessage = QStringLiteral(
        "This template doesn't declare any Settlement-workspace blocks. Add a Settlement Adjustments block (or set "
        "settlement_workspace: true on a block) in the template, or use the Details tab.");

    // Takes ownership of `model`. Unless `inSteps`, the tab is made whole at once.
    MatterSettlementSection(SettlementTabViewModel *model, const ScreenContext &screen, QWidget *parent = nullptr,
                            bool inSteps = false);
    ~MatterSettlementSection() override;

    // The right column's width for the width available to the tab: 0.38 of it, within 320 to 420.
    static int rightColumnWidth(int availableWidth);

    SettlementTabViewModel &model() const { return *m_model; }
    QScrollArea *ledgerColumn() const { return m_right; }
    // Where the ledger's regions go, top to bottom.
    QVBoxLayout *ledgerLayout() const { return m_ledgerLayout; }
    // Null until made, in a build in steps.
    SettlementLedgerPanel *ledgerPanel() const { return m_ledgerPanel; }
    const QList<SettlementBlockView *> &blockViews() const { return m_blockViews; }
    QLabel *emptyTemplateMessage() const { return m_emptyMessage; }
    // The override sheet open over the tab while the model has an override target.
    SettlementOverrideSheet *overrideSheet() const { return m_overrideSheet; }

    bool buildStep() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshBlocks();
    void followOverrideTarget();

    std::unique_ptr<SettlementTabViewModel> m_model;
    const ScreenContext &m_screen;
    QVBoxLayout *m_basicsLayout;
    QVBoxLayout *m_blocksLayout;
    QLabel *m_emptyMessage;
    QScrollArea *m_right;
    QVBoxLayout *m_ledgerLayout;
    SettlementLedgerPanel *m_ledgerPanel = nullptr;
    int m_partsMade = 0;
    QList<SettlementBlockView *> m_blockViews;
    QStringList m_blockIds;
    QPointer<SettlementOverrideSheet> m_overrideSheet;
};
