/*
 * Draws the dashboard's card of open leads from its view model: a header with counts and load
 * state, then the lead rows or a single message, then a badge for orphan folders. Each connected
 * model signal leads to rebuild(), which discards the parts and makes them again, so no part is
 * updated in place. The member pointers to the count, pill, status, body and orphan badge are null
 * when that part was not built, and the text getters then return an empty string. Clicks and test
 * controls run the callbacks in m_actions, and a missing callback disables or omits its control.
 */
#include "ui/home/OpenLeadsTile.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/text/UuidText.h"
#include "foundation/time/Clock.h"
#include "leads/OpenLeadsTileViewModel.h"
#include "records/Lead.h"
#include "records/LeadEnumerations.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardParts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QColor orange()
{
    return DesignTokens::color(ColorToken::systemOrange);
}

// Picks the stage chip's colour, used at full strength for its text and faintly for its fill. A
// declined lead leaves the switch and gets the secondary grey. With no default case, a compiler
// can warn when a new stage is not handled.
QColor stageTint(LeadStage stage)
{
    switch (stage) {
    case LeadStage::new_:
        return DesignTokens::color(ColorToken::systemBlue);
    case LeadStage::contacted: {
        // Indigo: between the blue and the purple.
        const QColor blue = DesignTokens::color(ColorToken::systemBlue);
        const QColor purple = DesignTokens::color(ColorToken::systemPurple);
        // Averages each channel in whole numbers: reds of 10 and 191 give 201 / 2 = 100. The
        // result is opaque, whatever alpha the two colours had.
        return QColor((blue.red() + purple.red()) / 2, (blue.green() + purple.green()) / 2,
                      (blue.blue() + purple.blue()) / 2);
    }
    case LeadStage::quoted:
        return DesignTokens::color(ColorToken::systemPurple);
    case LeadStage::instructed:
        return DesignTokens::color(ColorToken::systemGreen);
    case LeadStage::declined:
        break;
    }
    return DesignTokens::color(ColorToken::secondary);
}

// `symbol` points to a string literal, so the struct can be copied and returned freely; makeRow()
// reads it as Latin-1.
struct ReasonLook
{
    const char *symbol;
    ColorToken tint;
};

// Gives the badge its icon and colour. The two idle reasons share orange and differ by icon;
// coldRisk leaves the switch for the snowflake below.
ReasonLook reasonLook(OpenLeadsTileViewModel::AttentionReason reason)
{
    using Reason = OpenLeadsTileViewModel::AttentionReason;
    switch (reason) {
    case Reason::overdue:
        return {"exclamationmark.circle.fill", ColorToken::systemRed};
    case Reason::idle7d:
        return {"clock", ColorToken::systemOrange};
    case Reason::idle14d:
        return {"clock.badge.exclamationmark", ColorToken::systemOrange};
    case Reason::coldRisk:
        break;
    }
    return {"snowflake", ColorToken::systemBlue};
}

// A label on a rounded fill of its own colour: the stage chip, the attention badge, the pill.
class Chip final : public QWidget
{
public:
    Chip(const QColor &fill, qreal radius, QWidget *parent) : QWidget(parent), m_fill(fill), m_radius(radius) { }

protected:
    // Paints the fill alone. The icon and text are child widgets, which Qt paints after their
    // parent and so on top.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(shape, m_fill);
    }

private:
    QColor m_fill;
    qreal m_radius;
};

// Builds a chip whose icon and text take `tint` at full strength over a fill of the same tint at
// `fillOpacity` (0.12 for a stage, 0.14 for an attention badge). An empty `symbol` leaves the icon
// out, with no gap in its place. The font is derived from the parent's, so the parent's font
// should be set beforehand.
QWidget *chip(const QString &symbol, const QString &text, const QColor &tint, double fillOpacity, QWidget *parent)
{
    auto *box =
        new Chip(DesignTokens::withOpacity(tint, fillOpacity), DesignTokens::radius(RadiusToken::extraSmall), parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space025));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    const QFont font = DesignTokens::font(TypeToken::caption, parent->font(), QFont::DemiBold);
    if (!symbol.isEmpty()) {
        auto *icon = new QLabel(box);
        // Sized to the font's ascent, not its full height, so the icon does not make the chip
        // taller than its text. The device pixel ratio keeps it sharp on scaled screens.
        icon->setPixmap(
            SymbolIcons::tintedPixmap(symbol, QFontMetrics(font).ascent(), tint, parent->devicePixelRatioF()));
        line->addWidget(icon);
    }
    QLabel *label = DashboardParts::label(text, font, tint, box);
    label->setObjectName(QStringLiteral("chipText"));
    line->addWidget(label);
    // Holds the chip at its size hint, so spare width in a row goes to the stretch instead of
    // widening the fill.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// The practitioner's initials in a small faint circle.
class Avatar final : public QLabel
{
public:
    Avatar(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setAlignment(Qt::AlignCenter);
        setFont(DesignTokens::font(TypeToken::caption, parent->font(), QFont::DemiBold));
        // font() is the one set on the line above, so the order matters: measured earlier, the
        // circle would be sized for the inherited font. Width and height are equal, which keeps
        // the ellipse a circle.
        const int extent = QFontMetrics(font()).height() + DesignTokens::spacing(SpaceToken::space050);
        setFixedSize(extent, extent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // This painter lives in its own block so that it has ended before QLabel::paintEvent
            // opens another; a widget can have just one active painter at a time. The circle goes
            // first so that the initials lie over it.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor primary = DesignTokens::color(ColorToken::primary);
            painter.setBrush(DesignTokens::withOpacity(primary, 0.06));
            painter.setPen(QPen(DesignTokens::withOpacity(primary, 0.12), 1));
            // The 1-wide pen is centred on the outline, so half a pixel is taken off each side. At
            // a width of 20 the outline runs from 0.5 to 19.5 and the stroke covers 0 to 20, with
            // nothing clipped.
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

OpenLeadsTile::OpenLeadsTile(OpenLeadsTileViewModel &model, Actions actions, const Clock &clock,
                             TestControlRegistry *controls, QWidget *parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions)), m_clock(clock), m_controls(controls),
      m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("dashboard.openLeadsTile"));
    setAccessibleName(QLatin1String(kTitle));
    m_column->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    m_column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // The signals share one list, so they must have the same signature for `auto` to deduce a
    // type. A load that emits three of them rebuilds the tile three times. A further model
    // property shown in the tile needs its signal added here, or the tile would keep the old
    // value.
    for (auto changed :
         {&OpenLeadsTileViewModel::leadsChanged, &OpenLeadsTileViewModel::totalOpenCountChanged,
          &OpenLeadsTileViewModel::needsAttentionCountChanged, &OpenLeadsTileViewModel::orphanCountChanged,
          &OpenLeadsTileViewModel::emptyMessageChanged, &OpenLeadsTileViewModel::isLoadingChanged,
          &OpenLeadsTileViewModel::loadFailedChanged, &OpenLeadsTileViewModel::loadFailedIsAuthErrorChanged})
        connect(&model, changed, this, &OpenLeadsTile::rebuild);
    rebuild();
}

OpenLeadsTile::~OpenLeadsTile() = default;

// Takes the first letters of the first and last words: "ana maria silva" gives "AS", "ana" gives
// "A", and an empty or blank name gives an empty string. Repeated spaces are skipped, so they
// cannot produce an empty word.
QString OpenLeadsTile::initials(const QString &practitioner)
{
    const QStringList words = practitioner.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    QString letters = words.constFirst().left(1);
    if (words.size() > 1)
        letters += words.constLast().left(1);
    return letters.toUpper();
}

// Raises the first letter of each word and leaves the rest as stored: "in progress" becomes "In
// Progress".
QString OpenLeadsTile::stageText(const QString &storedStage)
{
    QStringList words = storedStage.split(QLatin1Char(' '));
    for (QString &word : words) {
        // Splitting keeps empty parts here, so an empty string or a double space yields an empty
        // word that has no first character to change. Joining then restores the original spacing.
        if (!word.isEmpty())
            word[0] = word.at(0).toUpper();
    }
    return words.join(QLatin1Char(' '));
}

QString OpenLeadsTile::countText() const
{
    return m_count ? m_count->text() : QString();
}

// The pill holds a single label, so an unnamed search finds the right one.
QString OpenLeadsTile::pillText() const
{
    const QLabel *text = m_pill ? m_pill->findChild<QLabel *>() : nullptr;
    return text ? text->text() : QString();
}

// Empty unless the last build had rows to show after a failed refresh and was not loading.
QString OpenLeadsTile::statusText() const
{
    return m_status ? m_status->text() : QString();
}

// Empty while rows show, as the message takes their place.
QString OpenLeadsTile::bodyText() const
{
    return m_body ? m_body->text() : QString();
}

// Searches by name, because the badge also holds two symbols beside the count.
QString OpenLeadsTile::orphanText() const
{
    const QLabel *text = m_orphans ? m_orphans->findChild<QLabel *>(QStringLiteral("orphanCount")) : nullptr;
    return text ? text->text() : QString();
}

// Clears the column and builds header, body and orphan badge anew from the model. It can be called
// from a click on one of the parts it discards, so those are hidden now and deleted once control
// is back in the event loop.
void OpenLeadsTile::rebuild()
{
    // The pointers are dropped before the widgets they refer to, so a part that is not built again
    // this time reads as absent rather than as the old one.
    m_rows.clear();
    m_count = nullptr;
    m_pill = nullptr;
    m_status = nullptr;
    m_body = nullptr;
    m_orphans = nullptr;
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // the button clicked may be the one asking for this
        }
        delete item->layout();
        delete item;
    }
    const DashboardParts::Ink secondary{ColorToken::secondary};
    const QFont caption = DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold);

    // Header.
    auto *header = new QWidget(this);
    auto *top = new QHBoxLayout(header);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    top->addWidget(new SectionHeader(QLatin1String(kTitle), QString(), header));
    if (m_model.totalOpenCount() > 0) {
        // A total of 12 shows as "(12)"; at 0 there is no label and m_count stays null.
        m_count =
            DashboardParts::label(QStringLiteral("(%1)").arg(m_model.totalOpenCount()), caption, secondary, header);
        top->addWidget(m_count);
    }
    if (m_model.needsAttentionCount() > 0) {
        auto *pill = new DashboardRowButton(header);
        // The radius is half the caption's height plus 2, which rounds the ends: a height of 14
        // gives 9.
        pill->setFill(orange().darker(110), QFontMetrics(caption).height() / 2.0 + 2);
        auto *line = new QHBoxLayout(pill);
        line->setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space025));
        line->addWidget(DashboardParts::label(QStringLiteral("%1 need attention").arg(m_model.needsAttentionCount()),
                                              caption, DashboardParts::Ink{ColorToken::white}, pill));
        pill->setToolTip(QStringLiteral("Open the full leads list"));
        pill->setObjectName(QStringLiteral("dashboard.openLeadsTile.needsAttention"));
        // Without a callback the pill still shows its count but cannot be clicked.
        pill->setEnabled(bool(m_actions.seeAll));
        pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(pill, &QAbstractButton::clicked, this, [this] {
            if (m_actions.seeAll)
                m_actions.seeAll();
        });
        m_pill = pill;
        top->addWidget(pill);
    }
    // Loading comes first, so a retry shows the spinner in place of the warning left by the last
    // failure. The warning is for a failure with earlier rows still listed; with no rows, the body
    // below reports the failure instead.
    if (m_model.isLoading()) {
        top->addWidget(new BusySpinner(fontMetrics().height() * 3 / 4, header));
    } else if (m_model.loadFailed() && !m_model.leads().isEmpty()) {
        auto *warning = new QWidget(header);
        auto *line = new QHBoxLayout(warning);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        line->addWidget(
            DashboardParts::symbol(QStringLiteral("exclamationmark.triangle"), ColorToken::systemOrange, warning));
        m_status =
            DashboardParts::label(QLatin1String(kCouldNotRefresh),
                                  DesignTokens::font(TypeToken::caption, font(), QFont::Medium), orange(), warning);
        line->addWidget(m_status);
        warning->setToolTip(QStringLiteral("The last leads refresh failed — these rows may be out of date."));
        top->addWidget(warning);
    }
    // Takes up the spare width, which pushes "See all leads" to the right edge.
    top->addStretch(1);
    // The link is built only when there is a callback, which is why its two handlers call seeAll
    // without the check that the pill makes.
    if (m_actions.seeAll) {
        auto *seeAll = new DashboardRowButton(header);
        auto *line = new QHBoxLayout(seeAll);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        const QColor accent = DesignTokens::color(ColorToken::accent);
        line->addWidget(DashboardParts::label(QStringLiteral("See all leads"),
                                              DesignTokens::font(TypeToken::caption, font(), QFont::Medium), accent,
                                              seeAll));
        line->addWidget(DashboardParts::symbol(QStringLiteral("arrow.right"), ColorToken::accent, seeAll));
        seeAll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(seeAll, &QAbstractButton::clicked, this, [this] { m_actions.seeAll(); });
        TestRegisteredModifier::attach(
            seeAll, QStringLiteral("dashboard.open_leads"), TestControlKind::button, [this] { m_actions.seeAll(); },
            m_controls);
        top->addWidget(seeAll);
    }
    m_column->addWidget(header);

    // Body.
    const QList<Lead> &leads = m_model.leads();
    // Rows show whenever the model has leads, even during a load or after a failed one.
    if (!leads.isEmpty()) {
        auto *rows = new QWidget(this);
        auto *list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        for (qsizetype index = 0; index < leads.size(); ++index) {
            // Dividers go between rows, not around them: three leads get two.
            if (index > 0) {
                QFrame *divider = horizontalDivider(rows);
                divider->setObjectName(QStringLiteral("rowDivider"));
                list->addWidget(divider);
            }
            list->addWidget(makeRow(leads.at(index), index == 0));
        }
        m_column->addWidget(rows);
    } else {
        // Failure outranks the model's own empty message, so an empty list that could not be
        // loaded is not presented as nothing to do.
        const bool failed = m_model.loadFailed();
        auto *line = new QWidget(this);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space100));
        row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        auto *icon = new QLabel(line);
        icon->setPixmap(SymbolIcons::tintedPixmap(
            failed ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("checkmark.circle"),
            fontMetrics().height(), failed ? orange() : secondary.faded(0.5).color(), devicePixelRatioF()));
        row->addWidget(icon);
        // On failure the authentication flag picks between the two texts; otherwise the model's
        // message is used, or kAllFollowedUp if it has none. The failure texts are decoded as
        // UTF-8 but kAllFollowedUp as Latin-1, so the latter must keep to Latin-1 characters.
        const QString text = failed
            ? QString::fromUtf8(m_model.loadFailedIsAuthError() ? kAuthFailure : kConnectionFailure)
            : m_model.emptyMessage().value_or(QLatin1String(kAllFollowedUp));
        m_body = DashboardParts::label(text, DesignTokens::font(TypeToken::subheadline, font()), secondary, line);
        m_body->setWordWrap(true);
        row->addWidget(m_body, 1);
        // The name differs between the two states, so the line can be told apart without reading
        // its text.
        line->setObjectName(failed ? QStringLiteral("dashboard.openLeadsTile.loadFailed")
                                   : QStringLiteral("dashboard.openLeadsTile.empty"));
        m_column->addWidget(line);
    }

    // Folders without leads.
    if (const int orphans = m_model.orphanCount(); orphans > 0) {
        auto *badge = new DashboardRowButton(this);
        badge->setFill(DesignTokens::withOpacity(orange(), 0.10), DesignTokens::radius(RadiusToken::extraSmall));
        auto *line = new QHBoxLayout(badge);
        line->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space050));
        line->setSpacing(DesignTokens::spacing(SpaceToken::space075));
        line->addWidget(
            DashboardParts::symbol(QStringLiteral("folder.badge.questionmark"), ColorToken::systemOrange, badge));
        // The first arg() fills %1 with the number and the second fills %2 with the ending: 1
        // gives "1 orphan folder", 3 gives "3 orphan folders".
        QLabel *count = DashboardParts::label(
            QStringLiteral("%1 orphan folder%2").arg(orphans).arg(orphans == 1 ? QString() : QStringLiteral("s")),
            DesignTokens::font(TypeToken::caption, font(), QFont::Medium), orange(), badge);
        count->setObjectName(QStringLiteral("orphanCount"));
        line->addWidget(count);
        line->addWidget(DashboardParts::symbol(QStringLiteral("arrow.right"), ColorToken::systemOrange, badge));
        badge->setEnabled(bool(m_actions.openOrphans));
        badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        const auto open = [this] {
            if (m_actions.openOrphans)
                m_actions.openOrphans();
        };
        connect(badge, &QAbstractButton::clicked, this, open);
        TestRegisteredModifier::attach(badge, QStringLiteral("dashboard.open_orphans"), TestControlKind::button, open,
                                       m_controls);
        m_orphans = badge;
        m_column->addWidget(badge);
    }
    // New parts of a tile already on screen show at once.
    for (int item = 0; item < m_column->count(); ++item) {
        // If the tile itself is not on screen yet, show() just marks the part, which then appears
        // together with the tile.
        if (QWidget *part = m_column->itemAt(item)->widget())
            part->show();
    }
}

// Builds one clickable row: name and stage on the left, then initials and attention badge on the
// right where they apply. The row starts as a child of the tile and moves to the list's widget
// when rebuild() adds it to that layout. `first` affects nothing but the test control's
// identifier.
QAbstractButton *OpenLeadsTile::makeRow(const Lead &lead, bool first)
{
    auto *row = new DashboardRowButton(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // The placeholder serves as both the visible and the accessible name. The tooltip takes the
    // stored name, so an unnamed lead has none.
    const QString name = lead.name.isEmpty() ? QLatin1String(kUntitled) : lead.name;
    QLabel *nameLabel = DashboardParts::label(name, DesignTokens::font(TypeToken::body, font(), QFont::Medium),
                                              DashboardParts::Ink{ColorToken::primary}, row);
    nameLabel->setObjectName(QStringLiteral("name"));
    nameLabel->setToolTip(lead.name);
    nameLabel->setMinimumWidth(0);
    line->addWidget(nameLabel);
    QWidget *stage = chip(QString(), stageText(rawValue(lead.stage)), stageTint(lead.stage), 0.12, row);
    stage->setObjectName(QStringLiteral("stage"));
    line->addWidget(stage);
    line->addStretch(1);
    // The stretch can shrink to nothing in a narrow tile; this fixed spacing still keeps the two
    // sides apart.
    line->addSpacing(DesignTokens::spacing(SpaceToken::space100));
    if (!lead.practitionerWithCarriage.isEmpty()) {
        auto *avatar = new Avatar(initials(lead.practitionerWithCarriage), row);
        avatar->setObjectName(QStringLiteral("initials"));
        avatar->setToolTip(lead.practitionerWithCarriage);
        avatar->setAccessibleName(QStringLiteral("Practitioner ") + lead.practitionerWithCarriage);
        QPalette colours = avatar->palette();
        // Colours the initials alone: the label draws its text with WindowText, while the circle
        // takes its colour straight from the design tokens.
        colours.setColor(QPalette::WindowText, DesignTokens::color(ColorToken::secondary));
        avatar->setPalette(colours);
        line->addWidget(avatar);
    }
    // Judged against the clock as the row is built. A lead that becomes overdue while the tile
    // stands unchanged gets its badge at the next rebuild.
    if (const std::optional<OpenLeadsTileViewModel::AttentionReason> reason =
            OpenLeadsTileViewModel::attentionReason(lead, m_clock.now())) {
        const ReasonLook look = reasonLook(*reason);
        const QString text = OpenLeadsTileViewModel::badgeText(*reason);
        QWidget *badge = chip(QLatin1String(look.symbol), text, DesignTokens::color(look.tint), 0.14, row);
        badge->setObjectName(QStringLiteral("dashboard.openLeadsTile.badge.") + text);
        badge->setAccessibleName(QStringLiteral("Lead ") + text);
        line->addWidget(badge);
    }
    // Lets clicks on the parts reach the row button. The search is recursive and so covers the
    // labels inside the chips, but it must stay after the last part is added, since a later one
    // would swallow clicks.
    for (QWidget *part : row->findChildren<QWidget *>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->setEnabled(bool(m_actions.select));
    // Holds a copy of the lead, because the reference passed in belongs to the model's list, which
    // may have changed by the time of a click.
    const auto select = [this, lead] {
        if (m_actions.select)
            m_actions.select(lead);
    };
    connect(row, &QAbstractButton::clicked, this, select);
    const QString id = uuidText(lead.id);
    // The first row has a fixed identifier, so a test can open the top lead without knowing its
    // id. The others append their id, which keeps the identifiers distinct.
    TestRegisteredModifier::attach(
        row, first ? QStringLiteral("dashboard.open_lead_row") : QStringLiteral("dashboard.open_lead_row.") + id,
        TestControlKind::button, select, m_controls);
    row->setAccessibleName(name);
    // Rows are appended in the order of the leads; rebuild() empties the list before making new
    // ones.
    m_rows.append(row);
    return row;
}

// Paints the card behind the parts, which are child widgets and draw themselves over it.
void OpenLeadsTile::paintEvent(QPaintEvent *)
{
    DashboardParts::paintCard(*this);
}
