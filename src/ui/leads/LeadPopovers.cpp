#include "ui/leads/LeadPopovers.h"

#include "foundation/json/EnumCoding.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"
#include "ui/leads/RegisteredButton.h"
#include "ui/leads/model/LeadInspectorTexts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QVBoxLayout *popoverColumn(QFrame *popover, const QString &title, SizeToken width)
{
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setFixedWidth(DesignTokens::size(width));
    auto *column = new QVBoxLayout(popover);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *heading = new QLabel(title, popover);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(DesignTokens::font(TypeToken::headline, popover->font(), QFont::DemiBold));
    column->addWidget(heading);
    return column;
}

// Cancel at the leading edge, the confirming button at the trailing one.
void addButtons(QVBoxLayout *column, QPushButton *cancel, QPushButton *confirm)
{
    auto *row = new QHBoxLayout;
    row->addWidget(cancel);
    row->addStretch();
    row->addWidget(confirm);
    column->addLayout(row);
}

} // namespace

LeadPopover::LeadPopover(QWidget *parent) : QFrame(parent, Qt::Popup) { }

void LeadPopover::showUnder(QWidget *button)
{
    m_answered = false;
    adjustSize();
    move(button->mapToGlobal(QPoint(0, button->height())));
    show();
    activateWindow();
}

void LeadPopover::dismiss()
{
    m_answered = true;
    hide();
}

bool LeadPopover::answer()
{
    if (m_answered)
        return false;
    m_answered = true;
    hide();
    return true;
}

void LeadPopover::cancel()
{
    if (answer())
        emit cancelled();
}

void LeadPopover::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        return;
    case Qt::Key_Escape:
        cancel();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void LeadPopover::hideEvent(QHideEvent *event)
{
    // A click elsewhere closes a popup: that is a cancel.
    QFrame::hideEvent(event);
    cancel();
}

DeclineReasonPopover::DeclineReasonPopover(TestControlRegistry &controls, QWidget *parent)
    : LeadPopover(parent), m_reasons(new QButtonGroup(this)), m_confirm(new QPushButton(u"Mark Declined"_s, this))
{
    setObjectName(u"lead_inspector.declinePopover"_s);
    QVBoxLayout *column = popoverColumn(this, u"Decline reason"_s, SizeToken::declinePopover);
    auto *picker = new QWidget(this);
    picker->setObjectName(u"lead_inspector.declinePopover.picker"_s);
    picker->setAccessibleName(u"Decline reason"_s);
    auto *choices = new QVBoxLayout(picker);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    for (const LeadDeclineReason reason : allCases<LeadDeclineReason>()) {
        auto *choice = new QRadioButton(LeadInspectorTexts::capitalisedWords(rawValue(reason)), picker);
        m_reasons->addButton(choice, int(reason));
        choices->addWidget(choice);
    }
    column->addWidget(picker);
    auto *cancelButton = new QPushButton(u"Cancel"_s, this);
    cancelButton->setAutoDefault(false);
    m_confirm->setDefault(true);
    addButtons(column, cancelButton, m_confirm);
    setSelection(LeadDeclineReason::noResponse);

    connect(m_reasons, &QButtonGroup::idToggled, this, [this](int reason, bool checked) {
        if (checked)
            emit selectionChanged(LeadDeclineReason(reason));
    });
    connect(cancelButton, &QPushButton::clicked, this, &DeclineReasonPopover::cancel);
    connect(m_confirm, &QPushButton::clicked, this, &DeclineReasonPopover::confirm);
    registerButton(cancelButton, u"lead.decline_popover.cancel"_s, controls);
    registerButton(m_confirm, u"lead.decline_popover.confirm"_s, controls);
    cancelButton->setObjectName(u"lead_inspector.declinePopover.cancel"_s);
    m_confirm->setObjectName(u"lead_inspector.declinePopover.confirm"_s);
}

LeadDeclineReason DeclineReasonPopover::selection() const
{
    return LeadDeclineReason(m_reasons->checkedId());
}

void DeclineReasonPopover::setSelection(LeadDeclineReason reason)
{
    if (QAbstractButton *choice = m_reasons->button(int(reason)))
        choice->setChecked(true);
}

void DeclineReasonPopover::confirm()
{
    const LeadDeclineReason chosen = selection();
    if (answer())
        emit confirmed(chosen);
}

AbandonConversionPopover::AbandonConversionPopover(TestControlRegistry &controls, QWidget *parent)
    : LeadPopover(parent), m_confirm(new QPushButton(u"Abandon"_s, this))
{
    setObjectName(u"lead_inspector.abandonPopover"_s);
    QVBoxLayout *column = popoverColumn(this, u"Abandon conversion?"_s, SizeToken::abandonPopover);
    auto *text =
        new QLabel(u"The matter (if any) remains in place. The Lead's link is cleared and the journal is "
                   u"archived with an <code>-abandoned</code> suffix. An audit note is appended to the Lead."_s,
                   this);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(text, DesignTokens::color(ColorToken::secondary));
    column->addWidget(text);
    auto *cancelButton = new QPushButton(u"Cancel"_s, this);
    cancelButton->setAutoDefault(false);
    m_confirm->setAutoDefault(false);
    TextStyles::setForeground(m_confirm, DesignTokens::color(ColorToken::systemRed));
    addButtons(column, cancelButton, m_confirm);

    connect(cancelButton, &QPushButton::clicked, this, &AbandonConversionPopover::cancel);
    connect(m_confirm, &QPushButton::clicked, this, &AbandonConversionPopover::confirm);
    registerButton(cancelButton, u"lead.abandon_popover.cancel"_s, controls);
    registerButton(m_confirm, u"lead.abandon_popover.confirm"_s, controls);
    cancelButton->setObjectName(u"lead_inspector.abandonPopover.cancel"_s);
    m_confirm->setObjectName(u"lead_inspector.abandonPopover.confirm"_s);
}

void AbandonConversionPopover::confirm()
{
    if (answer())
        emit confirmed();
}
