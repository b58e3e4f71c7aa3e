/*
 * Supplies JSON fixtures for tests that read a firm wording file. A test takes the complete
 * library object, may swap one value in its "firm" section, and then turns the result into bytes.
 * The functions share no state and work on values, so changing one fixture cannot affect another
 * test.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A firm wording file that passes validation, with two matter-type entries.
inline QJsonObject validScreedLibrary()
{
    // The description arrives as a runtime pointer, which QStringLiteral cannot take, hence the
    // UTF-8 conversion.
    const auto disbursement = [](const char *description, bool gst) {
        return QJsonObject{{QStringLiteral("description"), QString::fromUtf8(description)},
                           {QStringLiteral("gst"), gst}};
    };
    // The entries differ on purpose: Probate has a name and match words that differ only in case,
    // while the sale entry has no name and empty lists.
    return QJsonObject{
        {QStringLiteral("version"), 3},
        {QStringLiteral("gst_rate"), 0.1},
        {QStringLiteral("unread_key"), QStringLiteral("kept")},
        {QStringLiteral("firm"),
         QJsonObject{{QStringLiteral("header_block"), QStringLiteral("Firm\nAddress")},
                     {QStringLiteral("client_rights_notice"), QStringLiteral("Your rights")},
                     {QStringLiteral("accounts"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("cheque account")},
                                             {QStringLiteral("name"), QStringLiteral("Firm Trust")},
                                             {QStringLiteral("bsb"), QStringLiteral("062-000")},
                                             {QStringLiteral("number"), QStringLiteral("1234")}}}}}},
        {QStringLiteral("matter_types"),
         QJsonArray{
             QJsonObject{{QStringLiteral("name"), QStringLiteral("Probate")},
                         {QStringLiteral("match"),
                          QJsonArray{QStringLiteral("Probate"), QStringLiteral("probate"), QStringLiteral("Estate")}},
                         {QStringLiteral("narrative_fee"), QStringLiteral("Probate fee")},
                         {QStringLiteral("default_disbursements"), QJsonArray{disbursement("Filing fee", false)}},
                         {QStringLiteral("itemised_fee_defaults"), QJsonArray{QStringLiteral("Instructions")}}},
             QJsonObject{{QStringLiteral("match"), QJsonArray{QStringLiteral("sale")}},
                         {QStringLiteral("narrative_fee"), QStringLiteral("Sale fee")},
                         {QStringLiteral("default_disbursements"), QJsonArray{}},
                         {QStringLiteral("itemised_fee_defaults"), QJsonArray{}}}}},
        {QStringLiteral("fallback"),
         QJsonObject{{QStringLiteral("narrative_fee"), QStringLiteral("General fee")},
                     {QStringLiteral("default_disbursements"), QJsonArray{disbursement("Searches", true)}}}},
    };
}

inline QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

// `object` with the value at "firm"/`key` replaced.
inline QJsonObject withFirmValue(QJsonObject object, const char *key, const QJsonValue &value)
{
    // toObject returns a copy, so the edited section has to be inserted back below or the change
    // would be lost. If "firm" is missing the copy starts empty, and an unknown key is added
    // instead of replaced.
    QJsonObject firm = object.value(QStringLiteral("firm")).toObject();
    firm.insert(QString::fromLatin1(key), value);
    object.insert(QStringLiteral("firm"), firm);
    return object;
}
