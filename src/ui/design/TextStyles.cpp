#include "ui/design/TextStyles.h"

#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace {

// Colours its widget's text again after each change of the palette it inherits.
class ForegroundFollower final : public QObject
{
public:
    ForegroundFollower(QWidget *widget, ColorToken token, double opacity)
        : QObject(widget), m_widget(widget), m_token(token), m_opacity(opacity)
    {
        apply();
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::PaletteChange && !m_applying)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        m_applying = true;
        // The inherited palette: the widget's own holds the colour set last.
        const QPalette palette = m_widget->parentWidget() ? m_widget->parentWidget()->palette() : m_widget->palette();
        TextStyles::setForeground(
            m_widget,
            DesignTokens::withOpacity(DesignTokens::color(m_token, DesignTokens::schemeOf(palette), palette),
                                      m_opacity));
        m_applying = false;
    }

    QWidget *m_widget;
    ColorToken m_token;
    double m_opacity;
    bool m_applying = false;
};

} // namespace

namespace TextStyles {

void makeSecondarySubheadline(QLabel *label)
{
    label->setFont(DesignTokens::font(TypeToken::subheadline, label->font()));
    const QPalette palette = label->palette();
    setForeground(label, DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette), palette));
}

void followForeground(QWidget *widget, ColorToken token, double opacity)
{
    new ForegroundFollower(widget, token, opacity);
}

void setForeground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QString asWritten(const QString &text)
{
    QString doubled = text;
    return doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace TextStyles
