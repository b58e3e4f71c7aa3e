#include "ui/design/ErrorBannerParts.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/SymbolButton.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ErrorBannerParts {

QColor secondaryColor(const QWidget *widget)
{
    const QPalette palette = widget->palette();
    return DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette), palette);
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setFont(font);
    made->setTextFormat(Qt::PlainText);
    QPalette palette = made->palette();
    palette.setColor(QPalette::WindowText, color);
    made->setPalette(palette);
    return made;
}

void setIconButtonSymbol(QToolButton *button, const QString &symbol, int extent, const QColor &color)
{
    setButtonSymbol(button, symbol, extent, color);
    button->setProperty("symbol", symbol);
}

QToolButton *iconButton(const QString &symbol, int extent, const QColor &color, const QString &toolTip,
                        const QString &accessibleName, QWidget *parent)
{
    QToolButton *button = symbolButton(QString(), toolTip, accessibleName, parent);
    button->setCursor(Qt::PointingHandCursor);
    setIconButtonSymbol(button, symbol, extent, color);
    return button;
}

HeaderButtons addHeaderButtons(ErrorBannerPlan::Style style, const ErrorInfo &error, int extent,
                               std::function<void()> onToggle, std::function<void()> onRetry,
                               std::function<void()> onDismiss, QBoxLayout *row, QWidget *parent)
{
    HeaderButtons buttons;
    const QColor secondary = secondaryColor(parent);
    if (ErrorBannerPlan::hasExpandToggle(style, error)) {
        buttons.toggle = iconButton(ErrorBannerPlan::expandToggleSymbol(false), extent, secondary,
                                    ErrorBannerPlan::expandToggleToolTip(false),
                                    ErrorBannerPlan::expandToggleAccessibleName(false), parent);
        QObject::connect(buttons.toggle, &QToolButton::clicked, parent, [onToggle] { onToggle(); });
        row->addWidget(buttons.toggle);
    }
    if (ErrorBannerPlan::hasRetryButton(error, bool(onRetry))) {
        const QPalette palette = parent->palette();
        buttons.retry = iconButton(QStringLiteral("arrow.clockwise.circle.fill"), extent,
                                   DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette), palette),
                                   QStringLiteral("Retry"), QStringLiteral("Retry"), parent);
        QObject::connect(buttons.retry, &QToolButton::clicked, parent, [onRetry] { onRetry(); });
        row->addWidget(buttons.retry);
    }
    buttons.dismiss = iconButton(QStringLiteral("xmark.circle.fill"), extent, secondary, QStringLiteral("Dismiss"),
                                 QStringLiteral("Dismiss error"), parent);
    QObject::connect(buttons.dismiss, &QToolButton::clicked, parent, [onDismiss] {
        if (onDismiss)
            onDismiss();
    });
    row->addWidget(buttons.dismiss);
    return buttons;
}

void showExpanded(QToolButton *toggle, int extent, const QList<QWidget *> &parts, bool expanded)
{
    setIconButtonSymbol(toggle, ErrorBannerPlan::expandToggleSymbol(expanded), extent, secondaryColor(toggle));
    toggle->setToolTip(ErrorBannerPlan::expandToggleToolTip(expanded));
    toggle->setAccessibleName(ErrorBannerPlan::expandToggleAccessibleName(expanded));
    for (QWidget *part : parts)
        part->setVisible(expanded);
}

QPushButton *notionSettingsButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Open Notion Settings"), parent);
    button->setFont(DesignTokens::font(TypeToken::caption, button->font()));
    button->setAutoDefault(false);
    padBorderedButton(button);
    return button;
}

QWidget *suggestionList(const QString &heading, const QFont &headingFont,
                        const QList<ErrorBannerPlan::NumberedSuggestion> &rows, SpaceToken spacing,
                        SpaceToken rowSpacing, QWidget *parent)
{
    const QFont caption = DesignTokens::font(TypeToken::caption, parent->font());
    const QColor primary = parent->palette().color(QPalette::WindowText);
    const QColor secondary = secondaryColor(parent);
    auto *list = new QWidget(parent);
    list->setObjectName(QStringLiteral("suggestionList"));
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(spacing));
    auto *title = label(heading, headingFont, primary, list);
    title->setObjectName(QStringLiteral("listHeading"));
    layout->addWidget(title);
    for (const auto &row : rows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(DesignTokens::spacing(rowSpacing));
        auto *number = label(row.number, caption, secondary, list);
        number->setObjectName(QStringLiteral("suggestionNumber"));
        line->addWidget(number, 0, Qt::AlignTop);
        auto *text = label(row.text, caption, primary, list);
        text->setObjectName(QStringLiteral("suggestionText"));
        text->setWordWrap(true);
        line->addWidget(text, 1, Qt::AlignTop);
        layout->addLayout(line);
    }
    return list;
}

QLabel *technicalDetailsText(const QString &details, QWidget *parent)
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(DesignTokens::font(TypeToken::caption, parent->font()).pointSizeF());
    auto *text = label(details, mono, secondaryColor(parent), parent);
    text->setObjectName(QStringLiteral("technicalDetailsText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return text;
}

QWidget *technicalDetails(QWidget *box, QWidget *parent)
{
    auto *details = new QWidget(parent);
    details->setObjectName(QStringLiteral("technicalDetails"));
    auto *layout = new QVBoxLayout(details);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    layout->addWidget(label(QStringLiteral("Technical details:"),
                            DesignTokens::font(TypeToken::caption, parent->font(), QFont::DemiBold),
                            secondaryColor(parent), details));
    box->setParent(details);
    layout->addWidget(box);
    return details;
}

} // namespace ErrorBannerParts

RoundedTextBox::RoundedTextBox(QWidget *content, RadiusToken corner, QWidget *parent)
    : QFrame(parent), m_cornerRadius(DesignTokens::radius(corner))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    layout->addWidget(content);
}

RoundedTextBox::~RoundedTextBox() = default;

void RoundedTextBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(box, palette().color(QPalette::Base));
}

CappedScrollArea::CappedScrollArea(QWidget *content, int maximumHeight, QWidget *parent)
    : QScrollArea(parent), m_cap(maximumHeight)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content's own minimum (a wrapping label's is several lines) must not force a scroll bar
    // when the area is already as tall as the content at its width.
    content->setMinimumSize(DesignTokens::size(SizeToken::minimumExtent), DesignTokens::size(SizeToken::minimumExtent));
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setMaximumHeight(maximumHeight);
}

CappedScrollArea::~CappedScrollArea() = default;

int CappedScrollArea::heightForWidth(int width) const
{
    const QWidget *content = widget();
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return qMin(m_cap, wanted);
}

QSize CappedScrollArea::sizeHint() const
{
    const int width = widget()->sizeHint().width();
    return QSize(width, heightForWidth(width));
}

QSize CappedScrollArea::minimumSizeHint() const
{
    return QSize(0, qMin(m_cap, widget()->minimumSizeHint().height()));
}
