#include "ShellFixture.h"

#include "appmodel/MatterWindowModel.h"
#include "matters/MatterSearchService.h"

#include <QSignalSpy>

namespace {

using Content = MatterWindowModel::Content;

MatterSearchResult indexed(const QString &number, const QString &folder, const QString &surname = {})
{
    MatterSearchResult result;
    result.id = QUuid::createUuid();
    result.matterNumber = number;
    result.folderURL = folder;
    result.firstSurname = surname;
    return result;
}

class MatterWindowModelTest : public ShellFixture
{
protected:
    MatterSearchService &search() { return services->matterSearch(); }
};

TEST_F(MatterWindowModelTest, FollowsTheIndexFromLoadingToTheMatterOrAMessage)
{
    MatterWindowModel model(QStringLiteral("2026-00123"), search());
    QSignalSpy contentChanged(&model, &MatterWindowModel::contentChanged);
    EXPECT_EQ(model.content(), Content::Loading);
    EXPECT_TRUE(model.busy());
    EXPECT_TRUE(model.countsAsOpen());

    search().setHasFinishedInitialIndex(true);
    EXPECT_EQ(model.content(), Content::NotFound);
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(model.message(),
              QStringLiteral("Matter 2026-00123 can't be found. Its folder may have been moved or renamed."));

    search().upsert(
        indexed(QStringLiteral("2026-00123"), QStringLiteral("/m/2026-00123 - Ashby"), QStringLiteral(" ashby ")));
    EXPECT_EQ(model.content(), Content::Matter);
    EXPECT_EQ(model.matterFolder(), QStringLiteral("/m/2026-00123 - Ashby"));
    EXPECT_EQ(model.title(), QStringLiteral("2026-00123 — ASHBY"));

    search().upsert(indexed(QStringLiteral("2026-00123"), QStringLiteral("/m/2026-00123 - Copy")));
    EXPECT_EQ(model.content(), Content::Duplicate);
    EXPECT_EQ(model.message(),
              QStringLiteral("More than one folder matches matter 2026-00123. Resolve the duplicate "
                             "in Files, then reopen."));
    EXPECT_TRUE(model.countsAsOpen());
    EXPECT_EQ(contentChanged.size(), 3);
}

TEST_F(MatterWindowModelTest, AWindowWithoutANumberHasNoMatterAndNeverCounts)
{
    for (const std::optional<QString> &number : {std::optional<QString>(), std::optional<QString>(QString())}) {
        MatterWindowModel model(number, search());
        EXPECT_EQ(model.content(), Content::NoMatter);
        EXPECT_EQ(model.message(), QStringLiteral("This window has no matter to show."));
        EXPECT_FALSE(model.countsAsOpen());
    }
}

TEST_F(MatterWindowModelTest, TitleIsTheNumberAndTheFirstSurnameInCapitals)
{
    const QList<MatterSearchResult> list{indexed(QStringLiteral("1"), {}, QStringLiteral("  ")),
                                         indexed(QStringLiteral("2"), {}, QStringLiteral(" van der berg ")),
                                         indexed(QStringLiteral("2"), {}, QStringLiteral("Second"))};
    EXPECT_EQ(MatterWindowModel::windowTitle(QStringLiteral("1"), list), QStringLiteral("1"));
    EXPECT_EQ(MatterWindowModel::windowTitle(QStringLiteral("2"), list), QStringLiteral("2 — VAN DER BERG"));
    EXPECT_EQ(MatterWindowModel::windowTitle(QStringLiteral("3"), list), QStringLiteral("3"));
}

} // namespace
