#include "matters/MirrorWillContext.h"

#include "MattersTestSupport.h"

#include <gtest/gtest.h>

namespace {

Client client(const char *given, const char *surname, const char *fullName)
{
    Client c;
    c.givenName = QString::fromUtf8(given);
    c.surname = QString::fromUtf8(surname);
    c.fullName = QString::fromUtf8(fullName);
    return c;
}

// A couple: Pia (client 1, female) and Tom (client 2, male), with an e-mail each and a suffix only
// client 1 has.
struct Couple
{
    QList<Client> clients{client("Pia", "Ashby", "Pia Ashby"), client("Tom", "Ashby", "Tom Ashby")};
    QHash<QString, QString> fields{
        {QStringLiteral("client.full_name"), QStringLiteral("Pia Ashby")},
        {QStringLiteral("client.email"), QStringLiteral("pia@example.com")},
        {QStringLiteral("client.is_female"), QStringLiteral("true")},
        {QStringLiteral("client.occupation"), QStringLiteral("Nurse")},
        {QStringLiteral("client1.full_name"), QStringLiteral("Pia Ashby")},
        {QStringLiteral("client1.email"), QStringLiteral("pia@example.com")},
        {QStringLiteral("client2.full_name"), QStringLiteral("Tom Ashby")},
        {QStringLiteral("client2.email"), QStringLiteral("tom@example.com")},
        {QStringLiteral("client2.is_male"), QStringLiteral("true")},
        {QStringLiteral("client3.fax"), QStringLiteral("02 9999 0000")},
        {QStringLiteral("matter.name"), QStringLiteral("Mirror wills")},
    };
};

const QString kFileNameKey = QStringLiteral("_output_filename");

} // namespace

TEST(MirrorWillContextTest, ClientKeySuffixes)
{
    const Couple couple;
    EXPECT_EQ(clientKeySuffixes(couple.fields),
              (QSet<QString>{QStringLiteral("full_name"), QStringLiteral("email"), QStringLiteral("is_female"),
                             QStringLiteral("occupation"), QStringLiteral("is_male")}));
    EXPECT_TRUE(clientKeySuffixes({{QStringLiteral("clients.count"), QStringLiteral("2")}}).isEmpty());
}

TEST(MirrorWillContextTest, NoCoupleGivesOnlyTheDefaultFileName)
{
    const Couple couple;
    const QHash<QString, QString> fallback{{kFileNameKey, QStringLiteral("Will.docx")}};
    EXPECT_EQ(mirrorWillContext(couple.fields, couple.clients.mid(0, 1), 1), fallback);
    EXPECT_EQ(mirrorWillContext(couple.fields, {}, 1), fallback);
    EXPECT_EQ(mirrorWillContext(couple.fields, couple.clients, 0), fallback);
    EXPECT_EQ(mirrorWillContext(couple.fields, couple.clients, 3), fallback);
    EXPECT_EQ(mirrorWillContext(couple.fields, couple.clients, -1), fallback);
}

TEST(MirrorWillContextTest, WillOfTheFirstClient)
{
    const Couple couple;
    const QHash<QString, QString> expected{
        {QStringLiteral("client.full_name"), QStringLiteral("Pia Ashby")},
        {QStringLiteral("client.fullName"), QStringLiteral("Pia Ashby")},
        {QStringLiteral("client.surname"), QStringLiteral("Ashby")},
        {QStringLiteral("client.given_name"), QStringLiteral("Pia")},
        {QStringLiteral("client.givenName"), QStringLiteral("Pia")},
        {QStringLiteral("client.full_name_caps"), QStringLiteral("PIA ASHBY")},
        {QStringLiteral("client.surname_caps"), QStringLiteral("ASHBY")},
        {QStringLiteral("client.email"), QStringLiteral("pia@example.com")},
        {QStringLiteral("client.is_female"), QStringLiteral("true")},
        {QStringLiteral("client.is_male"), QString()},
        {QStringLiteral("client.occupation"), QStringLiteral("Nurse")},
        {QStringLiteral("executor1.full_name_caps"), QStringLiteral("TOM ASHBY")},
        {QStringLiteral("executor1.is_male"), QStringLiteral("true")},
        {QStringLiteral("executor1.is_female"), QStringLiteral("false")},
        {QStringLiteral("executor1.gender"), QStringLiteral("male")},
        {QStringLiteral("executor1.relationship"), QStringLiteral("my husband")},
        {QStringLiteral("beneficiary.full_name"), QStringLiteral("Tom Ashby")},
        {QStringLiteral("beneficiary.full_name_caps"), QStringLiteral("TOM ASHBY")},
        {QStringLiteral("beneficiary.pronoun_subject"), QStringLiteral("he")},
        {QStringLiteral("beneficiary.pronoun_object"), QStringLiteral("him")},
        {QStringLiteral("beneficiary.relationship"), QStringLiteral("my husband")},
        {kFileNameKey, QStringLiteral("Will - Pia Ashby.docx")},
    };
    const QHash<QString, QString> context = mirrorWillContext(couple.fields, couple.clients, 1);
    EXPECT_EQ(context, expected);
    EXPECT_FALSE(context.contains(QStringLiteral("executor1.full_name")));
}

TEST(MirrorWillContextTest, WillOfTheSecondClientTakesItsOwnKeys)
{
    const Couple couple;
    const QHash<QString, QString> context = mirrorWillContext(couple.fields, couple.clients, 2);
    EXPECT_EQ(context.value(QStringLiteral("client.email")), QStringLiteral("tom@example.com"));
    EXPECT_EQ(context.value(QStringLiteral("client.is_male")), QStringLiteral("true"));
    // Keys only the first client has become empty rather than leaking into the other will.
    EXPECT_TRUE(context.contains(QStringLiteral("client.occupation")));
    EXPECT_EQ(context.value(QStringLiteral("client.occupation")), QString());
    EXPECT_EQ(context.value(QStringLiteral("client.is_female")), QString());
    EXPECT_FALSE(context.contains(QStringLiteral("client.fax")));
    EXPECT_EQ(context.value(QStringLiteral("client.full_name_caps")), QStringLiteral("TOM ASHBY"));
    EXPECT_EQ(context.value(QStringLiteral("executor1.full_name_caps")), QStringLiteral("PIA ASHBY"));
    EXPECT_EQ(context.value(QStringLiteral("executor1.gender")), QStringLiteral("female"));
    EXPECT_EQ(context.value(QStringLiteral("executor1.relationship")), QStringLiteral("my wife"));
    EXPECT_EQ(context.value(QStringLiteral("beneficiary.pronoun_subject")), QStringLiteral("she"));
    EXPECT_EQ(context.value(QStringLiteral("beneficiary.pronoun_object")), QStringLiteral("her"));
    EXPECT_EQ(context.value(QStringLiteral("beneficiary.full_name_caps")), QStringLiteral("PIA ASHBY"));
    EXPECT_EQ(context.value(kFileNameKey), QStringLiteral("Will - Tom Ashby.docx"));
}

TEST(MirrorWillContextTest, SpouseWithoutGenderLeavesTheGenderKeysEmpty)
{
    Couple couple;
    couple.fields.remove(QStringLiteral("client2.is_male"));
    couple.fields.insert(QStringLiteral("client2.is_female"), QStringLiteral("yes")); // only "true" counts
    const QHash<QString, QString> context = mirrorWillContext(couple.fields, couple.clients, 1);
    for (const QString &key : {QStringLiteral("executor1.gender"), QStringLiteral("executor1.is_male"),
                               QStringLiteral("executor1.is_female"), QStringLiteral("beneficiary.pronoun_subject"),
                               QStringLiteral("beneficiary.pronoun_object")}) {
        EXPECT_TRUE(context.contains(key)) << key.toStdString();
        EXPECT_EQ(context.value(key), QString()) << key.toStdString();
    }
    EXPECT_EQ(context.value(QStringLiteral("executor1.relationship")), QStringLiteral("spouse"));
    EXPECT_EQ(context.value(QStringLiteral("beneficiary.relationship")), QStringLiteral("spouse"));
}

TEST(MirrorWillContextTest, OutputFileNameIsSanitised)
{
    Couple couple;
    couple.clients[0].fullName = QStringLiteral("Pia / Ashby: Smith");
    EXPECT_EQ(mirrorWillContext(couple.fields, couple.clients, 1).value(kFileNameKey),
              QStringLiteral("Will - Pia - Ashby- Smith.docx"));
}

TEST(MirrorWillContextTest, FromMatterMetadata)
{
    MatterMetadata metadata;
    metadata.matterNumber = QStringLiteral("2025-0042");
    metadata.matterType = QStringLiteral("Wills");
    Client pia = client("Pia", "Ashby", "Pia Ashby");
    pia.email = QStringLiteral("pia@example.com");
    Client tom = client("Tom", "Ashby", "Tom Ashby");
    tom.email = QStringLiteral("tom@example.com");
    metadata.clients = QList<Client>{pia, tom};
    metadata.customData.insert(QStringLiteral("client2.is_male"), QStringLiteral("true"));

    const QHash<QString, QString> context = mirrorWillContext(metadata, 2);
    EXPECT_EQ(context.value(QStringLiteral("client.email")), QStringLiteral("tom@example.com"));
    EXPECT_EQ(context.value(QStringLiteral("executor1.full_name_caps")), QStringLiteral("PIA ASHBY"));
    EXPECT_EQ(context.value(QStringLiteral("beneficiary.full_name")), QStringLiteral("Pia Ashby"));
    EXPECT_EQ(context.value(kFileNameKey), QStringLiteral("Will - Tom Ashby.docx"));
    EXPECT_EQ(mirrorWillContext(metadata, 1).value(QStringLiteral("executor1.gender")), QStringLiteral("male"));

    metadata.clients.reset();
    EXPECT_EQ(mirrorWillContext(metadata, 1), (QHash<QString, QString>{{kFileNameKey, QStringLiteral("Will.docx")}}));
}
