/*
 * Wraps a file drop target and fades an outline over it as a drag comes and goes. The drop target
 * reports hover changes to setTargeted, which runs a single animation on the outline's opacity,
 * while the owner's file callback is handed straight to the drop target. The outline is not in the
 * layout, so resizeEvent has to keep it as large as the region and on top.
 */
#include "ui/design/FileDropHighlightTarget.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/MatterFileDropTarget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

// The accent outline laid over the region; it lets every mouse event through.
class DropBorder final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    DropBorder(qreal cornerRadius, QWidget *parent) : QWidget(parent), m_cornerRadius(cornerRadius)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt then fills no background here, so the content under the outline stays visible.
        setAttribute(Qt::WA_NoSystemBackground);
    }

    qreal opacity() const { return m_opacity; }
    // The animation writes the property through this setter, so each step of the fade asks for a
    // repaint.
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_opacity <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        constexpr qreal line = 2;
        QPainterPath shape;
        // Stroked inside the edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2),
                             qMax<qreal>(0, m_cornerRadius - line / 2), qMax<qreal>(0, m_cornerRadius - line / 2));
        painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), m_opacity), line));
        painter.drawPath(shape);
    }

private:
    qreal m_cornerRadius;
    qreal m_opacity = 0;
};

} // namespace

// Members are initialised in the order of their declaration, so m_border must stay declared before
// m_fade, which animates it. The name "opacity" must match the property declared in DropBorder.
FileDropHighlightTarget::FileDropHighlightTarget(qreal cornerRadius, std::function<void(const QList<QUrl> &)> onFiles,
                                                 QWidget *content, Clock &clock, FilePromiseSource promises,
                                                 QWidget *parent)
    : QWidget(parent), m_target(new MatterFileDropTarget(content, clock, std::move(promises), this)),
      m_border(new DropBorder(cornerRadius, this)), m_fade(new QPropertyAnimation(m_border, "opacity", this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_target);
    m_target->setOnFileURLs(std::move(onFiles));
    m_target->setOnTargeted([this](bool targeted) { setTargeted(targeted); });
    m_fade->setDuration(150);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    m_border->raise();
}

FileDropHighlightTarget::~FileDropHighlightTarget() = default;

qreal FileDropHighlightTarget::borderOpacity() const
{
    // The cast holds because the constructor stores nothing but a DropBorder in m_border.
    return static_cast<DropBorder *>(m_border)->opacity();
}

void FileDropHighlightTarget::setTargeted(bool targeted)
{
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    // A running animation ignores start(), so it is stopped first. Starting from the present
    // opacity avoids a jump: a drag that leaves when the fade-in has reached 0.4 fades from 0.4 to
    // 0.
    m_fade->stop();
    m_fade->setStartValue(borderOpacity());
    m_fade->setEndValue(targeted ? 1.0 : 0.0);
    m_fade->start();
}

void FileDropHighlightTarget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_border->setGeometry(rect());
    m_border->raise();
}

#include "FileDropHighlightTarget.moc"
