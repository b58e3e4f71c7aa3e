#include "screening/ScreeningSummaryLines.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ScreeningSummaryLines;

namespace {

PEPEntry pepHit(const QString &name)
{
    PEPEntry entry;
    entry.id = name;
    entry.name = name;
    return entry;
}

PartyScreeningResult pepParty(const QString &name, int pepExact, int pepFuzzy)
{
    PartyScreeningResult result;
    result.partyName = name;
    for (int i = 0; i < pepExact; ++i)
        result.pep.exact.append(pepHit(name));
    for (int i = 0; i < pepFuzzy; ++i)
        result.pep.fuzzy.append(pepHit(name));
    return result;
}

} // namespace

TEST(ScreeningSummaryLinesTest, ThePEPSummaryNamesExactMatchesElsePartialOnes)
{
    const struct
    {
        const char *name;
        QList<PartyScreeningResult> parties;
        std::optional<QString> dataDate;
        const char *summary;
    } cases[] = {
        {"one party, dated",
         {pepParty(QStringLiteral("Ann"), 0, 0)},
         QStringLiteral("2025-06-30T00:00:00Z"),
         "1 party screened against Australian Government Directory 2025-06-30"},
        {"exact beats partial",
         {pepParty(QStringLiteral("Ann"), 1, 0), pepParty(QStringLiteral("Bo"), 0, 1),
          pepParty(QStringLiteral("Cy"), 0, 0)},
         std::nullopt,
         "3 parties screened against Australian Government Directory; PEP match: Ann"},
        {"partial only",
         {pepParty(QStringLiteral("Ann"), 0, 1), pepParty(QStringLiteral("Bo"), 0, 2)},
         QString(),
         "2 parties screened against Australian Government Directory; possible PEP match (partial): Ann, Bo"},
        {"no parties", {}, QStringLiteral("2025"), "0 parties screened against Australian Government Directory 2025"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScreeningRun run;
        run.parties = c.parties;
        run.pepDataDate = c.dataDate;
        EXPECT_EQ(pepScreeningSummary(run), QString::fromUtf8(c.summary));
    }
}

TEST(ScreeningSummaryLinesTest, SanctionsEntryLines)
{
    SanctionsEntry full;
    full.name = QStringLiteral("Ivan Petrov");
    full.type = QStringLiteral("Individual");
    full.dateOfBirth = QStringLiteral("1960-01-02");
    full.citizenship = QStringLiteral("Russia");
    full.committees = QString();
    full.score = 0.8712;
    EXPECT_EQ(sanctionsEntryLine(full),
              QStringLiteral("Ivan Petrov — Individual — DOB 1960-01-02 — Russia — score 0.87"));

    SanctionsEntry three;
    three.name = QStringLiteral("Acme");
    three.type = QStringLiteral("Entity");
    three.citizenship = QStringLiteral("Iran");
    EXPECT_EQ(sanctionsEntryLine(three), QStringLiteral("Acme — Entity — Iran"));

    SanctionsEntry nameOnly;
    nameOnly.name = QStringLiteral("Acme");
    EXPECT_EQ(sanctionsEntryLine(nameOnly), QStringLiteral("Acme"));
}

TEST(ScreeningSummaryLinesTest, PEPEntryLines)
{
    const auto role = [](std::optional<QString> title, std::optional<QString> organisation) {
        PEPEntry::Role made;
        made.title = std::move(title);
        made.organisation = std::move(organisation);
        return made;
    };
    const struct
    {
        const char *name;
        std::function<void(PEPEntry &)> fill;
        const char *line;
    } cases[] = {
        {"first and last name, title, organisation only",
         [&](PEPEntry &e) {
             e.firstName = QStringLiteral("Jane");
             e.lastName = QStringLiteral("Citizen");
             e.personalTitle = QStringLiteral("Hon");
             e.roles = QList<PEPEntry::Role>{role(std::nullopt, QStringLiteral("Senate")),
                                             role(QStringLiteral("Minister"), std::nullopt)};
         },
         "Jane Citizen — Hon — Senate"},
        {"name before first and last",
         [&](PEPEntry &e) {
             e.name = QStringLiteral("J. Citizen");
             e.firstName = QStringLiteral("Jane");
             e.roles = QList<PEPEntry::Role>{role(QStringLiteral("Senator"), QStringLiteral("Senate"))};
             e.score = 0.5;
         },
         "J. Citizen — Senator — Senate — score 0.50"},
        {"last name alone", [](PEPEntry &e) { e.lastName = QStringLiteral("Citizen"); }, "Citizen"},
        {"an empty first role adds nothing",
         [&](PEPEntry &e) {
             e.name = QStringLiteral("Jo");
             e.roles = QList<PEPEntry::Role>{role(QString(), std::nullopt)};
         },
         "Jo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PEPEntry entry;
        c.fill(entry);
        EXPECT_EQ(pepEntryLine(entry), QString::fromUtf8(c.line));
    }
}
