#include "ui/workspace/MatterOverviewCards.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/time/Clock.h"
#include "foundation/time/RelativeDateFormatter.h"
#include "foundation/time/SharedFormatters.h"
#include "records/InstitutionPhaseText.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/LineLimitedLabel.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/StatusDot.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/CopyButton.h"
#include "ui/workspace/OverviewCardParts.h"
#include "ui/workspace/WorkflowTimeline.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterNavigation.h"
#include "ui/workspace/model/MatterOverviewViewModel.h"
#include "ui/workspace/model/MatterViewError.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using MatterOverviewRules::NotionLinkState;

constexpr double kDeadlineFillOpacity = 0.06;
constexpr double kDeadlineEdgeOpacity = 0.2;
constexpr double kDeadlineCapsuleOpacity = 0.12;
constexpr int kNotionDot = 7;

using OverviewCardParts::cardLayout;
using OverviewCardParts::cardSymbol;
using OverviewCardParts::row;
using OverviewCardParts::secondaryLabel;
using OverviewCardParts::textLabel;
using OverviewCardParts::tokenColor;

// A symbol and a footnote-sized line in the secondary colour.
QHBoxLayout *captionRow(const QString &symbol, const QString &text, const QString &objectName, QWidget *parent)
{
    QHBoxLayout *line = row(SpaceToken::space050);
    line->addWidget(cardSymbol(symbol, TypeToken::caption, tokenColor(parent, ColorToken::secondary), parent));
    QLabel *label = secondaryLabel(text, TypeToken::caption, parent);
    label->setObjectName(objectName);
    line->addWidget(label);
    line->addStretch();
    return line;
}

constexpr double kChipFillOpacity = 0.10;
constexpr double kPhaseBadgeFillOpacity = 0.08;
constexpr int kPhaseDot = 6;

// How a phase of the institutions' workflow is drawn: its symbol and colour.
struct PhaseLook
{
    QString symbol;
    ColorToken color;
};

PhaseLook phaseLook(InstitutionPhase phase)
{
    switch (phase) {
    case InstitutionPhase::toNotify:
        return {QStringLiteral("circle"), ColorToken::secondary};
    case InstitutionPhase::awaitingResponse:
        return {QStringLiteral("paperplane.fill"), ColorToken::accentText};
    case InstitutionPhase::awaitingGrant:
        return {QStringLiteral("clock.fill"), ColorToken::accentText};
    case InstitutionPhase::readyForGrant:
        return {QStringLiteral("doc.text.fill"), ColorToken::systemOrange};
    case InstitutionPhase::awaitingFunds:
        return {QStringLiteral("banknote"), ColorToken::accentText};
    case InstitutionPhase::complete:
        break;
    }
    return {QStringLiteral("checkmark.circle.fill"), ColorToken::systemGreen};
}

// A rounded tint of the phase colour, laid out for a short row of small items.
RoundedPanel *phaseCapsule(InstitutionPhase phase, double opacity, QWidget *parent)
{
    const ColorToken color = phaseLook(phase).color;
    auto *capsule = new RoundedPanel({color, opacity, color, 0, RadiusToken::small}, parent);
    QHBoxLayout *line = row(SpaceToken::space025);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space025));
    capsule->setLayout(line);
    return capsule;
}

QWidget *phaseChip(const MatterOverviewRules::PhaseCount &count, QWidget *parent)
{
    const PhaseLook look = phaseLook(count.phase);
    const QColor color = tokenColor(parent, look.color);
    RoundedPanel *chip = phaseCapsule(count.phase, kChipFillOpacity, parent);
    chip->setObjectName(QStringLiteral("matter.overview.institutions.chip.") + rawValue(count.phase));
    QLayout *line = chip->layout();
    line->addWidget(new StatusDot(color, look.symbol, kPhaseDot, chip));
    QLabel *number = textLabel(QString::number(count.count), TypeToken::caption, chip, QFont::DemiBold);
    QLabel *label = textLabel(displayName(count.phase), TypeToken::caption, chip);
    for (QLabel *text : {number, label}) {
        TextStyles::setForeground(text, color);
        line->addWidget(text);
    }
    chip->setAccessibleName(QString::number(count.count) + QLatin1Char(' ') + displayName(count.phase));
    return chip;
}

QWidget *institutionRow(const MatterInstitution &institution, InstitutionPhase phase, QWidget *parent)
{
    const PhaseLook look = phaseLook(phase);
    const QColor color = tokenColor(parent, look.color);
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("matter.overview.institutions.row"));
    QHBoxLayout *layout = row(SpaceToken::space100);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
    line->setLayout(layout);

    QLabel *symbol = cardSymbol(look.symbol, TypeToken::subheadline, color, line);
    symbol->setFixedWidth(DesignTokens::size(SizeToken::rowLeadingSymbol));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    auto *text = new QVBoxLayout();
    text->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *name = new LineLimitedLabel(institution.name, 1, line);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(DesignTokens::font(TypeToken::subheadline, line->font()));
    text->addWidget(name);
    text->addWidget(secondaryLabel(displayName(institution.type), TypeToken::caption, line));
    layout->addLayout(text, 1);

    RoundedPanel *badge = phaseCapsule(phase, kPhaseBadgeFillOpacity, line);
    badge->setObjectName(QStringLiteral("phase"));
    QLabel *label = textLabel(displayName(phase), TypeToken::caption, badge, QFont::Medium);
    TextStyles::setForeground(label, color);
    badge->layout()->addWidget(label);
    layout->addWidget(badge, 0, Qt::AlignVCenter);
    return line;
}

} // namespace

// ---- NextDeadlineCard ----

NextDeadlineCard::NextDeadlineCard(const MatterOverviewRules::NextDeadline &deadline, bool leadsToPanel,
                                   QWidget *parent)
    : QAbstractButton(parent), m_deadline(deadline)
{
    setObjectName(QStringLiteral("matter.overview.next_deadline"));
    setEnabled(leadsToPanel);
    setCursor(leadsToPanel ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(QStringLiteral("Show the Critical Dates panel"));
    setAccessibleDescription(QStringLiteral("Shows the Critical Dates panel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const QColor urgency = urgencyColor();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    QLabel *icon = cardSymbol(deadline.symbol, TypeToken::title3, urgency, this);
    icon->setObjectName(QStringLiteral("matter.overview.next_deadline.symbol"));
    icon->setProperty("symbol", deadline.symbol);
    layout->addWidget(icon);

    auto *text = new QVBoxLayout();
    text->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    QHBoxLayout *titleRow = row(SpaceToken::space075);
    QLabel *title = textLabel(deadline.title, TypeToken::subheadline, this, QFont::DemiBold);
    title->setObjectName(QStringLiteral("matter.overview.next_deadline.title"));
    titleRow->addWidget(title);
    QLabel *relative = textLabel(deadline.relativeText, TypeToken::caption, this, QFont::DemiBold);
    relative->setObjectName(QStringLiteral("matter.overview.next_deadline.relative"));
    relative->setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space025));
    TextStyles::setForeground(relative, urgency);
    const QColor capsule = DesignTokens::withOpacity(urgency, kDeadlineCapsuleOpacity);
    relative->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; }")
                                .arg(capsule.name(QColor::HexArgb))
                                .arg(relative->sizeHint().height() / 2));
    titleRow->addWidget(relative);
    titleRow->addStretch();
    text->addLayout(titleRow);
    QLabel *date = secondaryLabel(deadline.dateText, TypeToken::caption, this);
    date->setObjectName(QStringLiteral("matter.overview.next_deadline.date"));
    text->addWidget(date);
    layout->addLayout(text, 1);
    if (leadsToPanel) {
        layout->addWidget(cardSymbol(QStringLiteral("chevron.right"), TypeToken::caption,
                                     tokenColor(this, ColorToken::secondary), this));
    }
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row = layout;
}

NextDeadlineCard::~NextDeadlineCard() = default;

QColor NextDeadlineCard::urgencyColor() const
{
    return tokenColor(this, DueUrgencies::colorToken(m_deadline.urgency));
}

QSize NextDeadlineCard::sizeHint() const
{
    return m_row->sizeHint();
}

QSize NextDeadlineCard::minimumSizeHint() const
{
    return m_row->minimumSize();
}

void NextDeadlineCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor urgency = urgencyColor();
    const qreal radius = DesignTokens::radius(RadiusToken::medium);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, DesignTokens::withOpacity(urgency, kDeadlineFillOpacity));
    painter.setPen(QPen(DesignTokens::withOpacity(urgency, kDeadlineEdgeOpacity), 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawPath(shape);
    }
}

namespace MatterOverviewCards {

QWidget *cardFrame(const QString &objectName, QWidget *parent)
{
    auto *card = new RoundedPanel(RoundedPanel::Look::controlBackgroundCard(), parent);
    card->setObjectName(objectName);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    layout->setAlignment(Qt::AlignTop);
    return card;
}

QWidget *matterCard(MatterOverviewViewModel &model, const ScreenContext &screen, QWidget *parent)
{
    QWidget *card = cardFrame(QStringLiteral("matter.overview.matter_card"), parent);
    QVBoxLayout *layout = cardLayout(card);
    layout->addWidget(new SectionHeader(QStringLiteral("Matter"), QStringLiteral("folder.fill"), card));
    auto *rows = new QVBoxLayout();
    rows->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    layout->addLayout(rows);

    const OpenMatter &matter = model.matter();
    const auto &metadata = matter.metadata();
    const auto addDetail = [&](const QString &label, const QString &value, const QString &key, bool copyable) {
        QWidget *line = OverviewCardParts::labelledValue(label, value, false, card);
        line->setObjectName(QStringLiteral("matter.overview.matter_card.") + key);
        if (copyable) {
            auto *pair = static_cast<QHBoxLayout *>(line->layout());
            pair->setSpacing(DesignTokens::spacing(SpaceToken::space050));
            pair->addWidget(OverviewCardParts::copyButton(value, QStringLiteral("Copy matter number"),
                                                          QStringLiteral("matter.overview.copy.matter_") + key,
                                                          model.copies(), screen, line));
        }
        rows->addWidget(line);
    };
    if (metadata && !metadata->matterNumber.isEmpty())
        addDetail(QStringLiteral("Number"), metadata->matterNumber, QStringLiteral("number"), true);
    if (metadata && !metadata->matterType.isEmpty())
        addDetail(QStringLiteral("Type"), metadata->matterType, QStringLiteral("type"), false);
    const FieldValues &values = matter.formData();
    if (const QString solicitor = values.value(QStringLiteral("matter.person_acting")); !solicitor.isEmpty())
        addDetail(QStringLiteral("Solicitor"), solicitor, QStringLiteral("solicitor"), false);
    if (const QString support = values.value(QStringLiteral("matter.person_assisting")); !support.isEmpty())
        addDetail(QStringLiteral("Support"), support, QStringLiteral("support"), false);
    if (metadata) {
        addDetail(QStringLiteral("Created"), SharedFormatters::mediumDate().string(metadata->createdDate),
                  QStringLiteral("created"), false);
    }
    return card;
}

QWidget *statusCard(MatterOverviewViewModel &model, const ScreenContext &screen, QWidget *parent)
{
    QWidget *card = cardFrame(QStringLiteral("matter.overview.status_card"), parent);
    QVBoxLayout *layout = cardLayout(card);
    layout->addWidget(new SectionHeader(QStringLiteral("Status"), QStringLiteral("chart.bar.fill"), card));
    auto *column = new QVBoxLayout();
    column->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    layout->addLayout(column);
    const OpenMatter &matter = model.matter();

    if (const QStringList stages = model.stages(); !stages.isEmpty()) {
        column->addWidget(new WorkflowTimeline(
            stages, model.currentStageIndex(), [&model](const QString &stage) { model.selectStage(stage); },
            &screen.controls, card));
    }

    const NotionLinkState state = model.notionLinkState();
    const bool linked = state == NotionLinkState::linked;
    QHBoxLayout *notion = row(SpaceToken::space050);
    notion->addWidget(new StatusDot(linked ? tokenColor(card, ColorToken::systemGreen)
                                           : DesignTokens::withOpacity(tokenColor(card, ColorToken::secondary), 0.3),
                                    linked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.slash"),
                                    kNotionDot, card),
                      0, Qt::AlignVCenter);
    QLabel *notionText = linked ? textLabel(QStringLiteral("Linked to Notion"), TypeToken::caption, card)
                                : secondaryLabel(QStringLiteral("Not linked to CRM"), TypeToken::caption, card);
    notionText->setObjectName(QStringLiteral("matter.overview.notion_status"));
    notion->addWidget(notionText);
    if (state == NotionLinkState::linking) {
        auto *spinner = new BusySpinner(QFontInfo(notionText->font()).pixelSize(), card);
        spinner->setObjectName(QStringLiteral("matter.overview.linking_notion"));
        notion->addWidget(spinner);
    } else if (model.offersNotionLink()) {
        auto *link = new QPushButton(QStringLiteral("Link to Notion"), card);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setFont(DesignTokens::font(TypeToken::caption, card->font()));
        TextStyles::setForeground(link, tokenColor(card, ColorToken::accentText));
        link->setEnabled(!matter.isReadOnly());
        link->setToolTip(matter.isReadOnly() ? QString::fromUtf8(MatterViewError::kReadOnlyHelp)
                                             : QStringLiteral("Create the Notion register entry for this matter"));
        QObject::connect(link, &QPushButton::clicked, card, [&model] { model.linkToNotion(); });
        TestRegisteredModifier::attach(
            link, QStringLiteral("matter.overview.link_notion"), TestControlKind::button,
            [&model] { model.linkToNotion(); }, &screen.controls);
        notion->addWidget(link);
    }
    notion->addStretch();
    column->addLayout(notion);

    if (const auto &error = model.actions().notionLinkError()) {
        QLabel *line = textLabel(*error, TypeToken::caption, card);
        line->setObjectName(QStringLiteral("matter.overview.notion_error"));
        line->setWordWrap(true);
        TextStyles::setForeground(line, tokenColor(card, ColorToken::systemOrange));
        column->addWidget(line);
    }

    column->addLayout(captionRow(QStringLiteral("doc.fill"),
                                 MatterOverviewRules::documentCountText(matter.generatedDocuments().size()),
                                 QStringLiteral("matter.overview.document_count"), card));
    if (const auto &metadata = matter.metadata()) {
        const QString created =
            QStringLiteral("Created ") + RelativeDateFormatter().string(metadata->createdDate, screen.clock.now());
        const QString createdName = QStringLiteral("matter.overview.created");
        column->addLayout(captionRow(QStringLiteral("clock"), created, createdName, card));
    }
    return card;
}

QWidget *intakeHint(MatterOverviewViewModel &model, const ScreenContext &screen, QWidget *parent)
{
    QWidget *card = cardFrame(QStringLiteral("matter.overview.intake_hint"), parent);
    QVBoxLayout *layout = cardLayout(card);
    QHBoxLayout *line = row(SpaceToken::space100);
    layout->addLayout(line);
    line->addWidget(cardSymbol(QStringLiteral("doc.text.viewfinder"), TypeToken::title3,
                               tokenColor(card, ColorToken::secondary), card),
                    0, Qt::AlignTop);
    auto *text = new QVBoxLayout();
    text->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    text->addWidget(textLabel(QStringLiteral("Drop documents on this matter and Vellox reads them"), TypeToken::callout,
                              card, QFont::DemiBold));
    QLabel *detail = secondaryLabel(
        model.intakeExamples()
            + QStringLiteral(
                " \u2014 as PDF or photo. You confirm every value before it's saved. Also in \u22EF \u2192 "
                "Read Document\u2026"),
        TypeToken::caption, card);
    detail->setWordWrap(true);
    text->addWidget(detail);
    line->addLayout(text, 1);

    auto *dismiss = new QPushButton(card);
    dismiss->setFlat(true);
    dismiss->setCursor(Qt::PointingHandCursor);
    const int extent = QFontInfo(DesignTokens::font(TypeToken::caption, card->font())).pixelSize();
    dismiss->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("xmark"), extent, tokenColor(card, ColorToken::secondary), card->devicePixelRatioF())));
    dismiss->setIconSize({extent, extent});
    dismiss->setToolTip(QStringLiteral("Dismiss"));
    QObject::connect(dismiss, &QPushButton::clicked, card, [&model] { model.dismissIntakeHint(); });
    TestRegisteredModifier::attach(
        dismiss, QStringLiteral("matter.overview.dismiss_intake_hint"), TestControlKind::button,
        [&model] { model.dismissIntakeHint(); }, &screen.controls);
    dismiss->setAccessibleName(QStringLiteral("Dismiss intake hint"));
    line->addWidget(dismiss, 0, Qt::AlignTop);
    return card;
}

QWidget *institutionsCard(MatterOverviewViewModel &model, const ScreenContext &screen, QWidget *parent)
{
    QWidget *card = cardFrame(QStringLiteral("matter.overview.institutions_card"), parent);
    QVBoxLayout *layout = cardLayout(card);
    const OpenMatter &matter = model.matter();
    MatterNavigation &navigation = model.navigation();
    const QList<MatterInstitution> &institutions = model.estate().institutions();
    const std::optional<QDateTime> grantDate = matter.metadata() ? matter.metadata()->grantIssuedAt : std::nullopt;

    QHBoxLayout *header = row(SpaceToken::space050);
    header->addWidget(new SectionHeader(QStringLiteral("Institutions"), QStringLiteral("building.2"), card));
    header->addStretch();
    auto *total = new QPushButton(QString::number(institutions.size()), card);
    total->setFlat(true);
    total->setCursor(Qt::PointingHandCursor);
    total->setFont(DesignTokens::font(TypeToken::subheadline, card->font(), QFont::Medium));
    const QColor accent = tokenColor(card, ColorToken::accent);
    TextStyles::setForeground(total, accent);
    const int chevron = QFontInfo(DesignTokens::font(TypeToken::caption, card->font())).pixelSize();
    total->setIcon(
        QIcon(SymbolIcons::tintedPixmap(QStringLiteral("chevron.right"), chevron, accent, card->devicePixelRatioF())));
    total->setIconSize({chevron, chevron});
    // The chevron follows the number.
    total->setLayoutDirection(Qt::RightToLeft);
    total->setToolTip(QStringLiteral("Show the Institutions tab"));
    const auto goToInstitutions = [&navigation] {
        if (navigation.selectedSection() != MatterSection::institutions)
            navigation.setSelectedSection(MatterSection::institutions);
    };
    QObject::connect(total, &QPushButton::clicked, card, goToInstitutions);
    TestRegisteredModifier::attach(total, QStringLiteral("matter.overview.go_to_institutions"), TestControlKind::button,
                                   goToInstitutions, &screen.controls);
    total->setAccessibleName(QString::number(institutions.size()) + QStringLiteral(" institutions"));
    header->addWidget(total);
    layout->addLayout(header);

    // The chips wrap onto another line where the card is narrow.
    auto *chips = new QWidget(card);
    auto *flow = new FlowLayout(DesignTokens::spacing(SpaceToken::space075), chips);
    flow->setContentsMargins({});
    for (const MatterOverviewRules::PhaseCount &count :
         MatterOverviewRules::institutionPhaseCounts(institutions, grantDate))
        flow->addWidget(phaseChip(count, chips));
    layout->addWidget(chips);

    auto *rows = new QVBoxLayout();
    rows->setSpacing(0);
    const qsizetype shown = std::min(institutions.size(), MatterOverviewRules::kShownInstitutions);
    for (qsizetype index = 0; index < shown; ++index) {
        if (index > 0)
            rows->addWidget(horizontalDivider(card));
        rows->addWidget(institutionRow(institutions.at(index), institutions.at(index).phase(grantDate), card));
    }
    layout->addLayout(rows);
    if (const QString more = MatterOverviewRules::moreInstitutionsText(institutions.size()); !more.isEmpty()) {
        QLabel *line = secondaryLabel(more, TypeToken::caption, card);
        line->setObjectName(QStringLiteral("matter.overview.institutions.more"));
        layout->addWidget(line);
    }
    return card;
}

} // namespace MatterOverviewCards
