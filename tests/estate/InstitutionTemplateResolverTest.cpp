/*
 * Checks which template file is picked for an institution and a kind of notice. The tests write
 * small files into a temporary pack folder and compare the returned path with the one writeFile
 * gave back, so the contents play no part. The search goes from the institution's own folder to
 * its type's folder to the shared root, and ends in nullopt when no level has the file.
 */
#include "TestEnvironment.h"

#include "estate/InstitutionTemplateResolver.h"

#include <gtest/gtest.h>

namespace {

MatterInstitution institution(const char *name, InstitutionType type)
{
    MatterInstitution value;
    value.name = QString::fromUtf8(name);
    value.type = type;
    return value;
}

} // namespace

class InstitutionTemplateResolverTest : public TempFolderTest
{
protected:
    std::optional<QString> resolve(const char *name, InstitutionType type, NotificationKind kind)
    {
        return InstitutionTemplateResolver::resolveTemplate(institution(name, type), kind,
                                                            path(QStringLiteral("pack")));
    }
};

TEST_F(InstitutionTemplateResolverTest, TheMostSpecificTemplateWins)
{
    const QString root = QStringLiteral("pack/precedents/institution-templates/");
    const QString specific = writeFile(root + QStringLiteral("bank/A-B Bank/Notice of Death.docx"), "x");
    // A slash or colon in a name turns into a hyphen in the folder name, with spaces kept: "A/B
    // Bank" is looked up as "A-B Bank" and "Bank: North" as "Bank- North".
    const QString colon = writeFile(root + QStringLiteral("bank/Bank- North/Notice of Death.docx"), "x");
    const QString typeDefault = writeFile(root + QStringLiteral("bank/Notice of Death.docx"), "x");
    const QString generic = writeFile(root + QStringLiteral("Notice of Death.docx"), "x");
    const QString followUp = writeFile(root + QStringLiteral("Follow Up.docx"), "x");
    writeFile(QStringLiteral("pack/institution-templates/super-fund/Notice of Death.docx"), "x"); // other root: unused

    // The ".." row must land on the type default. Used as a folder name, it would step up out of
    // bank and find the generic file instead.
    const struct
    {
        const char *name;
        InstitutionType type;
        NotificationKind kind;
        std::optional<QString> expected;
    } cases[] = {
        {"A/B Bank", InstitutionType::bank, NotificationKind::noticeOfDeath, specific},
        {"Bank: North", InstitutionType::bank, NotificationKind::noticeOfDeath, colon},
        {"Other Bank", InstitutionType::bank, NotificationKind::noticeOfDeath, typeDefault},
        {"..", InstitutionType::bank, NotificationKind::noticeOfDeath, typeDefault},
        {"Super Co", InstitutionType::superFund, NotificationKind::noticeOfDeath, generic},
        {"Any", InstitutionType::tollOperator, NotificationKind::followUp, followUp},
        {"A/B Bank", InstitutionType::bank, NotificationKind::grantLetter, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolve(c.name, c.type, c.kind), c.expected) << c.name;
}

TEST_F(InstitutionTemplateResolverTest, FallsBackToTheRootInThePackAndNeedsAPack)
{
    EXPECT_EQ(resolve("Bank", InstitutionType::bank, NotificationKind::noticeOfDeath), std::nullopt);
    // With no precedents folder in the pack, the search uses institution-templates directly under
    // it. The last call passes no pack, so the same file is out of reach.
    const QString generic = writeFile(QStringLiteral("pack/institution-templates/Account Closure.docx"), "x");
    EXPECT_EQ(resolve("Bank", InstitutionType::bank, NotificationKind::accountClosure), generic);
    EXPECT_EQ(InstitutionTemplateResolver::resolveTemplate(institution("Bank", InstitutionType::bank),
                                                           NotificationKind::accountClosure, std::nullopt),
              std::nullopt);
}
