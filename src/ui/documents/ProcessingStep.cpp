/*
 * Shows the state of the running engine work and offers to cancel it. The phase and the render
 * progress live in the model's state; their change signals both lead to refresh(), which decides
 * between a waiting placeholder and a progress bar with a status line. The display sits in a slot
 * layout of its own, so it can be replaced while Cancel stays where it is. The bar and the status
 * label exist just while progress shows, and the accessors read their null pointers as "no
 * progress".
 */
#include "ui/documents/ProcessingStep.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/documents/model/NewDocumentViewModel.h"
#include "ui/screen/ScreenContext.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr auto kGenerating = "Generating Documents";

} // namespace

ProcessingStep::ProcessingStep(NewDocumentViewModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    // This stretch and the equal one below Cancel share the spare height, which keeps the display
    // and the button centred vertically.
    column->addStretch(1);
    m_slot = new QVBoxLayout;
    m_slot->setContentsMargins({});
    column->addLayout(m_slot);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // A push button in a dialog is an auto default button otherwise, and Return could then press
    // Cancel.
    m_cancel->setAutoDefault(false);
    m_cancel->setToolTip(QStringLiteral("Stop generating — documents already written stay in Working Documents"));
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_model.state().cancelEngineWork(); });
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("new_document.cancel_processing"), TestControlKind::button,
        [this] { m_model.state().cancelEngineWork(); }, &screen.controls);

    connect(&model.state(), &NewDocumentState::processingPhaseChanged, this, &ProcessingStep::refresh);
    connect(&model.state(), &NewDocumentState::renderProgressChanged, this, &ProcessingStep::refresh);
    // The signals report later changes, so the first display has to be built here.
    refresh();
}

QString ProcessingStep::statusLineFor(int completed, int total, const QString &name)
{
    // `completed` counts finished documents, so the one in work is the next: 1 of 3 done reads "2
    // of 3". With 3 of 3 done the minimum keeps it at "3 of 3" instead of "4 of 3".
    const int position = std::min(completed + 1, total);
    return QStringLiteral("Rendering ") + name + QStringLiteral(" (") + QString::number(position)
        + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(")…");
}

QString ProcessingStep::title() const
{
    return m_title;
}

QString ProcessingStep::statusLine() const
{
    return m_status ? m_status->text() : QString();
}

int ProcessingStep::fillPercent() const
{
    return m_bar ? m_bar->value() : -1;
}

void ProcessingStep::refresh()
{
    using Phase = NewDocumentState::ProcessingPhase;
    const Phase phase = m_model.state().processingPhase();
    const std::optional<NewDocumentState::RenderProgress> &progress = m_model.state().renderProgress();
    // The rendering phase can begin before there is a progress value; until one arrives the
    // placeholder with the "Generating Documents" title is wanted.
    const bool showsProgress = phase == Phase::rendering && progress.has_value();
    // The placeholder stays while it is the one wanted; the progress is filled in place.
    const QString title = phase == Phase::scanning ? QStringLiteral("Scanning Templates") : QLatin1String(kGenerating);
    // Rebuilds for the first display, for another title, or when the bar's presence no longer
    // matches what is wanted. Further progress within one render meets none of these, so the same
    // bar and label are updated below.
    const bool rebuild = !m_display || title != m_title || showsProgress != (m_bar != nullptr);
    if (rebuild) {
        PreviewStyle::discard(m_display);
        // Both are children of the display just discarded and are deleted with it later; cleared
        // here, they cannot be used after that, and the accessors report no progress if a
        // placeholder follows.
        m_status = nullptr;
        m_bar = nullptr;
        m_title = title;
        if (showsProgress) {
            m_display = new QWidget(this);
            auto *column = new QVBoxLayout(m_display);
            column->setContentsMargins({});
            column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
            column->addWidget(
                new TintedLabel(title, TypeToken::title3, ColorToken::primary, m_display, 1.0, QFont::DemiBold), 0,
                Qt::AlignHCenter);
            m_bar = new QProgressBar(m_display);
            m_bar->setRange(0, 100);
            m_bar->setTextVisible(false);
            m_bar->setMaximumWidth(DesignTokens::size(SizeToken::stateMessage));
            m_bar->setMinimumWidth(DesignTokens::size(SizeToken::progressBarMinimum));
            column->addWidget(m_bar, 0, Qt::AlignHCenter);
            m_status = new TintedLabel(QString(), TypeToken::subheadline, ColorToken::secondary, m_display);
            m_status->setAlignment(Qt::AlignCenter);
            m_status->setWordWrap(true);
            m_status->setFixedWidth(DesignTokens::size(SizeToken::stateMessage));
            column->addWidget(m_status, 0, Qt::AlignHCenter);
        } else {
            const QString message = phase == Phase::scanning
                ? QStringLiteral("Analyzing selected precedents for required fields...")
                : QStringLiteral("Rendering templates with provided context...");
            m_display = new LoadingStateView(title, message, m_screen.motion, this);
            m_display->setAccessibleName(title + QStringLiteral(", please wait"));
        }
        m_slot->addWidget(m_display);
        m_display->show();
    }
    if (showsProgress) {
        // Integer percent, rounded down: 1 of 3 gives 33, 3 of 3 gives 100. The maximum keeps a
        // total of 0 from dividing by zero.
        m_bar->setValue(progress->completed * 100 / std::max(progress->total, 1));
        m_status->setText(statusLineFor(progress->completed, progress->total, progress->currentName));
        m_display->setAccessibleName(QLatin1String(kGenerating) + QStringLiteral(", rendering ") + progress->currentName
                                     + QStringLiteral(", ")
                                     + QString::number(std::min(progress->completed + 1, progress->total))
                                     + QStringLiteral(" of ") + QString::number(progress->total));
    }
}
