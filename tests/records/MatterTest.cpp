#include "records/Matter.h"
#include "records/ActionFeedback.h"
#include "records/ConveyancingSide.h"
#include "records/MatterAction.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(MatterTest, NotionStatusTextsMapExactlyAndEverythingElseIsOpen)
{
    using S = Matter::MatterStatus;
    const QList<std::pair<const char16_t *, S>> cases = {
        {u"Active", S::active},  {u"Completed", S::completed},    {u"Closed", S::closed},
        {u"On Hold", S::onHold}, {u"Not started", S::notStarted}, {u"Complete", S::open},
        {u"active", S::open},    {u"Archived", S::open},          {u"Open", S::open},
        {u"", S::open},
    };
    for (const auto &[text, status] : cases)
        EXPECT_EQ(Matter::statusFromNotion(text), status) << QString::fromUtf16(text).toStdString();
    EXPECT_EQ(allCases<Matter::MatterStatus>().size(), 7);
}

TEST(MatterTest, JsonHasSixRequiredKeysAndStrictStatus)
{
    Matter matter;
    matter.id = QStringLiteral("page-1");
    matter.matterNumber = QStringLiteral("2024-00012");
    matter.matterName = QStringLiteral("Purchase of 1 Main St");
    matter.matterType = QStringLiteral("Conveyancing - Purchase");
    matter.clientId = QStringLiteral("client-page");
    matter.status = Matter::MatterStatus::notStarted;
    const QJsonObject json = matter.toJson().value();
    EXPECT_EQ(json.size(), 6);
    EXPECT_EQ(json.value(QStringLiteral("status")).toString(), QStringLiteral("Not started"));
    EXPECT_EQ(Matter::fromJson(json).value(), matter);

    matter.openDate = QDateTime(QDate(2024, 3, 4), QTime(13, 0), Qt::UTC);
    matter.personActing = QStringLiteral("J. Smith");
    EXPECT_EQ(Matter::fromJson(matter.toJson().value()).value(), matter);

    QJsonObject completed = json;
    completed.insert(QStringLiteral("status"), QStringLiteral("Completed"));
    EXPECT_TRUE(Matter::fromJson(completed).has_value());
    QJsonObject complete = json;
    complete.insert(QStringLiteral("status"), QStringLiteral("Complete"));
    EXPECT_EQ(Matter::fromJson(complete).error().kind, JsonDecodeError::Kind::DataCorrupted);
    QJsonObject noClient = json;
    noClient.remove(QStringLiteral("clientId"));
    EXPECT_EQ(Matter::fromJson(noClient).error().key, QStringLiteral("clientId"));
}

TEST(MatterTest, DocumentFieldsAreAlwaysAllPresent)
{
    Matter matter;
    matter.id = QStringLiteral("page-1");
    matter.matterName = QStringLiteral("Estate of A. Brown");
    matter.status = Matter::MatterStatus::onHold;
    matter.clientId = QStringLiteral("hidden");
    const QHash<QString, QString> fields = matter.templateFieldValues();
    EXPECT_EQ(fields.size(), 13);
    EXPECT_TRUE(fields.contains(QStringLiteral("matter.open_date")));
    EXPECT_EQ(fields.value(QStringLiteral("matter.open_date"), QStringLiteral("missing")), QString());
    EXPECT_EQ(fields.value(QStringLiteral("matter.name")), fields.value(QStringLiteral("matter.description")));
    EXPECT_EQ(fields.value(QStringLiteral("matter.status")), QStringLiteral("On Hold"));
    EXPECT_FALSE(fields.values().contains(QStringLiteral("hidden")));

    matter.openDate = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    EXPECT_FALSE(matter.templateFieldValues().value(QStringLiteral("matter.open_date")).isEmpty());
}

TEST(MatterActionTest, TableOfActions)
{
    EXPECT_EQ(allCases<MatterAction>().size(), 13);
    EXPECT_EQ(menuMatterActions(),
              (QList<MatterAction>{MatterAction::openWorkingDocs, MatterAction::openNotionPage,
                                   MatterAction::copyMatterNumber, MatterAction::exportZIP, MatterAction::printSummary,
                                   MatterAction::saveNotionLink, MatterAction::generateCDDReport,
                                   MatterAction::runScreening}));
    for (const MatterAction action : allCases<MatterAction>())
        EXPECT_EQ(fromRawValue<MatterAction>(rawValue(action)), action) << rawValue(action).toStdString();
    EXPECT_EQ(rawValue(MatterAction::exportZIP), QStringLiteral("exportZIP"));
    EXPECT_EQ(rawValue(MatterAction::generateCDDReport), QStringLiteral("generateCDDReport"));
    EXPECT_EQ(title(MatterAction::copyMatterNumber), QStringLiteral("Copy Matter #"));
    EXPECT_EQ(symbolName(MatterAction::copyMatterNumber), QStringLiteral("doc.on.clipboard"));
    EXPECT_EQ(title(MatterAction::runScreening), QStringLiteral("Run PEP/Sanctions Check"));
    EXPECT_EQ(symbolName(MatterAction::stampDutyCalculator), QStringLiteral("percent"));
    EXPECT_FALSE(fromRawValue<MatterAction>(u"ExportZIP").has_value());
}

TEST(MatterActionTest, ConveyancingSideAndFeedbackIdentity)
{
    using C = ConveyancingSide;
    const QList<std::pair<const char *, std::optional<C>>> cases = {
        {"Conveyancing - Sale", C::sale},   {"SALE of business", C::sale},       {"Purchase and Sale", C::sale},
        {"Property Purchase", C::purchase}, {"Wills and Probate", std::nullopt}, {"wholesale supply", C::sale},
    };
    for (const auto &[type, side] : cases)
        EXPECT_EQ(conveyancingSide(QString::fromLatin1(type)), side) << type;

    const ActionFeedback a = ActionFeedback::make(QStringLiteral("Copied"), ActionFeedback::FeedbackType::success);
    const ActionFeedback b = ActionFeedback::make(QStringLiteral("Copied"), ActionFeedback::FeedbackType::success);
    EXPECT_NE(a.id, b.id);
    EXPECT_FALSE(a.id.isNull());
}
