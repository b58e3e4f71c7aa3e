#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "intake/DocumentKind.h"
#include "intake/LanguageModelProvider.h"
#include "intake/RecordSchema.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

// The document reader this application ships: no language model, but fixed rules. It is always
// available. It knows each record by its schema's name: the classification is answered from weighted
// phrases per kind (DocumentKindCues), every extractor's record from that extractor's label–value
// patterns. What the rules do not find stays out of the record; nothing is guessed. Readings run on
// the application's thread pool; destroying the reader waits for them.
class RuleBasedDocumentReader final : public LanguageModelProvider
{
public:
    // How one record is read: the instruction its prompts start with (taken off before reading, so
    // that the instruction's own words are never evidence) and the reading of the document's text.
    // `read` runs on a worker and must be safe there.
    struct Reading
    {
        QString instruction;
        std::function<QJsonObject(const QString &documentText)> read;
    };

    // Readings by record name.
    explicit RuleBasedDocumentReader(QHash<QString, Reading> readings);
    // The classification and every registered extractor's record, made on a worker (learning every
    // extractor's labels takes longer than a frame): a reading asked for before they are made waits
    // for them.
    RuleBasedDocumentReader();
    ~RuleBasedDocumentReader() override;
    RuleBasedDocumentReader(const RuleBasedDocumentReader &) = delete;
    RuleBasedDocumentReader &operator=(const RuleBasedDocumentReader &) = delete;

    bool isAvailable() const override { return true; }
    // Fails (generationFailed) for a record it has no reading of.
    QFuture<Answer> respond(const QString &prompt, const RecordSchema &schema) override;

    // The readings of intake: the classification and each extractor of the registry. An extractor's
    // record is read from the document's pages (documentPages()), a value two pages that are each
    // the document give differently left out (RecordPatterns::readPages()).
    static QHash<QString, Reading> intakeReadings();
    // A page of a file and whether it reads as a document of the kind by itself.
    struct Page
    {
        QString text;
        bool ofKind = false;
    };
    // The pages of `documentText` (as the recogniser parts a scanned PDF's pages) that are a document
    // of `kind`: from the first page that reads as one by itself on, without pages that read as
    // another kind. Pages before it are not the document's (a covering letter, a fax sheet), nor is a
    // covering letter (a salutation, words that enclose or attach, a closing) before a later page of
    // the kind that is no letter, though it names the document it sends. All pages when none reads
    // as `kind` alone.
    static QList<Page> documentPages(const QString &documentText, DocumentKind kind);

private:
    QFuture<QHash<QString, Reading>> m_readings;
    // Last: destroyed first, so no reading outlives what it uses.
    FutureSynchronizer m_work;
};
