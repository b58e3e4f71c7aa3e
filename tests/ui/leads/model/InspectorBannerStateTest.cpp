#include "ui/leads/model/InspectorBannerState.h"
#include "FakeClock.h"

#include <QCoreApplication>
#include <QPromise>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

class InspectorBannerStateTest : public ::testing::Test
{
protected:
    // Each retry stays in flight until the test answers it.
    QFuture<bool> attempt()
    {
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        m_attempts.push_back(promise);
        return promise->future();
    }
    void answer(size_t index, bool synced)
    {
        m_attempts.at(index)->addResult(synced);
        m_attempts.at(index)->finish();
        QCoreApplication::processEvents();
    }

    FakeClock m_clock{QDateTime::currentDateTimeUtc()};
    std::vector<std::shared_ptr<QPromise<bool>>> m_attempts;
    InspectorBannerState m_state{m_clock, [this] { return attempt(); }, [this] { return attempt(); }};
};

TEST_F(InspectorBannerStateTest, ARetryRunsOnceAtATimeAndASuccessShowsNoNote)
{
    m_state.retry();
    EXPECT_TRUE(m_state.retryInFlight());
    m_state.retry();
    EXPECT_EQ(m_attempts.size(), 1u);
    answer(0, true);
    EXPECT_FALSE(m_state.retryInFlight());
    EXPECT_FALSE(m_state.showRetryFailedNote());
}

TEST_F(InspectorBannerStateTest, TheNoteHidesFourSecondsAfterTheLastFailure)
{
    m_state.retry();
    answer(0, false);
    EXPECT_TRUE(m_state.showRetryFailedNote());
    m_clock.advance(3s);
    m_state.retry(); // the note goes while the second retry runs
    EXPECT_FALSE(m_state.showRetryFailedNote());
    answer(1, false);
    EXPECT_TRUE(m_state.showRetryFailedNote());
    m_clock.advance(1s); // the first failure's time is up: its timer leaves the second's note alone
    EXPECT_TRUE(m_state.showRetryFailedNote());
    m_clock.advance(2900ms);
    EXPECT_TRUE(m_state.showRetryFailedNote());
    m_clock.advance(100ms);
    EXPECT_FALSE(m_state.showRetryFailedNote());
}

TEST_F(InspectorBannerStateTest, ARefreshRunsOnceAtATimeAndWithoutAnActionIsOverAtOnce)
{
    m_state.refresh();
    m_state.refresh();
    EXPECT_TRUE(m_state.refreshInFlight());
    EXPECT_EQ(m_attempts.size(), 1u);
    answer(0, false);
    EXPECT_FALSE(m_state.refreshInFlight());
    EXPECT_FALSE(m_state.showRetryFailedNote()) << "a refresh has no note";

    InspectorBannerState bare(m_clock, {}, {});
    bare.retry();
    bare.refresh();
    EXPECT_FALSE(bare.retryInFlight());
    EXPECT_FALSE(bare.refreshInFlight());
    EXPECT_FALSE(bare.showRetryFailedNote());
}

} // namespace
