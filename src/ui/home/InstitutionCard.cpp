/*
 * Shows notifications to institutions on a card, grouped by matter, from an
 * InstitutionNotifications model. Any change of the summary or of the expanded groups discards all
 * rows and builds them again: a header with counts, a row for each group and, under an expanded
 * one, a row for each item. A click on a group row toggles it in the model, whose expandedChanged
 * signal brings rebuild round again. A click on an item or on a matter number goes to the callback
 * given at construction.
 */
#include "ui/home/InstitutionCard.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/StatusDot.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/InstitutionNotifications.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {

// Writes 12 as "12d".
QString daysText(long days)
{
    return QString::number(days) + QLatin1Char('d');
}

// The model's needsChasing decides the limit, so item rows and group rows turn red by the same
// rule.
QColor daysColor(long days)
{
    return DesignTokens::color(InstitutionNotifications::needsChasing(days) ? ColorToken::systemRed
                                                                            : ColorToken::secondary);
}

// Registers `button` under `id` as a button whose invoke is a click.
void registerClick(QAbstractButton *button, const QString &id, TestControlRegistry *controls)
{
    // Going through click() runs whatever is connected to the button's clicked signal at that
    // moment, so callers may register first and connect afterwards, as they do below.
    TestRegisteredModifier::attach(
        button, id, TestControlKind::button, [button] { button->click(); }, controls);
}

} // namespace

// The model is kept by reference and must outlive the card. The callback is invoked without a
// test, so it has to be callable.
InstitutionCard::InstitutionCard(InstitutionNotifications &notifications, OpenMatter openMatter,
                                 TestControlRegistry *controls, QWidget *parent)
    : QFrame(parent), m_notifications(notifications), m_openMatter(std::move(openMatter)), m_controls(controls),
      m_rows(new QVBoxLayout)
{
    setObjectName(QStringLiteral("dashboard.institutions"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(0);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    column->addLayout(m_rows);
    connect(&notifications, &InstitutionNotifications::summaryChanged, this, &InstitutionCard::rebuild);
    connect(&notifications, &InstitutionNotifications::expandedChanged, this, &InstitutionCard::rebuild);
    rebuild();
}

InstitutionCard::~InstitutionCard() = default;

QColor InstitutionCard::phaseColor(InstitutionPhase phase)
{
    // The three waiting phases share the accent colour after the switch. Without a default case
    // the compiler can point out a phase that is not listed.
    switch (phase) {
    case InstitutionPhase::toNotify:
        return DesignTokens::color(ColorToken::secondary);
    case InstitutionPhase::readyForGrant:
        return DesignTokens::color(ColorToken::systemOrange);
    case InstitutionPhase::complete:
        return DesignTokens::color(ColorToken::systemGreen);
    case InstitutionPhase::awaitingResponse:
    case InstitutionPhase::awaitingGrant:
    case InstitutionPhase::awaitingFunds:
        break;
    }
    return DesignTokens::color(ColorToken::accent);
}

void InstitutionCard::rebuild()
{
    // takeAt hands over the layout item, which has to be deleted separately because that does not
    // delete its widget. The widget remains a child of the card until the event loop removes it,
    // so it is hidden now to keep it from showing among the new rows.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // the row clicked may be the one asking for this
        }
        delete item;
    }
    const QList<InstitutionDashboardItem> &summary = m_notifications.summary();
    // An empty summary hides the whole card, and the next rebuild with entries brings it back.
    setVisible(!summary.isEmpty());

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    headerRow->addWidget(
        new SectionHeader(QStringLiteral("Institution Notifications"), QStringLiteral("building.2"), header));
    headerRow->addStretch(1);
    const QFont counts = DesignTokens::font(TypeToken::caption, font(), QFont::Medium);
    // The label exists only when something needs chasing, so a count of 0 leaves just the total.
    if (const int chasing = m_notifications.needingChaseCount(); chasing > 0) {
        auto *label = DashboardParts::label(QString::number(chasing) + QStringLiteral(" need chasing"), counts,
                                            DashboardParts::Ink{ColorToken::systemRed}, header);
        label->setObjectName(QStringLiteral("chaseCount"));
        headerRow->addWidget(label);
    }
    // Counts the summary's entries, not the groups: one matter with three institutions adds 3.
    auto *total = DashboardParts::label(QString::number(summary.size()), counts,
                                        DashboardParts::Ink{ColorToken::secondary}, header);
    total->setObjectName(QStringLiteral("total"));
    headerRow->addWidget(total);
    m_rows->addWidget(header);

    for (const InstitutionMatterGroup &group : m_notifications.groups()) {
        // Expansion is read from the model each time, so it survives the replacement of the rows,
        // which hold no state of their own.
        const bool expanded = m_notifications.isExpanded(group.matterNumber);
        m_rows->addWidget(groupRow(group, expanded));
        if (!expanded)
            continue;
        for (const InstitutionDashboardItem &item : group.items) {
            auto *row = new DashboardRowButton(this);
            // The matter number alone would not tell the rows of one group apart, so the
            // institution's name is part of the identifier.
            registerClick(row,
                          QStringLiteral("dashboard.institutions.row.") + item.matterNumber + QLatin1Char('.')
                              + item.institutionName,
                          m_controls);
            row->setToolTip(QStringLiteral("Open ") + item.matterTitle + QStringLiteral(" — ") + item.institutionName);
            row->setAccessibleName(item.institutionName);
            auto *line = new QHBoxLayout(row);
            // The larger left margin sets the items in beneath their group's row.
            line->setContentsMargins(DesignTokens::spacing(SpaceToken::space300),
                                     DesignTokens::spacing(SpaceToken::space025), 0,
                                     DesignTokens::spacing(SpaceToken::space025));
            line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
            const QColor color = phaseColor(item.phase);
            line->addWidget(new StatusDot(color, QString(), DesignTokens::spacing(SpaceToken::space050) + 1, row));
            line->addWidget(DashboardParts::label(item.institutionName, DesignTokens::font(TypeToken::caption, font()),
                                                  DashboardParts::Ink{ColorToken::primary}, row));
            line->addStretch(1);
            line->addWidget(DashboardParts::label(InstitutionNotifications::phaseLabel(item.phase),
                                                  DesignTokens::font(TypeToken::caption, font()), color, row));
            // Tests whether a number of days is present, not its value: an item sent today shows
            // "0d", one without a number shows nothing.
            if (item.daysSinceSent)
                line->addWidget(DashboardParts::label(daysText(*item.daysSinceSent),
                                                      DesignTokens::font(TypeToken::caption, font()),
                                                      daysColor(*item.daysSinceSent), row));
            // The number is copied into the callback, because `item` is a reference that lasts
            // only as long as this loop.
            connect(row, &QAbstractButton::clicked, this, [this, number = item.matterNumber] { m_openMatter(number); });
            m_rows->addWidget(row);
        }
    }
}

QWidget *InstitutionCard::groupRow(const InstitutionMatterGroup &group, bool expanded)
{
    auto *row = new DashboardRowButton(this);
    registerClick(row, QStringLiteral("dashboard.institutions.group.") + group.matterNumber, m_controls);
    row->setToolTip(group.matterTitle);
    row->setAccessibleName(group.matterTitle + QStringLiteral(", %1 institutions").arg(group.items.size()));
    // Names what a click will do next, and stays right because every toggle reported by the model
    // builds the row again.
    row->setAccessibleDescription(expanded ? QStringLiteral("Collapses the group")
                                           : QStringLiteral("Expands the group"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    const DashboardParts::Ink secondary{ColorToken::secondary};
    const QFont caption = DesignTokens::font(TypeToken::caption, font());

    auto *chevron = new QLabel(row);
    // Two thirds of the font's height, rounded down: 17 gives 34 / 3 = 11.
    QPixmap arrow = SymbolIcons::tintedPixmap(QStringLiteral("chevron.right"), fontMetrics().height() * 2 / 3,
                                              secondary.color(), devicePixelRatioF());
    // A positive angle turns clockwise on screen, so the arrow that points right when collapsed
    // points down when expanded.
    if (expanded)
        arrow = arrow.transformed(QTransform().rotate(90));
    chevron->setPixmap(arrow);
    line->addWidget(chevron);

    // The dot of the item with the most days since contact.
    const QColor dot = group.items.isEmpty() ? secondary.color() : phaseColor(group.items.constFirst().phase);
    auto *status = new StatusDot(dot, QString(), DesignTokens::spacing(SpaceToken::space075) + 1, row);
    status->setObjectName(QStringLiteral("groupDot"));
    line->addWidget(status);

    // A button inside the row's button: it takes the mouse press itself, so a click on the number
    // opens the matter without toggling the group. The plain labels around it let the press
    // through to the row.
    auto *number = new QToolButton(row);
    number->setText(group.matterNumber);
    registerClick(number, QStringLiteral("dashboard.institutions.open_matter.") + group.matterNumber, m_controls);
    number->setAutoRaise(true);
    number->setToolButtonStyle(Qt::ToolButtonTextOnly);
    number->setCursor(Qt::PointingHandCursor);
    QFont mono = caption;
    // The style hint lets Qt pick another fixed-width font where no family of this name is
    // installed.
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    number->setFont(mono);
    TextStyles::setForeground(number, DesignTokens::color(ColorToken::accentText));
    number->setToolTip(QStringLiteral("Open ") + group.matterTitle);
    connect(number, &QToolButton::clicked, this, [this, matter = group.matterNumber] { m_openMatter(matter); });
    line->addWidget(number);

    line->addWidget(DashboardParts::label(group.matterTitle,
                                          DesignTokens::font(TypeToken::caption, font(), QFont::Medium),
                                          DashboardParts::Ink{ColorToken::primary}, row));
    line->addStretch(1);
    // A single institution is shown by name; otherwise the count stands in its place, as in "3
    // institutions".
    auto *names =
        DashboardParts::label(group.items.size() == 1 ? group.items.constFirst().institutionName
                                                      : QStringLiteral("%1 institutions").arg(group.items.size()),
                              caption, secondary, row);
    names->setObjectName(QStringLiteral("institutions"));
    line->addWidget(names);
    if (group.oldestDays) {
        auto *days = DashboardParts::label(daysText(*group.oldestDays), caption, daysColor(*group.oldestDays), row);
        days->setObjectName(QStringLiteral("oldestDays"));
        line->addWidget(days);
    }
    // This click can lead to rebuild while the row is still handling it, which is why rebuild
    // defers deletion. The matter number is copied, since `group` does not outlast the call.
    connect(row, &QAbstractButton::clicked, this,
            [this, matter = group.matterNumber] { m_notifications.toggleExpanded(matter); });
    // Not placed in a layout here: rebuild adds it to m_rows, where the next rebuild finds and
    // removes it.
    return row;
}

void InstitutionCard::paintEvent(QPaintEvent *)
{
    DashboardParts::paintCard(*this);
}
