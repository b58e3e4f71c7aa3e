#include "ui/workspace/MatterOverviewSection.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/text/OverviewCardColumns.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FocusedField.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/ClientAddressEditor.h"
#include "ui/workspace/MatterOverviewCards.h"
#include "ui/workspace/OverviewFieldCards.h"
#include "ui/workspace/RecentDocumentsCard.h"
#include "ui/workspace/SharedNoteCard.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/OpenMatter.h"
#include "ui/workspace/model/SharedNoteViewModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using MatterOverviewRules::GridCard;

QVBoxLayout *stack(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins({});
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    return layout;
}

} // namespace

MatterOverviewSection::MatterOverviewSection(const MatterOverviewViewModel::Services &services,
                                             const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_screen(screen), m_model(new MatterOverviewViewModel(services, this)),
      m_scroll(new QScrollArea(this)), m_addressEditor(new ClientAddressEditor(*m_model, screen, this))
{
    setObjectName(QStringLiteral("matter.section.overview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the cards and their controls
    layout->addWidget(m_scroll);
    connect(m_model, &MatterOverviewViewModel::pageChanged, this, &MatterOverviewSection::rebuild);
    connect(m_model, &MatterOverviewViewModel::notionConfiguredChanged, this, &MatterOverviewSection::showNotionAnswer);
    connect(m_addressEditor, &ClientAddressEditor::expandedChanged, this, &MatterOverviewSection::rebuild);
    m_columns = fittingColumns(width());
    rebuild();
}

MatterOverviewSection::~MatterOverviewSection() = default;

void MatterOverviewSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = fittingColumns(event->size().width());
    if (columns == m_columns)
        return;
    m_columns = columns;
    rebuild();
}

void MatterOverviewSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cards take their colours from the appearance: a new one draws them anew.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

void MatterOverviewSection::rebuild()
{
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    const FocusedField focused = FocusedField::on(m_scroll->widget());
    // The old page may hold the button whose press led here: it goes once control is back in the loop.
    if (m_sharedNote)
        m_sharedNote->beginMove();
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(makePage());
    if (m_sharedNote)
        m_sharedNote->endMove();
    m_scroll->verticalScrollBar()->setValue(scrolled);
    focused.restoreOn(m_scroll->widget());
    // The cards just drawn may not fit as many columns as were dealt: deal them again (their minimum
    // widths do not depend on the columns, so once is enough).
    if (const int columns = fittingColumns(width()); columns < m_columns) {
        m_columns = columns;
        rebuild();
    }
}

int MatterOverviewSection::fittingColumns(int width) const
{
    return MatterOverviewRules::columnCount(width, m_cardMinimumWidth, DesignTokens::spacing(SpaceToken::space100),
                                            2 * DesignTokens::spacing(SpaceToken::space150));
}

QWidget *MatterOverviewSection::makePage()
{
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("matter.overview.page"));
    QVBoxLayout *layout = stack(page);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space150));

    if (const auto deadline = m_model->nextDeadline()) {
        auto *card = new NextDeadlineCard(*deadline, m_model->canShowCriticalDates(), page);
        MatterOverviewViewModel *model = m_model;
        connect(card, &QAbstractButton::clicked, this, [model] { model->showCriticalDates(); });
        TestRegisteredModifier::attach(
            card, card->objectName(), TestControlKind::button, [model] { model->showCriticalDates(); },
            &m_screen.controls);
        card->setAccessibleName(QStringLiteral("Next deadline: ") + deadline->title + QStringLiteral(" \u2014 ")
                                + deadline->relativeText);
        layout->addWidget(card);
    }
    layout->addWidget(RecentDocumentsCard::quickActionsRow(m_model->actions(), m_screen, page));
    layout->addWidget(makeGrid(page));
    if (!m_model->estate().institutions().isEmpty())
        layout->addWidget(MatterOverviewCards::institutionsCard(*m_model, m_screen, page));
    m_notePosition = layout->count();
    placeSharedNote(layout, m_notePosition);
    if (QWidget *recent = RecentDocumentsCard::card(m_model->matter(), m_model->navigation(), m_screen, page))
        layout->addWidget(recent);
    if (m_model->showsIntakeHint())
        layout->addWidget(MatterOverviewCards::intakeHint(*m_model, m_screen, page));
    layout->addStretch();
    return page;
}

QWidget *MatterOverviewSection::makeGrid(QWidget *parent)
{
    auto *grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("matter.overview.grid"));
    // As tall as its tallest column, never taller: the page's spare height stays below the page.
    grid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const QList<GridCard> cards = m_model->gridCards();
    m_cardMinimumWidth = 0;
    const QList<QList<int>> assignment = OverviewCardColumns::assign(int(cards.size()), m_columns);
    auto *row = new QHBoxLayout(grid);
    row->setContentsMargins({});
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    for (const QList<int> &positions : assignment) {
        auto *column = new QWidget(grid);
        column->setObjectName(QStringLiteral("matter.overview.column"));
        QVBoxLayout *cardsLayout = stack(column);
        for (const int position : positions) {
            // A card stretches to fill its column, so that the columns of a row end level.
            if (QWidget *card = makeGridCard(cards.at(position), column))
                cardsLayout->addWidget(card, 1);
        }
        if (cardsLayout->isEmpty())
            cardsLayout->addStretch();
        row->addWidget(column, 1);
    }
    m_grid = grid;
    m_cardMinimumWidth = widestCardMinimum();
    return grid;
}

int MatterOverviewSection::widestCardMinimum() const
{
    int widest = 0;
    if (!m_grid)
        return widest;
    for (QWidget *column :
         m_grid->findChildren<QWidget *>(QStringLiteral("matter.overview.column"), Qt::FindDirectChildrenOnly)) {
        QLayout *cards = column->layout();
        for (int index = 0; index < cards->count(); ++index) {
            if (QWidget *card = cards->itemAt(index)->widget())
                widest = std::max(widest, card->minimumSizeHint().width());
        }
    }
    return widest;
}

QWidget *MatterOverviewSection::makeStatusCard(QWidget *parent)
{
    m_statusNotionState = m_model->notionLinkState();
    m_statusOffersLink = m_model->offersNotionLink();
    m_statusCard = MatterOverviewCards::statusCard(*m_model, m_screen, parent);
    return m_statusCard;
}

void MatterOverviewSection::showNotionAnswer()
{
    auto *page = m_scroll->widget();
    auto *pageLayout = page ? qobject_cast<QVBoxLayout *>(page->layout()) : nullptr;
    if (!pageLayout) {
        rebuild();
        return;
    }
    if (m_statusCard
        && (m_model->notionLinkState() != m_statusNotionState || m_model->offersNotionLink() != m_statusOffersLink)) {
        QWidget *old = m_statusCard;
        QWidget *column = old->parentWidget();
        QWidget *fresh = makeStatusCard(column);
        delete column->layout()->replaceWidget(old, fresh);
        fresh->show();
        old->hide();
        old->deleteLater();
        m_cardMinimumWidth = widestCardMinimum();
    }
    placeSharedNote(pageLayout, m_notePosition);
    if (const int columns = fittingColumns(width()); columns < m_columns) {
        m_columns = columns;
        rebuild();
    }
}

QWidget *MatterOverviewSection::makeGridCard(const GridCard &card, QWidget *parent)
{
    switch (card.kind) {
    case GridCard::Kind::matter:
        return MatterOverviewCards::matterCard(*m_model, m_screen, parent);
    case GridCard::Kind::status:
        return makeStatusCard(parent);
    case GridCard::Kind::templateCard: {
        const auto &matterTemplate = m_model->matter().matterTemplate();
        if (!matterTemplate || !matterTemplate->overview || card.templateIndex >= matterTemplate->overview->size())
            return nullptr;
        return OverviewFieldCards::templateCard(*m_model, matterTemplate->overview->at(card.templateIndex), m_screen,
                                                parent, m_addressEditor);
    }
    case GridCard::Kind::client:
        return OverviewFieldCards::clientCard(*m_model, m_screen, parent, m_addressEditor);
    case GridCard::Kind::property:
        return OverviewFieldCards::propertyCard(*m_model, m_screen, parent);
    }
    return nullptr;
}

void MatterOverviewSection::placeSharedNote(QVBoxLayout *layout, int position)
{
    const auto &metadata = m_model->matter().metadata();
    const QString pageId = metadata && metadata->crm ? metadata->crm->matterPageId : QString();
    // Placed once it is known whether Notion can be asked: without it the note is read-only.
    if (pageId.isEmpty() || !m_model->notionAnswered()) {
        delete m_sharedNote;
        return;
    }
    SharedNoteViewModel &note = m_model->sharedNote();
    note.setNotionUnavailable(m_model->notionConfigured() ? std::nullopt
                                                          : std::optional(SharedNoteViewModel::notionNotSetUpReason()));
    if (!m_sharedNote)
        m_sharedNote = new SharedNoteCard(note, m_screen);
    layout->insertWidget(position, m_sharedNote);
    m_sharedNote->show();
    m_sharedNote->showPage(pageId);
}

QList<QStringList> MatterOverviewSection::gridColumns() const
{
    QList<QStringList> columns;
    if (!m_grid)
        return columns;
    for (QWidget *column :
         m_grid->findChildren<QWidget *>(QStringLiteral("matter.overview.column"), Qt::FindDirectChildrenOnly)) {
        QStringList names;
        auto *layout = column->layout();
        for (int index = 0; index < layout->count(); ++index) {
            if (QWidget *card = layout->itemAt(index)->widget())
                names.append(card->objectName());
        }
        columns.append(names);
    }
    return columns;
}
