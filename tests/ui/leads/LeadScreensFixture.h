/*
 * Gives the leads screen tests their shared state: a fake clock, an in-memory client, fake dialogs
 * and a control registry, wired into the context and services that a screen is built from. Tests
 * make leads with lead(), build a screen over m_services and m_context, then drive its controls by
 * id through invoke() and type(), which look them up in m_controls.
 */
#pragma once

#include "FakeClock.h"
#include "FakeDialogService.h"
#include "InMemoryLeadClient.h"
#include "RegisteredControls.h"
#include "TestEnvironment.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "leads/LeadStore.h"
#include "leads/MatterCreating.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/leads/LeadScreenServices.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QDir>
#include <QTimeZone>
#include <QUuid>

// The leads screens over an in-memory Notion, a temporary matters root and the fake dialogs, with
// the control registry on.
class LeadScreensTest : public TempFolderTest
{
protected:
    // Answers each lookup at once with nothing found, so no test waits on a matter.
    class NoMatters final : public MatterCreating
    {
    public:
        QFuture<Lookup> matterMatchingLeadAttempt(const QUuid &) override
        {
            return QtFuture::makeReadyFuture(Lookup(std::nullopt));
        }
    };

    class RecordingOpener final : public UrlOpener
    {
    public:
        QList<QUrl> opened;
        bool openUrl(const QUrl &url) override
        {
            opened.append(url);
            return true;
        }
    };

    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Runs after the base SetUp, as path() is used here as the root to build under.
        ASSERT_TRUE(QDir().mkpath(LeadStore::pnmRootIn(path())));
    }

    // Does what the control socket's invoke and type do.
    bool invoke(const QString &id) const { return invokeRegistered(m_controls, id); }
    bool type(const QString &id, const QString &text) const
    {
        const std::optional<TestControlEntry> entry = m_controls.entry(id);
        // False covers both an id that is not registered and a control that takes no text.
        if (!entry || !entry->access.type)
            return false;
        entry->access.type(text);
        return true;
    }

    // A lead of the sample's kind, its page held by the in-memory Notion.
    Lead lead(const QString &name, LeadStage stage = LeadStage::new_)
    {
        Lead made;
        made.id = QUuid::createUuid();
        made.notionPageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        made.name = name;
        made.stage = stage;
        made.createdAt = m_clock.now().addDays(-3);
        made.lastEdited = m_clock.now().addDays(-1);
        // The client keeps its own copy under the page id, so changes a test makes to the returned
        // lead do not reach it.
        m_client.pages.insert(made.notionPageId, made);
        return made;
    }

    FakeClock m_clock; // Tuesday 4 March 2025, 16:06 in Sydney
    InMemoryLeadClient m_client;
    NoMatters m_matters;
    FakeDialogService m_dialogs;
    TestControlRegistry m_controls{true, m_clock};
    MotionPreference m_motion;
    RecordingOpener m_opener;
    SheetHost m_sheets;
    // Built from the members above, so it must stay declared after them.
    ScreenContext m_context{m_controls, m_motion, m_clock, m_dialogs, m_opener, m_sheets};
    LeadScreenServices m_services{&m_client, &m_client, &m_matters, nullptr};
};
