#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

// One fixed ICU date pattern in the en_AU locale ("Sept", "June" and "July" are its short months),
// strict: a text is read only when the pattern reads all of it as a real calendar day. Dates are
// calendar days, never moments, so no time zone moves them. Not for sharing between threads.
class AustralianDateFormat final
{
public:
    explicit AustralianDateFormat(const QString &pattern);
    ~AustralianDateFormat();
    AustralianDateFormat(const AustralianDateFormat &) = delete;
    AustralianDateFormat &operator=(const AustralianDateFormat &) = delete;

    // The day `text` names, or nothing when the pattern does not read the whole text.
    std::optional<QDate> parse(const QString &text) const;
    // `date` written with the pattern; "" for an invalid date.
    QString format(const QDate &date) const;

private:
    struct Format; // the ICU format
    std::unique_ptr<Format> m_format;
};
