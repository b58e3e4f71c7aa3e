#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include <array>
#include <optional>

// A sheet of paper photographed on a darker surface: its four corners found in the picture, and
// the sheet drawn square-on as a scanner would have seen it. A picture that is paper to its edges
// (a scan) has no outline.
//
//   if (const auto corners = PageOutline::find(grey))
//       grey = PageOutline::flattened(grey, *corners);
namespace PageOutline {

// Top-left, top-right, bottom-right and bottom-left, in the picture's pixels.
using Corners = std::array<QPointF, 4>;

// The corners of the largest bright four-sided region of an 8-bit grey picture, when it covers
// between a quarter and nine tenths of the picture and is near enough to a four-sided shape;
// otherwise nothing.
std::optional<Corners> find(const QImage &grey);

// Whether the 8-bit grey picture is darker outside `corners` than within, clearly (a fifth at
// least): a sheet lying on a desk or a table, not a frame or a box printed on a page of paper,
// whose inside find() may take for a sheet as well.
bool liesOnSurface(const QImage &grey, const Corners &corners);

// The region within `corners` of the 8-bit grey picture drawn as an upright rectangle as wide and
// tall as its sides (their means), its long side at most `longestSide`.
QImage flattened(const QImage &grey, const Corners &corners, int longestSide);

// The 8-bit grey page with its light made even, as a scanner lights it: each pixel divided by the
// shade of the paper around it (the lightest of its neighbourhood, which is wider than any stroke
// of print), so paper in shadow or far from the lamp comes out white and print keeps its contrast
// with it. A picture of another format, or too small to hold a neighbourhood, is given back as it
// is.
QImage evenlyLit(const QImage &grey);

} // namespace PageOutline
