#include "intake/MachineReadableZone.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStringList>

#include <array>

namespace {

constexpr qsizetype kNamesStart = 5;
constexpr qsizetype kNumberLength = 9;

// "<" fills the zone's fields and stands between words.
QString zoneWords(QStringView field)
{
    return field.toString().replace(QLatin1Char('<'), QLatin1Char(' ')).simplified();
}

} // namespace

std::optional<MachineReadableZone> MachineReadableZone::find(const QString &text)
{
    static const QRegularExpression namesLine(QStringLiteral("^P[A-Z<][A-Z<]{3}[A-Z<]{39}$"));
    static const QRegularExpression secondLine(QStringLiteral("^[A-Z0-9<]{44}$"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
        const QString first = lines.at(index).trimmed();
        const QString second = lines.at(index + 1).trimmed();
        if (!namesLine.match(first).hasMatch() || !secondLine.match(second).hasMatch())
            continue;
        const QStringView names = QStringView(first).sliced(kNamesStart);
        const qsizetype separator = names.indexOf(QStringLiteral("<<"));
        MachineReadableZone zone;
        zone.surname = zoneWords(separator == -1 ? names : names.first(separator));
        if (separator != -1)
            zone.givenNames = zoneWords(names.sliced(separator + 2));
        const QStringView number = QStringView(second).first(kNumberLength);
        const QChar printedCheck = second.at(kNumberLength);
        if (const std::optional<int> check = checkDigit(number);
            check && printedCheck.isDigit() && printedCheck.digitValue() == *check)
            zone.passportNumber = zoneWords(number);
        if (zone.surname.isEmpty())
            continue;
        return zone;
    }
    return std::nullopt;
}

std::optional<int> MachineReadableZone::checkDigit(QStringView field)
{
    static constexpr std::array<int, 3> kWeights{7, 3, 1};
    int sum = 0;
    for (qsizetype index = 0; index < field.size(); ++index) {
        const char16_t c = field.at(index).unicode();
        int value = 0;
        if (c >= u'0' && c <= u'9')
            value = c - u'0';
        else if (c >= u'A' && c <= u'Z')
            value = c - u'A' + 10;
        else if (c != u'<')
            return std::nullopt;
        sum += value * kWeights[size_t(index % 3)];
    }
    return sum % 10;
}
