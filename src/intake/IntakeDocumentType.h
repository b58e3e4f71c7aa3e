#pragma once

#include "intake/DocumentKind.h"
#include "intake/IntakeProposal.h"
#include "intake/LanguageModelError.h"
#include "intake/LanguageModelProvider.h"
#include "intake/ModelRecord.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"
#include "records/MatterInstitution.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include <tl/expected.hpp>

// The extractor of one document kind: the instruction its prompts start with, the record it asks
// the document reader to fill (with the patterns by which the rules-based reader fills it), and how
// a filled record becomes a proposal. Every extractor makes the same exchange (extract()); only these
// members differ. The registry below holds one per kind but other.
struct IntakeDocumentType
{
    using Result = tl::expected<IntakeProposal, LanguageModelError>;
    // The filled record, the matter's field values and its institutions, to the proposal. Pure: it runs
    // wherever the answer arrives, off the main thread too.
    using Builder = std::function<IntakeProposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                                 const QList<MatterInstitution> &institutions)>;

    // At most this many clusters of the document's text follow the instruction.
    static constexpr qsizetype kMaxTextLength = 8000;

    DocumentKind kind = DocumentKind::other;
    QString instruction; // ends with two line feeds
    RecordSchema schema;
    RecordPatterns patterns;
    Builder propose;
    // The least age a holder of the document has when it expires, in years (a kind issued to
    // holders of an age only): a date of birth nearer the expiry is not offered, nor the expiry.
    int youngestHolderYears = 0;

    // Asks `model` to fill the record from the instruction and the first kMaxTextLength clusters
    // of `text`, and builds the proposal from it with the matter's field values (`existing`, key to
    // text) and institutions. The model's failure is passed on unchanged; the extractor adds none of
    // its own. A new request each call; call on the main thread.
    QFuture<Result> extract(LanguageModelProvider &model, const QString &text, const QHash<QString, QString> &existing,
                            const QList<MatterInstitution> &institutions) const;
};

// The extractors, in the order of the document kinds; built once, on first use.
const QList<IntakeDocumentType> &intakeDocumentTypes();
// The keys a template may give a value under another name than the extractors write it, each with
// its other names in the order they are tried: a proposed field whose key the matter's template
// does not have goes to the first of these the template has. The one place such names are mapped.
const QHash<QString, QStringList> &intakeKeyAliases();

// The labels of every extractor's label patterns, without repeats (RecordPatterns::labels()).
QStringList intakeLabels();
// Every extractor's labels known by their words (RecordPatterns::labelConcepts()).
QList<LabelConcept> intakeLabelConcepts();
// The first extractor of `kind`, or null (always for other).
const IntakeDocumentType *intakeDocumentType(DocumentKind kind);
