#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "records/MatterSection.h"
#include "records/templates/TemplateBlock.h"
#include "ui/workspace/model/BlockScrollRequest.h"
#include "ui/workspace/model/MatterInterview.h"
#include "ui/workspace/model/MatterNavigation.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class MatterLifecycle;
class OpenMatter;

// Where the open matter's window is and the guided interview over it: the section shown, the
// details' stage, the block the details are asked to scroll to (50 ms after the move, so that the
// stage is laid out first), and the interview, offered after each load of a matter that is still
// nearly empty and left for the full form. It keeps no matter data; leaving the interview records
// that in the matter and saves it unless the matter is read-only. Properties notify only on a real
// change. Main thread.
class MatterNavigationModel final
    : public ViewModel
    , public MatterNavigation
    , public MatterInterview
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterNavigationModel)
    Q_PROPERTY(
        MatterSection selectedSection READ selectedSection WRITE setSelectedSection NOTIFY selectedSectionChanged)
    Q_PROPERTY(QString selectedStage READ selectedStage WRITE setSelectedStage NOTIFY selectedStageChanged)
    Q_PROPERTY(std::optional<BlockScrollRequest> scrollToBlockID READ scrollToBlockID NOTIFY scrollToBlockIDChanged)
    Q_PROPERTY(bool showInterviewMode READ showInterviewMode WRITE setShowInterviewMode NOTIFY showInterviewModeChanged)
    Q_PROPERTY(int interviewStepIndex READ interviewStepIndex NOTIFY interviewStepIndexChanged)

public:
    // The interview is offered while at most this many values outside the matter and client keys are set.
    static constexpr int kInterviewValueLimit = 4;

    // `matter` and `lifecycle` are the open matter's; they and `clock` outlive this model.
    MatterNavigationModel(OpenMatter &matter, MatterLifecycle &lifecycle, Clock &clock, QObject *parent = nullptr);
    ~MatterNavigationModel() override;

    // ---- Navigation ----

    MatterSection selectedSection() const override { return m_selectedSection; }
    void setSelectedSection(MatterSection section) override;
    const QString &selectedStage() const override { return m_selectedStage; }
    void setSelectedStage(const QString &stage) override;
    void selectStage(const QString &stage) override;
    void scrollToBlock(const QString &blockID, const QString &stage, bool focusFirstEmptyRequired) override;
    const std::optional<BlockScrollRequest> &scrollToBlockID() const override { return m_scrollToBlockID; }
    void scrollRequestServed() override { setScrollToBlockID(std::nullopt); }
    QMetaObject::Connection onMoved(Move move, const QObject *context, std::function<void()> slot) override;

    // ---- Interview ----

    bool showInterviewMode() const override { return m_showInterviewMode; }
    void setShowInterviewMode(bool show) override;
    int interviewStepIndex() const override { return m_interviewStepIndex; }
    QList<TemplateBlock> interviewBlocks() const override;
    std::optional<TemplateBlock> currentInterviewBlock() const override;
    void nextInterviewStep() override;
    void previousInterviewStep() override;
    // Leaves the interview for the full form at the first stage.
    void skipInterviewToFullForm();
    void dismissInterview() override;
    QMetaObject::Connection onShownChanged(const QObject *context, std::function<void()> slot) override;
    QMetaObject::Connection onInterviewStepChanged(const QObject *context, std::function<void()> slot) override;

signals:
    void selectedSectionChanged();
    void selectedStageChanged();
    void scrollToBlockIDChanged();
    void showInterviewModeChanged();
    void interviewStepIndexChanged();

private:
    // Turns the interview on for a matter that is still nearly empty.
    void offerInterview();
    void setScrollToBlockID(const std::optional<BlockScrollRequest> &request);
    void setInterviewStepIndex(int index);

    OpenMatter &m_matter;
    Clock &m_clock;
    MatterSection m_selectedSection = MatterSection::overview;
    QString m_selectedStage;
    std::optional<BlockScrollRequest> m_scrollToBlockID;
    bool m_showInterviewMode = false;
    int m_interviewStepIndex = 0;
    ScheduledCallPtr m_scrollTask;
};
