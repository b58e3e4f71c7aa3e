#include "ui/documents/PrecedentJumpRail.h"

#include "ui/design/DesignTokens.h"
#include "ui/documents/PreviewStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr int kMarkerWidth = 2;
constexpr int kMarkerHeight = 14;

QFont railFont(const QFont &base)
{
    return DesignTokens::font(TypeToken::caption, base, QFont::Medium);
}

} // namespace

PrecedentJumpRail::PrecedentJumpRail(std::function<void(int section)> onJump, QWidget *parent)
    : QWidget(parent), m_onJump(std::move(onJump))
{
    setFixedWidth(DesignTokens::size(SizeToken::jumpRail));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the rows
    auto *holder = new QWidget(scroll);
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins({});
    m_column->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    m_column->addStretch(1);
    scroll->setWidget(holder);
    outer->addWidget(scroll);
}

void PrecedentJumpRail::setSections(const QList<Entry> &sections)
{
    for (QAbstractButton *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    for (int i = 0; i < int(sections.size()); ++i) {
        auto *row = new PrecedentJumpRailRow(sections.at(i), m_column->parentWidget());
        m_column->insertWidget(i, row);
        row->show();
        connect(row, &QAbstractButton::clicked, this, [this, i] {
            if (m_onJump)
                m_onJump(i);
        });
        m_rows.append(row);
    }
    setActiveSection(m_active);
}

void PrecedentJumpRail::setActiveSection(std::optional<int> section)
{
    m_active = section;
    for (int i = 0; i < int(m_rows.size()); ++i)
        static_cast<PrecedentJumpRailRow *>(m_rows.at(i))->setActive(section == i);
}

PrecedentJumpRailRow::PrecedentJumpRailRow(const PrecedentJumpRail::Entry &entry, QWidget *parent)
    : QAbstractButton(parent), m_entry(entry)
{
    setToolTip(entry.name);
    setAccessibleName(entry.name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void PrecedentJumpRailRow::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QSize PrecedentJumpRailRow::sizeHint() const
{
    const QFontMetrics metrics(railFont(font()));
    const int lines = metrics.horizontalAdvance(m_entry.name) > DesignTokens::size(SizeToken::jumpRail) - 40 ? 2 : 1;
    return {DesignTokens::size(SizeToken::jumpRail),
            lines * metrics.lineSpacing() + 2 * DesignTokens::spacing(SpaceToken::space050)};
}

QString PrecedentJumpRailRow::shownName() const
{
    // At most two lines, the second cut short.
    const QFontMetrics metrics(railFont(font()));
    const int width = DesignTokens::size(SizeToken::jumpRail) - 40;
    QTextLayout layout(m_entry.name, railFont(font()));
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(m_entry.name.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.size() == 2) {
        const qsizetype used = lines.first().size();
        lines[1] = metrics.elidedText(m_entry.name.mid(used).trimmed(), Qt::ElideRight, width);
    }
    return lines.join(QLatin1Char('\n'));
}

void PrecedentJumpRailRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    if (m_active) {
        QPainterPath back;
        back.addRoundedRect(area, DesignTokens::radius(RadiusToken::extraSmall),
                            DesignTokens::radius(RadiusToken::extraSmall));
        painter.fillPath(back, PreviewStyle::color(this, ColorToken::accent, 0.08));
        QPainterPath marker;
        const QRectF bar(DesignTokens::spacing(SpaceToken::space075), area.center().y() - kMarkerHeight / 2.0,
                         kMarkerWidth, kMarkerHeight);
        marker.addRoundedRect(bar, kMarkerWidth / 2.0, kMarkerWidth / 2.0);
        painter.fillPath(marker, PreviewStyle::color(this, ColorToken::accent));
    }
    const QFont font = railFont(this->font());
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int left =
        DesignTokens::spacing(SpaceToken::space075) + kMarkerWidth + DesignTokens::spacing(SpaceToken::space050);
    int right = width() - DesignTokens::spacing(SpaceToken::space075);
    if (m_entry.matchCount > 0) {
        const QFont badgeFont = DesignTokens::font(TypeToken::caption, this->font(), QFont::DemiBold);
        const QFontMetrics badgeMetrics(badgeFont);
        const QString count = QString::number(m_entry.matchCount);
        const int badgeWidth = badgeMetrics.horizontalAdvance(count) + 2 * DesignTokens::spacing(SpaceToken::space050);
        const QRectF badge(right - badgeWidth, area.center().y() - (badgeMetrics.height() + 2) / 2.0, badgeWidth,
                           badgeMetrics.height() + 2);
        QPainterPath capsule;
        capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.fillPath(capsule, PreviewStyle::color(this, ColorToken::accent));
        painter.setFont(badgeFont);
        painter.setPen(PreviewStyle::color(this, ColorToken::white));
        painter.drawText(badge, Qt::AlignCenter, count);
        painter.setFont(font);
        right -= badgeWidth + DesignTokens::spacing(SpaceToken::space050);
    }
    painter.setPen(PreviewStyle::color(this, m_active ? ColorToken::accent : ColorToken::secondary));
    painter.drawText(QRect(left, 0, right - left, height()), Qt::AlignVCenter | Qt::AlignLeft, shownName());
}
