/*
 * Carries values both ways between the field's model and the screen's storage, and works out the
 * texts and states shown around the field. A model change runs writeOut, which writes the
 * differences under the m_writing guard and then compares the two sides; a screen change runs
 * bindingsChanged, which makes the same comparison. Whichever way it starts, a remaining
 * difference is settled in favour of the screen's values. The notice, unit check, status and
 * captions are computed on request and store nothing.
 */
#include "address/AddressFieldBinder.h"

#include "foundation/text/TextTrimming.h"
#include "foundation/time/SharedFormatters.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Leaves blank texts out together with their separator: an empty unit and "12 High St" give "12
// High St" with no leading space. Kept texts are not trimmed. All blank gives an empty string,
// which lets an outer join drop the whole group.
QString joinNonBlank(const QStringList &texts, const QString &separator)
{
    QStringList kept;
    for (const QString &text : texts) {
        if (!holdsOnlySpacesAndTabs(text))
            kept.append(text);
    }
    return kept.join(separator);
}

// Two absent values match, and an absent one never matches a present one. The bound is strict:
// values 0.00000004 apart are the same, while a full 0.0000001 apart counts as a change.
bool sameCoordinate(const std::optional<double> &a, const std::optional<double> &b)
{
    if (!a || !b)
        return !a && !b;
    return std::abs(*a - *b) < AddressFieldBinder::kCoordinateTolerance;
}

// Only the coordinates get a tolerance, so a screen that stores them with slight rounding does not
// cause a reload; everything else must be equal.
bool sameRecord(const AddressRecord &bound, const AddressRecord &model)
{
    const AddressVerification &a = bound.verification;
    const AddressVerification &b = model.verification;
    return bound.parts == model.parts && a.verified == b.verified && a.source == b.source && a.at == b.at
        && a.fingerprint == b.fingerprint && sameCoordinate(a.latitude, b.latitude)
        && sameCoordinate(a.longitude, b.longitude);
}

} // namespace

AddressFieldBinder::AddressFieldBinder(AddressFieldViewModel &model, AddressBindings &bindings,
                                       std::optional<QString> legacyText, std::function<void()> onConfirm,
                                       QObject *parent)
    : QObject(parent), m_model(model), m_bindings(bindings), m_legacyText(std::move(legacyText)),
      m_onConfirm(std::move(onConfirm))
{
    // Only the connection is made here. The model keeps its own values until syncFromBindings() or
    // a later comparison loads the screen's.
    connect(&m_model, &AddressFieldViewModel::changed, this, &AddressFieldBinder::writeOut);
}

AddressFieldBinder::~AddressFieldBinder() = default;

void AddressFieldBinder::syncFromBindings()
{
    // Loading drops leftover verification details from an unverified record. If the load changes
    // the model, its changed signal runs writeOut, which clears those details on the screen too.
    m_model.load(m_bindings.record());
}

void AddressFieldBinder::bindingsChanged()
{
    // Reports caused by our own writes are ignored, as the record may be half written; the
    // comparison that follows the writes picks up what the screen really stored.
    if (m_writing)
        return;
    syncFromBindingsIfChanged();
    // Sent even when the model already matched, because the single line on file is not part of the
    // record and may still change the notice.
    emit changed();
}

void AddressFieldBinder::syncFromBindingsIfChanged()
{
    if (!sameRecord(m_bindings.record(), m_model.record()))
        syncFromBindings();
}

void AddressFieldBinder::writeOut()
{
    if (m_writing)
        return;
    m_writing = true;
    // Parts are compared with a snapshot taken before the first write, so setters run only for
    // parts in which the model differed at that moment.
    const AddressParts bound = m_bindings.record().parts;
    for (const AddressFieldKey key : kAddressFieldKeys) {
        if (bound.value(key) != m_model.value(key))
            m_bindings.setPart(key, m_model.value(key));
    }
    writeVerification(false);
    // The guard must be down before the comparison: if that reloads the model, the resulting
    // change has to pass through writeOut again, which then finds the two sides equal or writes
    // what loading cleared.
    m_writing = false;
    syncFromBindingsIfChanged();
    emit changed();
}

// With all set, the six values are written even where equal; otherwise only those that differ.
// Coordinates are compared exactly here, so a difference below the tolerance is still written when
// a write-out happens.
void AddressFieldBinder::writeVerification(bool all)
{
    const AddressVerification bound = m_bindings.record().verification;
    const AddressVerification &model = m_model.verification();
    if (all || bound.verified != model.verified)
        m_bindings.setVerified(model.verified);
    if (all || bound.source != model.source)
        m_bindings.setVerifiedSource(model.source);
    if (all || bound.at != model.at)
        m_bindings.setVerifiedAt(model.at);
    if (all || bound.fingerprint != model.fingerprint)
        m_bindings.setVerifiedFingerprint(model.fingerprint);
    if (all || bound.latitude != model.latitude)
        m_bindings.setVerifiedLatitude(model.latitude);
    if (all || bound.longitude != model.longitude)
        m_bindings.setVerifiedLongitude(model.longitude);
}

void AddressFieldBinder::confirmAddress()
{
    // A confirmation that changes the model already reaches the screen through writeOut. The full
    // write below also hands over values that did not change, such as the same source on a second
    // confirmation.
    m_model.confirm();
    m_writing = true;
    writeVerification(true);
    m_writing = false;
    syncFromBindingsIfChanged();
    // Runs last, so the action finds the verification already in the screen's storage.
    if (m_onConfirm)
        m_onConfirm();
}

bool AddressFieldBinder::verifyLegacyAddress()
{
    if (m_model.hasVerifiableInput()) {
        // The model's changed signal carries the result to the screen through writeOut. Unlike
        // confirmAddress, this path does not run the confirm action.
        m_model.confirm();
        return false;
    }
    emit searchFocusRequested();
    return true;
}

AddressFieldBinder::LegacyNotice AddressFieldBinder::legacyNotice() const
{
    return legacyNotice(m_bindings.record(), m_legacyText, m_bindings.persistedSingleLine());
}

// Compares the parts, composed into one line, with the two older texts. The legacy text comes
// first and counts only while the record is unverified; the single line on file is checked in
// either case, but only if the legacy text raised no notice.
AddressFieldBinder::LegacyNotice AddressFieldBinder::legacyNotice(const AddressRecord &record,
                                                                  const std::optional<QString> &legacyText,
                                                                  const std::optional<QString> &persistedSingleLine)
{
    const AddressParts &p = record.parts;
    const bool verified = record.verification.verified;
    const bool hasLegacy = legacyText && !legacyText->isEmpty();
    bool allBlank = true;
    for (const AddressFieldKey key : kAddressFieldKeys)
        allBlank = allBlank && holdsOnlySpacesAndTabs(p.value(key));
    if (allBlank)
        return hasLegacy && !verified ? LegacyNotice::legacyOnly : LegacyNotice::none;

    // Unit "5", street "12 High St", suburb "Parramatta", state "NSW" and postcode "2150" compose
    // to "5 12 High St, Parramatta NSW 2150". The country takes no part.
    const QString composed =
        normalisedForComparison(joinNonBlank({joinNonBlank({p.unit, p.street}, QStringLiteral(" ")),
                                              joinNonBlank({p.suburb, p.state, p.postcode}, QStringLiteral(" "))},
                                             QStringLiteral(", ")));
    // Reached when, for example, only the country is filled: there is no line to compare with.
    if (composed.isEmpty())
        return LegacyNotice::none;
    if (hasLegacy && !verified) {
        const QString legacy = normalisedForComparison(*legacyText);
        // A legacy text that matches, or that is nothing but white space, falls through to the
        // single line.
        if (!legacy.isEmpty() && legacy != composed)
            return LegacyNotice::savedAddressDiffers;
    }
    if (persistedSingleLine && !persistedSingleLine->isEmpty()) {
        const QString single = normalisedForComparison(*persistedSingleLine);
        if (!single.isEmpty())
            return single == composed ? LegacyNotice::none : LegacyNotice::singleLineDiffers;
    }
    return LegacyNotice::none;
}

QString AddressFieldBinder::legacyNoticeText() const
{
    switch (legacyNotice()) {
    case LegacyNotice::legacyOnly:
        return QStringLiteral("Unverified — legacy: ") + m_legacyText.value_or(QString());
    case LegacyNotice::savedAddressDiffers:
        return QStringLiteral("Unverified — saved address differs: ") + m_legacyText.value_or(QString());
    case LegacyNotice::singleLineDiffers:
        return QStringLiteral("Unverified — single-line on file differs: ")
            + m_bindings.persistedSingleLine().value_or(QString());
    case LegacyNotice::none:
        break;
    }
    return {};
}

// Evens out accents' encoding, line breaks and runs of white space, so "12  High\r\nSt " becomes
// "12 High St". Case and punctuation are kept: "12 high st" still differs from "12 High St".
QString AddressFieldBinder::normalisedForComparison(const QString &text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString result = text.normalized(QString::NormalizationForm_C);
    // The pair goes first; otherwise its carriage return would turn into a second line feed.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QChar space : {QChar(0x00A0), QChar(0x202F), QChar(0x3000)})
        result.replace(space, QLatin1Char(' '));
    return result.trimmed().replace(whiteSpace, QStringLiteral(" "));
}

// Needs at least two words and a number somewhere. "5" and "High St" fail that; "5 High St" passes
// on its three words alone, "12 Road" on its street word, while "Unit 5" has neither.
bool AddressFieldBinder::unitLooksLikeStreetAddress(const QString &unit)
{
    static const QSet<QString> streetTypeWords = {
        QStringLiteral("road"),      QStringLiteral("rd"),        QStringLiteral("street"),  QStringLiteral("st"),
        QStringLiteral("avenue"),    QStringLiteral("ave"),       QStringLiteral("av"),      QStringLiteral("lane"),
        QStringLiteral("ln"),        QStringLiteral("drive"),     QStringLiteral("dr"),      QStringLiteral("court"),
        QStringLiteral("ct"),        QStringLiteral("place"),     QStringLiteral("pl"),      QStringLiteral("parade"),
        QStringLiteral("pde"),       QStringLiteral("crescent"),  QStringLiteral("cres"),    QStringLiteral("highway"),
        QStringLiteral("hwy"),       QStringLiteral("way"),       QStringLiteral("terrace"), QStringLiteral("tce"),
        QStringLiteral("close"),     QStringLiteral("cl"),        QStringLiteral("circuit"), QStringLiteral("cct"),
        QStringLiteral("esplanade"), QStringLiteral("boulevard"), QStringLiteral("blvd"),    QStringLiteral("grove"),
    };
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = unit.toLower().split(whiteSpace, Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    if (std::none_of(unit.cbegin(), unit.cend(), [](QChar c) { return c.isNumber(); }))
        return false;
    if (words.size() >= 3)
        return true;
    // Words are matched whole and in lower case, so "St" is found but "St." is not.
    return streetTypeWords.contains(words.at(0)) || streetTypeWords.contains(words.at(1));
}

// The first match wins. A timeout outranks the badge, and a verified record keeps its badge while
// a new pick is resolving, since starting a pick does not clear the verification. Resolving comes
// before needsInput, so an empty form does not ask for input while an answer is on its way.
AddressFieldBinder::Status AddressFieldBinder::status() const
{
    if (m_model.lastPickStatus() == AddressFieldViewModel::PickStatus::timedOut)
        return Status::timedOut;
    if (m_model.verified() && m_model.verification().source)
        return Status::verifiedBadge;
    if (m_model.isPickInProgress())
        return Status::resolving;
    if (!m_model.hasVerifiableInput())
        return Status::needsInput;
    return Status::none;
}

QString AddressFieldBinder::sourceWords(AddressVerificationSource source)
{
    if (source == AddressVerificationSource::mapkit)
        return QStringLiteral("map service");
    return rawValue(source);
}

QString AddressFieldBinder::verificationCaption(AddressVerificationSource source, const std::optional<QDateTime> &at)
{
    QString caption = QStringLiteral("Verified · ") + sourceWords(source);
    if (at)
        caption += QStringLiteral(" · ") + SharedFormatters::mediumDate().string(*at);
    return caption;
}

QString AddressFieldBinder::verificationAccessibleText(AddressVerificationSource source,
                                                       const std::optional<QDateTime> &at)
{
    QString text = QStringLiteral("Address verified, source ") + sourceWords(source);
    if (at)
        text += QStringLiteral(", on ") + SharedFormatters::mediumDate().string(*at);
    return text;
}
