#include "ui/home/CommandPaletteView.h"

#include "foundation/time/Clock.h"
#include "matters/PaletteResult.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/MatterTypeAppearance.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SlidingSelectionModifier.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/CommandPaletteModel.h"
#include "ui/screen/ScreenContext.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

#include <chrono>
#include <memory>
#include <utility>

namespace {

// The panel's shadow: how far it spreads, how far it falls and how dark it is at its darkest.
constexpr int kShadowRadius = 30;
constexpr int kShadowOffset = 14;
constexpr double kShadowOpacity = 0.28;
// How many of the next opening's rows are made ahead in a turn of the event loop: a row takes about
// half a millisecond, more the first time its fonts and symbols are drawn.
constexpr int kRowsMadeATurn = 2;

// What the panel's shadow covers of the layer, the panel standing at `panel`: half the radius
// around the fallen shape, a pixel more for the antialiased edge.
QRect shadowBounds(const QRect &panel)
{
    const int reach = kShadowRadius / 2 + 1;
    return panel.translated(0, kShadowOffset).adjusted(-reach, -reach, reach, reach);
}

// The panel's shadow for a panel of `size` at `ratio` in `black`, drawn once into a transparent
// picture: rings of falling opacity around the panel's shape, from half the radius inside it to
// half outside, each adding a little, so the shadow is darkest under the panel and fades out across
// its edge. The picture's origin is the fallen shape's top left, less half the radius and a pixel.
QImage shadowPicture(const QSize &size, qreal ratio, const QColor &black)
{
    const int reach = kShadowRadius / 2 + 1;
    QImage picture(QSize(size.width() + 2 * reach, size.height() + 2 * reach) * ratio,
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF shape(QPointF(reach, reach), QSizeF(size));
    const int half = kShadowRadius / 2;
    for (int spread = half; spread > -half; spread -= 2) {
        const double weight = double(half - spread) / kShadowRadius;
        painter.setBrush(DesignTokens::withOpacity(black, kShadowOpacity * weight / 4.0));
        const qreal corner = qMax<qreal>(DesignTokens::radius(RadiusToken::medium) + spread, 0);
        painter.drawRoundedRect(shape.adjusted(-spread, -spread, spread, spread), corner, corner);
    }
    return picture;
}

// The colour scheme and pixel ratio `widget` draws in.
QString appearanceOf(const QWidget &widget)
{
    return QString::number(int(DesignTokens::schemeOf(widget.palette()))) + QLatin1Char('@')
        + QString::number(widget.devicePixelRatioF());
}

// The panel: the control background in a rounded rectangle with a faint outline.
class PalettePanel final : public QFrame
{
public:
    explicit PalettePanel(QWidget *parent) : QFrame(parent) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal corner = DesignTokens::radius(RadiusToken::medium);
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
        painter.fillPath(shape, DesignTokens::color(ColorToken::controlBackground));
        painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.08), 1));
        painter.drawPath(shape);
    }
    // A click between the rows stays in the panel: only a click outside it closes the palette.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

QLabel *rowSymbol(const QString &symbol, const QColor &color, QWidget *row)
{
    auto *icon = new QLabel(row);
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::title3, row->font())).height();
    icon->setPixmap(SymbolIcons::tintedPixmap(symbol, extent, color, row->devicePixelRatioF()));
    icon->setFixedWidth(extent + DesignTokens::spacing(SpaceToken::space050));
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

// What a row of `result` shows in `appearance` (its symbols are drawn in its colours, at its
// pixel ratio): rows that show the same are the same row.
QString rowLook(const PaletteResult &result, const QString &appearance)
{
    const QChar apart(u'\x1f');
    if (const PaletteMatterInput *matter = result.matter())
        return QStringList{appearance, QStringLiteral("matter"), matter->matterNumber, matter->clientNames,
                           matter->type}
            .join(apart);
    if (const PaletteAction *action = result.action())
        return QStringList{appearance,
                           QStringLiteral("action"),
                           action->icon,
                           action->title,
                           action->shortcutHint.value_or(QString()),
                           action->shortcutHint ? QStringLiteral("1") : QString()}
            .join(apart);
    return {};
}

} // namespace

CommandPaletteView::CommandPaletteView(CommandPaletteModel &model, const ScreenContext &screens, QWidget *host)
    : QWidget(host), m_model(model), m_screens(screens), m_panel(new PalettePanel(this)),
      m_field(new QLineEdit(m_panel)), m_clear(new QToolButton(m_panel)), m_divider(horizontalDivider(m_panel)),
      m_scroll(new QScrollArea(m_panel)), m_listContent(new QWidget(m_scroll)),
      m_listLayout(new QVBoxLayout(m_listContent)),
      m_message(DashboardParts::label(QStringLiteral("No matches"), DesignTokens::font(TypeToken::callout, font()),
                                      DashboardParts::Ink{ColorToken::secondary}, m_panel)),
      m_messageBox(new QWidget(m_panel)), m_backing(new QWidget(host))
{
    setObjectName(QStringLiteral("palette.layer"));
    host->installEventFilter(this);
    setGeometry(host->rect());
    // Filled with the panel's own colour, and opaque only while that colour is.
    m_backing->setObjectName(QStringLiteral("palette.backing"));
    m_backing->setBackgroundRole(QPalette::Base);
    m_backing->setAutoFillBackground(true);
    m_backing->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backing->hide();
    m_backing->stackUnder(this);

    m_panel->setFixedWidth(DesignTokens::size(SizeToken::commandPalette));
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, DesignTokens::spacing(SpaceToken::space075)); // clear of the corners
    column->setSpacing(0);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(DesignTokens::margins(SpaceToken::space250, SpaceToken::space200));
    searchRow->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *glass = new QLabel(m_panel);
    glass->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("magnifyingglass"),
                                               QFontMetrics(DesignTokens::font(TypeToken::field, font())).height(),
                                               DesignTokens::color(ColorToken::secondary), devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("Search matters and actions…"));
    m_field->setFont(DesignTokens::font(TypeToken::title2, font()));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fieldColours = m_field->palette();
    fieldColours.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(fieldColours);
    m_field->installEventFilter(this);
    searchRow->addWidget(m_field, 1);
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setAccessibleName(QStringLiteral("Clear search"));
    m_clear->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("xmark.circle.fill"), fontMetrics().height(),
        DesignTokens::withOpacity(DesignTokens::color(ColorToken::secondary), 0.5), devicePixelRatioF())));
    searchRow->addWidget(m_clear);
    column->addLayout(searchRow);

    m_divider->setObjectName(QStringLiteral("palette.divider"));
    column->addWidget(m_divider);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_listContent->setAutoFillBackground(false);
    m_listLayout->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space050), 0,
                                     DesignTokens::spacing(SpaceToken::space050));
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_listContent);
    column->addWidget(m_scroll);
    m_message->setObjectName(QStringLiteral("palette.message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_messageBox->setLayout(new QVBoxLayout);
    m_messageBox->layout()->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space250));
    m_messageBox->layout()->addWidget(m_message);
    column->addWidget(m_messageBox);

    TestRegisteredModifier::attach(
        m_field, QStringLiteral("palette.query"), TestControlKind::textField, [this] { focusField(); },
        &screens.controls);
    TestRegisteredModifier::attach(
        m_panel, QStringLiteral("palette.first_result"), TestControlKind::button, [&model] { model.runFirstResult(); },
        &screens.controls);
    m_panel->setAccessibleName(QStringLiteral("Command palette"));

    connect(m_field, &QLineEdit::textEdited, &model, &CommandPaletteModel::setQuery);
    connect(m_clear, &QToolButton::clicked, &model, [&model] {
        model.setQuery(QString());
        model.setSelectedIndex(0);
    });
    connect(&model, &CommandPaletteModel::isOpenChanged, this, &CommandPaletteView::followOpen);
    connect(&model, &CommandPaletteModel::queryChanged, this, [this] { rebuild(); });
    connect(&model, &CommandPaletteModel::resultsChanged, this, [this] { rebuild(); });
    connect(&model, &CommandPaletteModel::selectedIndexChanged, this, &CommandPaletteView::followSelection);
    connect(&model, &CommandPaletteModel::prepareOpening, this, &CommandPaletteView::prepare);
    // The layer stays shown over the host, closed or open: showing a widget the size of the window
    // would draw the whole window under it again. Closed, it lets every click through and shows
    // nothing; an opening shows only the panel, and draws again only where it and its shadow fall.
    m_panel->hide();
    show();
    followOpen();
}

CommandPaletteView::~CommandPaletteView()
{
    if (m_warmUp)
        m_warmUp->cancel();
    if (m_prepareStep)
        m_prepareStep->cancel();
    delete m_backing.data();
}

QStringList CommandPaletteView::headers() const
{
    QStringList texts;
    for (const QLabel *header : m_headers)
        texts.append(header->text());
    return texts;
}

QString CommandPaletteView::message() const
{
    return m_messageBox->isVisibleTo(m_panel) ? m_message->text() : QString();
}

bool CommandPaletteView::isOpen() const
{
    return m_panel->isVisible();
}

void CommandPaletteView::followOpen()
{
    const bool open = m_model.isOpen();
    setAttribute(Qt::WA_TransparentForMouseEvents, !open);
    if (!open) {
        if (!m_panel->isHidden()) {
            m_panel->hide();
            m_backing->hide();
            update(shadowBounds(m_panel->geometry()));
        }
        return;
    }
    stopPreparing(); // the rows still to make are made below, with the rest of the opening's
    rebuild();
    stackOnTop();
    m_panel->show();
    m_backing->show();
    update(shadowBounds(m_panel->geometry()));
    // At once, and again when the window has settled after the menu that opened it.
    focusField();
    m_screens.clock.callAfter(std::chrono::milliseconds(kRefocusMs), this, [this] {
        if (m_model.isOpen())
            focusField();
    });
}

void CommandPaletteView::focusField()
{
    m_field->activateWindow();
    m_field->setFocus(Qt::OtherFocusReason);
}

void CommandPaletteView::rebuild()
{
    if (m_field->text() != m_model.query())
        m_field->setText(m_model.query());
    m_clear->setVisible(!m_model.query().isEmpty());
    if (!m_model.isOpen()) {
        stopPreparing(); // what the next opening shows has changed: it is asked for again
        return;
    }
    showRows(m_model.results(), m_model.selectedIndex());
}

void CommandPaletteView::stackOnTop()
{
    // Nothing to do unless a sibling was raised over the layer since: raising a layer the size of
    // the window draws the whole window again.
    raise();
    m_backing->stackUnder(this);
}

void CommandPaletteView::prepare()
{
    if (m_model.isOpen())
        return;
    stackOnTop(); // while nothing shows, so that the opening need not
    ensurePolished();
    // As an opening shows it: an empty query on the first row.
    if (!m_field->text().isEmpty())
        m_field->clear();
    m_clear->setVisible(false);
    stopPreparing();
    m_preparing = m_model.openingResults();
    m_prepared = 0;
    prepareStep();
}

void CommandPaletteView::prepareStep()
{
    m_prepareStep.reset();
    if (!m_preparing || isOpen())
        return;
    const QList<PaletteResult> &results = *m_preparing;
    const QString appearance = appearanceOf(*this);
    for (int made = 0; m_prepared < results.size() && made < kRowsMadeATurn; ++m_prepared) {
        const PaletteResult &result = results.at(m_prepared);
        const QString id = result.id();
        const QString look = rowLook(result, appearance);
        if (const auto shown = m_rowsById.constFind(id); shown != m_rowsById.constEnd() && shown->look == look)
            continue; // the list has it
        if (const auto before = m_madeAhead.find(id); before != m_madeAhead.end()) {
            if (before->look == look)
                continue;
            before->button->deleteLater(); // made for what the matter showed then
            m_madeAhead.erase(before);
        }
        QAbstractButton *row = makeRow(result);
        row->hide(); // until the list shows it
        m_madeAhead.insert(id, {row, SlidingSelectionModifier::attach(row, m_prepared == 0, m_screens.motion), look});
        ++made;
    }
    if (m_prepared < results.size()) {
        m_prepareStep = m_screens.clock.callAfter(std::chrono::milliseconds(0), this, [this] { prepareStep(); });
        return;
    }
    // Every row made: the list laid out with them, as the opening shows it.
    const QList<PaletteResult> opening = *std::exchange(m_preparing, std::nullopt);
    showRows(opening, 0);
    warmUp(WarmUp::shadow);
}

void CommandPaletteView::stopPreparing()
{
    if (m_prepareStep)
        m_prepareStep->cancel();
    m_prepareStep.reset();
    m_preparing.reset();
}

void CommandPaletteView::warmUp(WarmUp step)
{
    // Each step on a turn of its own: the making above is a stretch of work already.
    if (m_warmUp)
        m_warmUp->cancel();
    m_warmUp = m_screens.clock.callAfter(std::chrono::milliseconds(0), this, [this, step] {
        m_warmUp.reset();
        if (isOpen())
            return;
        if (step == WarmUp::shadow) {
            (void)shadow();
            warmUp(WarmUp::panel);
            return;
        }
        // The panel drawn once unseen in each appearance: the first drawing of its fonts, symbols
        // and scroll bar is then not the opening's.
        const QString appearance = appearanceOf(*this);
        if (appearance == m_warmedFor)
            return;
        m_warmedFor = appearance;
        QImage unseen(m_panel->size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        unseen.setDevicePixelRatio(devicePixelRatioF());
        unseen.fill(Qt::transparent);
        m_panel->render(&unseen);
    });
}

const QImage &CommandPaletteView::shadow()
{
    const QColor black = DesignTokens::color(ColorToken::black);
    const qreal ratio = devicePixelRatioF();
    if (m_shadow.isNull() || m_shadowFor != m_panel->size() || m_shadow.devicePixelRatio() != ratio
        || m_shadowColor != black) {
        m_shadow = shadowPicture(m_panel->size(), ratio, black);
        m_shadowFor = m_panel->size();
        m_shadowColor = black;
    }
    return m_shadow;
}

void CommandPaletteView::showRows(const QList<PaletteResult> &results, int selected)
{
    const QString appearance = appearanceOf(*this);
    QStringList listed;
    QStringList looks;
    for (int index = 0; index < results.size(); ++index) {
        if (const QString title = CommandPaletteModel::sectionTitle(results, index); !title.isEmpty())
            listed.append(title);
        looks.append(rowLook(results.at(index), appearance));
        listed.append(results.at(index).id() + QChar(u'\x1e') + looks.constLast());
    }
    const auto discard = [](QWidget *widget) {
        widget->hide();
        widget->deleteLater(); // the row clicked may be the one asking for this
    };
    // Rows made ahead that this list does not take go with it.
    QHash<QString, RowParts> ahead = std::exchange(m_madeAhead, {});
    const auto discardAhead = [&ahead, &discard] {
        for (const RowParts &parts : std::as_const(ahead))
            discard(parts.button);
    };
    // The same list as shown (the rows made ahead, or a query with the same rows): nothing to make
    // or lay out again.
    if (listed == m_shown && !m_rows.isEmpty()) {
        discardAhead();
        select(selected);
        return;
    }
    m_shown = listed;

    QHash<QString, RowParts> previous = std::exchange(m_rowsById, {});
    const QList<QAbstractButton *> previousRows = m_rows;
    for (QLabel *header : std::as_const(m_headers))
        discard(header);
    m_rows.clear();
    m_highlights.clear();
    m_headers.clear();
    while (QLayoutItem *item = m_listLayout->takeAt(0))
        delete item; // the widgets stay: reused rows go back in below, the rest are discarded
    for (int index = 0; index < results.size(); ++index) {
        if (const QString title = CommandPaletteModel::sectionTitle(results, index); !title.isEmpty()) {
            auto *header =
                DashboardParts::label(title.toUpper(), DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold),
                                      DashboardParts::Ink{ColorToken::secondary}, m_listContent);
            header->setObjectName(QStringLiteral("palette.header"));
            header->setContentsMargins(DesignTokens::spacing(SpaceToken::space200),
                                       DesignTokens::spacing(index == 0 ? SpaceToken::space050 : SpaceToken::space100),
                                       DesignTokens::spacing(SpaceToken::space200),
                                       DesignTokens::spacing(SpaceToken::space025));
            m_headers.append(header);
            m_listLayout->addWidget(header);
            header->show();
        }
        const QString id = results.at(index).id();
        const QString &look = looks.at(index);
        RowParts parts;
        if (const auto kept = previous.find(id);
            kept != previous.end() && kept->look == look && !m_rowsById.contains(id)) {
            parts = *kept;
            previous.erase(kept);
        } else if (const auto made = ahead.find(id); made != ahead.end() && made->look == look) {
            parts = *made;
            ahead.erase(made);
        } else {
            QAbstractButton *row = makeRow(results.at(index));
            parts = {row, SlidingSelectionModifier::attach(row, index == selected, m_screens.motion), look};
        }
        if (!m_rowsById.contains(id))
            m_rowsById.insert(id, parts);
        m_rows.append(parts.button);
        m_highlights.append(parts.highlight);
        m_listLayout->addWidget(parts.button);
        parts.button->show();
    }
    const QSet<QAbstractButton *> shown(m_rows.cbegin(), m_rows.cend());
    for (QAbstractButton *row : previousRows) {
        if (!shown.contains(row))
            discard(row);
    }
    discardAhead();

    const bool hasRows = !results.isEmpty();
    const bool noMatches = !hasRows && !m_model.query().isEmpty();
    m_divider->setVisible(hasRows || noMatches);
    m_scroll->setVisible(hasRows);
    m_messageBox->setVisible(noMatches);
    if (hasRows) {
        m_listContent->adjustSize();
        const int content = m_listLayout->sizeHint().height();
        m_scroll->setFixedHeight(qMin(content, DesignTokens::size(SizeToken::paletteRow) * kVisibleRows));
    }
    // The panel takes the height of what it shows now, at once. Only the shadow around it is drawn
    // again, and only when the panel moved or changed size: the layer spans the whole window, and
    // everything under it would be drawn again with it.
    const QRect before = m_panel->geometry();
    m_panel->layout()->invalidate();
    m_panel->setFixedHeight(m_panel->layout()->sizeHint().height());
    m_panel->move((width() - m_panel->width()) / 2, kPanelTop);
    if (m_panel->geometry() != before && isOpen())
        update(shadowBounds(before) | shadowBounds(m_panel->geometry()));
    placeBacking();
    select(selected);
}

QAbstractButton *CommandPaletteView::makeRow(const PaletteResult &result)
{
    // A row keeps its widget from query to query, so it finds its place when it is used.
    auto self = std::make_shared<QPointer<QAbstractButton>>();
    const auto place = [this, self] { return int(m_rows.indexOf(self->data())); };
    auto *row = new HoverRowButton(
        [this, place] {
            if (const int index = place(); index >= 0)
                m_model.setSelectedIndex(index);
        },
        m_listContent);
    *self = row;
    row->setFixedHeight(DesignTokens::size(SizeToken::paletteRow));
    row->setObjectName(QStringLiteral("palette.row"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(
        DesignTokens::spacing(SpaceToken::space100) + DesignTokens::spacing(SpaceToken::space150), 0,
        DesignTokens::spacing(SpaceToken::space100) + DesignTokens::spacing(SpaceToken::space150), 0);
    line->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    const DashboardParts::Ink secondary{ColorToken::secondary};
    const QFont title = DesignTokens::font(TypeToken::field, font(), QFont::Medium);
    if (const PaletteMatterInput *matter = result.matter()) {
        line->addWidget(rowSymbol(
            MatterTypeAppearance::defaultSymbolName(matter->type),
            DesignTokens::withOpacity(MatterTypeAppearance::defaultColor(matter->type, ColorScheme::light), 0.85),
            row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        auto *first = new QHBoxLayout;
        first->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        first->addWidget(DashboardParts::label(matter->matterNumber,
                                               DashboardParts::monospacedFont(TypeToken::callout, font()),
                                               DashboardParts::Ink{ColorToken::accentText}, row));
        if (!matter->clientNames.isEmpty()) {
            QLabel *clients =
                DashboardParts::label(matter->clientNames, title, DashboardParts::Ink{ColorToken::primary}, row);
            clients->setMinimumWidth(0);
            first->addWidget(clients, 1);
        } else {
            first->addStretch(1);
        }
        texts->addLayout(first);
        const QString type = matter->type == u"Legacy" ? QStringLiteral("Pre-Vellox") : matter->type;
        texts->addWidget(DashboardParts::label(type, DesignTokens::font(TypeToken::caption, font()), secondary, row));
        line->addLayout(texts, 1);
        row->setAccessibleName(matter->matterNumber + QLatin1Char(' ') + matter->clientNames);
    } else if (const PaletteAction *action = result.action()) {
        line->addWidget(rowSymbol(action->icon, secondary.color(), row));
        line->addWidget(DashboardParts::label(action->title, title, DashboardParts::Ink{ColorToken::primary}, row));
        line->addStretch(1);
        if (action->shortcutHint)
            line->addWidget(DashboardParts::label(
                *action->shortcutHint, DashboardParts::monospacedFont(TypeToken::caption, font()), secondary, row));
        row->setAccessibleName(action->title);
    }
    for (QWidget *part : row->findChildren<QWidget *>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(row, &QAbstractButton::clicked, this, [this, place] {
        if (const int index = place(); index >= 0)
            m_model.activate(index);
    });
    return row;
}

void CommandPaletteView::followSelection()
{
    select(m_model.selectedIndex());
}

void CommandPaletteView::select(int selected)
{
    for (int row = 0; row < m_highlights.size(); ++row)
        m_highlights.at(row)->setSelected(row == selected);
    if (selected < 0 || selected >= m_rows.size())
        return;
    // The selected row to the middle of the list.
    QAbstractButton *row = m_rows.at(selected);
    m_listContent->layout()->activate();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int target =
        qBound(bar->minimum(), row->geometry().center().y() - m_scroll->viewport()->height() / 2, bar->maximum());
    if (m_scrolling)
        m_scrolling->stop();
    if (m_screens.motion.reduceMotion() || !isOpen()) {
        bar->setValue(target);
        return;
    }
    m_scrolling = new QVariantAnimation(this);
    m_scrolling->setStartValue(bar->value());
    m_scrolling->setEndValue(target);
    m_scrolling->setDuration(kRefocusMs);
    m_scrolling->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrolling, &QVariantAnimation::valueChanged, bar,
            [bar](const QVariant &value) { bar->setValue(value.toInt()); });
    m_scrolling->start(QAbstractAnimation::DeleteWhenStopped);
}

bool CommandPaletteView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_panel->move((width() - m_panel->width()) / 2, kPanelTop);
        placeBacking();
    } else if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        switch (press->key()) {
        case Qt::Key_Down:
            m_model.move(+1);
            return true;
        case Qt::Key_Up:
            m_model.move(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_model.activateSelected(press->modifiers().testFlag(Qt::ControlModifier));
            return true;
        case Qt::Key_Escape:
            m_model.close();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRegion CommandPaletteView::panelInterior() const
{
    const int corner = qCeil(DesignTokens::radius(RadiusToken::medium));
    QRegion inside(m_panel->geometry().adjusted(1, corner, -1, -corner));
    if (m_scroll->isVisibleTo(m_panel)) {
        const QWidget *viewport = m_scroll->viewport();
        inside += QRect(viewport->mapTo(this, QPoint(0, 0)), viewport->size());
    }
    return inside;
}

void CommandPaletteView::placeBacking()
{
    m_panel->layout()->activate();
    const QRegion inside = panelInterior();
    const QRect bounds = inside.boundingRect();
    m_backing->setGeometry(bounds.translated(pos()));
    m_backing->setMask(inside.translated(-bounds.topLeft()));
}

void CommandPaletteView::paintEvent(QPaintEvent *event)
{
    // The panel's shadow, soft and dropped below it, drawn from its picture: made again only when
    // the panel's size, the pixel ratio or the colour changes. Under the panel's opaque inside
    // nothing of it shows.
    if (!isOpen())
        return;
    const QRegion shown = event->region() - panelInterior();
    if (shown.isEmpty())
        return;
    const QImage &picture = shadow();
    QPainter painter(this);
    painter.setClipRegion(shown);
    painter.drawImage(shadowBounds(m_panel->geometry()).topLeft(), picture);
}

void CommandPaletteView::mousePressEvent(QMouseEvent *event)
{
    // A click outside the panel: the panel and its rows take their own clicks.
    event->accept();
    m_model.close();
}
