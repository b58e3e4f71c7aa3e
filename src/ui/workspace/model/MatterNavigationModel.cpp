#include "ui/workspace/model/MatterNavigationModel.h"

#include "foundation/logging/Perf.h"
#include "records/MatterMetadata.h"
#include "records/templates/ConditionEvaluator.h"
#include "records/templates/MatterTemplate.h"
#include "ui/workspace/model/MatterLifecycle.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QStringList>

#include <algorithm>
#include <utility>

MatterNavigationModel::MatterNavigationModel(OpenMatter &matter, MatterLifecycle &lifecycle, Clock &clock,
                                             QObject *parent)
    : ViewModel(parent), m_matter(matter), m_clock(clock)
{
    lifecycle.onLoaded(this, [this](const MatterMetadata &) { offerInterview(); });
}

MatterNavigationModel::~MatterNavigationModel()
{
    if (m_scrollTask)
        m_scrollTask->cancel();
}

// ---- Navigation ----

void MatterNavigationModel::setSelectedSection(MatterSection section)
{
    assign(m_selectedSection, section, &MatterNavigationModel::selectedSectionChanged);
}

void MatterNavigationModel::setSelectedStage(const QString &stage)
{
    assign(m_selectedStage, stage, &MatterNavigationModel::selectedStageChanged);
}

void MatterNavigationModel::setScrollToBlockID(const std::optional<BlockScrollRequest> &request)
{
    assign(m_scrollToBlockID, request, &MatterNavigationModel::scrollToBlockIDChanged);
}

void MatterNavigationModel::selectStage(const QString &stage)
{
    setSelectedSection(MatterSection::details);
    if (m_selectedStage != stage) {
        Perf::event("details.stage_switch");
        setSelectedStage(stage);
    }
    if (m_scrollTask)
        m_scrollTask->cancel();
    setScrollToBlockID(std::nullopt);
}

void MatterNavigationModel::scrollToBlock(const QString &blockID, const QString &stage, bool focusFirstEmptyRequired)
{
    setSelectedSection(MatterSection::details);
    setSelectedStage(stage);
    const BlockScrollRequest request{blockID, focusFirstEmptyRequired};
    m_scrollTask = m_clock.callAfter(kScrollDelay, this, [this, request] { setScrollToBlockID(request); });
}

QMetaObject::Connection MatterNavigationModel::onMoved(Move move, const QObject *context, std::function<void()> slot)
{
    const auto signal = [move] {
        switch (move) {
        case Move::section:
            return &MatterNavigationModel::selectedSectionChanged;
        case Move::stage:
            return &MatterNavigationModel::selectedStageChanged;
        case Move::scrollRequest:
            return &MatterNavigationModel::scrollToBlockIDChanged;
        }
        Q_UNREACHABLE();
    }();
    return connect(this, signal, context, std::move(slot));
}

// ---- Interview ----

void MatterNavigationModel::setShowInterviewMode(bool show)
{
    assign(m_showInterviewMode, show, &MatterNavigationModel::showInterviewModeChanged);
}

void MatterNavigationModel::setInterviewStepIndex(int index)
{
    assign(m_interviewStepIndex, index, &MatterNavigationModel::interviewStepIndexChanged);
}

QList<TemplateBlock> MatterNavigationModel::interviewBlocks() const
{
    const std::optional<MatterTemplate> &matterTemplate = m_matter.matterTemplate();
    if (!matterTemplate)
        return {};
    const bool staged = matterTemplate->workflowStages && !matterTemplate->workflowStages->isEmpty();
    QList<TemplateBlock> blocks;
    for (const TemplateBlock &block : matterTemplate->blocks) {
        if (staged && block.workflowStage && *block.workflowStage != matterTemplate->workflowStages->first())
            continue;
        if (ConditionEvaluator::evaluate(block.visibleWhen, m_matter.formData()))
            blocks.append(block);
    }
    return blocks;
}

std::optional<TemplateBlock> MatterNavigationModel::currentInterviewBlock() const
{
    const QList<TemplateBlock> blocks = interviewBlocks();
    if (m_interviewStepIndex < 0 || m_interviewStepIndex >= blocks.size())
        return std::nullopt;
    return blocks.at(m_interviewStepIndex);
}

void MatterNavigationModel::nextInterviewStep()
{
    if (m_interviewStepIndex >= interviewBlocks().size() - 1) {
        skipInterviewToFullForm();
        return;
    }
    setInterviewStepIndex(m_interviewStepIndex + 1);
}

void MatterNavigationModel::previousInterviewStep()
{
    if (m_interviewStepIndex >= 1)
        setInterviewStepIndex(m_interviewStepIndex - 1);
}

void MatterNavigationModel::skipInterviewToFullForm()
{
    setShowInterviewMode(false);
    setSelectedSection(MatterSection::details);
    const std::optional<MatterTemplate> &matterTemplate = m_matter.matterTemplate();
    if (matterTemplate && matterTemplate->workflowStages && !matterTemplate->workflowStages->isEmpty())
        setSelectedStage(matterTemplate->workflowStages->first());
    dismissInterview();
}

void MatterNavigationModel::dismissInterview()
{
    const std::optional<MatterMetadata> &metadata = m_matter.metadata();
    if (!metadata || metadata->interviewDismissed.value_or(false))
        return;
    m_matter.changeMetadata([](MatterMetadata &changed) { changed.interviewDismissed = true; });
    if (m_matter.isReadOnly())
        return;
    QMetaObject::invokeMethod(
        this, [this] { m_matter.save(true); }, Qt::QueuedConnection);
}

QMetaObject::Connection MatterNavigationModel::onShownChanged(const QObject *context, std::function<void()> slot)
{
    return connect(this, &MatterNavigationModel::showInterviewModeChanged, context, std::move(slot));
}

QMetaObject::Connection MatterNavigationModel::onInterviewStepChanged(const QObject *context,
                                                                      std::function<void()> slot)
{
    return connect(this, &MatterNavigationModel::interviewStepIndexChanged, context, std::move(slot));
}

void MatterNavigationModel::offerInterview()
{
    static const QStringList kOwnPrefixes{
        QStringLiteral("matter."),  QStringLiteral("client."),  QStringLiteral("client1."), QStringLiteral("client2."),
        QStringLiteral("client3."), QStringLiteral("client4."), QStringLiteral("client5."), QStringLiteral("clients."),
    };
    const std::optional<MatterMetadata> &metadata = m_matter.metadata();
    if (!m_matter.matterTemplate() || (metadata && metadata->interviewDismissed.value_or(false)))
        return;
    // Counted only as far as the limit: past it the answer is known.
    const FieldValues &values = m_matter.formData();
    int count = 0;
    for (auto it = values.cbegin(); it != values.cend() && count <= kInterviewValueLimit; ++it) {
        if (it.value().isEmpty())
            continue;
        const bool own = std::any_of(kOwnPrefixes.cbegin(), kOwnPrefixes.cend(),
                                     [&key = it.key()](const QString &prefix) { return key.startsWith(prefix); });
        if (!own)
            ++count;
    }
    if (count <= kInterviewValueLimit) {
        setShowInterviewMode(true);
        setInterviewStepIndex(0);
    }
}
