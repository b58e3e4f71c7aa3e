#include "SagaTestSupport.h"

#include "LogCapture.h"
#include "notion/NotionPropertyValues.h"

using namespace Qt::StringLiterals;

namespace {

using State = ConversionJournalState;

QString notesOf(const QJsonObject &properties)
{
    return NotionPropertyValues::readRichText(properties.value("Notes"_L1)).value_or(QString());
}

QString selectOf(const QJsonObject &properties, const QString &name)
{
    return properties.value(name).toObject().value("select"_L1).toObject().value("name"_L1).toString();
}

QString relationOf(const QJsonObject &properties, const QString &name)
{
    return properties.value(name).toObject().value("relation"_L1).toArray().at(0).toObject().value("id"_L1).toString();
}

class ConversionSagaTest : public SagaTest
{ };

TEST_F(ConversionSagaTest, ConvertsEndToEndAndArchivesTheJournal)
{
    m_server.on(u"PATCH"_s, pagePath(), updated());
    m_server.on(u"GET"_s, pagePath(), leadPage(u"03/03/2025: first call"_s));

    const auto started = settle(m_saga->beginConversion(m_lead, m_folder));
    ASSERT_TRUE(started.has_value()) << started.error().description().toStdString();
    EXPECT_EQ(started->journal.state, State::matterCreationAttempted);
    EXPECT_EQ(started->seed.attemptId, started->journal.attemptId);
    EXPECT_EQ(started->seed.leadName, u"Min Lee"_s);
    EXPECT_EQ(liveJournal(), started->journal);
    EXPECT_EQ(m_server.requestCount(), 0) << "nothing reaches Notion before the matter exists";
    EXPECT_TRUE(m_saga->attemptsInProgress().contains(started->journal.attemptId));

    makeMatter(u"2025-00042"_s, started->seed.attemptId);
    const auto finished = settle(m_saga->finishAfterMatterCreated(*started, m_lead, u"matter-page"_s, u"2025-00042"_s));
    ASSERT_TRUE(finished.has_value()) << finished.error().description().toStdString();

    const auto sent = patches();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(selectOf(sent[0], u"Stage"_s), u"instructed"_s);
    EXPECT_EQ(selectOf(sent[0], u"Conversion state"_s), u"lead_linked"_s);
    EXPECT_EQ(relationOf(sent[0], u"Linked matter"_s), u"matter-page"_s);
    EXPECT_EQ(notesOf(sent[1]), u"04/03/2025: Converted to matter 2025-00042 on 4 Mar 2025\n03/03/2025: first call"_s);

    EXPECT_EQ(convertedMatterNumber(), u"2025-00042"_s);
    EXPECT_EQ(liveJournal(), std::nullopt);
    const QString name =
        u"2025-03-04-"_s + started->seed.attemptId.toString(QUuid::WithoutBraces).toUpper() + u"-conversion.json"_s;
    ASSERT_EQ(archived(), QStringList{name});
    const auto archive = ConversionJournal::decoded(
        readFile(QDir(path()).relativeFilePath(QDir(m_folder).filePath(u"_archive/"_s + name))));
    ASSERT_TRUE(archive.has_value());
    EXPECT_EQ(archive->state, State::complete);
    EXPECT_TRUE(archive->finalNoteAppended);
    EXPECT_FALSE(archive->needsRepair);
    EXPECT_FALSE(m_saga->attemptsInProgress().contains(started->journal.attemptId));
}

TEST_F(ConversionSagaTest, RefusesToBeginOverALiveJournal)
{
    for (const bool flagged : {false, true}) {
        const ConversionJournal live = writeJournal(State::matterCreated, flagged, u"page-7"_s, u"2025-00007"_s);
        const auto started = settle(m_saga->beginConversion(m_lead, m_folder));
        ASSERT_FALSE(started.has_value());
        EXPECT_EQ(started.error().kind(), ConversionSagaError::Kind::conversionUnderway);
        EXPECT_EQ(liveJournal(), live) << "the live attempt is kept for repair";
    }
    writeFile(QDir(path()).relativeFilePath(QDir(m_folder).filePath(u"conversion-journal.json"_s)), "{");
    const auto unreadable = settle(m_saga->beginConversion(m_lead, m_folder));
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error().journalError()->kind, ConversionJournalError::Kind::malformed);
}

TEST_F(ConversionSagaTest, FailedNotionUpdateFlagsTheJournalAndRepairFinishesIt)
{
    m_server.on(u"PATCH"_s, pagePath(), QList{FakeNotionServer::error(400), updated()});
    m_server.on(u"GET"_s, pagePath(), leadPage(u"03/03/2025: first call"_s));
    const auto started = settle(m_saga->beginConversion(m_lead, m_folder));
    ASSERT_TRUE(started.has_value());

    const auto finished = settle(m_saga->finishAfterMatterCreated(*started, m_lead, u"matter-page"_s, u"2025-00042"_s));
    ASSERT_FALSE(finished.has_value());
    EXPECT_EQ(finished.error().kind(), ConversionSagaError::Kind::notion);
    auto journal = liveJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->state, State::matterCreated);
    EXPECT_TRUE(journal->needsRepair);
    EXPECT_TRUE(journal->lastError->startsWith(u"Notion updateLead failed: "_s)) << journal->lastError->toStdString();
    EXPECT_EQ(convertedMatterNumber(), u"2025-00042"_s) << "the anchor is written before Notion";

    m_server.clearRequests();
    const auto repaired = settle(m_saga->repair(m_lead, m_folder));
    ASSERT_TRUE(repaired.has_value()) << repaired.error().description().toStdString();
    EXPECT_EQ(liveJournal(), std::nullopt);
    ASSERT_EQ(archived().size(), 1);
    EXPECT_TRUE(archived().first().endsWith(u"-conversion.json"_s));
    const auto sent = patches();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(relationOf(sent[0], u"Linked matter"_s), u"matter-page"_s);
    EXPECT_TRUE(notesOf(sent[1]).startsWith(u"04/03/2025: Converted to matter 2025-00042 on 4 Mar 2025\n"_s));
}

TEST_F(ConversionSagaTest, RepairResumesFromEachJournalState)
{
    struct Case
    {
        const char *name;
        State state;
        std::optional<QString> matterId;
        std::optional<QString> matterNumber;
        bool matterOnDisk; // a matter folder records the attempt
        // What repair leaves behind.
        std::optional<State> liveState; // nothing: archived as a conversion
        int linkPatches;
        QString note; // the conversion note added, empty for none
    };
    const Case cases[] = {
        {"nothing created yet", State::notConverted, {}, {}, false, State::notConverted, 0, {}},
        {"wizard made no matter", State::matterCreationAttempted, {}, {}, false, State::matterCreationAttempted, 0, {}},
        {"matter found on disk", State::matterCreationAttempted, {}, {}, true, std::nullopt, 1, u"2025-00042"_s},
        {"matter known", State::matterCreated, u"page-42"_s, u"2025-00042"_s, false, std::nullopt, 1, u"2025-00042"_s},
        {"lead linked", State::leadLinked, u"page-42"_s, u"2025-00042"_s, false, std::nullopt, 0, u"2025-00042"_s},
        {"lead linked, no number", State::leadLinked, u"page-42"_s, {}, false, std::nullopt, 0, u"?"_s},
        {"complete", State::complete, u"page-42"_s, u"2025-00042"_s, false, std::nullopt, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useLeadFolder(QString::fromUtf8(c.name));
        m_server.clearRequests();
        m_server.on(u"PATCH"_s, pagePath(), updated());
        m_server.on(u"GET"_s, pagePath(), leadPage(u"03/03/2025: first call"_s));
        const ConversionJournal before = writeJournal(c.state, true, c.matterId, c.matterNumber);
        if (c.matterOnDisk)
            makeMatter(u"2025-00042"_s, before.attemptId);

        const auto repaired = settle(m_saga->repair(m_lead, m_folder));
        ASSERT_TRUE(repaired.has_value()) << repaired.error().description().toStdString();
        const auto after = liveJournal();
        if (c.liveState) {
            ASSERT_TRUE(after);
            EXPECT_EQ(after->state, *c.liveState);
            EXPECT_FALSE(after->needsRepair);
            EXPECT_EQ(after->lastError, std::nullopt);
            EXPECT_TRUE(archived().isEmpty());
        } else {
            EXPECT_EQ(after, std::nullopt);
            ASSERT_EQ(archived().size(), 1);
            EXPECT_TRUE(archived().first().endsWith(u"-conversion.json"_s));
        }
        const auto sent = patches();
        ASSERT_EQ(sent.size(), c.linkPatches + (c.note.isEmpty() ? 0 : 1));
        if (c.linkPatches) {
            EXPECT_EQ(selectOf(sent[0], u"Conversion state"_s), u"lead_linked"_s);
        }
        if (!c.note.isEmpty()) {
            EXPECT_TRUE(notesOf(sent.last()).startsWith(u"04/03/2025: Converted to matter "_s + c.note + u" on "_s));
        }
        if (c.matterOnDisk) {
            EXPECT_EQ(relationOf(sent[0], u"Linked matter"_s), u"2025-00042"_s) << "no Notion record: the number";
        }
        if ((c.matterNumber && c.state != State::complete) || c.matterOnDisk) {
            EXPECT_EQ(convertedMatterNumber(), u"2025-00042"_s);
        }
    }
}

TEST_F(ConversionSagaTest, RepairDoesNothingWithoutAFlaggedJournalAndStopsAtAConflict)
{
    EXPECT_TRUE(settle(m_saga->repair(m_lead, m_folder)).has_value());
    EXPECT_TRUE(settle(m_saga->abandon(m_lead, m_folder)).has_value());
    const ConversionJournal unflagged = writeJournal(State::matterCreated, false, u"page-42"_s, u"2025-00042"_s);
    EXPECT_TRUE(settle(m_saga->repair(m_lead, m_folder)).has_value());
    EXPECT_EQ(liveJournal(), unflagged);
    EXPECT_EQ(m_server.requestCount(), 0);

    const ConversionJournal flagged = writeJournal(State::matterCreated, true, u"page-42"_s, u"2025-00042"_s);
    m_server.on(u"GET"_s, pagePath(), leadPage({}, u"lead_linked"_s, u"page-99"_s));
    const auto repaired = settle(m_saga->repair(m_lead, m_folder));
    ASSERT_FALSE(repaired.has_value());
    EXPECT_EQ(repaired.error(), ConversionSagaError::linkedMatterIdConflict(u"page-99"_s, u"page-42"_s));
    EXPECT_EQ(liveJournal(), flagged);
    EXPECT_TRUE(patches().isEmpty());
}

TEST_F(ConversionSagaTest, ConversionNoteIsAddedOnceHoweverOftenTheStepIsRetried)
{
    // The note's update fails after Notion has taken it: the retry finds it and adds no second one.
    const QString noted = u"04/03/2025: Converted to matter 2025-00042 on 4 Mar 2025\n03/03/2025: first call"_s;
    m_server.on(u"PATCH"_s, pagePath(), QList{updated(), FakeNotionServer::error(500), updated()});
    m_server.on(u"GET"_s, pagePath(),
                QList{leadPage(u"03/03/2025: first call"_s), leadPage(u"03/03/2025: first call"_s), leadPage(noted)});
    const auto started = settle(m_saga->beginConversion(m_lead, m_folder));
    ASSERT_TRUE(started.has_value());
    const auto finished = settle(m_saga->finishAfterMatterCreated(*started, m_lead, u"page-42"_s, u"2025-00042"_s));
    ASSERT_FALSE(finished.has_value());
    auto journal = liveJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->state, State::leadLinked);
    EXPECT_FALSE(journal->finalNoteAppended);
    EXPECT_TRUE(journal->lastError->startsWith(u"appendLeadNote failed: "_s)) << journal->lastError->toStdString();

    for (int retry = 0; retry < 2; ++retry) {
        m_server.clearRequests();
        EXPECT_TRUE(settle(m_saga->repair(m_lead, m_folder)).has_value());
        EXPECT_TRUE(patches().isEmpty()) << "no second note";
    }
    EXPECT_EQ(liveJournal(), std::nullopt);
    ASSERT_EQ(archived().size(), 1);
    const auto archive = ConversionJournal::decoded(
        readFile(QDir(path()).relativeFilePath(QDir(m_folder).filePath(u"_archive/"_s + archived().first()))));
    ASSERT_TRUE(archive.has_value());
    EXPECT_TRUE(archive->finalNoteAppended);
}

TEST(ConversionNoteTest, OnlyAWholeLineCountsAsTheNote)
{
    struct Case
    {
        const char *notes;
        bool held;
    };
    const Case cases[] = {
        {"04/03/2025: Converted to matter 123 on 4 Mar 2025", true},
        {"05/03/2025: rang back\n04/03/2025: Converted to matter 123 on 4 Mar 2025\nolder", true},
        {"Converted to matter 123", true},
        {"  4/3: Converted to matter 123 on 4 Mar 2025  ", true},
        {"04/03/2025: Converted to matter 12345 on 4 Mar 2025", false},
        {"04/03/2025: Converted to matter 123-A on 4 Mar 2025", false},
        {"04/03/2025: Not Converted to matter 123 on 4 Mar 2025", false},
        {"04/03/2025: asked whether Converted to matter 123 on 4 Mar", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConversionSagaCoordinator::notesHoldConversionNote(QString::fromUtf8(c.notes), u"123"_s), c.held)
            << c.notes;
}

TEST_F(ConversionSagaTest, AbandonUnlinksNotesAndArchivesInAnyState)
{
    for (const State state : {State::matterCreationAttempted, State::matterCreated, State::leadLinked}) {
        SCOPED_TRACE(rawValue(state).toStdString());
        useLeadFolder(rawValue(state));
        m_server.clearRequests();
        m_server.on(u"PATCH"_s, pagePath(), updated());
        m_server.on(u"GET"_s, pagePath(), leadPage(u"03/03/2025: first call"_s));
        writeJournal(state, state != State::leadLinked, u"page-42"_s, u"2025-00042"_s);
        Lead linked = m_lead;
        linked.linkedMatterId = u"page-42"_s;
        linked.conversionState = ConversionState::leadLinked;

        ASSERT_TRUE(settle(m_saga->abandon(linked, m_folder)).has_value());
        const auto sent = patches();
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(selectOf(sent[0], u"Conversion state"_s), u"not_converted"_s);
        EXPECT_EQ(selectOf(sent[0], u"Stage"_s), u"quoted"_s) << "the stage is kept";
        EXPECT_TRUE(sent[0].value("Linked matter"_L1).toObject().value("relation"_L1).toArray().isEmpty());
        EXPECT_TRUE(notesOf(sent[1]).startsWith(
            u"04/03/2025: Conversion abandoned on 4 Mar 2025 \u2014 see _archive/ for journal.\n"_s));
        EXPECT_EQ(liveJournal(), std::nullopt);
        ASSERT_EQ(archived().size(), 1);
        EXPECT_TRUE(archived().first().endsWith(u"-abandoned.json"_s));
    }
}

TEST_F(ConversionSagaTest, FinishFromAnotherStateChangesNothingAndAnchorFailuresAreOnlyLogged)
{
    ConversionStartContext context;
    context.folder = m_folder;
    context.journal = writeJournal(State::matterCreated, false, u"page-42"_s, u"2025-00042"_s);
    const auto finished = settle(m_saga->finishAfterMatterCreated(context, m_lead, u"page-42"_s, u"2025-00042"_s));
    ASSERT_FALSE(finished.has_value());
    EXPECT_EQ(finished.error(), ConversionSagaError::attemptMovedOn());
    EXPECT_EQ(liveJournal(), context.journal);
    EXPECT_EQ(m_server.requestCount(), 0);

    writeFile(QDir(path()).relativeFilePath(QDir(m_folder).filePath(u"lead.json"_s)), "not json");
    LogCapture log;
    settle(m_saga->persistConvertedMatterNumber(u"2025-00042"_s, m_folder).then([] { return true; }));
    EXPECT_TRUE(log.contains(u"Could not record converted matter number on anchor: lead.json is malformed"_s));
    EXPECT_EQ(readFile(QDir(path()).relativeFilePath(QDir(m_folder).filePath(u"lead.json"_s))), "not json");
}

TEST_F(ConversionSagaTest, ASecondFinishOfOneAttemptIsRefusedAndAbandonThenLeavesTheConvertedLeadLinked)
{
    m_server.on(u"PATCH"_s, pagePath(), updated());
    m_server.on(u"GET"_s, pagePath(), leadPage(u"03/03/2025: first call"_s));
    const auto started = settle(m_saga->beginConversion(m_lead, m_folder));
    ASSERT_TRUE(started.has_value());
    makeMatter(u"2025-00042"_s, started->seed.attemptId);
    // A second inspector on the lead, with the same context from the same wizard.
    ConversionSagaCoordinator other(*m_crm, *m_lookup, m_anchors, m_clock);

    // While the first finish is under way, and again once it has archived the journal.
    QFuture<tl::expected<void, ConversionSagaError>> first =
        m_saga->finishAfterMatterCreated(*started, m_lead, u"matter-page"_s, u"2025-00042"_s);
    const auto during = settle(other.finishAfterMatterCreated(*started, m_lead, u"matter-page"_s, u"2025-00042"_s));
    ASSERT_TRUE(settle(first).has_value());
    const auto after = settle(m_saga->finishAfterMatterCreated(*started, m_lead, u"matter-page"_s, u"2025-00042"_s));
    for (const auto &refused : {during, after}) {
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), ConversionSagaError::attemptMovedOn());
        EXPECT_EQ(refused.error().description(),
                  u"This conversion has already moved on: it was finished, repaired or abandoned elsewhere (in "
                  u"another window on this lead, perhaps). Nothing was changed."_s);
    }
    // One conversion's requests (link, read, note), one archive and no live journal.
    EXPECT_EQ(patches().size(), 2);
    EXPECT_EQ(liveJournal(), std::nullopt);
    EXPECT_EQ(archived().size(), 1);

    // With no live journal, abandoning changes nothing in Notion.
    const int requests = m_server.requestCount();
    ASSERT_TRUE(settle(m_saga->abandon(m_lead, m_folder)).has_value());
    EXPECT_EQ(m_server.requestCount(), requests);
    EXPECT_EQ(archived().size(), 1);
}

} // namespace
