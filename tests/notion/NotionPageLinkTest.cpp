/*
 * Checks that a page link is tried first with the notion scheme and then on the web, and that an
 * invalid id opens nothing. A recording opener stands in for the desktop: it notes the links in
 * order and accepts those whose scheme it was given.
 */
#include "notion/NotionPageLink.h"
#include "platform/UrlOpener.h"

#include <QList>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Records every request; the desktop takes a link only when its scheme is among `handled`.
class RecordingOpener final : public UrlOpener
{
public:
    explicit RecordingOpener(QStringList handled) : m_handled(std::move(handled)) { }
    bool openUrl(const QUrl &url) override
    {
        // Recorded before the answer is known, so refused attempts show up too.
        opened.append(url.toString());
        return m_handled.contains(url.scheme());
    }
    QStringList opened;

private:
    QStringList m_handled;
};

TEST(NotionPageLinkTest, OpensTheApplicationFirstAndTheWebWhenNothingTakesIt)
{
    const QString id = QStringLiteral("1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d");
    const QString app = QStringLiteral("notion://www.notion.so/1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d");
    const QString web = QStringLiteral("https://www.notion.so/1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d");
    struct Case
    {
        const char *name;
        QStringList handled;
        QStringList expected;
    };
    // The dashes of the id are dropped in both links. Once the application accepts the link, the
    // web address must not be opened as well.
    const QList<Case> cases = {
        {"the Notion application installed", {QStringLiteral("notion"), QStringLiteral("https")}, {app}},
        {"a browser only", {QStringLiteral("https")}, {app, web}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOpener opener(c.handled);
        EXPECT_TRUE(openNotionPage(opener, id));
        EXPECT_EQ(opener.opened, c.expected);
    }
}

TEST(NotionPageLinkTest, AnythingButAPageIdOpensNothing)
{
    // The second id is one digit short, with 31 instead of 32; the third starts with a full id but
    // has a path after it, so matching a prefix is not enough.
    for (const char *id :
         {"", "1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6", "1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d/../x", "javascript:alert(1)"}) {
        RecordingOpener opener({QStringLiteral("notion"), QStringLiteral("https")});
        EXPECT_FALSE(openNotionPage(opener, QString::fromUtf8(id))) << id;
        EXPECT_TRUE(opener.opened.isEmpty()) << id;
    }
}

} // namespace
