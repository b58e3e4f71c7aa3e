#pragma once

#include <QWidget>

// A completion ring: a grey outline, an accent arc for the done share starting at 12 o'clock, or
// a green disc with a check mark once everything is done.
class StatusCircle final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusCircle)

public:
    enum class Face {
        outline,
        progress,
        complete
    };

    StatusCircle(int completed, int total, int size, QWidget *parent = nullptr);

    void setCounts(int completed, int total);

    // What is drawn over the outline, and the arc's share of the full turn (0 unless progress).
    static Face faceFor(int completed, int total);
    static double progressFor(int completed, int total);
    // The spoken label: "Complete", or "2 of 5 fields complete".
    static QString accessibleLabelFor(int completed, int total);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_completed;
    int m_total;
    int m_size;
};
