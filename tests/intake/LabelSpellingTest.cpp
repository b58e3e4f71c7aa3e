#include "intake/LabelSpelling.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Labels as registries, road authorities, registries of shares, funds, insurers and banks print them.
const LabelSpelling &spelling()
{
    static const LabelSpelling made({QStringLiteral("Full name"),
                                     QStringLiteral("Surname"),
                                     QStringLiteral("Given names"),
                                     QStringLiteral("Date of death"),
                                     QStringLiteral("Date of birth"),
                                     QStringLiteral("Place of death"),
                                     QStringLiteral("Usual occupation"),
                                     QStringLiteral("Usual residence"),
                                     QStringLiteral("Marital status"),
                                     QStringLiteral("Registration number"),
                                     QStringLiteral("Date of registration"),
                                     QStringLiteral("Licence number"),
                                     QStringLiteral("Expiry date"),
                                     QStringLiteral("Address"),
                                     QStringLiteral("State"),
                                     QStringLiteral("Holder"),
                                     QStringLiteral("Member number"),
                                     QStringLiteral("Account number"),
                                     QStringLiteral("Opening balance"),
                                     QStringLiteral("Closing balance"),
                                     QStringLiteral("Amount"),
                                     QStringLiteral("Policy number"),
                                     QStringLiteral("Bank"),
                                     QStringLiteral("Nationality"),
                                     QStringLiteral("Sex")});
    return made;
}

} // namespace

TEST(LabelSpellingTest, ReadsAMisreadLabelWordAsTheWordItIsClosestTo)
{
    const struct
    {
        const char *read;
        const char *expected; // "" when no word is read as another
    } cases[] = {
        // A letter off in a short word, two in a long one; marks, item numbers and a colon kept.
        {"Dase of death", "Date of death"},
        {"Usual cccupaion", "Usual occupation"},
        {"Mazival status", "Marital status"},
        {"7. Date of regiswation:", "7. Date of registration:"},
        {"PLACC OF DEATH", "PLACE OF DEATH"},
        {"Adress", "Address"},
        // Recognition's usual confusions cost less: "cl" for "d", "li" for "h", "5" for "s".
        {"Expiry clate", "Expiry date"},
        {"Iiolder", "Holder"},
        {"5urname", "surname"},
        // Neighbouring details stay apart: the nearer word wins.
        {"Date of deatb", "Date of death"},
        {"Date of bitth", "Date of birth"},
        {"Clasing balance", "Closing balance"},
        {"Openinq balance", "Opening balance"},
        {"Accaunt number", "Account number"},
        // Words already a label's, once folded ("rn" for "m", "1" for "l"), are left as they are.
        {"Surnarne", ""},
        {"Nationa1ity", ""},
        {"Date of birth", ""},
        // Too far for the word's length, or too short to tell: "Full ware" is two letters off "name".
        {"Full ware", ""},
        {"Sez", ""},
        {"Registration numixer", ""},
        // An ordinary word a form prints that would change the label.
        {"Same as above", ""},
        {"Back of card", ""},
        {"Data", ""},
        {"Late fee", ""},
        {"Lost or stolen", ""},
        {"Widowed", ""},
        // Another number of a label word is that word, not a third one as near; its opposite is none.
        {"Marital states", "Marital state"},
        {"Births", "Birth"},
        {"Unregistered", ""},
        // Numbers are not words.
        {"2O24", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        const std::optional<LabelSpelling::Reading> read = spelling().corrected(QString::fromUtf8(c.read));
        EXPECT_EQ(read ? read->text : QString(), QString::fromUtf8(c.expected));
    }
}

TEST(LabelSpellingTest, NamesTheLabelWordsMisreadOnesWereReadAs)
{
    const std::optional<LabelSpelling::Reading> read = spelling().corrected(QStringLiteral("Dase of deatb"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->words, (QStringList{QStringLiteral("date"), QStringLiteral("death")}));
}

TEST(LabelSpellingTest, AWordAsCloseToTwoLabelWordsIsReadAsNeither)
{
    const LabelSpelling lines({QStringLiteral("Lane"), QStringLiteral("Line")});
    EXPECT_FALSE(lines.corrected(QStringLiteral("Lone")));
    // Unless only one is as long as the word: a letter read as another is likelier than one lost.
    const LabelSpelling states({QStringLiteral("State"), QStringLiteral("Status")});
    EXPECT_EQ(states.corrected(QStringLiteral("Statos"))->text, QStringLiteral("Status"));
    EXPECT_EQ(states.corrected(QStringLiteral("Stote"))->text, QStringLiteral("State"));
}

TEST(LabelSpellingTest, HowNearAWordIsDependsOnItsLength)
{
    const struct
    {
        const char *read;
        const char *word;
        bool near;
    } cases[] = {
        {"dase", "date", true},
        {"dafe", "date", true},
        {"dsse", "date", false},
        {"sez", "sex", false},
        {"cccupaion", "occupation", true},
        {"occupaton", "occupation", true},
        {"clate", "date", true},
        {"amount", "account", false},
        {"member", "number", false},
        {"opening", "closing", false},
        {"birth", "death", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.read) + " / " + c.word);
        EXPECT_EQ(LabelSpelling::near(QString::fromUtf8(c.read), QString::fromUtf8(c.word)), c.near);
    }
    EXPECT_EQ(LabelSpelling::distance(QStringLiteral("date"), QStringLiteral("date")), 0);
    EXPECT_EQ(LabelSpelling::distance(QStringLiteral("narne"), QStringLiteral("name")), 0);
    EXPECT_EQ(LabelSpelling::distance(QStringLiteral("clate"), QStringLiteral("date")), 1);
    EXPECT_EQ(LabelSpelling::distance(QStringLiteral("dase"), QStringLiteral("date")), 2);
    EXPECT_EQ(LabelSpelling::distance(QStringLiteral("dat"), QStringLiteral("date")), 2);
}
