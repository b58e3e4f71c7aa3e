#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class MotionPreference;
class QParallelAnimationGroup;

// Two dashboard cards side by side when there is room (640 pixels and more), one above the other
// when there is not; crossing that width moves the second card into place, without motion while
// reduced motion is on.
class SignalsGrid final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignalsGrid)

public:
    static constexpr int kAnimationMs = 350;

    explicit SignalsGrid(const MotionPreference &motion, QWidget *parent = nullptr);
    ~SignalsGrid() override;

    // The two cards, made as children of the grid; each keeps the visibility it has.
    void setColumns(QWidget *first, QWidget *second);

    int columnCount() const { return m_columns; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QRect> placesFor(int width) const;
    void place(bool animate);

    QWidget *m_first = nullptr;
    QWidget *m_second = nullptr;
    const MotionPreference &m_motion;
    int m_columns = 0;
    QPointer<QParallelAnimationGroup> m_animation;
};
