#include "intake/PageOutline.h"

#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The outline is looked for in the picture made this small: enough to place a corner within a
// few pixels of the full picture, cheap to threshold and label.
constexpr int kSearchSide = 640;
// The paper covers this share of the picture at least and at most: less is a card or a scrap,
// more is a scan or a photograph cropped to the page.
constexpr double kLeastCover = 0.25;
constexpr double kMostCover = 0.90;
// The bright region's pixels against its four-sided outline's area: at least as much as a page
// with print on it leaves, at most a little over (the corners are found to a pixel or two).
constexpr double kLeastPaper = 0.5;
constexpr double kMostPaper = 1.1;

// The surface a sheet lies on is at most this share of the sheet's mean shade, print and all.
constexpr double kDarkerSurface = 0.8;

// The paper's shade is taken over squares of this share of the page's shorter side: a sixtieth, wider
// than the strokes of a heading and the gaps between its letters, narrower than the gradual
// change of the light across a page.
constexpr int kPaperCellsAcross = 60;

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The grey level that best splits the picture's histogram in two (Otsu's method).
int splittingLevel(const QImage &grey)
{
    std::array<double, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[row[x]];
    }
    const double total = double(grey.width()) * grey.height();
    double sum = 0;
    for (int level = 0; level < 256; ++level)
        sum += level * histogram[size_t(level)];
    double below = 0;
    double belowSum = 0;
    double best = -1;
    int bestLevel = 128;
    for (int level = 0; level < 256; ++level) {
        below += histogram[size_t(level)];
        if (below == 0 || below == total)
            continue;
        belowSum += level * histogram[size_t(level)];
        const double meanBelow = belowSum / below;
        const double meanAbove = (sum - belowSum) / (total - below);
        const double between = below * (total - below) * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            bestLevel = level;
        }
    }
    return bestLevel;
}

double quadArea(const PageOutline::Corners &corners)
{
    double twice = 0;
    for (size_t index = 0; index < corners.size(); ++index) {
        const QPointF &a = corners.at(index);
        const QPointF &b = corners.at((index + 1) % corners.size());
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

} // namespace

std::optional<PageOutline::Corners> PageOutline::find(const QImage &grey)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8 || grey.width() < 16 || grey.height() < 16)
        return std::nullopt;
    const double scale = std::min(1.0, double(kSearchSide) / std::max(grey.width(), grey.height()));
    const QImage small = scale < 1
        ? grey.scaled(std::max(1, int(grey.width() * scale)), std::max(1, int(grey.height() * scale)),
                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        : grey;
    const int width = small.width();
    const int height = small.height();
    const int level = splittingLevel(small);

    // The largest connected region brighter than the splitting level.
    std::vector<int> region(size_t(width) * size_t(height), -1);
    std::vector<std::pair<int, int>> stack;
    int largest = -1;
    size_t largestSize = 0;
    int label = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (region[size_t(y) * size_t(width) + size_t(x)] != -1 || small.constScanLine(y)[x] <= level)
                continue;
            size_t count = 0;
            stack.assign(1, {x, y});
            region[size_t(y) * size_t(width) + size_t(x)] = label;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++count;
                const std::array<std::pair<int, int>, 4> next{{{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}};
                for (const auto &[nx, ny] : next) {
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    int &mark = region[size_t(ny) * size_t(width) + size_t(nx)];
                    if (mark == -1 && small.constScanLine(ny)[nx] > level) {
                        mark = label;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
            if (count > largestSize) {
                largestSize = count;
                largest = label;
            }
            ++label;
        }
    }
    const double area = double(width) * height;
    if (largest == -1)
        return std::nullopt;

    // The corners: the region's points furthest towards each corner of the picture. Print on the
    // paper leaves holes in the region, which do not move its corners.
    double least = std::numeric_limits<double>::max();
    double most = std::numeric_limits<double>::lowest();
    double leastDifference = std::numeric_limits<double>::max();
    double mostDifference = std::numeric_limits<double>::lowest();
    Corners corners;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (region[size_t(y) * size_t(width) + size_t(x)] != largest)
                continue;
            const double sum = x + y;
            const double difference = x - y;
            if (sum < least) {
                least = sum;
                corners[0] = QPointF(x, y);
            }
            if (difference > mostDifference) {
                mostDifference = difference;
                corners[1] = QPointF(x + 1, y);
            }
            if (sum > most) {
                most = sum;
                corners[2] = QPointF(x + 1, y + 1);
            }
            if (difference < leastDifference) {
                leastDifference = difference;
                corners[3] = QPointF(x, y + 1);
            }
        }
    }
    // A region with three corners or more on the picture's edges is paper to the edges whose
    // darker part (far from the lamp, in a shadow) fell below the level: no sheet lying on a
    // surface, and cropping to it would cut the page.
    const auto onEdge = [width, height](QPointF corner) {
        return corner.x() <= 1 || corner.y() <= 1 || corner.x() >= width - 1 || corner.y() >= height - 1;
    };
    if (std::count_if(corners.cbegin(), corners.cend(), onEdge) >= 3)
        return std::nullopt;
    const double outline = quadArea(corners);
    if (outline < kLeastCover * area || outline > kMostCover * area)
        return std::nullopt;
    // The print leaves holes in the region, so its own area is less than the paper's; a region much
    // larger than its outline is not four-sided.
    if (double(largestSize) < kLeastPaper * outline || double(largestSize) > kMostPaper * outline)
        return std::nullopt;
    for (QPointF &corner : corners)
        corner = QPointF(corner.x() / scale, corner.y() / scale);
    return corners;
}

bool PageOutline::liesOnSurface(const QImage &grey, const Corners &corners)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return false;
    const QPolygonF sheet({corners[0], corners[1], corners[2], corners[3]});
    // Sampled about as finely as the outline is looked for.
    const int step = std::max(1, std::max(grey.width(), grey.height()) / kSearchSide);
    std::array<double, 2> sums{};
    std::array<qint64, 2> counts{};
    for (int y = step / 2; y < grey.height(); y += step) {
        const uchar *row = grey.constScanLine(y);
        for (int x = step / 2; x < grey.width(); x += step) {
            const size_t within = sheet.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill) ? 1 : 0;
            sums.at(within) += row[x];
            ++counts.at(within);
        }
    }
    if (counts[0] == 0 || counts[1] == 0)
        return false;
    return sums[0] / double(counts[0]) < kDarkerSurface * sums[1] / double(counts[1]);
}

QImage PageOutline::flattened(const QImage &grey, const Corners &corners, int longestSide)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return {};
    double width = (distance(corners[0], corners[1]) + distance(corners[3], corners[2])) / 2;
    double height = (distance(corners[0], corners[3]) + distance(corners[1], corners[2])) / 2;
    if (width < 1 || height < 1)
        return {};
    if (const double longest = std::max(width, height); longest > longestSide) {
        width *= longestSide / longest;
        height *= longestSide / longest;
    }
    const int outWidth = std::max(1, int(std::lround(width)));
    const int outHeight = std::max(1, int(std::lround(height)));
    // Where each pixel of the upright page is in the picture.
    QTransform toPicture;
    if (!QTransform::quadToQuad(
            QPolygonF({QPointF(0, 0), QPointF(outWidth, 0), QPointF(outWidth, outHeight), QPointF(0, outHeight)}),
            QPolygonF({corners[0], corners[1], corners[2], corners[3]}), toPicture))
        return {};
    QImage page(outWidth, outHeight, QImage::Format_Grayscale8);
    if (page.isNull())
        return {};
    const int lastX = grey.width() - 1;
    const int lastY = grey.height() - 1;
    for (int y = 0; y < outHeight; ++y) {
        uchar *out = page.scanLine(y);
        for (int x = 0; x < outWidth; ++x) {
            const QPointF at = toPicture.map(QPointF(x + 0.5, y + 0.5)) - QPointF(0.5, 0.5);
            const double fx = std::clamp(at.x(), 0.0, double(lastX));
            const double fy = std::clamp(at.y(), 0.0, double(lastY));
            const int x0 = int(fx);
            const int y0 = int(fy);
            const int x1 = std::min(x0 + 1, lastX);
            const int y1 = std::min(y0 + 1, lastY);
            const double ax = fx - x0;
            const double ay = fy - y0;
            const uchar *top = grey.constScanLine(y0);
            const uchar *bottom = grey.constScanLine(y1);
            const double value =
                (top[x0] * (1 - ax) + top[x1] * ax) * (1 - ay) + (bottom[x0] * (1 - ax) + bottom[x1] * ax) * ay;
            out[x] = uchar(std::lround(value));
        }
    }
    return page;
}

QImage PageOutline::evenlyLit(const QImage &grey)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return grey;
    const int width = grey.width();
    const int height = grey.height();
    const int cell = std::min(width, height) / kPaperCellsAcross;
    if (cell < 4)
        return grey;
    const int across = (width + cell - 1) / cell;
    const int down = (height + cell - 1) / cell;
    const auto at = [across](int column, int row) { return size_t(row) * size_t(across) + size_t(column); };
    // The lightest pixel of each cell: the paper's shade there, unless the cell is all print.
    std::vector<int> lightest(size_t(across) * size_t(down), 0);
    for (int y = 0; y < height; ++y) {
        const uchar *row = grey.constScanLine(y);
        int *cells = lightest.data() + at(0, y / cell);
        for (int x = 0; x < width; ++x)
            cells[x / cell] = std::max<int>(cells[x / cell], row[x]);
    }
    // A cell's paper is the lightest of it and its neighbours (a cell within a filled box or a
    // large letter takes its shade from the paper beside it), smoothed over the same span.
    const auto spread = [&](const std::vector<int> &from, bool lightestOf) {
        std::vector<int> to(from.size(), 0);
        for (int row = 0; row < down; ++row) {
            for (int column = 0; column < across; ++column) {
                int most = 0;
                int sum = 0;
                int count = 0;
                for (int r = std::max(0, row - 1); r <= std::min(down - 1, row + 1); ++r) {
                    for (int c = std::max(0, column - 1); c <= std::min(across - 1, column + 1); ++c) {
                        most = std::max(most, from[at(c, r)]);
                        sum += from[at(c, r)];
                        ++count;
                    }
                }
                to[at(column, row)] = lightestOf ? most : (sum + count / 2) / count;
            }
        }
        return to;
    };
    const std::vector<int> paper = spread(spread(lightest, true), false);
    QImage lit(width, height, QImage::Format_Grayscale8);
    if (lit.isNull())
        return grey;
    // Each pixel against the paper's shade at its place, taken between the centres of the cells
    // around it.
    for (int y = 0; y < height; ++y) {
        const double fy = std::clamp((y + 0.5) / cell - 0.5, 0.0, double(down - 1));
        const int row0 = int(fy);
        const int row1 = std::min(row0 + 1, down - 1);
        const double ay = fy - row0;
        const uchar *in = grey.constScanLine(y);
        uchar *out = lit.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double fx = std::clamp((x + 0.5) / cell - 0.5, 0.0, double(across - 1));
            const int column0 = int(fx);
            const int column1 = std::min(column0 + 1, across - 1);
            const double ax = fx - column0;
            const double shade = (paper[at(column0, row0)] * (1 - ax) + paper[at(column1, row0)] * ax) * (1 - ay)
                + (paper[at(column0, row1)] * (1 - ax) + paper[at(column1, row1)] * ax) * ay;
            out[x] = uchar(std::clamp(std::lround(255.0 * in[x] / std::max(shade, 1.0)), 0L, 255L));
        }
    }
    return lit;
}
