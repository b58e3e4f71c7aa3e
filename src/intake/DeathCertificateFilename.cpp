/*
 * Builds a death certificate's filing name from its registration number and date.
 * deathCertificateFilename() has registrationParts() split the number, then joins whichever parts
 * were found with spaces, so absent input shortens the name and the fixed opening words remain.
 */
#include "intake/DeathCertificateFilename.h"

#include "foundation/text/TextTrimming.h"
#include "intake/IntakeDates.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Digits after at most one sign, the way a whole number is written.
bool readsAsWholeNumber(const QString &text)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    return wholeNumber.match(text).hasMatch();
}

} // namespace

std::optional<RegistrationParts> registrationParts(const std::optional<QString> &registrationNumber)
{
    if (!registrationNumber || trimmedSpacesAndTabs(*registrationNumber).isEmpty())
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[/\\-\\\\ ]"));
    const QStringList pieces = registrationNumber->split(separators, Qt::SkipEmptyParts);
    // Text made only of separators, such as "/-", passes the blank check above but leaves no
    // pieces.
    if (pieces.isEmpty())
        return std::nullopt;
    if (pieces.size() == 1)
        return RegistrationParts{pieces.at(0), std::nullopt};
    // "2025/1028453" starts with four digits, giving number 1028453 and year 2025; "1028453/2025"
    // starts with seven and falls through to the last return.
    if (pieces.at(0).size() == 4 && readsAsWholeNumber(pieces.at(0)))
        return RegistrationParts{pieces.at(1), pieces.at(0)};
    return RegistrationParts{pieces.at(0), pieces.at(1)};
}

QString deathCertificateFilename(const std::optional<QString> &registrationNumber,
                                 const std::optional<QString> &registrationDate)
{
    QStringList parts{QStringLiteral("Death Certificate")};
    if (const std::optional<RegistrationParts> registration = registrationParts(registrationNumber)) {
        parts.append(registration->number);
        if (registration->year)
            parts.append(QStringLiteral("of ") + *registration->year);
    }
    // The date does not depend on the number: it is added even when no registration was read.
    if (const std::optional<QString> date = intakeDisplayDate(registrationDate))
        parts.append(QStringLiteral("dated ") + *date);
    return parts.join(QLatin1Char(' '));
}
