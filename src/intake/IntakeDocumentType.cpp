/*
 * Turns a document's text into a proposal through one exchange with the language model, and keeps
 * the registry of extractors that the label lists are gathered from. An answer passes from the
 * extractor's own builder through three checks whose order matters: values that do not fit their
 * field are dropped, then the two dates are weighed against each other, then doubtful names are
 * replaced and unticked. The first check needs the labels of every registered kind, so the first
 * answer with a value to test may build the registry. The shared tables are function-local
 * constants, made on first use and not changed afterwards.
 */
#include "intake/IntakeDocumentType.h"

#include "intake/BankStatementIntake.h"
#include "intake/DeathCertificateIntake.h"
#include "intake/DriverLicenceIntake.h"
#include "intake/InsurancePolicyIntake.h"
#include "intake/IntakeChecks.h"
#include "intake/ModelExchange.h"
#include "intake/PassportIntake.h"
#include "intake/ShareStatementIntake.h"
#include "intake/SuperStatementIntake.h"
#include "intake/TitleSearchIntake.h"
#include "intake/WillIntake.h"

#include <QSet>

#include <algorithm>

namespace {

// The keys of every kind's labels, as values are compared with them.
const QSet<QString> &labelKeys()
{
    // Answers may arrive on several threads at once; the language lets only one of them build a
    // local static while the others wait. Keeping the set also spares a walk through the whole
    // registry for every field tested.
    static const QSet<QString> keys = [] {
        QSet<QString> made;
        for (const QString &label : intakeLabels())
            made.insert(RecordPatterns::labelKey(label));
        return made;
    }();
    return keys;
}

} // namespace

QFuture<IntakeDocumentType::Result> IntakeDocumentType::extract(LanguageModelProvider &model, const QString &text,
                                                                const QHash<QString, QString> &existing,
                                                                const QList<MatterInstitution> &institutions) const
{
    // The continuation runs on whichever thread finishes the request, or at once on the calling
    // one if the answer is already there. It captures copies of the members it needs instead of
    // `this`, so it does not depend on the extractor or the caller's arguments still existing.
    return ModelExchange::request(model, instruction, text, kMaxTextLength, schema)
        .then(QtFuture::Launch::Sync,
              [build = propose, documentKind = kind, youngest = youngestHolderYears, existing,
               institutions](const ModelExchange::Result &record) -> Result {
                  if (!record)
                      return tl::unexpected(record.error());
                  IntakeProposal proposal = build(*record, existing, institutions);
                  proposal.kind = documentKind;
                  // A value that cannot be its field's (a label, a date that is none) is not offered.
                  proposal.fields.removeIf([](const IntakeField &field) {
                      // An empty value is a withheld field: it stays, because its warning tells
                      // the user why nothing is offered.
                      return !field.proposedValue.isEmpty()
                          && !IntakeChecks::fitsFieldType(field.key, field.proposedValue, labelKeys());
                  });
                  // A date of birth on or after the expiry, or nearer it than the youngest holder's
                  // age, means the two were read for each other (or for another date): neither is
                  // offered.
                  const auto proposed = [&proposal](const char *key) {
                      // Looks at what the removal above left, so a date already dropped reads as
                      // empty here, as does a withheld one. Only the first field with the key
                      // counts.
                      const auto field =
                          std::find_if(proposal.fields.cbegin(), proposal.fields.cend(),
                                       [key](const IntakeField &f) { return f.key == QLatin1String(key); });
                      return field == proposal.fields.cend() ? QString() : field->proposedValue;
                  };
                  if (!IntakeChecks::bornBeforeExpiry(proposed("client.dob"), proposed("aml.primary_id_expiry"),
                                                      youngest)) {
                      // Removal goes by key alone, so a withheld field under either key goes too,
                      // together with its warning.
                      proposal.fields.removeIf([](const IntakeField &field) {
                          return field.key == QLatin1String("client.dob")
                              || field.key == QLatin1String("aml.primary_id_expiry");
                      });
                  }
                  // A name with a word recognition may have misread is offered as most likely meant,
                  // with its doubt, unticked.
                  for (IntakeField &field : proposal.fields) {
                      // A field that already has a warning keeps it. This also passes over
                      // withheld fields, whose warning is the reason they are empty.
                      if (field.warning || !IntakeChecks::isPersonNameKey(field.key))
                          continue;
                      // The doubt is worked out from the name as read, so it must be taken before
                      // the likely name overwrites that value.
                      if (std::optional<QString> doubt = IntakeChecks::misreadNameWarning(field.proposedValue)) {
                          field.proposedValue = IntakeChecks::likelyName(field.proposedValue);
                          field.warning = std::move(doubt);
                          // makeField() ticks a value when the matter holds none; a guessed name
                          // loses that tick and waits for the user to choose it.
                          field.apply = false;
                      }
                  }
                  return proposal;
              });
}

const QList<IntakeDocumentType> &intakeDocumentTypes()
{
    // One entry per kind but other, in the kinds' order.
    static const QList<IntakeDocumentType> types{
        DeathCertificateIntake::type(), WillIntake::type(),
        DriverLicenceIntake::type(),    PassportIntake::type(),
        BankStatementIntake::type(),    SuperStatementIntake::type(),
        ShareStatementIntake::type(),   InsurancePolicyIntake::type(),
        TitleSearchIntake::type(),
    };
    return types;
}

// The pointer leads into the constant registry, so it stays valid while the program runs and the
// caller must not delete it.
const IntakeDocumentType *intakeDocumentType(DocumentKind kind)
{
    for (const IntakeDocumentType &type : intakeDocumentTypes()) {
        if (type.kind == kind)
            return &type;
    }
    return nullptr;
}

// Of labels differing only in case, the first spelling in registry order is kept: "Surname"
// followed by "SURNAME" leaves "Surname". The list is made anew on each call.
QStringList intakeLabels()
{
    QStringList labels;
    for (const IntakeDocumentType &type : intakeDocumentTypes()) {
        for (const QString &label : type.patterns.labels()) {
            if (!labels.contains(label, Qt::CaseInsensitive))
                labels.append(label);
        }
    }
    return labels;
}

// Repeats stay in, unlike in intakeLabels(): LabelConcept::labelOf() accepts several matching
// concepts as long as their labels share one key.
QList<LabelConcept> intakeLabelConcepts()
{
    QList<LabelConcept> concepts;
    for (const IntakeDocumentType &type : intakeDocumentTypes())
        concepts.append(type.patterns.labelConcepts());
    return concepts;
}

// Lookup runs one way, from the key an extractor writes to the template's names:
// "estate.will_date" tries "will.date" first and "will.signing_date" next.
const QHash<QString, QStringList> &intakeKeyAliases()
{
    static const QHash<QString, QStringList> aliases{
        {QStringLiteral("estate.will_date"), {QStringLiteral("will.date"), QStringLiteral("will.signing_date")}},
        {QStringLiteral("executor.full_names"), {QStringLiteral("will.executor_name")}},
        {QStringLiteral("witness1.full_name"), {QStringLiteral("will.witness_one")}},
        {QStringLiteral("witness2.full_name"), {QStringLiteral("will.witness_two")}},
        {QStringLiteral("client.dob"), {QStringLiteral("client.date_of_birth")}},
        {QStringLiteral("client.given_names"), {QStringLiteral("client.given_name")}},
    };
    return aliases;
}
