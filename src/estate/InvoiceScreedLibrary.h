#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/numbers/Decimal.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// The firm's invoice wording ("screeds"), from _Invoicing/invoice_screeds.json under the templates
// root or the built-in copy: the firm's header, accounts and notices, the GST rate, and per kind of
// matter a narrative fee, default disbursements and itemised fee lines. Values only; read with
// snake_case keys, required keys failing when missing or null, defaulted keys taking their default.

// One default disbursement.
struct DisbursementScreed
{
    QString description;
    bool gst = false;

    static tl::expected<DisbursementScreed, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path);
    bool operator==(const DisbursementScreed &) const = default;
};

// One bank account a bill may ask to be paid into.
struct FirmAccount
{
    QString id;
    QString label; // the id capitalised when not given
    QString name;
    QString bsb;
    QString number;
    bool isDefault = false;

    static tl::expected<FirmAccount, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path);
    bool operator==(const FirmAccount &) const = default;
};

// The firm's part of the wording.
struct FirmScreed
{
    QString headerBlock;
    QList<FirmAccount> accounts;
    std::optional<QString> paymentPost;
    std::optional<QString> paymentInPerson;
    QString clientRightsNotice;
    int dueDays = 15;

    // The first account marked default, else the first account, else none.
    std::optional<FirmAccount> defaultAccount() const;

    static tl::expected<FirmScreed, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path);
    bool operator==(const FirmScreed &) const = default;
};

// The wording of one kind of matter, chosen by its match words.
struct MatterTypeScreed
{
    std::optional<QString> name;
    QStringList match;
    QString narrativeFee;
    QList<DisbursementScreed> defaultDisbursements;
    QStringList itemisedFeeDefaults;

    static tl::expected<MatterTypeScreed, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path);
    bool operator==(const MatterTypeScreed &) const = default;
};

// The wording for a matter that matches no entry.
struct FallbackScreed
{
    QString narrativeFee;
    QList<DisbursementScreed> defaultDisbursements;

    static tl::expected<FallbackScreed, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path);
    bool operator==(const FallbackScreed &) const = default;
};

struct InvoiceScreedLibrary
{
    // What a matter type's bill is seeded with.
    struct Seed
    {
        QString narrativeFee;
        QList<DisbursementScreed> defaultDisbursements;
        QStringList itemisedFeeDefaults;
    };

    int version = 1;
    Decimal gstRate; // GST as a fraction of the amount before GST
    FirmScreed firm;
    QList<MatterTypeScreed> matterTypes; // in priority order
    FallbackScreed fallback;

    // The first problem that keeps a firm's file from being used, or none.
    std::optional<QString> validationProblem() const;
    // The first entry (in file order) one of whose match words the lower-cased type contains; the
    // fallback with no itemised fee lines when none does.
    Seed screed(const QString &matterType) const;

    static tl::expected<InvoiceScreedLibrary, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                        const QStringList &path = {});
    // The library in a file's bytes; bad JSON is a decoding error too.
    static tl::expected<InvoiceScreedLibrary, JsonDecodeError> fromBytes(const QByteArray &bytes);

    bool operator==(const InvoiceScreedLibrary &) const = default;
};

// Each word's first letter upper-cased and its other letters lower-cased ("cheque account" reads
// "Cheque Account"); a word starts after any character that is not a letter or digit.
QString capitalizedWords(const QString &text);
