#pragma once

#include <QString>

#include <optional>

// A death certificate's registration number split into its number and year ("1028453/2025"; the
// registrar also prints the year first, "2025/1028453").
struct RegistrationParts
{
    QString number;
    std::optional<QString> year;

    bool operator==(const RegistrationParts &) const = default;
};

// Splits a registration number as printed at every "/", "-", "\" and space (runs count as one). One
// piece is the number alone; of two or more, a first piece of four characters that reads as a whole
// number is the year (written first), otherwise the first is the number and the second the year.
// Pieces after the second are ignored. Nothing for an absent or blank number.
std::optional<RegistrationParts> registrationParts(const std::optional<QString> &registrationNumber);

// The name a death certificate is filed under, without extension: "Death Certificate", the number,
// "of" and the year, "dated" and the registration date in words ("Death Certificate 1028453 of 2025
// dated 3 March 2025"); each part only when read, a date that is not read as one used as printed.
QString deathCertificateFilename(const std::optional<QString> &registrationNumber,
                                 const std::optional<QString> &registrationDate);
