/*
 * Checks the journal that records a lead's conversion as conversion-journal.json in the lead
 * folder: its state steps, its form on disk, its archiving and its handling at load. Tests build a
 * journal in memory, write it, read it back and compare whole values, so an unexpected change in a
 * compared field shows up. The fixture supplies a root folder with one lead folder inside it, and
 * the root is passed along with the folder to writes, archiving and load. The state test touches
 * no files and needs no fixture.
 */
#include "leads/ConversionSagaCoordinator.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using State = ConversionJournalState;

const QDateTime kStart(QDate(2026, 3, 5), QTime(21, 0), Qt::UTC);
// Given with lower-case hex digits, while the archive names expected below carry the same id in
// upper case.
const QUuid kAttempt(u"{0a1b2c3d-0000-4000-8000-0000000000aa}"_s);

class ConversionJournalTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    QString folder() const { return path(u"2026-03-05 - PNM - Min Lee"_s); }
    // Sets the state directly instead of going through advance, so a test can start from any state
    // without walking the steps before it.
    static ConversionJournal inState(State state)
    {
        ConversionJournal journal = ConversionSagaCoordinator::newJournal(kAttempt, kStart);
        journal.state = state;
        return journal;
    }
    // Gives an empty list when _archive does not exist.
    QStringList archived() const { return QDir(QDir(folder()).filePath(u"_archive"_s)).entryList(QDir::Files); }
    // An empty folder outside the matters root.
    QString makeOutside() const
    {
        const QString outside = QDir(m_outside.path()).filePath(u"Elsewhere"_s);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QDir().mkpath(outside));
        return outside;
    }
    QTemporaryDir m_outside;
};

TEST(ConversionJournalStatesTest, OnlyTheNextStateCanFollow)
{
    const QDateTime later = kStart.addSecs(60);
    for (const State from : allCases<ConversionJournalState>()) {
        for (const State to : allCases<ConversionJournalState>()) {
            ConversionJournal journal = ConversionSagaCoordinator::newJournal(kAttempt, kStart);
            journal.state = from;
            const ConversionJournal before = journal;
            const auto moved = ConversionSagaCoordinator::advance(journal, to, later);
            // Depends on the enum values being declared in the order of the conversion. From value
            // 1, a move to 2 is legal, while 0, 1 (staying put) and 3 are refused; nothing follows
            // complete.
            const bool legal = from != State::complete && int(to) == int(from) + 1;
            SCOPED_TRACE(rawValue(from).toStdString() + " -> " + rawValue(to).toStdString());
            EXPECT_EQ(moved.has_value(), legal);
            if (legal) {
                EXPECT_EQ(journal.state, to);
                EXPECT_EQ(journal.lastTransitionAt, later);
            } else {
                EXPECT_EQ(moved.error(), ConversionJournalError::illegalTransition(from, to));
                // A refused move leaves the whole journal as it was, its transition time included.
                EXPECT_EQ(journal, before);
            }
        }
    }
}

TEST_F(ConversionJournalTest, WrittenWithSortedKeysAndOptionalKeysLeftOut)
{
    const auto keysOnDisk = [this] {
        // Finds keys at the start of a line, so it relies on the file having one key per line.
        // Matches come in file order, which lets the list comparisons below check the sorting too.
        static const QRegularExpression key(uR"re(^\s*"(\w+)":)re"_s, QRegularExpression::MultilineOption);
        QStringList keys;
        for (auto it =
                 key.globalMatch(QString::fromUtf8(readFile(u"2026-03-05 - PNM - Min Lee/conversion-journal.json"_s)));
             it.hasNext();)
            keys.append(it.next().captured(1));
        return keys;
    };
    ConversionJournal journal = inState(State::matterCreationAttempted);
    ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(journal, folder(), path()));
    // The error and the two linked matter fields are unset and have no key at all, whereas
    // needsRepair is written even when false.
    EXPECT_EQ(keysOnDisk(),
              (QStringList{u"attemptId"_s, u"finalNoteAppended"_s, u"lastTransitionAt"_s, u"needsRepair"_s,
                           u"startedAt"_s, u"state"_s, u"version"_s}));
    EXPECT_EQ(ConversionSagaCoordinator::readJournal(folder()), journal);

    journal.linkedMatterId = u"page-9"_s;
    // Kept as text, so the leading zeros must survive the round trip.
    journal.linkedMatterNumber = u"000123"_s;
    ConversionSagaCoordinator::markNeedsRepair(journal, u"Notion updateLead failed: timeout"_s, kStart);
    ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(journal, folder(), path()));
    EXPECT_EQ(
        keysOnDisk(),
        (QStringList{u"attemptId"_s, u"finalNoteAppended"_s, u"lastError"_s, u"lastTransitionAt"_s, u"linkedMatterId"_s,
                     u"linkedMatterNumber"_s, u"needsRepair"_s, u"startedAt"_s, u"state"_s, u"version"_s}));
    EXPECT_EQ(ConversionSagaCoordinator::readJournal(folder()), journal);
}

TEST_F(ConversionJournalTest, ArchivesAreNamedByTheUtcDateAndNeverReplaced)
{
    // 09:00 in Sydney on 6 March is 22:00 UTC on 5 March.
    const QDateTime morning(QDate(2026, 3, 6), QTime(9, 0), QTimeZone("Australia/Sydney"));
    const ConversionJournal journal = inState(State::complete);
    ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(journal, folder(), path()));
    // Taken while the live file still exists, to compare with the archive byte for byte.
    const QByteArray written = readFile(u"2026-03-05 - PNM - Min Lee/conversion-journal.json"_s);

    // Made of the UTC date, the attempt id and the suffix. The local date, 6 March, must not
    // appear.
    const QString name = u"2026-03-05-0A1B2C3D-0000-4000-8000-0000000000AA-conversion.json"_s;
    EXPECT_EQ(ConversionSagaCoordinator::archiveJournal(journal, folder(), path(), morning,
                                                        ConversionArchiveSuffix::conversion),
              QDir(folder()).filePath(u"_archive/"_s + name));
    EXPECT_EQ(archived(), QStringList{name});
    EXPECT_EQ(readFile(u"2026-03-05 - PNM - Min Lee/_archive/"_s + name), written);
    EXPECT_EQ(ConversionSagaCoordinator::readJournal(folder()), std::nullopt);

    // The same journal archived again counts as archived: the archive stays, the live copy goes.
    ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(journal, folder(), path()));
    // An hour later is 23:00 UTC, still 5 March, so the name is the same and the call meets the
    // existing archive.
    EXPECT_EQ(ConversionSagaCoordinator::archiveJournal(journal, folder(), path(), morning.addSecs(3600),
                                                        ConversionArchiveSuffix::conversion),
              QDir(folder()).filePath(u"_archive/"_s + name));
    EXPECT_EQ(ConversionSagaCoordinator::readJournal(folder()), std::nullopt);
    EXPECT_EQ(archived(), QStringList{name});

    // Another journal at the same name fails and stays live; the archive is not replaced.
    ConversionJournal other = journal;
    // One changed field is enough: the name comes out the same, but the content differs from the
    // archive.
    other.finalNoteAppended = true;
    ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(other, folder(), path()));
    EXPECT_FALSE(ConversionSagaCoordinator::archiveJournal(other, folder(), path(), morning.addSecs(3600),
                                                           ConversionArchiveSuffix::conversion));
    EXPECT_EQ(ConversionSagaCoordinator::readJournal(folder()), other);
    EXPECT_EQ(readFile(u"2026-03-05 - PNM - Min Lee/_archive/"_s + name), written);

    // The other suffix gives another name, so nothing collides and both archives stand side by
    // side.
    ASSERT_TRUE(ConversionSagaCoordinator::archiveJournal(journal, folder(), path(), morning,
                                                          ConversionArchiveSuffix::abandoned));
    EXPECT_EQ(archived().size(), 2);
    EXPECT_TRUE(archived().contains(u"2026-03-05-0A1B2C3D-0000-4000-8000-0000000000AA-abandoned.json"_s));
}

TEST_F(ConversionJournalTest, LinkedLeadFoldersAndArchivesAreRefusedAndNothingLeavesTheRoot)
{
    const QString outside = makeOutside();
    const ConversionJournal journal = inState(State::complete);
    const QDateTime at(QDate(2026, 3, 6), QTime(9, 0), Qt::UTC);

    // A linked _archive: the journal stays live in the lead folder.
    ASSERT_TRUE(QFile::link(outside, QDir(folder()).filePath(u"_archive"_s)));
    // Writing succeeds here because the lead folder itself is real; just its _archive is a link.
    ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(journal, folder(), path()));
    const auto moved =
        ConversionSagaCoordinator::archiveJournal(journal, folder(), path(), at, ConversionArchiveSuffix::conversion);
    ASSERT_FALSE(moved);
    EXPECT_TRUE(moved.error().message.startsWith(u"“_archive” ("_s)) << moved.error().message.toStdString();
    EXPECT_EQ(ConversionSagaCoordinator::readJournal(folder()), journal);
    EXPECT_TRUE(QDir(outside).isEmpty());

    // A linked lead folder: no journal is written or read through it.
    const QString linked = path(u"2026-03-07 - PNM - Linked"_s);
    // The link's own path lies under the root while its target does not, so comparing path text
    // alone would let it through.
    ASSERT_TRUE(QFile::link(outside, linked));
    const auto written = ConversionSagaCoordinator::writeJournal(journal, linked, path());
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, ConversionJournalError::Kind::writeFailed);
    const auto opened = ConversionSagaCoordinator::readJournalFoundAtLoad(linked, path(), {}, at);
    ASSERT_FALSE(opened);
    // The target holds no journal, and a missing journal reads as nullopt rather than an error. A
    // failure here therefore shows that the link itself was refused.
    EXPECT_EQ(opened.error().kind, ConversionJournalError::Kind::readFailed);
    EXPECT_TRUE(opened.error().description().contains(u"“2026-03-07 - PNM - Linked”"_s))
        << opened.error().description().toStdString();
    EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(ConversionJournalTest, UnfinishedJournalsFoundAtLoadAreFlaggedForRepair)
{
    const QDateTime now = kStart.addSecs(3600);
    // Includes complete: a finished journal that is still live at load was never archived, so it
    // is flagged as well.
    for (const State state : allCases<ConversionJournalState>()) {
        SCOPED_TRACE(rawValue(state).toStdString());
        ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(inState(state), folder(), path()));

        // This session's own attempt goes on undisturbed.
        EXPECT_EQ(ConversionSagaCoordinator::readJournalFoundAtLoad(folder(), path(), {kAttempt}, now), inState(state));

        ConversionJournal flagged = inState(state);
        ConversionSagaCoordinator::markNeedsRepair(flagged, ConversionSagaCoordinator::interruptedErrorText(), now);
        // An empty set of attempts means that none belong to this session. This call rewrites the
        // file, so the undisturbed read has to come before it.
        EXPECT_EQ(ConversionSagaCoordinator::readJournalFoundAtLoad(folder(), path(), {}, now), flagged);
        EXPECT_EQ(ConversionSagaCoordinator::readJournal(folder()), flagged) << "the flag is written";
    }

    // A journal already flagged keeps its own error.
    ConversionJournal cancelled = inState(State::matterCreationAttempted);
    ConversionSagaCoordinator::markNeedsRepair(cancelled, u"Conversion wizard cancelled"_s, kStart);
    ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(cancelled, folder(), path()));
    // The load happens an hour after the flag was set, and neither the error text nor the recorded
    // time may change.
    EXPECT_EQ(ConversionSagaCoordinator::readJournalFoundAtLoad(folder(), path(), {}, now), cancelled);

    // Valid JSON, but with an unknown state name and the other keys missing, so it is reported as
    // malformed rather than flagged for repair.
    writeFile(u"2026-03-05 - PNM - Min Lee/conversion-journal.json"_s, "{\"state\": \"halfway\"}");
    EXPECT_EQ(ConversionSagaCoordinator::readJournalFoundAtLoad(folder(), path(), {}, now).error().kind,
              ConversionJournalError::Kind::malformed);
    QFile::remove(QDir(folder()).filePath(u"conversion-journal.json"_s));
    // A folder without a journal is a normal result, not a failure.
    EXPECT_EQ(ConversionSagaCoordinator::readJournalFoundAtLoad(folder(), path(), {}, now), std::nullopt);
}

} // namespace
