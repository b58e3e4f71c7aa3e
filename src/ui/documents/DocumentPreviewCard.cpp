/*
 * Draws one collapsible card for a previewed document: a clickable header on top and placeholder
 * rows below. The constructor builds only the header; the rows are made when the card is first
 * opened and afterwards merely hidden or shown. A click does not open the card by itself. It runs
 * the owner's callback, and the owner answers through setState, which sets issue count, readiness
 * and open state together. Painting and the badge tint then read the values setState stored.
 */
#include "ui/documents/DocumentPreviewCard.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/documents/PlaceholderRow.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/documents/model/NewDocumentViewModel.h"
#include "ui/screen/ScreenContext.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The header: the whole rectangle takes clicks, the labels on it none.
class CardHeader final : public QAbstractButton
{
public:
    explicit CardHeader(QWidget *parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }
    // The layout is installed after construction, so both size functions must cope with having
    // none yet.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required. It stays empty
    // because the child labels make up the header's look.
    void paintEvent(QPaintEvent *) override { }
};

// The text pointers refer to string literals, which live as long as the program, so a Badge can be
// copied and returned freely.
struct Badge
{
    const char *symbol;
    const char *text;
    ColorToken color;
};

// The switch has no default, which lets the compiler warn when a new readiness value is not
// handled. The return after it covers a value outside the enumerators.
Badge badgeOf(ReadinessStatus readiness)
{
    switch (readiness) {
    case ReadinessStatus::ready:
        return {"checkmark.circle.fill", "Ready", ColorToken::systemGreen};
    case ReadinessStatus::optionalMissing:
        return {"exclamationmark.triangle.fill", "Optional info missing", ColorToken::systemOrange};
    case ReadinessStatus::requiredMissing:
        return {"xmark.circle.fill", "Required info missing", ColorToken::systemRed};
    }
    return {"checkmark.circle.fill", "Ready", ColorToken::systemGreen};
}

// Tests the same endings as fileSymbol, so a new file kind needs a branch in both or its icon and
// colour will disagree.
ColorToken fileColor(const QString &templateName)
{
    if (templateName.endsWith(QLatin1String(".docx")))
        return ColorToken::systemBlue;
    if (templateName.endsWith(QLatin1String(".xlsx")))
        return ColorToken::systemGreen;
    return ColorToken::secondary;
}

// Mouse events then go to whatever lies beneath the widget, here the header button.
void makeTransparentForClicks(QWidget *widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

// "Lease.docx" gives the text document symbol, while "Lease.DOCX" matches neither ending and gets
// the plain one.
QString DocumentPreviewCard::fileSymbol(const QString &templateName)
{
    if (templateName.endsWith(QLatin1String(".docx")))
        return QStringLiteral("doc.text.fill");
    if (templateName.endsWith(QLatin1String(".xlsx")))
        return QStringLiteral("tablecells.fill");
    return QStringLiteral("doc.fill");
}

// The preview is copied because the rows are built from it later, on first opening. Model and
// screen are kept as references and must outlive the card. onToggle must hold a callable, since it
// is invoked without a check.
DocumentPreviewCard::DocumentPreviewCard(const DocumentPreview &preview, NewDocumentViewModel &model,
                                         const ScreenContext &screen, std::function<void()> onToggle, QWidget *parent)
    : QWidget(parent), m_preview(preview), m_model(model), m_screen(screen)
{
    auto *card = new QVBoxLayout(this);
    card->setContentsMargins(DesignTokens::margins(SpaceToken::space025));
    card->setSpacing(0);

    m_header = new CardHeader(this);
    m_header->setAccessibleName(preview.templateName);
    // The registered action goes through click(), so it emits the same clicked signal as a mouse
    // click and takes the same path to onToggle.
    TestRegisteredModifier::attach(
        m_header, QStringLiteral("new_document.preview_card.") + preview.templateName, TestControlKind::button,
        [header = m_header] { header->click(); }, &screen.controls);
    connect(m_header, &QAbstractButton::clicked, this, [onToggle = std::move(onToggle)] { onToggle(); });
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *icon =
        new SymbolLabel(fileSymbol(preview.templateName), TypeToken::title3, fileColor(preview.templateName), m_header);
    // A fixed width lines up the titles of cards whose symbols differ in width.
    icon->setFixedWidth(DesignTokens::spacing(SpaceToken::space400) + DesignTokens::spacing(SpaceToken::space100));
    header->addWidget(icon);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *title = new QHBoxLayout;
    title->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    title->addWidget(new TintedLabel(preview.templateName, TypeToken::headline, ColorToken::primary, m_header));
    m_badge = new QWidget(m_header);
    auto *badge = new QHBoxLayout(m_badge);
    badge->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space025));
    badge->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    // The symbol and colours given here are only initial values; the setState call at the end of
    // the constructor replaces them.
    m_badgeSymbol =
        new SymbolLabel(QStringLiteral("checkmark.circle.fill"), TypeToken::caption, ColorToken::systemGreen, m_badge);
    m_badgeText = new TintedLabel(QString(), TypeToken::caption, ColorToken::systemGreen, m_badge, 1.0, QFont::Medium);
    badge->addWidget(m_badgeSymbol);
    badge->addWidget(m_badgeText);
    title->addWidget(m_badge);
    title->addStretch(1);
    lines->addLayout(title);

    auto *counts = new QHBoxLayout;
    counts->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *fields = new QHBoxLayout;
    fields->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    fields->addWidget(new SymbolLabel(QStringLiteral("rectangle.and.pencil.and.ellipsis"), TypeToken::caption,
                                      ColorToken::secondary, m_header));
    fields->addWidget(new TintedLabel(tr("%n fields", nullptr, int(preview.placeholders.size())), TypeToken::caption,
                                      ColorToken::secondary, m_header));
    counts->addLayout(fields);
    // The issue symbol and text share a widget of their own so that setState can hide them as one.
    m_issues = new QWidget(m_header);
    auto *issues = new QHBoxLayout(m_issues);
    issues->setContentsMargins(0, 0, 0, 0);
    issues->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    issues->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), TypeToken::caption,
                                      ColorToken::systemOrange, m_issues));
    m_issuesText = new TintedLabel(QString(), TypeToken::caption, ColorToken::systemOrange, m_issues);
    issues->addWidget(m_issuesText);
    counts->addWidget(m_issues);
    counts->addStretch(1);
    lines->addLayout(counts);
    header->addLayout(lines, 1);

    m_chevron = new SymbolLabel(QStringLiteral("chevron.down"), TypeToken::body, ColorToken::secondary, m_header);
    header->addWidget(m_chevron);
    // findChildren searches recursively, so this must come after the last header label is created;
    // one added later would take clicks itself. The rows belong to the card, not the header, and
    // keep their mouse input.
    for (QWidget *child : m_header->findChildren<QWidget *>())
        makeTransparentForClicks(child);
    card->addWidget(m_header);

    // Fills in badge and issue count. The card is already closed, so passing false builds no rows.
    setState(preview.issueCount, preview.readinessStatus, false);
}

// The only place where the open state changes. It can be called repeatedly with the same values,
// as the rows are touched only when that state differs.
void DocumentPreviewCard::setState(int issueCount, ReadinessStatus readiness, bool expanded)
{
    m_issueCount = issueCount;
    m_readiness = readiness;
    const Badge look = badgeOf(readiness);
    m_badgeSymbol->setSymbol(QString::fromLatin1(look.symbol), look.color);
    m_badgeText->setText(QString::fromLatin1(look.text));
    m_badgeText->setColor(look.color);
    // Reads m_readiness, so that member has to be assigned first.
    tintBadge();
    m_issues->setVisible(issueCount >= 1);
    m_issuesText->setText(tr("%n issues", nullptr, issueCount));

    if (expanded != m_expanded) {
        m_expanded = expanded;
        // Rows are created once, on first opening. Closing hides them, so reopening brings back
        // the same row widgets.
        if (expanded && !m_body)
            buildRows();
        if (m_body)
            m_body->setVisible(expanded);
    }
    m_chevron->setSymbol(expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                         ColorToken::secondary);
    // The outline depends on m_issueCount and is drawn by paintEvent, so a repaint has to be
    // requested here.
    update();
}

// Stores a resolved colour in the badge's palette. That colour does not follow a theme change by
// itself, which is why changeEvent calls this again.
void DocumentPreviewCard::tintBadge()
{
    const QColor fill = PreviewStyle::color(this, badgeOf(m_readiness).color, 0.1);
    // An unchanged fill needs no new palette, which spares the badge a change event and a repaint.
    if (m_badge->palette().color(QPalette::Window) == fill)
        return;
    // Without automatic filling a plain child widget does not paint its Window colour, and the
    // tint would not show.
    m_badge->setAutoFillBackground(true);
    QPalette tinted = m_badge->palette();
    tinted.setColor(QPalette::Window, fill);
    m_badge->setPalette(tinted);
}

void DocumentPreviewCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        tintBadge();
}

// Expects m_body to be null, as setState checks; a second call would add a second set of rows.
void DocumentPreviewCard::buildRows()
{
    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, DesignTokens::spacing(SpaceToken::space100));
    body->setSpacing(0);
    body->addWidget(horizontalDivider(m_body));
    body->addSpacing(DesignTokens::spacing(SpaceToken::space100));
    const QList<PlaceholderMapping> &placeholders = m_preview.placeholders;
    for (qsizetype i = 0; i < placeholders.size(); ++i) {
        body->addWidget(new PlaceholderRow(placeholders.at(i), m_model, m_screen, m_body));
        // Puts a divider between rows but none after the last: placeholders A, B and C get one
        // after A and one after B. Rows are compared by placeholder, not by index. An empty list
        // never reaches constLast.
        if (placeholders.at(i).placeholder != placeholders.constLast().placeholder) {
            auto *indented = new QHBoxLayout;
            indented->setContentsMargins(DesignTokens::spacing(SpaceToken::space200), 0, 0, 0);
            indented->addWidget(horizontalDivider(m_body));
            body->addLayout(indented);
        }
    }
    // The header is already in the layout, so appending places the rows below it.
    layout()->addWidget(m_body);
}

void DocumentPreviewCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = DesignTokens::radius(RadiusToken::medium);
    QPainterPath shape;
    // A one pixel pen is centred on its path, so the path is inset by half a pixel. On a card 100
    // wide it runs from 0.5 to 99.5, and the stroke fills the outermost pixel columns instead of
    // being cut off at the edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, PreviewStyle::color(this, ColorToken::controlBackground));
    // Uses the same threshold as the issue count in the header, so outline and count appear
    // together.
    if (m_issueCount >= 1) {
        painter.setPen(QPen(PreviewStyle::color(this, ColorToken::systemOrange), 1));
        painter.drawPath(shape);
    }
}
