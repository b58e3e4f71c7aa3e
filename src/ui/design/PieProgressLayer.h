#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;
class QPropertyAnimation;

// A progress value drawn as a filled pie sector over a pale disc: the sector starts at twelve
// o'clock and runs clockwise; a progress of 0 or less shows only the disc, 1 or more the whole disc
// in the foreground colour. Redrawn whenever the progress changes, which can be animated through
// the property "progress".
class PieProgressLayer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PieProgressLayer)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)

public:
    explicit PieProgressLayer(QWidget *parent = nullptr);
    ~PieProgressLayer() override;

    // The accent colour, and the accent colour at alpha 0.3.
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor &color);
    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &color);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    // Moves to `progress` over `durationMs`.
    void animateProgress(double progress, int durationMs);

    QSize sizeHint() const override;

    // Draws the disc and sector in `bounds`: the track fills the ellipse inscribed in the bounds,
    // the sector has a radius of half the smaller side.
    static void draw(QPainter &painter, const QRectF &bounds, double progress, const QColor &foreground,
                     const QColor &track);

signals:
    void progressChanged(double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_foregroundColor;
    QColor m_trackColor;
    double m_progress = 0;
    QPropertyAnimation *m_animation = nullptr;
};
