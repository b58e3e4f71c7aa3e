#include "ui/home/HomeSearchBlock.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/MatterTypeAppearance.h"
#include "ui/design/SearchField.h"
#include "ui/design/SearchResultFlowModifier.h"
#include "ui/design/SlidingSelectionModifier.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/HomeMatterSearch.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

// The panel's box: the control background in a rounded rectangle with a faint outline.
class ResultPanel final : public QFrame
{
public:
    explicit ResultPanel(QWidget *parent) : QFrame(parent) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal corner = DesignTokens::radius(RadiusToken::medium);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
        painter.fillPath(shape, DesignTokens::color(ColorToken::controlBackground));
        painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.08), 1));
        painter.drawPath(shape);
    }
};

// The keycap hint of the command palette's shortcut, a label only.
class Keycap final : public QLabel
{
public:
    explicit Keycap(QWidget *parent) : QLabel(QStringLiteral("Ctrl+K"), parent)
    {
        setFont(DashboardParts::monospacedFont(TypeToken::caption, font()));
        TextStyles::setForeground(this, DesignTokens::color(ColorToken::secondary));
        setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space025));
        setAccessibleName(QStringLiteral("Command palette: Ctrl+K"));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal corner = DesignTokens::radius(RadiusToken::extraSmall);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), corner, corner);
            painter.fillPath(shape, DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.06));
        }
        QLabel::paintEvent(event);
    }
};

std::optional<HomeMatterSearch::Key> searchKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
        return HomeMatterSearch::Key::down;
    case Qt::Key_Up:
        return HomeMatterSearch::Key::up;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return HomeMatterSearch::Key::enter;
    case Qt::Key_Escape:
        return HomeMatterSearch::Key::escape;
    default:
        return std::nullopt;
    }
}

} // namespace

HomeSearchBlock::HomeSearchBlock(HomeMatterSearch &search, const MotionPreference &motion,
                                 TestControlRegistry *controls, QWidget *parent)
    : QWidget(parent), m_search(search), m_motion(motion), m_controls(controls),
      m_field(new SearchField(QStringLiteral("Search matters..."), QStringLiteral("Search matters"), this)),
      m_row(new QHBoxLayout), m_box(m_field->lineEdit()), m_clear(m_field->clearButton()),
      m_panel(new ResultPanel(this)), m_panelLayout(new QVBoxLayout(m_panel))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    static_cast<QHBoxLayout *>(m_field->layout())->addWidget(new Keycap(m_field));
    m_field->layout()->setContentsMargins(
        DesignTokens::spacing(SpaceToken::space150) + DesignTokens::spacing(SpaceToken::space025),
        DesignTokens::spacing(SpaceToken::space150) - DesignTokens::spacing(SpaceToken::space025),
        DesignTokens::spacing(SpaceToken::space150) + DesignTokens::spacing(SpaceToken::space025),
        DesignTokens::spacing(SpaceToken::space150) - DesignTokens::spacing(SpaceToken::space025));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_row->addWidget(m_field, 1);
    column->addLayout(m_row);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);
    column->addWidget(m_panel);

    m_box->installEventFilter(this);
    TestRegisteredModifier::attach(
        m_box, QStringLiteral("dashboard.search"), TestControlKind::textField,
        [this] { m_box->setFocus(Qt::OtherFocusReason); }, controls);

    connect(m_box, &QLineEdit::textEdited, &search, &HomeMatterSearch::setQuery);
    connect(m_clear, &QToolButton::clicked, &search, &HomeMatterSearch::clear);
    connect(&search, &HomeMatterSearch::queryChanged, this, [this] {
        if (m_box->text() != m_search.query())
            m_box->setText(m_search.query());
        m_clear->setVisible(!m_search.query().isEmpty());
    });
    connect(&search, &HomeMatterSearch::panelChanged, this, &HomeSearchBlock::rebuild);
    connect(&search, &HomeMatterSearch::selectedIndexChanged, this, &HomeSearchBlock::followHighlight);
    connect(&search, &HomeMatterSearch::focusedChanged, this, &HomeSearchBlock::followFocus);
    m_clear->setVisible(!search.query().isEmpty());
    rebuild();
}

HomeSearchBlock::~HomeSearchBlock() = default;

void HomeSearchBlock::addToRow(QWidget *control)
{
    control->setParent(this);
    m_row->addWidget(control);
}

QWidget *HomeSearchBlock::panel() const
{
    return m_panel;
}

QString HomeSearchBlock::panelMessage() const
{
    switch (m_search.message()) {
    case HomeMatterSearch::Message::indexing:
        return QString::fromUtf8(HomeMatterSearch::kIndexingMessage);
    case HomeMatterSearch::Message::noMatch:
        return QString::fromUtf8(HomeMatterSearch::kNoMatchMessage);
    case HomeMatterSearch::Message::none:
        break;
    }
    return QString();
}

bool HomeSearchBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::KeyPress) {
            const auto *press = static_cast<QKeyEvent *>(event);
            if (const std::optional<HomeMatterSearch::Key> key = searchKey(press->key()))
                return m_search.handleKey(*key);
        } else if (event->type() == QEvent::FocusIn) {
            m_search.setFocused(true);
        } else if (event->type() == QEvent::FocusOut) {
            m_search.setFocused(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HomeSearchBlock::followFocus()
{
    if (m_search.focused() && !m_box->hasFocus())
        m_box->setFocus(Qt::OtherFocusReason);
    else if (!m_search.focused() && m_box->hasFocus())
        m_box->clearFocus();
}

void HomeSearchBlock::followHighlight()
{
    for (int row = 0; row < m_highlights.size(); ++row)
        m_highlights.at(row)->setSelected(row == m_search.selectedIndex());
}

void HomeSearchBlock::rebuild()
{
    m_rows.clear();
    m_highlights.clear();
    m_entrances.clear();
    while (QLayoutItem *item = m_panelLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // the row clicked may be the one asking for this
        }
        delete item;
    }
    const bool wasVisible = std::exchange(m_wasVisible, m_search.resultsVisible());
    m_panel->setVisible(m_search.panelVisible());
    if (!m_search.panelVisible())
        return;

    const DashboardParts::Ink secondary{ColorToken::secondary};
    if (const QString message = panelMessage(); !message.isEmpty()) {
        auto *line = new QWidget(m_panel);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
        row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        row->addStretch(1);
        if (m_search.message() == HomeMatterSearch::Message::indexing)
            row->addWidget(new BusySpinner(fontMetrics().height(), line));
        auto *text = DashboardParts::label(message, DesignTokens::font(TypeToken::caption, font()), secondary, line);
        text->setObjectName(QStringLiteral("panelMessage"));
        row->addWidget(text);
        row->addStretch(1);
        m_panelLayout->addWidget(line);
        return;
    }

    const ColorScheme light = ColorScheme::light;
    const QList<MatterSearchResult> results = m_search.results();
    for (int index = 0; index < results.size(); ++index) {
        const MatterSearchResult &result = results.at(index);
        auto *row = new HoverRowButton([this, index] { m_search.setSelectedIndex(index); }, m_panel);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
        line->setSpacing(DesignTokens::spacing(SpaceToken::space150));

        const QString symbol = MatterTypeAppearance::defaultSymbolName(result.matterType);
        const QColor typeColor = MatterTypeAppearance::defaultColor(result.matterType, light);
        auto *typeIcon = new QLabel(row);
        typeIcon->setPixmap(SymbolIcons::tintedPixmap(symbol, fontMetrics().height(),
                                                      DesignTokens::withOpacity(typeColor, 0.7), devicePixelRatioF()));
        typeIcon->setFixedWidth(DesignTokens::spacing(SpaceToken::space250));
        line->addWidget(typeIcon);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        auto *first = new QHBoxLayout;
        first->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        const QFont mono = DashboardParts::monospacedFont(TypeToken::caption, font());
        first->addWidget(
            DashboardParts::label(result.matterNumber, mono, DashboardParts::Ink{ColorToken::accentText}, row));
        if (!result.clientNames.isEmpty())
            first->addWidget(DashboardParts::label(result.clientNames,
                                                   DesignTokens::font(TypeToken::body, font(), QFont::Medium),
                                                   DashboardParts::Ink{ColorToken::primary}, row));
        if (result.isFinalised) {
            auto *badge = DashboardParts::label(QStringLiteral("Finalised"),
                                                DesignTokens::font(TypeToken::caption, font()), secondary, row);
            badge->setObjectName(QStringLiteral("finalisedBadge"));
            badge->setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space0));
            badge->setAutoFillBackground(true);
            QPalette fill = badge->palette();
            fill.setColor(QPalette::Window, secondary.faded(0.15).color());
            badge->setPalette(fill);
            first->addWidget(badge);
        }
        first->addStretch(1);
        texts->addLayout(first);
        auto *second = new QHBoxLayout;
        second->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        auto *smallIcon = new QLabel(row);
        smallIcon->setPixmap(
            SymbolIcons::tintedPixmap(symbol, fontMetrics().height() * 3 / 4, typeColor, devicePixelRatioF()));
        second->addWidget(smallIcon);
        second->addWidget(
            DashboardParts::label(result.matterType, DesignTokens::font(TypeToken::caption, font()), secondary, row));
        second->addStretch(1);
        texts->addLayout(second);
        line->addLayout(texts, 1);

        for (QWidget *part : row->findChildren<QWidget *>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(row, &QAbstractButton::clicked, this, [this, index] { m_search.open(index); });
        TestRegisteredModifier::attach(
            row, QStringLiteral("dashboard.search_result.") + result.matterNumber, TestControlKind::button,
            [this, index] { m_search.open(index); }, m_controls);
        row->setAccessibleName(result.matterNumber + QLatin1Char(' ') + result.clientNames + QLatin1Char(' ')
                               + result.matterType);
        m_highlights.append(SlidingSelectionModifier::attach(row, index == m_search.selectedIndex(), m_motion));
        // Rows flow in when the results turn visible; a list replaced while they show stays put.
        SearchResultFlowModifier *entrance =
            SearchResultFlowModifier::attach(row, index, m_search.resultsVisible() && wasVisible, m_motion);
        entrance->setResultVisible(m_search.resultsVisible());
        m_entrances.append(entrance);
        m_rows.append(row);
        m_panelLayout->addWidget(row);
    }
}
