#include "MattersTestSupport.h"

#include "matters/MatterFolderNaming.h"
#include "records/Client.h"

#include <gtest/gtest.h>

namespace {

using Name = MatterFolderNaming::ClientName;

const QString kDefault = QStringLiteral("{matterNumber} - {surname} {givenName} - {matter.name}");
const QString kNumber = QStringLiteral("2025-00042");
const Name kAshby{QStringLiteral("Ashby"), QStringLiteral("Pia")};
const Name kBrook{QStringLiteral("Brook"), QStringLiteral("Tom")};
const Name kCole{QStringLiteral("Cole"), QStringLiteral("Ann")};

QMap<QString, QString> named(const QString &name)
{
    return {{QStringLiteral("matter.name"), name}};
}

TEST(MatterFolderNamingTest, DefaultPattern)
{
    struct Case
    {
        QList<Name> clients;
        QMap<QString, QString> fields;
        QString expected;
    };
    const Case cases[] = {
        {{kAshby, kBrook},
         named(QStringLiteral("Estate of late Ashby")),
         QStringLiteral("2025-00042 - ASHBY Pia & BROOK Tom - Estate of late Ashby")},
        {{kAshby, kBrook, kCole},
         named(QStringLiteral("Sale")),
         QStringLiteral("2025-00042 - ASHBY Pia & Others - Sale")},
        {{}, {}, QStringLiteral("2025-00042")},
        {{kAshby}, named(QStringLiteral(" . . ")), QStringLiteral("2025-00042 - ASHBY Pia")},
        {{{QStringLiteral("ash/by"), QString()}}, {}, QStringLiteral("2025-00042 - ASHBY")},
        {{{QStringLiteral("straße"), QStringLiteral("Jo")}}, {}, QStringLiteral("2025-00042 - STRASSE Jo")},
        // A first client without names: the lone space is not replaced throughout the name.
        {{{}, kBrook},
         named(QStringLiteral("Estate of late Ashby")),
         QStringLiteral("2025-00042 - Estate of late Ashby")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MatterFolderNaming::folderName(kDefault, kNumber, c.clients, QStringLiteral("Estate"), c.fields),
                  c.expected);
    }
}

TEST(MatterFolderNamingTest, OtherPatterns)
{
    struct Case
    {
        const char *pattern;
        QString number;
        QList<Name> clients;
        QString expected;
    };
    const Case cases[] = {
        {"{clientNames}", kNumber, {}, QStringLiteral("Unknown Client")},
        {"{surname} - {matterNumber}", kNumber, {}, QStringLiteral("- 2025-00042")},
        {"{matterNumber} {givenname} {GivenName}", kNumber, {kAshby}, QStringLiteral("2025-00042 Pia")},
        {"{matterNumber} - {matterType}", QStringLiteral("/.:"), {}, QStringLiteral("untitled - Estate")},
        {"{matterNumber} - {matterName} - {client.email}",
         kNumber,
         {kAshby},
         QStringLiteral("2025-00042 - Sale - a@b.c")},
        {"{matterNumber} - {clientNames}",
         kNumber,
         {kAshby, {QStringLiteral("Brook"), QString()}},
         QStringLiteral("2025-00042 - ASHBY Pia & BROOK")},
        {"{clientNames} ({surname} {givenName})",
         kNumber,
         {kAshby, kBrook},
         QStringLiteral("ASHBY Pia & BROOK Tom (ASHBY Pia & BROOK Tom)")},
    };
    const QMap<QString, QString> fields{{QStringLiteral("matter.name"), QStringLiteral("Sale")},
                                        {QStringLiteral("client.email"), QStringLiteral("a@b.c")}};
    for (const Case &c : cases) {
        EXPECT_EQ(MatterFolderNaming::folderName(QString::fromUtf8(c.pattern), c.number, c.clients,
                                                 QStringLiteral("Estate"), fields),
                  c.expected)
            << c.pattern;
    }
}

TEST(MatterFolderNamingTest, NoBreakSpacesAreWhiteSpaceLikeAnyOther)
{
    const std::pair<const char16_t *, const char *> cases[] = {
        {u"{matterNumber}\u00a0-\u00a0{surname}", "2025-00042"},
        {u"{matterNumber}\u00a0-\u00a0-\u00a0{matter.name}", "2025-00042 - Sale"},
        {u"{matterNumber}\u00a0\u00a0{matter.name}\u202f-\u00a0", "2025-00042 Sale"},
    };
    for (const auto &[pattern, expected] : cases) {
        EXPECT_EQ(MatterFolderNaming::folderName(QString::fromUtf16(pattern), kNumber, {}, QStringLiteral("Estate"),
                                                 named(QStringLiteral("Sale"))),
                  QString::fromUtf8(expected))
            << expected;
    }
}

TEST(MatterFolderNamingTest, PatternTokens)
{
    EXPECT_EQ(MatterFolderNaming::folderPatternTokens(kDefault), QStringList{QStringLiteral("matter.name")});
    EXPECT_EQ(
        MatterFolderNaming::folderPatternTokens(
            QStringLiteral("{matterNumber} {matterName} {client.email} {matterName}")),
        (QStringList{QStringLiteral("matter.name"), QStringLiteral("client.email"), QStringLiteral("matter.name")}));
}

} // namespace

TEST(MatterFolderNamingTest, NamesComeFromClientRecords)
{
    Client ashby;
    ashby.surname = QStringLiteral("Ashby");
    ashby.givenName = QStringLiteral("Pia");
    Client brook;
    brook.surname = QStringLiteral("Brook");
    brook.givenName = QStringLiteral("Tom");
    EXPECT_EQ(MatterFolderNaming::folderName(kDefault, kNumber, MatterFolderNaming::namesOf({ashby, brook}),
                                             QStringLiteral("Estate"), named(QStringLiteral("Estate of late Ashby"))),
              QStringLiteral("2025-00042 - ASHBY Pia & BROOK Tom - Estate of late Ashby"));
}
