/*
 * Provides the base dialog for start-up sheets and the primary button they share. On being shown,
 * the dialog installs an event filter on its parent's top-level window and uses that window's
 * moves and resizes to place itself again. It also paints its own background and offers subclasses
 * a ready-made header row.
 */
#include "ui/onboarding/OnboardingParts.h"

#include "ui/design/StyledLabels.h"
#include "ui/design/SymbolLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

// Each call makes its button the default one, so a sheet with several of them has to choose the
// default again whenever it changes which is visible.
QPushButton *OnboardingParts::primaryButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFont(DesignTokens::font(TypeToken::body, button->font(), QFont::DemiBold));
    button->setMinimumWidth(DesignTokens::size(SizeToken::footerButton));
    button->setDefault(true);
    button->setAccessibleName(title);
    return button;
}

StartupSheet::StartupSheet(QWidget *parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(false);
}

StartupSheet::~StartupSheet() = default;

void StartupSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The top-level window is looked up at each show because the parent may have changed since. If
    // it is the same window, the filter already installed is kept.
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (window == m_followed)
        return;
    if (m_followed)
        m_followed->removeEventFilter(this);
    // The QPointer turns null if the window is destroyed, so the removal above never touches a
    // dead window.
    m_followed = window;
    if (window)
        window->installEventFilter(this);
}

bool StartupSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the base class, so the window still handles its
    // own move or resize.
    if (watched == m_followed && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        adjustPosition(m_followed);
    return QDialog::eventFilter(watched, event);
}

void StartupSheet::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(),
                     DesignTokens::color(ColorToken::canvasBackground, DesignTokens::schemeOf(palette()), palette()));
}

QLabel *StartupSheet::addHeader(QBoxLayout *column, const QString &symbol, const QString &title,
                                const QString &subtitle)
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space200));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    // The symbol is sized from the title font's height plus a small step, so it grows with the
    // title.
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::title2, font())).height()
        + DesignTokens::spacing(SpaceToken::space050);
    row->addWidget(new SymbolLabel(symbol, extent, ColorToken::accent, header), 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    titles->addWidget(styledLabel(title, TypeToken::title2, header, QFont::Bold));
    QLabel *sub = styledLabel(subtitle, TypeToken::subheadline, header, QFont::Normal, ColorToken::secondary);
    titles->addWidget(sub);
    row->addLayout(titles, 1);
    column->addWidget(header);
    return sub;
}
