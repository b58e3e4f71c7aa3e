#include "TestEnvironment.h"

#include "foundation/files/PathSecurityValidator.h"
#include "foundation/settings/ConfigurationService.h"

#include <QDir>
#include <QFile>

using Error = PathSecurityValidator::ValidationError;

class PathSecurityValidatorTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("root/Matters"))));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("outside"))));
        writeFile(QStringLiteral("root/Matters/file.docx"), "x");
        m_root = path(QStringLiteral("root"));
    }

    std::optional<Error> check(const QString &p) const
    {
        const auto result = PathSecurityValidator::validate(p, m_root);
        return result ? std::nullopt : std::optional<Error>(result.error());
    }

    QString m_root;
};

TEST_F(PathSecurityValidatorTest, TraversalAndPlacement)
{
    const struct
    {
        QString path;
        std::optional<Error> expected;
    } cases[] = {
        {m_root + QStringLiteral("/a/../b"), Error::pathTraversalAttempt}, // refused before standardising
        {m_root + QStringLiteral("/a/..\\b"), Error::pathTraversalAttempt},
        {m_root, std::nullopt},
        {m_root + QStringLiteral("/"), std::nullopt},
        {m_root + QStringLiteral("/./Matters/file.docx"), std::nullopt},
        {m_root + QStringLiteral("/Matters/missing/new.docx"), std::nullopt},
        {m_root + QStringLiteral("X/file"), Error::pathOutsideAllowedDirectory},
        {path(QStringLiteral("outside/file")), Error::pathOutsideAllowedDirectory},
        {m_root + QStringLiteral("/Matters/.."), std::nullopt},
        {m_root + QStringLiteral("/.."), Error::pathOutsideAllowedDirectory},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check(c.path), c.expected) << c.path.toStdString();
}

TEST_F(PathSecurityValidatorTest, RefusesLinksBelowTheRootButNotALinkedRoot)
{
    ASSERT_TRUE(QFile::link(path(QStringLiteral("root/Matters/file.docx")), path(QStringLiteral("root/link.docx"))));
    EXPECT_EQ(check(m_root + QStringLiteral("/link.docx")), Error::symlinkNotAllowed);

    // A linked folder inside the root would let output land outside it.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("root/Matters/escape"))));
    EXPECT_EQ(check(m_root + QStringLiteral("/Matters/escape/out.docx")), Error::symlinkNotAllowed);
    EXPECT_EQ(check(m_root + QStringLiteral("/Matters/escape/sub/out.docx")), Error::symlinkNotAllowed);

    ASSERT_TRUE(QFile::link(m_root, path(QStringLiteral("linkedRoot"))));
    EXPECT_TRUE(PathSecurityValidator::validate(path(QStringLiteral("linkedRoot/Matters/file.docx")),
                                                path(QStringLiteral("linkedRoot"))));
}

TEST_F(PathSecurityValidatorTest, MattersRootMustBeConfigured)
{
    const QString file = m_root + QStringLiteral("/Matters/file.docx");
    EXPECT_EQ(PathSecurityValidator::validateWithinMattersRoot(file, std::nullopt).error(), Error::invalidPath);
    EXPECT_EQ(PathSecurityValidator::validateWithinMattersRoot(file, QString()).error(), Error::invalidPath);
    EXPECT_TRUE(PathSecurityValidator::validateWithinMattersRoot(file, m_root));
    EXPECT_EQ(PathSecurityValidator::validateWithinMattersRoot(path(QStringLiteral("outside")), m_root).error(),
              Error::pathOutsideAllowedDirectory);
    EXPECT_EQ(PathSecurityValidator::description(Error::symlinkNotAllowed),
              QStringLiteral("Symbolic links are not allowed"));
}
