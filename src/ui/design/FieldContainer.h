#pragma once

#include <QColor>
#include <QFrame>

#include <optional>

// The shared frame of the text-like inputs: a rounded field background and a border that turns red
// (and 1.5 wide) while the field is invalid. The error text itself is never shown here.
class FieldContainer final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FieldContainer)

public:
    struct Border
    {
        QColor color;
        qreal width;
    };

    FieldContainer(QWidget *content, int minHeight, bool fixedHeight, QWidget *parent = nullptr);

    void setValidationError(const std::optional<QString> &error);
    bool isInvalid() const { return m_invalid; }
    void setIncreasedContrast(bool on);
    void setReduceTransparency(bool on);

    // Red 1.5 when invalid; otherwise primary at 8 % (15 % with increased contrast), 1 wide.
    static Border borderFor(bool invalid, bool increasedContrast, const QPalette &palette);
    Border border() const { return borderFor(m_invalid, m_increasedContrast, palette()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_invalid = false;
    bool m_increasedContrast = false;
    bool m_reduceTransparency = false;
};
