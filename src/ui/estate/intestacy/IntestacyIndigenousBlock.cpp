#include "ui/estate/intestacy/IntestacyIndigenousBlock.h"

#include "ui/estate/intestacy/IntestacyControls.h"
#include "ui/estate/intestacy/IntestacySectionCaption.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

constexpr IndigenousDistributionStatus kStatuses[] = {IndigenousDistributionStatus::none,
                                                      IndigenousDistributionStatus::applicationOrNoticePending,
                                                      IndigenousDistributionStatus::orderInForce};

} // namespace

IntestacyIndigenousBlock::IntestacyIndigenousBlock(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                                                   QWidget *parent)
    : QWidget(parent), m_model(model), m_editor(model)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QMargins());
    row->addWidget(new IntestacySectionCaption(u"INDIGENOUS DISTRIBUTION"_s, this));
    row->addStretch();
    m_picker = new QComboBox(this);
    m_picker->setToolTip(u"Indigenous distribution"_s);
    for (const IndigenousDistributionStatus status : kStatuses)
        m_picker->addItem(IntestacyFallbackEditor::indigenousLabel(status));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    IntestacyControls::registerControl(m_picker, u"intestacy.indigenous"_s, TestControlKind::button, controls);
    row->addWidget(m_picker);
    connect(m_picker, &QComboBox::activated, this,
            [this](int chosen) { m_editor.setIndigenousDistribution(kStatuses[std::clamp(chosen, 0, 2)]); });
    const auto show = [this] {
        const QSignalBlocker blocker(m_picker);
        m_picker->setCurrentIndex(int(m_model.indigenousDistribution()));
    };
    connect(&m_model, &IntestacyDistributionViewModel::indigenousDistributionChanged, this, show);
    show();
}
