/*
 * Turns the typed estate value into a quote and the quote into a PDF file. The input setters here
 * only store what they are given; recalculate() parses the value, picks the schedules and replaces
 * the quote or the message. exportQuote() works from the stored quote, so it needs an earlier
 * recalculate() that succeeded. Every stored value goes through assign() with its change signal,
 * and the private setters keep that pairing in one place for the quote and both error texts.
 */
#include "ui/estate/model/ProbateCostsViewModel.h"

#include "estatelib/ProbateCostCalculator.h"
#include "estatelib/reports/DistributionPDFRenderer.h"
#include "foundation/time/Clock.h"
#include "ui/estate/model/PdfExport.h"

#include <QSizeF>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A missing file has only its name to report; the other two kinds also add the loader's
// description. The switch has no default, so a compiler that checks enum switches can point out a
// kind without a text.
QString loadErrorText(const BundledScheduleLoader::LoadError &error)
{
    switch (error.kind) {
    case BundledScheduleLoader::LoadError::Kind::fileNotFound:
        return u"The fee schedule “%1” is missing."_s.arg(error.name);
    case BundledScheduleLoader::LoadError::Kind::fileUnreadable:
        return u"The fee schedule “%1” could not be read: %2"_s.arg(error.name, error.description);
    case BundledScheduleLoader::LoadError::Kind::decodingFailed:
        return u"The fee schedule “%1” is damaged: %2"_s.arg(error.name, error.description);
    }
    return {};
}

} // namespace

tl::expected<std::unique_ptr<ProbateCostsViewModel>, QString> ProbateCostsViewModel::make(const Services &services,
                                                                                          const DataBundle &bundle,
                                                                                          QObject *parent)
{
    // The schedules are loaded before the model exists, so a load error becomes the returned text
    // and a model that is made has its registry from the start.
    auto registry = FeeScheduleRegistry::bundled(bundle);
    if (!registry)
        return tl::unexpected(loadErrorText(registry.error()));
    return std::make_unique<ProbateCostsViewModel>(services, std::move(*registry), parent);
}

ProbateCostsViewModel::ProbateCostsViewModel(const Services &services, FeeScheduleRegistry registry, QObject *parent)
    : ViewModel(parent), m_services(services), m_registry(std::move(registry))
{ }

ProbateCostsViewModel::~ProbateCostsViewModel() = default;

void ProbateCostsViewModel::setEstateValueText(const QString &text)
{
    assign(m_estateValueText, text, &ProbateCostsViewModel::estateValueTextChanged);
}

void ProbateCostsViewModel::setMatterReference(const QString &reference)
{
    assign(m_matterReference, reference, &ProbateCostsViewModel::matterReferenceChanged);
}

void ProbateCostsViewModel::setIncludeGST(bool include)
{
    assign(m_includeGST, include, &ProbateCostsViewModel::includeGSTChanged);
}

void ProbateCostsViewModel::recalculate()
{
    // The old message goes first, so the paths below set one only when they have something to
    // report.
    setValidationError({});
    if (m_estateValueText.trimmed().isEmpty()) {
        setQuote(std::nullopt);
        return;
    }
    const std::optional<Decimal> value = EstateValueParser::parse(m_estateValueText);
    if (!value) {
        setQuote(std::nullopt);
        setValidationError(QString::fromUtf8(kInvalidValueText));
        return;
    }
    // One reading of the clock serves the application date, both schedule lookups and the quote.
    // Separate readings could fall on either side of midnight and pick schedules for different
    // days.
    const QDateTime now = m_services.clock.now();
    EstateInput input;
    input.grossValue = Money(*value);
    // An empty reference is left unset in the input and not passed on as empty text.
    if (!m_matterReference.isEmpty())
        input.matterReference = m_matterReference;
    input.includeGST = m_includeGST;
    input.applicationDate = now;
    input.jurisdiction = Jurisdiction::nsw;

    const auto professional = m_registry.professionalSchedule(Jurisdiction::nsw, now);
    const auto filing = m_registry.filingSchedule(Jurisdiction::nsw, now);
    // Both schedules are needed; with just one there is no partial quote.
    if (!professional || !filing) {
        setQuote(std::nullopt);
        setValidationError(QString::fromUtf8(kFeeTablesUnavailableText));
        return;
    }
    setQuote(QuoteBuilder::build(input, *professional, *filing, now));
}

tl::expected<QByteArray, QString> ProbateCostsViewModel::exportPDF() const
{
    if (!m_quote)
        return tl::unexpected(u"There is no quote to export."_s);
    // The page is A4 in points, at 72 to the inch: 210 mm / 25.4 × 72 = 595.28 and 297 mm / 25.4 ×
    // 72 = 841.89.
    const QuotePDFRenderer renderer{QSizeF(595.28, 841.89), 56};
    auto pdf = renderer.render(*m_quote);
    if (!pdf)
        return tl::unexpected(u"The quote could not be drawn as a PDF."_s);
    return std::move(*pdf);
}

QString ProbateCostsViewModel::suggestedFileName() const
{
    if (m_matterReference.isEmpty())
        return u"Probate Costs Quote.pdf"_s;
    return u"Probate Costs Quote - "_s + m_matterReference + u".pdf"_s;
}

void ProbateCostsViewModel::exportQuote()
{
    // The PDF is drawn before the panel opens, so inputs changed while the panel is up do not
    // alter the bytes that get written. A drawing error is reported without asking for a file.
    const auto pdf = exportPDF();
    if (!pdf) {
        setExportError(pdf.error());
        return;
    }
    PdfExport::save(*pdf,
                    {.title = u"Export Quote PDF"_s,
                     .suggestedName = suggestedFileName(),
                     .folderKey = QString::fromLatin1(kExportFolderKey)},
                    {m_services.dialogs, m_services.defaults, m_work}, this,
                    [this](const std::optional<QString> &failure) {
                        // The error is set before the signal, so a slot on exportFinished() can
                        // already read it.
                        if (failure)
                            setExportError(*failure);
                        emit exportFinished();
                    });
}

void ProbateCostsViewModel::dismissExportError()
{
    setExportError({});
}

void ProbateCostsViewModel::waitForExports()
{
    m_work.waitForFinished();
}

void ProbateCostsViewModel::setQuote(const std::optional<Quote> &quote)
{
    assign(m_quote, quote, &ProbateCostsViewModel::quoteChanged);
}

void ProbateCostsViewModel::setValidationError(const QString &error)
{
    assign(m_validationError, error, &ProbateCostsViewModel::validationErrorChanged);
}

void ProbateCostsViewModel::setExportError(const QString &error)
{
    assign(m_exportError, error, &ProbateCostsViewModel::exportErrorChanged);
}
