#pragma once

#include "model/WorkspaceFixture.h"

#include "foundation/process/ProcessRunner.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/WindowScreenContext.h"

#include <QFuture>
#include <QUrl>

#include <memory>

// Opens nothing.
class NoUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return false;
    }
    QList<QUrl> opened;
};

// Runs nothing: every run is cancelled.
class NoProcesses final : public ProcessRunner
{
public:
    QFuture<ProcessRunResult> run(const ProcessSpec &, const CancellationToken &) override
    {
        return QtFuture::makeReadyFuture(ProcessRunResult(tl::unexpected(ProcessRunnerError::cancelled())));
    }
};

// The workspace's services with a window's screen context in test mode: the control registry on,
// motion reduced so that scrolls jump.
class WorkspaceViewTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        motion.setReduceMotion(true);
        screens = std::make_unique<WindowScreenContext>(
            WindowScreenContext::Shared{.controls = controls, .motion = motion, .clock = clock, .urlOpener = opener});
    }

    void TearDown() override
    {
        screens.reset();
        WorkspaceTest::TearDown();
    }

    const ScreenContext &context() const { return screens->context(); }

    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoUrlOpener opener;
    std::unique_ptr<WindowScreenContext> screens;
};
