#include "ui/leads/LeadActionBar.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"
#include "ui/leads/LeadPopovers.h"
#include "ui/leads/RegisteredButton.h"
#include "ui/leads/model/LeadInspectorTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *captionLine(const QString &id, ColorToken color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(id);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(TypeToken::caption, parent->font()));
    TextStyles::setForeground(label, DesignTokens::color(color));
    return label;
}

QPushButton *barButton(const QString &text, const QString &id, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(id);
    button->setAutoDefault(false);
    return button;
}

} // namespace

LeadActionBar::LeadActionBar(LeadInspectorViewModel &model, bool hasMattersRoot, Seams seams,
                             TestControlRegistry &controls, QWidget *parent)
    : QWidget(parent), m_model(model), m_hasMattersRoot(hasMattersRoot), m_seams(std::move(seams)),
      m_error(captionLine(u"lead_inspector.action.conversion_error"_s, ColorToken::systemRed, this)),
      m_convert(barButton(u"Convert to Matter"_s, u"lead_inspector.action.convert"_s, this)),
      m_hint(captionLine(u"lead_inspector.action.convert_hint"_s, ColorToken::secondary, this)),
      m_openLinked(barButton(u"Open Linked Matter \u2192"_s, u"lead_inspector.action.open_linked"_s, this)),
      m_resurrect(barButton(u"Resurrect"_s, u"lead_inspector.action.resurrect"_s, this)),
      m_decline(barButton(u"Mark Declined\u2026"_s, u"lead_inspector.action.decline"_s, this)),
      m_abandon(barButton(u"Abandon Conversion\u2026"_s, u"lead_inspector.action.abandon"_s, this)),
      m_declinePopover(new DeclineReasonPopover(controls, this)),
      m_abandonPopover(new AbandonConversionPopover(controls, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    column->addWidget(m_error);
    auto *row = new QHBoxLayout;
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_convert->setFont(DesignTokens::font(TypeToken::body, font(), QFont::DemiBold));
    m_openLinked->setFont(m_convert->font());
    row->addWidget(m_convert);
    row->addWidget(m_hint);
    row->addWidget(m_openLinked);
    row->addWidget(m_resurrect);
    row->addWidget(m_decline);
    row->addStretch();
    row->addWidget(m_abandon);
    column->addLayout(row);
    m_declinePopover->hide();
    m_abandonPopover->hide();

    connect(m_convert, &QPushButton::clicked, &m_model, [this] { m_model.invokeConvert(m_seams.presentWizard); });
    connect(m_openLinked, &QPushButton::clicked, this, [this] {
        if (m_seams.openMatter)
            m_seams.openMatter(m_linkedNumber);
        emit linkedMatterOpened();
    });
    connect(m_resurrect, &QPushButton::clicked, &m_model, &LeadInspectorViewModel::resurrect);
    connect(m_decline, &QPushButton::clicked, &m_model, [this] { m_model.setDeclinePopoverOpen(true); });
    connect(m_abandon, &QPushButton::clicked, &m_model, [this] { m_model.setAbandonPopoverOpen(true); });
    registerButton(m_convert, u"lead.convert"_s, controls);
    registerButton(m_resurrect, u"lead.resurrect"_s, controls);
    registerButton(m_decline, u"lead.decline"_s, controls);
    registerButton(m_abandon, u"lead.abandon"_s, controls);

    connect(m_declinePopover, &DeclineReasonPopover::selectionChanged, this,
            [this](LeadDeclineReason reason) { m_declineReason = reason; });
    connect(m_declinePopover, &DeclineReasonPopover::confirmed, &m_model, &LeadInspectorViewModel::markDeclined);
    connect(m_declinePopover, &LeadPopover::cancelled, &m_model, [this] { m_model.setDeclinePopoverOpen(false); });
    connect(m_abandonPopover, &AbandonConversionPopover::confirmed, &m_model, [this] {
        m_model.setAbandonPopoverOpen(false);
        (void)m_model.invokeAbandon();
    });
    connect(m_abandonPopover, &LeadPopover::cancelled, &m_model, [this] { m_model.setAbandonPopoverOpen(false); });

    for (const auto changed :
         {&LeadInspectorViewModel::leadChanged, &LeadInspectorViewModel::anchorChanged,
          &LeadInspectorViewModel::journalChanged, &LeadInspectorViewModel::folderURLChanged,
          &LeadInspectorViewModel::convertInFlightChanged, &LeadInspectorViewModel::conversionErrorChanged})
        connect(&m_model, changed, this, &LeadActionBar::refresh);
    connect(&m_model, &LeadInspectorViewModel::declinePopoverOpenChanged, this, &LeadActionBar::showDeclinePopover);
    connect(&m_model, &LeadInspectorViewModel::abandonPopoverOpenChanged, this, &LeadActionBar::showAbandonPopover);
    refresh();
}

LeadActionBar::~LeadActionBar() = default;

void LeadActionBar::refresh()
{
    const Lead &lead = m_model.lead();
    const bool hasFolder = m_model.folderURL().has_value();
    const bool inFlight = m_model.convertInFlight();
    const std::optional<QString> &error = m_model.conversionError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());

    const bool canConvert = m_model.canConvert();
    m_convert->setVisible(canConvert);
    m_convert->setEnabled(!inFlight && hasFolder && m_hasMattersRoot);
    m_convert->setToolTip(LeadInspectorTexts::convertHelpText(hasFolder, m_hasMattersRoot, inFlight));
    const std::optional<QString> reason =
        LeadInspectorTexts::convertBlockedReason(hasFolder, m_hasMattersRoot, inFlight);
    m_hint->setText(reason.value_or(QString()));
    m_hint->setVisible(canConvert && reason.has_value());
    m_linkedNumber = m_model.linkedMatterNumber().value_or(QString());
    m_openLinked->setVisible(!canConvert && lead.linkedMatterId && !m_linkedNumber.isEmpty());

    const bool declined = lead.stage == LeadStage::declined;
    m_resurrect->setVisible(declined);
    m_decline->setVisible(!declined && m_model.canDecline());
    m_abandon->setVisible(m_model.journal() && m_model.journal()->needsRepair);
    if (!m_decline->isVisibleTo(this))
        m_declinePopover->dismiss();
    if (!m_abandon->isVisibleTo(this))
        m_abandonPopover->dismiss();
}

void LeadActionBar::showDeclinePopover()
{
    if (!m_model.declinePopoverOpen()) {
        m_declinePopover->dismiss();
        return;
    }
    m_declinePopover->setSelection(m_declineReason);
    m_declinePopover->showUnder(m_decline);
}

void LeadActionBar::showAbandonPopover()
{
    if (!m_model.abandonPopoverOpen()) {
        m_abandonPopover->dismiss();
        return;
    }
    m_abandonPopover->showUnder(m_abandon);
}
