/*
 * Runs the screening of a test workspace on lists and hits that the test chooses. ScreeningTest
 * writes a matter, hands the fake's tools to a new workspace before making it, and loads the
 * matter there. The screening action then calls those tools, whose data service and search engine
 * answer from the fake's public fields, and record() confirms the run that is left pending. A test
 * therefore sets the fields before the run that should see them. The tools and engines refer back
 * to the fake, so they must not be used after it is gone.
 */
#pragma once

#include "ActionFixture.h"

#include "screening/ScreeningTools.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterScreeningModel.h"

#include <QHash>
#include <QList>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>

// The lists and the search of a test's screening runs, recording what they were asked. Searches
// answer at once from `hits` (a name without hits is clear), or wait in `held` while holdSearches.
class FakeScreening final
{
public:
    using SearchPromise = QPromise<ScreeningResult<PartyScreeningResult>>;

    // Holds either lists or a failure; assign an unexpected value to make fetching the lists fail.
    ScreeningResult<ScreeningDatasets> datasets = listsOf(QStringLiteral("2025-06-30T00:00:00Z"));
    // When set, making the engine fails, so no search is asked for.
    std::optional<ScreeningFailure> engineFailure;
    // When set, searches fail with it, except held ones, which return before it is looked at.
    std::optional<ScreeningFailure> searchFailure;
    // Looked up by the exact name searched for.
    QHash<QString, PartyScreeningResult> hits;
    bool holdSearches = false;

    int dataServicesMade = 0;
    // Counts attempts, including those that end in `engineFailure`.
    int enginesMade = 0;
    // In the order asked, including searches that are held or fail.
    QStringList searched;
    // Started but unfinished: the test has to add a result and finish each one. Keeping the
    // pointer here matters, since destroying an unfinished QPromise cancels its future.
    QList<std::shared_ptr<SearchPromise>> held;

    // Gives both lists the same date and leaves their source names untouched; a test that needs a
    // source sets it afterwards.
    static ScreeningDatasets listsOf(const QString &date)
    {
        ScreeningDatasets lists;
        lists.sanctions.lastUpdated = date;
        lists.pep.lastUpdated = date;
        lists.sanctionsSHA256 = QStringLiteral("ab12");
        lists.staleness = ScreeningStaleness::fresh();
        return lists;
    }

    // A party with the given numbers of exact and partial hits on each list.
    static PartyScreeningResult party(const QString &name, int sanctionsExact, int sanctionsFuzzy, int pepExact = 0,
                                      int pepFuzzy = 0)
    {
        PartyScreeningResult result;
        result.partyName = name;
        result.sanctions.searchTerm = name;
        result.pep.searchTerm = name;
        // The hits on a list are copies of a single entry bearing the party's own name, so only
        // their number varies: party(name, 0, 2) gives two partial sanctions hits, both with id
        // S1.
        SanctionsEntry sanctioned;
        sanctioned.id = QStringLiteral("S1");
        sanctioned.name = name;
        sanctioned.type = QStringLiteral("Individual");
        PEPEntry exposed;
        exposed.id = QStringLiteral("P1");
        exposed.name = name;
        for (int i = 0; i < sanctionsExact; ++i)
            result.sanctions.exact.append(sanctioned);
        for (int i = 0; i < sanctionsFuzzy; ++i)
            result.sanctions.fuzzy.append(sanctioned);
        for (int i = 0; i < pepExact; ++i)
            result.pep.exact.append(exposed);
        for (int i = 0; i < pepFuzzy; ++i)
            result.pep.fuzzy.append(exposed);
        return result;
    }

    ScreeningTools tools()
    {
        return ScreeningTools{
            [this]() -> std::shared_ptr<ScreeningDataService> {
                ++dataServicesMade;
                // The service gets a copy, so changing `datasets` later reaches only the next
                // service made.
                return std::make_shared<Data>(datasets);
            },
            // On a worker: reads only what the test set before the run.
            [this](const ScreeningDatasets &) -> ScreeningResult<std::shared_ptr<ScreeningSearchEngine>> {
                ++enginesMade;
                if (engineFailure)
                    return tl::unexpected(*engineFailure);
                return std::make_shared<Engine>(*this);
            },
        };
    }

private:
    class Data final : public ScreeningDataService
    {
    public:
        explicit Data(ScreeningResult<ScreeningDatasets> answer) : m_answer(std::move(answer)) { }
        // The future is finished when returned, so a caller does not have to wait for the lists.
        QFuture<ScreeningResult<ScreeningDatasets>> datasets() override { return QtFuture::makeReadyFuture(m_answer); }

    private:
        ScreeningResult<ScreeningDatasets> m_answer;
    };

    class Engine final : public ScreeningSearchEngine
    {
    public:
        explicit Engine(FakeScreening &fake) : m_fake(fake) { }
        QFuture<ScreeningResult<PartyScreeningResult>> search(const QString &name) override
        {
            m_fake.searched.append(name);
            auto promise = std::make_shared<SearchPromise>();
            promise->start();
            if (m_fake.holdSearches) {
                // Returns without finishing, which leaves the run waiting until the test answers.
                m_fake.held.append(promise);
                return promise->future();
            }
            if (m_fake.searchFailure) {
                promise->addResult(tl::unexpected(*m_fake.searchFailure));
            } else {
                // A name missing from `hits` gets a result with no hits on either list.
                PartyScreeningResult found = m_fake.hits.value(name, party(name, 0, 0));
                // The result always carries the name asked for, even if its entry in `hits` was
                // built under another; the hits inside keep their own names.
                found.partyName = name;
                promise->addResult(found);
            }
            promise->finish();
            return promise->future();
        }

    private:
        FakeScreening &m_fake;
    };
};

// Matters with the compliance stage whose screening runs on a FakeScreening.
class ScreeningTest : public ActionTest
{
protected:
    static Client client(const QString &fullName)
    {
        Client made;
        made.fullName = fullName;
        return made;
    }

    // A purchase matter numbered `number` with the given clients and form values.
    static MatterMetadata purchase(const QStringList &clients, const QHash<QString, QString> &values = {},
                                   const QString &number = QStringLiteral("2025-00001"))
    {
        MatterMetadata metadata = matterRecord(number, QStringLiteral("Conveyancing Purchase"), values);
        // With no names the clients stay as matterRecord() left them, rather than being set to an
        // empty list.
        if (!clients.isEmpty()) {
            QList<Client> list;
            for (const QString &name : clients)
                list.append(client(name));
            metadata.clients = list;
        }
        return metadata;
    }

    // A loaded model of the matter in `folder`, on the recording desktop and the fake screening.
    MatterWorkspace &screened(const QString &folder)
    {
        WorkspaceServices made = services();
        // The tools go in before the workspace is made from these services.
        made.screening.tools = fake.tools();
        MatterWorkspace &model = newWorkspace(made);
        await(model.lifecycle().load(folder));
        model.actions().setDesktop(desk.desktop());
        return model;
    }

    MatterWorkspace &screened(const MatterMetadata &metadata)
    {
        // The counter gives each matter of a test its own folder: "Matter 1", then "Matter 2".
        return screened(writeMatter(metadata, QStringLiteral("Matter ") + QString::number(++m_matters)));
    }

    // Runs the screening action, then records the pending run.
    void record(MatterWorkspace &model, const QString &operatorName, ScreeningDisposition disposition)
    {
        run(model, MatterAction::runScreening);
        // A failed ASSERT leaves only this helper, and the calling test carries on. The feedback
        // is printed because it may say why nothing is pending.
        ASSERT_TRUE(model.screening().pendingScreening().has_value()) << feedback(model).toStdString();
        const QFuture<void> done = model.screening().confirmScreening(operatorName, disposition);
        // Waits up to 30 seconds of real time with the event loop running, and does not advance
        // the test clock.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 30000));
    }

    FakeScreening fake;

private:
    int m_matters = 0;
};
