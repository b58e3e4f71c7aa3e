/*
 * Shows the progress of template validation as a spinner beside a status line, a bar and a file
 * count. The constructor builds all the widgets once; afterwards each report goes through
 * setProgress(), which keeps a copy and updates them from it. The bar and the count appear only
 * when the total is at least one.
 */
#include "ui/home/ValidationProgressOverlay.h"

#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/ElidedLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/home/DashboardParts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

ValidationProgressOverlay::ValidationProgressOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard.validationOverlay"));
    setAttribute(Qt::WA_StyledBackground, false);
    const DashboardParts::Ink secondary{ColorToken::secondary};

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *spinner = new BusySpinner(fontMetrics().height(), this);
    spinner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(spinner, 0, Qt::AlignVCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    lines->addWidget(DashboardParts::label(QStringLiteral("Validating Templates"),
                                           DesignTokens::font(TypeToken::subheadline, font(), QFont::Medium),
                                           DashboardParts::Ink{ColorToken::primary}, this),
                     0, Qt::AlignLeft);
    m_status = new ElidedLabel(QString(), this, Qt::ElideMiddle);
    // Ignoring the width hint keeps a long file name from widening the overlay; the label elides
    // it to the room it gets.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_status->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::followForeground(m_status, secondary.token, secondary.opacity);
    m_status->setObjectName(QStringLiteral("status"));
    lines->addWidget(m_status);
    m_bar = new QProgressBar(this);
    m_bar->setFixedWidth(DesignTokens::size(SizeToken::overlayProgressBar));
    m_bar->setTextVisible(false);
    // A thousand steps instead of a hundred let the bar move in tenths of a percent.
    m_bar->setRange(0, 1000);
    m_bar->setMaximumHeight(fontMetrics().height() / 2);
    lines->addWidget(m_bar, 0, Qt::AlignLeft);
    m_files = DashboardParts::label(QString(), DesignTokens::font(TypeToken::caption, font()), secondary, this);
    m_files->setObjectName(QStringLiteral("files"));
    lines->addWidget(m_files, 0, Qt::AlignLeft);
    row->addLayout(lines, 1);

    // Needs the status label, bar and count made above, and gives them a defined state before the
    // first report.
    setProgress(ValidationProgress{});
}

ValidationProgressOverlay::~ValidationProgressOverlay() = default;

void ValidationProgressOverlay::setProgress(const ValidationProgress &progress)
{
    m_progress = progress;
    m_statusText = progress.statusText();
    // The cast holds because the constructor makes this label as an ElidedLabel, though the member
    // is a plain QLabel.
    static_cast<ElidedLabel *>(m_status)->setFullText(m_statusText);
    const bool counted = barShown();
    m_bar->setVisible(counted);
    m_files->setVisible(counted);
    if (counted) {
        // Dividing as doubles keeps the fraction, and the check above rules out a total of zero.
        // With 2 of 3 files the value is 666.67, cut to 666.
        m_bar->setValue(int(1000.0 * double(progress.completedFiles) / double(progress.totalFiles)));
        m_files->setText(filesText());
    }
}

QString ValidationProgressOverlay::filesText() const
{
    return QStringLiteral("%1 of %2 files").arg(m_progress.completedFiles).arg(m_progress.totalFiles);
}

bool ValidationProgressOverlay::barShown() const
{
    return m_progress.totalFiles >= 1;
}

void ValidationProgressOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window);
    // Slightly translucent, so what lies beneath still shows faintly through.
    background.setAlphaF(0.92f);
    painter.fillRect(rect(), background);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
}
