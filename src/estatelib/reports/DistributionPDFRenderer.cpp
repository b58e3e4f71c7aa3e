#include "estatelib/reports/DistributionPDFRenderer.h"

#include "estatelib/reports/PdfReportWriter.h"

#include <QLocale>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using Weight = PdfReportWriter::Weight;

QString DistributionPDFRenderer::noteText(const DistributionNote &note)
{
    switch (note.kind) {
    case DistributionNote::Kind::s140NoHotchpot:
        return u"s 140 \u2014 Lifetime gifts do not affect distribution"_s;
    case DistributionNote::Kind::s138MinorsVestImmediately:
        return u"s 138 \u2014 Minor beneficiaries vest immediately"_s;
    case DistributionNote::Kind::s115to121SpousePreferentialAcquisition:
        return u"ss 115\u2013121 \u2014 Spouse may elect to acquire estate property at market value"_s;
    case DistributionNote::Kind::s107_2EstateWouldHavePassedToState:
        return u"s 107(2) \u2014 30-day survival rule suspended to avoid bona vacantia"_s;
    case DistributionNote::Kind::s106_3InterjurisdictionalOffsetApplied:
        return u"s 106(3) \u2014 statutory legacy offset by "_s + note.jurisdiction + u" payment of "_s
            + note.amount.formatted();
    case DistributionNote::Kind::s137StateWaiverAvailable:
        break;
    }
    return u"s 137 \u2014 Crown may waive its bona vacantia interest"_s;
}

tl::expected<QByteArray, DistributionPDFRenderer::RenderError> DistributionPDFRenderer::render(
    const Distribution &distribution) const
{
    PdfReportWriter page(pageSize, margin,
                         u"Estimate only. Confirm against the Succession Act 2006 (NSW) before quoting."_s);
    if (!page.isActive())
        return tl::unexpected(RenderError::contextCreationFailed);
    page.text(u"Intestacy Distribution Estimate"_s, Weight::bold, 22);
    page.skip(16);
    page.text(u"Net intestate estate: "_s + distribution.netIntestateEstate.formatted(), Weight::regular, 12);
    page.skip(22);
    const auto capacityText = [](const EntitlementCapacity &capacity) -> QString {
        return u"\u2022 "_s + capacity.label + u" ("_s + capacity.sectionCite + u") \u2014 "_s
            + capacity.amount.formatted();
    };
    for (qsizetype index = 0; index < distribution.entitlements.size(); ++index) {
        const Entitlement &entitlement = distribution.entitlements.at(index);
        if (index > 0)
            page.skip(8);
        // A taker's heading starts a page rather than end one apart from its first line.
        const double firstLine = entitlement.capacities.isEmpty()
            ? 0
            : 4 + page.blockHeight(capacityText(entitlement.capacities.first()), Weight::regular, 11);
        page.text(entitlement.displayLabel + u" \u2014 "_s + entitlement.amount.formatted(), Weight::semibold, 13, 0,
                  firstLine);
        page.skip(4);
        for (const EntitlementCapacity &capacity : entitlement.capacities) {
            page.text(capacityText(capacity), Weight::regular, 11, 18);
            page.skip(4);
        }
    }
    page.skip(8);
    const double firstNote = distribution.infoNotes.isEmpty()
        ? 0
        : 8 + page.blockHeight(noteText(distribution.infoNotes.first()), Weight::regular, 10);
    page.text(u"Sources"_s, Weight::semibold, 12, 0, firstNote);
    page.skip(8);
    for (const DistributionNote &note : distribution.infoNotes) {
        page.text(noteText(note), Weight::regular, 10);
        page.skip(4);
    }
    const ScheduleRefs &refs = distribution.scheduleRefs;
    page.skip(12);
    page.text(u"CPI: "_s + refs.cpiQuarter + u"; RBA cash rate "_s + refs.rbaCashRatePct.toPlainText()
                  + u"% \u2192 interest "_s + refs.interestRatePct.toPlainText() + u"% (year "_s
                  + QString::number(refs.interestBeginYear) + u')',
              Weight::regular, 9);
    page.bottomLine(u"Estimate only. Confirm against the Succession Act 2006 (NSW) before quoting."_s, 9);
    return page.finish();
}

tl::expected<QByteArray, QuotePDFRenderer::RenderError> QuotePDFRenderer::render(const Quote &quote) const
{
    PdfReportWriter page(pageSize, margin, {});
    if (!page.isActive())
        return tl::unexpected(RenderError::contextCreationFailed);
    page.text(u"Probate Cost Estimate"_s, Weight::bold, 24);
    page.skip(20);
    if (quote.input.matterReference && !quote.input.matterReference->isEmpty()) {
        page.text(*quote.input.matterReference, Weight::semibold, 14);
        page.skip(16);
    }
    page.text(u"Estate value: "_s + quote.input.grossValue.formatted(), Weight::regular, 12);
    page.skip(28);
    page.row(u"Professional fee"_s, quote.professionalFee.formatted(), Weight::regular, 12, 18);
    if (quote.input.includeGST)
        page.row(u"GST (10%)"_s, quote.professionalFeeGST.formatted(), Weight::regular, 12, 18);
    page.row(u"Filing fee (GST exempt)"_s, quote.filingFee.formatted(), Weight::regular, 12, 18);
    page.skip(8);
    page.rule();
    page.skip(8);
    page.row(u"Total"_s, quote.total.formatted(), Weight::bold, 12, 18);
    page.skip(50 - 18);
    page.text(u"Sources"_s, Weight::semibold, 12);
    page.skip(10);
    page.text(quote.citations.professionalSchedule.sourceCitation, Weight::regular, 10);
    page.skip(8);
    page.text(quote.citations.filingSchedule.sourceCitation, Weight::regular, 10);
    page.skip(28);
    page.text(u"Estimate only. Actual costs may vary based on the complexity of the matter. This estimate does not "
              u"constitute legal advice."_s,
              Weight::regular, 9);
    const QDate day = quote.calculatedAt.toTimeZone(QTimeZone(QByteArrayLiteral("Australia/Sydney"))).date();
    page.bottomLine(u"Calculated "_s + QLocale(QLocale::English, QLocale::Australia).toString(day, u"d MMMM yyyy"_s),
                    9);
    return page.finish();
}
