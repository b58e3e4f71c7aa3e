#pragma once

#include "WorkspaceFixture.h"

#include "engine/DocumentEngine.h"
#include "ui/workspace/model/InvoiceViewModel.h"

#include <QDir>
#include <QFile>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// The firm's invoice wording under the templates root and matters to bill.
class InvoiceTest : public WorkspaceTest
{
protected:
    // Two accounts (the second the default), a probate entry and the fallback; `fee` is the
    // probate entry's narrative fee.
    static QJsonObject wording(const QString &fee = QStringLiteral("Probate fee"))
    {
        // Both accounts share their BSB and number, so the name is what shows which one a bill
        // picked.
        const auto account = [](const char *id, const char *name, bool isDefault) {
            return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                               {QStringLiteral("name"), QString::fromLatin1(name)},
                               {QStringLiteral("bsb"), QStringLiteral("062-000")},
                               {QStringLiteral("number"), QStringLiteral("1234 5678")},
                               {QStringLiteral("is_default"), isDefault}};
        };
        // One disbursement carries GST and the other does not, which lets a test see that tax is
        // worked out per line.
        const auto disbursement = [](const char *description, bool gst) {
            return QJsonObject{{QStringLiteral("description"), QString::fromLatin1(description)},
                               {QStringLiteral("gst"), gst}};
        };
        // The fallback has a different fee and no disbursements, so a bill that missed the probate
        // entry is easy to recognise. The match word is in lower case while probateMatter() uses
        // "Probate".
        return QJsonObject{
            {QStringLiteral("version"), 1},
            {QStringLiteral("gst_rate"), 0.1},
            {QStringLiteral("firm"),
             QJsonObject{{QStringLiteral("header_block"), QStringLiteral("Firm\nAddress")},
                         {QStringLiteral("client_rights_notice"), QStringLiteral("Your rights")},
                         {QStringLiteral("payment_post"), QStringLiteral("Post a cheque")},
                         {QStringLiteral("due_days"), 14},
                         {QStringLiteral("accounts"),
                          QJsonArray{account("office", "Firm Office", false), account("trust", "Firm Trust", true)}}}},
            {QStringLiteral("matter_types"),
             QJsonArray{QJsonObject{{QStringLiteral("match"), QJsonArray{QStringLiteral("probate")}},
                                    {QStringLiteral("narrative_fee"), fee},
                                    {QStringLiteral("default_disbursements"),
                                     QJsonArray{disbursement("Filing fee", false), disbursement("Searches", true)}},
                                    {QStringLiteral("itemised_fee_defaults"),
                                     QJsonArray{QStringLiteral("Instructions"), QStringLiteral("Grant")}}}}},
            {QStringLiteral("fallback"),
             QJsonObject{{QStringLiteral("narrative_fee"), QStringLiteral("General fee")},
                         {QStringLiteral("default_disbursements"), QJsonArray{}}}},
        };
    }

    // Changes the file alone. A test that rewrites the wording under a loaded bill also has to
    // announce the change.
    void writeWording(const QJsonObject &object)
    {
        writeFile(QStringLiteral("Templates/_Invoicing/invoice_screeds.json"), QJsonDocument(object).toJson());
    }

    // The address is expected as the bill's subject line and the client's name as its addressee.
    // The number is the stem of the invoice numbers, as in 2024-00012-1.
    static MatterMetadata probateMatter(const QString &number = QStringLiteral("2024-00012"))
    {
        return matterRecord(number, QStringLiteral("Probate"),
                            {{QStringLiteral("property.address"), QStringLiteral("1 Main St")},
                             {QStringLiteral("client.full_name"), QStringLiteral("Ann Lee")}});
    }

    // The matter's model with its bill's wording loaded.
    InvoiceViewModel &billFor(const MatterMetadata &metadata)
    {
        // The bill belongs to this workspace, so the reference is good for as long as the
        // workspace lives. Tests that need the workspace too fetch it with lastWorkspace().
        MatterWorkspace &model = loadedWorkspace(writeMatter(metadata));
        InvoiceViewModel &bill = model.invoice();
        // Without this wait a test could start on a bill that has no wording yet.
        await(bill.loadLibrary());
        return bill;
    }

    // Amounts are given as text so that a value such as 10.005 is exact; as a double it would
    // already be slightly off before rounding is tested.
    static InvoiceLineItem line(const char *description, const char *amount, bool gst = true)
    {
        InvoiceLineItem item;
        item.description = QString::fromUtf8(description);
        // The parse result is used unchecked, so the text must be a valid decimal number.
        item.amount = *Decimal::parse(QString::fromLatin1(amount));
        item.gstApplicable = gst;
        return item;
    }

    static Decimal money(const char *amount) { return *Decimal::parse(QString::fromLatin1(amount)); }

    // A bridge over the stand-in engine script: it records the request it was handed and answers
    // as told, without writing a workbook.
    std::unique_ptr<DocumentEngine> standInEngine()
    {
        const QString package = path(QStringLiteral("Resources/Python/document_engine"));
        // QFile::copy neither creates folders nor replaces an existing file. The folder must come
        // first, and a second call within the same test would fail the expectation.
        QDir().mkpath(package);
        EXPECT_TRUE(QFile::copy(fixturePath(QStringLiteral("engine/fake_document_engine.py")),
                                package + QStringLiteral("/__main__.py")));
        // The engine is built on the application's process runner and configuration, so release it
        // before the fixture takes the application down.
        return std::make_unique<DocumentEngine>(
            app->processRunner(), app->configuration(),
            DocumentEngine::Dependencies{.pythonExecutable = QStringLiteral("/usr/bin/python3"),
                                         .resourcesDirectory = path(QStringLiteral("Resources"))});
    }

    // The engine answers success with the workbook's path, or the failure given.
    void engineAnswers(const QJsonObject &answer)
    {
        // The script looks for its reply under "answer". Each call replaces the whole file, so the
        // latest answer counts.
        writeFile(QStringLiteral("Resources/Python/document_engine/behaviour.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("answer"), answer}}).toJson());
    }
    // The path is just reported back: no file appears there, and tests can compare the path but
    // not open the workbook.
    void engineWrites(const QString &workbook)
    {
        engineAnswers(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("path"), workbook}});
    }
};
