#include "ui/workspace/WorkflowTimeline.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/workspace/OverviewCardParts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include <memory>
#include <utility>

namespace {

using MatterOverviewRules::StageMark;

using OverviewCardParts::tokenColor;

// One stage: the marker with its inner mark over the stage's label.
class StageButton final : public QAbstractButton
{
public:
    StageButton(const QString &label, StageMark mark, QWidget *parent) : QAbstractButton(parent), m_mark(mark)
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFont(DesignTokens::font(TypeToken::caption, font(),
                                   mark == StageMark::current ? QFont::DemiBold : QFont::Medium));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {std::max(metrics.horizontalAdvance(text()), DesignTokens::size(SizeToken::timelineMarker)),
                DesignTokens::size(SizeToken::timelineMarker) + DesignTokens::spacing(SpaceToken::space025) + 1
                    + metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = tokenColor(this, ColorToken::accent);
        const QColor secondary = tokenColor(this, ColorToken::secondary);
        const QColor primary = tokenColor(this, ColorToken::primary);
        const QColor white = tokenColor(this, ColorToken::white);
        const QRectF marker((width() - DesignTokens::size(SizeToken::timelineMarker)) / 2.0, 0,
                            DesignTokens::size(SizeToken::timelineMarker),
                            DesignTokens::size(SizeToken::timelineMarker));
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_mark == StageMark::upcoming ? DesignTokens::withOpacity(secondary, 0.15) : accent);
        painter.drawEllipse(marker);
        if (m_mark == StageMark::done) {
            const int extent = DesignTokens::size(SizeToken::timelineMarker) - 4;
            painter.drawPixmap(
                QPointF(marker.center().x() - extent / 2.0, marker.center().y() - extent / 2.0),
                SymbolIcons::tintedPixmap(QStringLiteral("checkmark"), extent, white, devicePixelRatioF()));
        } else {
            const qreal dot = WorkflowTimeline::kInnerDot;
            painter.setBrush(m_mark == StageMark::current ? white : DesignTokens::withOpacity(secondary, 0.3));
            painter.drawEllipse(QRectF(marker.center().x() - dot / 2, marker.center().y() - dot / 2, dot, dot));
        }
        painter.setPen(m_mark == StageMark::upcoming ? secondary : primary);
        const QRect label(
            0, DesignTokens::size(SizeToken::timelineMarker) + DesignTokens::spacing(SpaceToken::space025) + 1, width(),
            height() - DesignTokens::size(SizeToken::timelineMarker));
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    StageMark m_mark;
};

// The line into a stage, level with the markers' centres.
class Connector final : public QWidget
{
public:
    Connector(bool reached, QWidget *parent) : QWidget(parent), m_reached(reached)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(DesignTokens::size(SizeToken::timelineMarker));
        setMinimumWidth(DesignTokens::spacing(SpaceToken::space050));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor color = m_reached ? tokenColor(this, ColorToken::accent)
                                       : DesignTokens::withOpacity(tokenColor(this, ColorToken::secondary), 0.2);
        painter.fillRect(QRect(0, DesignTokens::size(SizeToken::timelineMarker) / 2, width(), 1), color);
    }

private:
    bool m_reached;
};

} // namespace

WorkflowTimeline::WorkflowTimeline(const QStringList &stages, int currentIndex,
                                   std::function<void(const QString &)> onStageSelected, TestControlRegistry *controls,
                                   QWidget *parent)
    : QWidget(parent), m_currentIndex(currentIndex)
{
    setObjectName(QStringLiteral("matter.overview.timeline"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space025), 0,
                            DesignTokens::spacing(SpaceToken::space025));
    row->setSpacing(0);
    auto select = std::make_shared<std::function<void(const QString &)>>(std::move(onStageSelected));
    for (int index = 0; index < stages.size(); ++index) {
        const QString stage = stages.at(index);
        if (index > 0)
            row->addWidget(new Connector(connectorReachedAt(index), this), 1, Qt::AlignTop);
        auto *button = new StageButton(MatterOverviewRules::stageDisplayText(stage), markAt(index), this);
        button->setAccessibleDescription(MatterOverviewRules::stageDisplayText(stage));
        const auto press = [select, stage] { (*select)(stage); };
        connect(button, &QAbstractButton::clicked, this, press);
        TestRegisteredModifier::attach(button, MatterOverviewRules::stageControlId(stage), TestControlKind::button,
                                       press, controls);
        row->addWidget(button, 0, Qt::AlignTop);
        m_buttons.append(button);
    }
    if (stages.isEmpty())
        row->addStretch();
}

WorkflowTimeline::~WorkflowTimeline() = default;

StageMark WorkflowTimeline::markAt(int index) const
{
    return MatterOverviewRules::stageMark(index, m_currentIndex);
}

bool WorkflowTimeline::connectorReachedAt(int index) const
{
    return MatterOverviewRules::connectorReached(index, m_currentIndex);
}
