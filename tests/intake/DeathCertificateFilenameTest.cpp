/*
 * Checks how a printed registration number is split into number and year, and how a death
 * certificate's filename is put together from the printed number and date. The filename shows the
 * split at work: "2025/1028453" is named "1028453 of 2025".
 */
#include "intake/DeathCertificateFilename.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

// A leading year is moved behind the number, whichever separator is used. Otherwise the order
// stays, so "ABCD/123" gives "ABCD" and "123". Repeated separators count once, a third piece is
// dropped, and separators or blanks alone give nothing.
TEST(DeathCertificateFilenameTest, SplitsTheRegistrationNumberIntoNumberAndYear)
{
    const struct
    {
        std::optional<QString> printed;
        std::optional<RegistrationParts> parts;
    } cases[] = {
        {QStringLiteral("1028453/2025"), RegistrationParts{QStringLiteral("1028453"), QStringLiteral("2025")}},
        {QStringLiteral("2025/1028453"), RegistrationParts{QStringLiteral("1028453"), QStringLiteral("2025")}},
        {QStringLiteral("2025-1028453"), RegistrationParts{QStringLiteral("1028453"), QStringLiteral("2025")}},
        {QStringLiteral("2025 1028453"), RegistrationParts{QStringLiteral("1028453"), QStringLiteral("2025")}},
        {QStringLiteral("2025\\1028453"), RegistrationParts{QStringLiteral("1028453"), QStringLiteral("2025")}},
        {QStringLiteral("1028453//2025"), RegistrationParts{QStringLiteral("1028453"), QStringLiteral("2025")}},
        {QStringLiteral("1028453/2025/A"), RegistrationParts{QStringLiteral("1028453"), QStringLiteral("2025")}},
        {QStringLiteral("ABCD/123"), RegistrationParts{QStringLiteral("ABCD"), QStringLiteral("123")}},
        {QStringLiteral("1028453"), RegistrationParts{QStringLiteral("1028453"), std::nullopt}},
        {QStringLiteral("/-/"), std::nullopt},
        {QStringLiteral(" \t"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(registrationParts(c.printed), c.parts);
    }
}

// A part that is missing takes its joining word with it, "of" or "dated". A date that can be read
// is written out, "3/3/2025" as "3 March 2025"; one that can't is trimmed and used as printed.
TEST(DeathCertificateFilenameTest, NamesTheCertificateByItsRegistration)
{
    const struct
    {
        std::optional<QString> number;
        std::optional<QString> date;
        QString filename;
    } cases[] = {
        {QStringLiteral("1028453/2025"), QStringLiteral("3/3/2025"),
         QStringLiteral("Death Certificate 1028453 of 2025 dated 3 March 2025")},
        {QStringLiteral("2025/1028453"), std::nullopt, QStringLiteral("Death Certificate 1028453 of 2025")},
        {QStringLiteral("1028453"), std::nullopt, QStringLiteral("Death Certificate 1028453")},
        {std::nullopt, QStringLiteral(" early March 2025 "),
         QStringLiteral("Death Certificate dated early March 2025")},
        {std::nullopt, std::nullopt, QStringLiteral("Death Certificate")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filename.toStdString());
        EXPECT_EQ(deathCertificateFilename(c.number, c.date), c.filename);
    }
}
