#include "ui/newmatter/MatterTypeStep.h"

#include "records/templates/TemplateError.h"
#include "templates/TemplateManager.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/newmatter/MatterTypeCard.h"
#include "ui/newmatter/NewMatterLook.h"
#include "ui/newmatter/model/NewMatterViewModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kFilterFrom = 6;
constexpr int kPlaceholderCards = 6;
constexpr int kCardWidth = 200;

} // namespace

MatterTypeStep::MatterTypeStep(NewMatterViewModel &model, TemplateManager &templates,
                               std::function<void()> openPreferences, const ScreenContext &context, QWidget *parent)
    : QWidget(parent), m_model(model), m_templates(templates), m_openPreferences(std::move(openPreferences)),
      m_context(context), m_spinner(new BusySpinner(DesignTokens::spacing(SpaceToken::space200), this)),
      m_refresh(symbolPushButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), 14,
                                 DesignTokens::color(ColorToken::primary), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    auto *header = new QHBoxLayout;
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    header->addWidget(NewMatterLook::heading(QStringLiteral("Choose a matter type"), TypeToken::headline, this));
    header->addWidget(m_spinner);
    header->addStretch(1);
    header->addWidget(m_refresh);
    column->addLayout(header);
    m_contentSlot = new QVBoxLayout;
    m_contentSlot->setContentsMargins({});
    m_contentSlot->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    column->addLayout(m_contentSlot, 1);

    connect(static_cast<QPushButton *>(m_refresh), &QPushButton::clicked, this,
            [&templates] { (void)templates.loadTemplates(); });
    TestRegisteredModifier::attach(
        m_refresh, QStringLiteral("new_matter.refresh_types"), TestControlKind::button,
        [&templates] { (void)templates.loadTemplates(); }, &context.controls);
    connect(&templates, &TemplateManager::isLoadingChanged, this, &MatterTypeStep::refresh);
    connect(&templates, &TemplateManager::availableTemplatesChanged, this, &MatterTypeStep::refresh);
    connect(&templates, &TemplateManager::errorChanged, this, &MatterTypeStep::refresh);
    refresh();
}

MatterTypeStep::~MatterTypeStep() = default;

QList<MatterTemplate> MatterTypeStep::filtered(const QList<MatterTemplate> &templates, const QString &filter)
{
    if (filter.isEmpty())
        return templates;
    QList<MatterTemplate> kept;
    for (const MatterTemplate &matterTemplate : templates) {
        if (matterTemplate.name.contains(filter, Qt::CaseInsensitive))
            kept.append(matterTemplate);
    }
    return kept;
}

QList<MatterTemplate> MatterTypeStep::shownTemplates() const
{
    return m_content == Content::grid ? filtered(m_templates.availableTemplates(), m_filterText)
                                      : QList<MatterTemplate>{};
}

void MatterTypeStep::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_gridLayout && columnCount() != m_columns)
        layOutCards();
}

int MatterTypeStep::columnCount() const
{
    const int gap = DesignTokens::spacing(SpaceToken::space200);
    return std::max(1, (width() - gap) / (kCardWidth + gap));
}

void MatterTypeStep::refresh()
{
    const bool loading = m_templates.isLoading();
    m_spinner->setVisible(loading);
    m_refresh->setEnabled(!loading);
    NewMatterLook::discard(m_body);
    m_filter = nullptr;
    m_grid = nullptr;
    m_gridLayout = nullptr;
    m_cards.clear();

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    m_body = body;
    m_contentSlot->addWidget(body, 1);

    const auto panel = [&](const QString &title, const QStringList &lines) {
        column->addStretch(1);
        column->addWidget(NewMatterLook::symbol(QStringLiteral("info.circle.fill"), 40,
                                                DesignTokens::color(ColorToken::secondary), body),
                          0, Qt::AlignHCenter);
        column->addWidget(NewMatterLook::heading(title, TypeToken::title3, body), 0, Qt::AlignHCenter);
        for (const QString &line : lines) {
            auto *text = NewMatterLook::label(line, TypeToken::caption, ColorToken::secondary, body, true);
            text->setAlignment(Qt::AlignHCenter);
            column->addWidget(text);
        }
        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        column->addLayout(actions);
        column->addStretch(1);
        return actions;
    };
    const auto preferences = [this, body] {
        QPushButton *open = symbolPushButton(QStringLiteral("Open Preferences"), QStringLiteral("gearshape"), 14,
                                             DesignTokens::color(ColorToken::primary), body);
        connect(open, &QPushButton::clicked, this, [this] {
            if (m_openPreferences)
                m_openPreferences();
        });
        return open;
    };

    const QList<MatterTemplate> templates = m_templates.availableTemplates();
    if (loading) {
        m_content = Content::loading;
    } else if (const std::optional<TemplateError> error = m_templates.error()) {
        m_content = Content::error;
        const QString suggestion = error->recoverySuggestion().isEmpty()
            ? QStringLiteral("Update your templates folder and try again.")
            : error->recoverySuggestion();
        QHBoxLayout *actions = panel(QStringLiteral("Templates unavailable"), {error->description(), suggestion});
        QPushButton *retry = symbolPushButton(QStringLiteral("Retry"), QStringLiteral("arrow.clockwise"), 14,
                                              DesignTokens::color(ColorToken::primary), body);
        connect(retry, &QPushButton::clicked, this, [this] { (void)m_templates.loadTemplates(); });
        actions->addWidget(retry);
        actions->addWidget(preferences());
        actions->addStretch(1);
        return;
    } else if (templates.isEmpty()) {
        m_content = Content::empty;
        QHBoxLayout *actions = panel(QStringLiteral("No templates configured"),
                                     {QStringLiteral("Add template folders so you can create a matter."),
                                      QStringLiteral("Set the Templates root in Preferences, then re-run the scan.")});
        actions->addWidget(preferences());
        actions->addStretch(1);
        return;
    } else {
        m_content = Content::grid;
        if (templates.size() >= kFilterFrom) {
            m_filter = new QLineEdit(body);
            m_filter->setPlaceholderText(QStringLiteral("Filter matter types..."));
            m_filter->setClearButtonEnabled(true);
            m_filter->setText(m_filterText);
            m_filter->addAction(
                QIcon(SymbolIcons::tintedPixmap(QStringLiteral("magnifyingglass"), 14,
                                                DesignTokens::color(ColorToken::secondary), devicePixelRatioF())),
                QLineEdit::LeadingPosition);
            TestRegisteredModifier::attach(m_filter, QStringLiteral("new_matter.type_filter"),
                                           TestControlKind::textField, {}, &m_context.controls);
            m_filter->setAccessibleName(QStringLiteral("Filter matter types"));
            connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
                m_filterText = text;
                layOutCards();
            });
            column->addWidget(m_filter);
        }
    }

    auto *scroll = new QScrollArea(body);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the types, which scroll into view
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_grid = new QWidget(scroll);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins({});
    m_gridLayout->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    scroll->setWidget(m_grid);
    column->addWidget(scroll, 1);
    layOutCards();
}

void MatterTypeStep::layOutCards()
{
    if (!m_gridLayout)
        return;
    for (QWidget *card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_columns = columnCount();
    const std::optional<MatterTemplate> &selected = m_model.selectedMatterType();
    QList<QWidget *> cards;
    if (m_content == Content::loading) {
        for (int i = 0; i < kPlaceholderCards; ++i)
            cards.append(new MatterTypeCard(MatterTemplate::previewSample(), false, true, m_grid));
    } else {
        for (const MatterTemplate &matterTemplate : shownTemplates()) {
            auto *card =
                new MatterTypeCard(matterTemplate, selected && selected->id == matterTemplate.id, false, m_grid);
            NewMatterViewModel *model = &m_model;
            const auto choose = [model, matterTemplate] { model->chooseMatterType(matterTemplate); };
            connect(card, &QAbstractButton::clicked, this, choose);
            TestRegisteredModifier::attach(card, QStringLiteral("new_matter.type.") + matterTemplate.id,
                                           TestControlKind::button, choose, &m_context.controls);
            card->setAccessibleName(matterTemplate.name + QStringLiteral(" matter type"));
            cards.append(card);
        }
    }
    for (qsizetype i = 0; i < cards.size(); ++i)
        m_gridLayout->addWidget(cards.at(i), int(i / m_columns), int(i % m_columns));
    for (int c = 0; c < m_columns; ++c)
        m_gridLayout->setColumnStretch(c, 1);
    m_gridLayout->setRowStretch(int((cards.size() + m_columns - 1) / m_columns), 1);
    m_cards = cards;
}
