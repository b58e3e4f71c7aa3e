#include "NotionStoreTestSupport.h"

#include "notion/NotionMatterStore.h"
#include "notion/SharedNote.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using namespace std::chrono_literals;
using Kind = SharedNoteSegment::Kind;

namespace {

QJsonObject element(const QJsonObject &base, const char *plainText)
{
    QJsonObject object = base;
    if (plainText)
        object.insert(QStringLiteral("plain_text"), QString::fromUtf8(plainText));
    return object;
}

QJsonObject mention(const QJsonObject &inner)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("mention")}, {QStringLiteral("mention"), inner}};
}

QJsonObject userMention(const char *id, const char *name, const char *plainText)
{
    QJsonObject user{{QStringLiteral("id"), QLatin1String(id)}};
    if (name)
        user.insert(QStringLiteral("name"), QString::fromUtf8(name));
    return element(mention({{QStringLiteral("type"), QStringLiteral("user")}, {QStringLiteral("user"), user}}),
                   plainText);
}

QJsonObject textRun(const char *text)
{
    return element(SharedNote::textRun(QString::fromUtf8(text)), text);
}

QJsonObject notePage(const QJsonArray &richText, const QJsonValue &lastEdited = QJsonValue::Undefined)
{
    QJsonObject page = FakeNotionServer::fixtureObject(QStringLiteral("create-page.response.json"));
    page.insert(
        QStringLiteral("properties"),
        QJsonObject{{QStringLiteral("\uFEFFShared Note"), QJsonObject{{QStringLiteral("rich_text"), richText}}}});
    page.remove(QStringLiteral("last_edited_time"));
    if (!lastEdited.isUndefined())
        page.insert(QStringLiteral("last_edited_time"), lastEdited);
    return page;
}

SharedNoteSegment plain(const QString &text)
{
    return {Kind::text, text, std::nullopt};
}

// The written elements in a short form: "@<id>" for a mention, the content for a run.
QStringList shortForm(const QJsonArray &richText)
{
    QStringList items;
    for (const QJsonValue &item : richText) {
        const QJsonObject object = item.toObject();
        if (object.value(QStringLiteral("type")).toString() == QLatin1String("mention"))
            items.append(QLatin1Char('@')
                         + object[QStringLiteral("mention")][QStringLiteral("user")][QStringLiteral("id")].toString());
        else
            items.append(object[QStringLiteral("text")][QStringLiteral("content")].toString());
    }
    return items;
}

QString invalidData(const QString &message)
{
    return CRMError::invalidData(message).description();
}
QString invalidData(const char *message)
{
    return invalidData(QString::fromUtf8(message));
}

const QList<MentionCandidate> kAnnas = SharedNote::mentionCandidates(
    {QStringLiteral("Anna"), QStringLiteral("Anna Lee")}, {QStringLiteral("u1"), QStringLiteral("u2")});

} // namespace

TEST(SharedNoteTest, ReadingElements)
{
    const auto snapshot = SharedNote::snapshotFromPage(
        notePage({textRun("Call "), userMention("u1", "Anna Lee", "@Anna Lee"), textRun(" re probate")}));
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->text, QStringLiteral("Call @Anna Lee re probate"));
    EXPECT_EQ(snapshot->segments,
              (QList<SharedNoteSegment>{plain(QStringLiteral("Call ")),
                                        {Kind::mention, QStringLiteral("Anna Lee"), QStringLiteral("u1")},
                                        plain(QStringLiteral(" re probate"))}));

    const struct
    {
        QJsonObject element;
        SharedNoteSegment segment;
    } cases[] = {
        {userMention("u1", nullptr, "@@Bo"), {Kind::mention, QStringLiteral("@Bo"), QStringLiteral("u1")}},
        {element(mention({{QStringLiteral("type"), QStringLiteral("page")}}), "Estate file"),
         plain(QStringLiteral("Estate file"))},
        {element(mention({{QStringLiteral("type"), QStringLiteral("date")}}), "1 March"),
         plain(QStringLiteral("1 March"))},
        {QJsonObject{{QStringLiteral("text"), QJsonObject{{QStringLiteral("content"), QStringLiteral("untyped")}}}},
         plain(QStringLiteral("untyped"))},
        {QJsonObject{{QStringLiteral("type"), 3}}, plain(QString())},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SharedNote::segmentFromRichText(c.element), c.segment) << c.segment.text.toStdString();

    const auto empty = SharedNote::snapshotFromPage(notePage({}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, SharedNoteSnapshot{});
}

TEST(SharedNoteTest, LastEditedTimeAndUnreadablePages)
{
    const QDateTime whole(QDate(2024, 3, 1), QTime(2, 3, 4), Qt::UTC);
    const struct
    {
        QJsonValue value;
        std::optional<QDateTime> time;
    } cases[] = {
        {QStringLiteral("2024-03-01T02:03:04.123Z"), whole.addMSecs(123)},
        {QStringLiteral("2024-03-01T02:03:04Z"), whole},
        {QStringLiteral("1 March 2024"), std::nullopt},
        {1709258584, std::nullopt},
        {QJsonValue::Undefined, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SharedNote::snapshotFromPage(notePage({}, c.value))->lastEditedTime, c.time)
            << c.value.toString().toStdString();

    const QString noProperty = invalidData("This Notion page does not contain a Shared Note rich-text property");
    const struct
    {
        QJsonObject page;
        QString message;
    } failures[] = {
        {QJsonObject{{QStringLiteral("id"), QStringLiteral("p")}}, CRMError::invalidResponse().description()},
        {QJsonObject{{QStringLiteral("properties"), QJsonObject{}}}, noProperty},
        {notePage({QStringLiteral("not an object")}), noProperty},
    };
    for (const auto &f : failures) {
        const auto snapshot = SharedNote::snapshotFromPage(f.page);
        ASSERT_FALSE(snapshot.has_value());
        EXPECT_EQ(snapshot.error().description(), f.message);
    }
}

TEST(SharedNoteTest, MentionCandidatesFromTheSettings)
{
    EXPECT_EQ(SharedNote::mentionCandidates({QStringLiteral("  Bob  "), QStringLiteral("bob")},
                                            {QStringLiteral("u1"), QStringLiteral("u2")}),
              (QList<MentionCandidate>{{QStringLiteral("Bob"), QStringLiteral("u1")}}));
    EXPECT_EQ(SharedNote::mentionCandidates({QStringLiteral("Cy"), QStringLiteral("al"), QStringLiteral("Bea")},
                                            {QStringLiteral("u1"), QStringLiteral("u2")}),
              (QList<MentionCandidate>{{QStringLiteral("al"), QStringLiteral("u2")},
                                       {QStringLiteral("Cy"), QStringLiteral("u1")}}));
    EXPECT_EQ(kAnnas.first().displayName, QStringLiteral("Anna Lee"));
}

TEST(SharedNoteTest, BuildingMentionsAndRuns)
{
    const struct
    {
        const char *text;
        QStringList written;
    } cases[] = {
        {"@anna lee, hi", texts({"@u2", ", hi"})},
        {"@Anna.", texts({"@u1", "."})},
        {"see@Anna", texts({"see", "@u1"})},
        {"@Annabel @Anna2 @Anna_x", texts({"@Annabel @Anna2 @Anna_x"})},
        {"@Anna\u0301 and @", texts({"@Anna\u0301 and @"})}, // an accent on the last letter is part of the name
        {"", {}},
    };
    for (const auto &c : cases) {
        const auto built = SharedNote::buildRichText(QString::fromUtf8(c.text), kAnnas);
        ASSERT_TRUE(built.has_value()) << c.text;
        EXPECT_EQ(shortForm(*built), c.written) << c.text;
    }

    const auto long_ = SharedNote::buildRichText(QString(4500, QLatin1Char('x')), {});
    ASSERT_TRUE(long_.has_value());
    QList<qsizetype> lengths;
    for (const QString &run : shortForm(*long_))
        lengths.append(run.size());
    EXPECT_EQ(lengths, (QList<qsizetype>{2000, 2000, 500}));

    // A thumb with a skin tone is four code units and one character: never cut in two.
    QString thumbs = QStringLiteral("x");
    for (int i = 0; i < 600; ++i)
        thumbs += QStringLiteral("\U0001F44D\U0001F3FD");
    const auto cut = SharedNote::buildRichText(thumbs, {});
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(shortForm(*cut).first().size(), 1997);
    EXPECT_EQ(shortForm(*cut).join(QString()), thumbs);
}

TEST(SharedNoteTest, AtMostOneHundredElements)
{
    const QString fifty = QStringLiteral("@Anna ").repeated(50); // mention, " " fifty times
    const auto full = SharedNote::buildRichText(fifty, kAnnas);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->size(), 100);
    for (const QString &tooLong :
         QStringList{fifty + QStringLiteral("@Anna"), QString(100 * 2000 + 1, QLatin1Char('x'))}) {
        const auto built = SharedNote::buildRichText(tooLong, kAnnas);
        ASSERT_FALSE(built.has_value());
        EXPECT_EQ(built.error().description(), invalidData(SharedNote::tooLongMessage()));
    }
}

class SharedNoteStoreTest : public NotionStoreTest
{
protected:
    SharedNoteStoreTest() : m_store(m_transport, m_schema, m_cache, m_configuration)
    {
        m_configuration.setNotionAutoTagUserNames({QStringLiteral("Anna")});
        m_configuration.setNotionAutoTagUserIds({QStringLiteral("u1")});
    }
    QString pagePath() const { return QStringLiteral("/pages/") + QLatin1String(kPageId); }
    void serveSchema(const QString &name)
    {
        m_server.on(QStringLiteral("GET"), databasePath(kMattersDatabaseId), schema({{name, QStringLiteral("sn%3A")}}));
    }

    NotionMatterStore m_store;
};

TEST_F(SharedNoteStoreTest, UpdateSendsTheNoteUnderTheDatabaseKeyAndReadsTheAnswer)
{
    serveSchema(QStringLiteral("Shared Note"));
    m_server.on(QStringLiteral("PATCH"), pagePath(),
                FakeNotionServer::json(notePage({userMention("u1", "Anna", "@Anna"), textRun(" hi")})));
    const auto snapshot =
        awaitAdvancing(m_store.updateSharedNote(QString::fromLatin1(kPageId), QStringLiteral("@anna hi")), 50ms);
    ASSERT_TRUE(snapshot.has_value()) << description(snapshot.error()).toStdString();
    EXPECT_EQ(snapshot->text, QStringLiteral("@Anna hi"));
    const auto patches = requestsTo(QStringLiteral("PATCH"));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(
        QJsonDocument(patches.first().json()).toJson(QJsonDocument::Compact),
        QByteArrayLiteral(
            R"({"properties":{"sn%3A":{"rich_text":[{"mention":{"type":"user","user":{"id":"u1"}},"type":"mention"},)"
            R"({"text":{"content":" hi"},"type":"text"}]}}})"));

    m_server.on(QStringLiteral("PATCH"), pagePath(), FakeNotionServer::json(notePage({})));
    ASSERT_TRUE(awaitAdvancing(m_store.updateSharedNote(QString::fromLatin1(kPageId), QString()), 50ms).has_value());
    EXPECT_EQ(requestsTo(QStringLiteral("PATCH")).last().json(),
              QJsonObject({{QStringLiteral("properties"),
                            QJsonObject{{QStringLiteral("sn%3A"),
                                         QJsonObject{{QStringLiteral("rich_text"), QJsonArray()}}}}}}));
}

TEST_F(SharedNoteStoreTest, FailedUpdatesSendNothing)
{
    serveSchema(QStringLiteral("Notes"));
    const auto unresolved =
        awaitAdvancing(m_store.updateSharedNote(QString::fromLatin1(kPageId), QStringLiteral("hi")), 50ms);
    ASSERT_FALSE(unresolved.has_value());
    EXPECT_EQ(description(unresolved.error()), invalidData("The Notion Shared Note property could not be resolved"));

    const auto tooLong =
        awaitAdvancing(m_store.updateSharedNote(QString::fromLatin1(kPageId), QStringLiteral("@Anna ").repeated(51)));
    ASSERT_FALSE(tooLong.has_value());
    EXPECT_EQ(description(tooLong.error()), invalidData(SharedNote::tooLongMessage()));
    EXPECT_TRUE(requestsTo(QStringLiteral("PATCH")).isEmpty());

    // Without a matters database an update fails, while a fetch still reads the page.
    m_configuration.setNotionMattersDatabaseId(std::nullopt);
    m_cache = NotionSchemaCache{};
    const auto unconfigured =
        awaitAdvancing(m_store.updateSharedNote(QString::fromLatin1(kPageId), QStringLiteral("hi")));
    ASSERT_FALSE(unconfigured.has_value());
    EXPECT_EQ(description(unconfigured.error()), CRMError::notConfigured().description());
    m_server.on(QStringLiteral("GET"), pagePath(), FakeNotionServer::json(notePage({textRun("kept")})));
    const auto fetched = awaitAdvancing(m_store.fetchSharedNote(QString::fromLatin1(kPageId)), 50ms);
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(fetched->text, QStringLiteral("kept"));
    EXPECT_TRUE(requestsTo(QStringLiteral("PATCH")).isEmpty());

    removeToken();
    const int before = m_server.requestCount();
    for (const auto &future : {m_store.fetchSharedNote(QString::fromLatin1(kPageId)),
                               m_store.updateSharedNote(QString::fromLatin1(kPageId), QStringLiteral("hi"))}) {
        const auto result = awaitAdvancing(future);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(description(result.error()), CRMError::notAuthenticated().description());
    }
    EXPECT_EQ(m_server.requestCount(), before);
}
