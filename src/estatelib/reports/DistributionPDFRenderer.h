#pragma once

#include "estatelib/Distribution.h"
#include "estatelib/Quote.h"

#include <QByteArray>
#include <QSizeF>

#include <tl/expected.hpp>

// Draws an intestate distribution as the "Intestacy Distribution Estimate": the estate, each
// taker with their capacities, the notes and the reference data. A long distribution continues on
// further pages; the disclaimer closes every page.
struct DistributionPDFRenderer final
{
    enum class RenderError {
        contextCreationFailed
    };

    QSizeF pageSize{595.28, 841.89}; // A4 in points
    double margin = 56;

    tl::expected<QByteArray, RenderError> render(const Distribution &distribution) const;

    // The printed text of a note.
    static QString noteText(const DistributionNote &note);
};

// Draws a probate cost quote as the "Probate Cost Estimate".
struct QuotePDFRenderer final
{
    enum class RenderError {
        contextCreationFailed
    };

    QSizeF pageSize;
    double margin = 0;

    tl::expected<QByteArray, RenderError> render(const Quote &quote) const;
};
