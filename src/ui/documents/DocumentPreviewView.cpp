/*
 * Shows the previewed documents as a summary box above a scrolling list of cards, or a placeholder
 * message when there are none. A changed document list goes to rebuild, which replaces the cards;
 * changed statistics go to refreshStates, which updates the existing ones in place. Which cards
 * are open is kept here by template name, not in the cards, so it outlasts a rebuild. A header
 * click comes back through toggle, which changes that set and refreshes.
 */
#include "ui/documents/DocumentPreviewView.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolLabel.h"
#include "ui/documents/DocumentPreviewCard.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/documents/model/NewDocumentViewModel.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

// Creates the fixed widgets once; later updates only show, hide or fill them. The closing rebuild
// call uses nearly every member set here, so it has to stay last.
DocumentPreviewView::DocumentPreviewView(NewDocumentViewModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen)
{
    setObjectName(QStringLiteral("new_document.preview"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(DesignTokens::margins(SpaceToken::space250));
    page->setSpacing(DesignTokens::spacing(SpaceToken::space250));

    auto *header = new QVBoxLayout;
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    header->addWidget(
        new TintedLabel(tr("Preview Document Substitutions"), TypeToken::headline, ColorToken::primary, this));
    header->addWidget(new TintedLabel(tr("Review placeholder values before generating documents"),
                                      TypeToken::subheadline, ColorToken::secondary, this));
    page->addLayout(header);

    m_summary = new RoundedBox(ColorToken::controlBackground, 1.0, this);
    auto *summary = new QHBoxLayout(m_summary);
    summary->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    summary->setSpacing(DesignTokens::spacing(SpaceToken::space300));
    struct Item
    {
        const char *symbol;
        const char *label;
        ColorToken color;
    };
    // The labels are also the keys of m_summaryValues. refreshStates and summaryItems look them up
    // by the same literals, and refreshStates uses the result without a null check, so a label
    // must be changed in each of these places together.
    const Item items[] = {{"doc.text.fill", "Documents", ColorToken::systemBlue},
                          {"rectangle.and.pencil.and.ellipsis", "Missing fields", ColorToken::systemGreen},
                          {"exclamationmark.triangle.fill", "Issues", ColorToken::systemOrange}};
    for (const Item &item : items) {
        // Each item has its own widget so that Issues can be hidden without leaving its symbol or
        // label behind.
        auto *itemWidget = new QWidget(m_summary);
        auto *row = new QHBoxLayout(itemWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        row->addWidget(new SymbolLabel(QString::fromLatin1(item.symbol), TypeToken::title3, item.color, itemWidget));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        auto *value =
            new TintedLabel(QString(), TypeToken::title3, ColorToken::primary, itemWidget, 1.0, QFont::DemiBold);
        texts->addWidget(value);
        texts->addWidget(
            new TintedLabel(QString::fromLatin1(item.label), TypeToken::caption, ColorToken::secondary, itemWidget));
        row->addLayout(texts);
        summary->addWidget(itemWidget);
        m_summaryValues.insert(QString::fromLatin1(item.label), value);
        if (QLatin1String(item.label) == QLatin1String("Issues"))
            m_issuesItem = itemWidget;
    }
    page->addWidget(m_summary, 0, Qt::AlignLeft);

    m_scroll = new QScrollArea(this);
    // Lets the list follow the width of the viewport, which matters because the horizontal scroll
    // bar is switched off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the cards and their fields
    m_list = new QWidget(m_scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    // The stretch pushes the cards to the top and must remain the last item, as rebuild inserts in
    // front of it.
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_list);
    page->addWidget(m_scroll, 1);

    m_empty = new QWidget(this);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    empty->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    empty->addStretch(1);
    empty->addWidget(new SymbolLabel(QStringLiteral("doc.text.magnifyingglass"), TypeToken::displayLarge,
                                     ColorToken::secondary, m_empty),
                     0, Qt::AlignHCenter);
    empty->addWidget(
        new TintedLabel(tr("No preview data available"), TypeToken::title3, ColorToken::secondary, m_empty), 0,
        Qt::AlignHCenter);
    empty->addStretch(1);
    // Has the same stretch factor as the scroll area. Only one of the two is visible at a time,
    // and it takes the remaining height.
    page->addWidget(m_empty, 1);

    connect(&m_model.preview(), &PreviewStepModel::documentPreviewsChanged, this, &DocumentPreviewView::rebuild);
    // Both signals lead to the same slot. Running it twice for one change does no harm, because it
    // sets values from the model and accumulates nothing between calls.
    connect(&m_model.preview(), &PreviewStepModel::previewStatsChanged, this, &DocumentPreviewView::refreshStates);
    connect(&m_model.preview(), &PreviewStepModel::previewTotalIssuesChanged, this,
            &DocumentPreviewView::refreshStates);
    rebuild();
}

void DocumentPreviewView::rebuild()
{
    // Deleting a widget also takes it out of its parent and layout, so only the trailing stretch
    // is left in m_listLayout.
    for (DocumentPreviewCard *card : std::as_const(m_cards))
        delete card;
    m_cards.clear();
    const QList<DocumentPreview> &previews = m_model.preview().documentPreviews();
    for (const DocumentPreview &preview : previews) {
        const QString name = preview.templateName;
        // The callback captures a copy of the name, since the preview is a reference into the
        // model's list and the card may be clicked long after this loop.
        auto *card = new DocumentPreviewCard(
            preview, m_model, m_screen, [this, name] { toggle(name); }, m_list);
        // The last index is that of the stretch. With the stretch alone, count is 1 and the card
        // goes to 0; the next goes to 1, which keeps the order of the previews.
        m_listLayout->insertWidget(m_listLayout->count() - 1, card);
        m_cards.append(card);
    }
    const bool hasDocuments = !previews.isEmpty();
    // Each time the list comes on screen, the first document with issues is the one open card.
    if (hasDocuments && !m_listShown) {
        for (const DocumentPreview &preview : previews) {
            if (preview.hasIssues) {
                // Assignment drops names left from an earlier showing. If A has no issues but B
                // and C do, the set becomes just B. With no issues anywhere the set stays as it
                // was.
                m_expanded = {preview.templateName};
                break;
            }
        }
    }
    // Updated after the test above, so a rebuild while the list is showing keeps the user's open
    // cards. An empty list resets it, and the next filled one chooses its open card afresh.
    m_listShown = hasDocuments;
    m_summary->setVisible(hasDocuments);
    m_scroll->setVisible(hasDocuments);
    m_empty->setVisible(!hasDocuments);
    // New cards start closed; this call reopens those whose names are in m_expanded.
    refreshStates();
}

// Brings summary and cards in line with the model and m_expanded without creating or deleting
// cards.
void DocumentPreviewView::refreshStates()
{
    const QList<DocumentPreview> &previews = m_model.preview().documentPreviews();
    qsizetype fields = 0;
    for (const DocumentPreview &preview : previews)
        fields += preview.placeholders.size();
    m_summaryValues.value(QStringLiteral("Documents"))->setText(QString::number(previews.size()));
    m_summaryValues.value(QStringLiteral("Missing fields"))->setText(QString::number(fields));
    m_summaryValues.value(QStringLiteral("Issues"))->setText(QString::number(m_model.preview().previewTotalIssues()));
    m_issuesItem->setVisible(m_model.preview().previewTotalIssues() >= 1);

    for (DocumentPreviewCard *card : std::as_const(m_cards)) {
        const DocumentPreview &preview = card->preview();
        const auto stats = m_model.preview().previewStats().constFind(preview.templateName);
        const bool known = stats != m_model.preview().previewStats().constEnd();
        // Statistics found under the template name take precedence over the values the card was
        // created with. If the preview says 3 issues and the statistics say 1, the card shows 1;
        // without an entry it shows 3.
        card->setState(known ? stats->issueCount : preview.issueCount,
                       known ? stats->readiness : preview.readinessStatus, m_expanded.contains(preview.templateName));
    }
}

// remove returns false when the name was not in the set, meaning the card was closed, and the name
// is then inserted. Refreshing instead of rebuilding matters here: the call comes from a card's
// own click, and rebuild would delete that card while its signal is still being handled.
void DocumentPreviewView::toggle(const QString &templateName)
{
    if (!m_expanded.remove(templateName))
        m_expanded.insert(templateName);
    refreshStates();
}

QStringList DocumentPreviewView::summaryItems() const
{
    QStringList items;
    // isHidden reports an explicit hide, so the answer is right even while the view itself is not
    // on screen, when isVisible would be false.
    if (m_summary->isHidden())
        return items;
    // The order is spelled out because a QHash keeps none. Two documents give "Documents: 2" as
    // the first entry.
    for (const char *label : {"Documents", "Missing fields", "Issues"}) {
        const QString name = QString::fromLatin1(label);
        if (name == QLatin1String("Issues") && m_issuesItem->isHidden())
            continue;
        items.append(name + QStringLiteral(": ") + m_summaryValues.value(name)->text());
    }
    return items;
}

bool DocumentPreviewView::showsEmptyState() const
{
    return !m_empty->isHidden();
}
