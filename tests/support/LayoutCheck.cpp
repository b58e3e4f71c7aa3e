#include "LayoutCheck.h"

#include "ui/design/LayoutFacts.h"
#include "ui/design/WidgetPicture.h"

#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTextContrast = 4.5;
constexpr double kLargeTextContrast = 3.0;
// Text of this many pixels or more counts as large.
constexpr int kLargeTextPixels = 24;

struct Widget
{
    int parent = -1;
    int root = 0;
    QJsonObject facts;
    QRect rect;
    // The part of the widget its ancestors leave visible.
    QRect visible;

    QString kind() const { return facts.value(QStringLiteral("kind")).toString(); }
    QString id() const { return facts.value(QStringLiteral("id")).toString(); }
    bool isRoot() const { return parent < 0; }
};

QList<Widget> widgetsOf(const QJsonObject &facts)
{
    QList<Widget> widgets;
    const QJsonArray listed = facts.value(QStringLiteral("widgets")).toArray();
    for (const QJsonValue &value : listed) {
        Widget widget;
        widget.facts = value.toObject();
        widget.parent = widget.facts.value(QStringLiteral("parent")).toInt(-1);
        widget.rect =
            QRect(widget.facts.value(QStringLiteral("x")).toInt(), widget.facts.value(QStringLiteral("y")).toInt(),
                  widget.facts.value(QStringLiteral("w")).toInt(), widget.facts.value(QStringLiteral("h")).toInt());
        if (widget.parent >= 0 && widget.parent < widgets.size()) {
            const Widget &parent = widgets.at(widget.parent);
            widget.root = parent.root;
            widget.visible = widget.rect & parent.visible;
        } else {
            widget.parent = -1;
            widget.root = int(widgets.size());
            widget.visible = widget.rect;
        }
        widgets.append(widget);
    }
    return widgets;
}

QString shortText(const QString &text)
{
    const QString line = text.simplified();
    return line.size() > 40 ? line.left(39) + QChar(0x2026) : line;
}

// The control's identifier, or what tells it apart: its class, its text and its nearest named ancestor.
QString nameOf(const QList<Widget> &widgets, int index)
{
    const Widget &widget = widgets.at(index);
    if (!widget.id().isEmpty())
        return widget.id();
    QString name = widget.facts.value(QStringLiteral("class")).toString();
    const QString text = widget.facts.value(QStringLiteral("text")).toString();
    if (!text.trimmed().isEmpty())
        name += QStringLiteral(" \"") + shortText(text) + QLatin1Char('"');
    for (int parent = widget.parent; parent >= 0; parent = widgets.at(parent).parent) {
        if (!widgets.at(parent).id().isEmpty())
            return name + QStringLiteral(" in ") + widgets.at(parent).id();
        if (widgets.at(parent).isRoot())
            return name + QStringLiteral(" in ") + widgets.at(parent).facts.value(QStringLiteral("class")).toString();
    }
    return name;
}

bool isControl(const Widget &widget)
{
    const QString kind = widget.kind();
    if (kind == QLatin1String("label"))
        return !widget.facts.value(QStringLiteral("text")).toString().trimmed().isEmpty();
    return kind == QLatin1String("button") || kind == QLatin1String("field");
}

// How far `rect` passes `bounds` on each side, as words; empty when it stays inside.
QString passedEdges(const QRect &rect, const QRect &bounds, bool horizontal, bool vertical)
{
    QStringList edges;
    if (horizontal && rect.right() > bounds.right())
        edges.append(QStringLiteral("right edge by %1 px").arg(rect.right() - bounds.right()));
    if (horizontal && rect.left() < bounds.left())
        edges.append(QStringLiteral("left edge by %1 px").arg(bounds.left() - rect.left()));
    if (vertical && rect.bottom() > bounds.bottom())
        edges.append(QStringLiteral("bottom edge by %1 px").arg(rect.bottom() - bounds.bottom()));
    if (vertical && rect.top() < bounds.top())
        edges.append(QStringLiteral("top edge by %1 px").arg(bounds.top() - rect.top()));
    return edges.join(QStringLiteral(", "));
}

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb colour)
{
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

QRgb over(QRgb top, QRgb bottom)
{
    const int alpha = qAlpha(top);
    const auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)));
}

// The colour most of `rect`'s pixels have: what the text is drawn on.
QRgb backgroundOf(const QImage &picture, const QRect &rect)
{
    QHash<QRgb, int> counts;
    const QRect inside = rect & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    }
    QRgb most = qRgb(255, 255, 255);
    int mostCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return most;
}

} // namespace

QString LayoutReport::text() const
{
    return QStringLiteral("%1 %2x%3: %4: %5: %6")
        .arg(stop)
        .arg(size.width())
        .arg(size.height())
        .arg(kind, control, detail);
}

double LayoutCheck::contrastRatio(QRgb first, QRgb second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QList<LayoutReport> LayoutCheck::layoutOf(const QJsonObject &facts, const QString &stop, const QSize &asked)
{
    const QSize size(facts.value(QStringLiteral("width")).toInt(), facts.value(QStringLiteral("height")).toInt());
    QList<LayoutReport> reports;
    const auto report = [&](const QString &kind, const QString &control, const QString &detail) {
        reports.append({stop, size, kind, control, detail});
    };
    const QList<Widget> widgets = widgetsOf(facts);
    if (widgets.isEmpty())
        return reports;
    if (asked.isValid() && (size.width() > asked.width() || size.height() > asked.height()))
        report(QStringLiteral("too large"), nameOf(widgets, 0),
               QStringLiteral("asked for %1x%2, takes no less than %3x%4")
                   .arg(asked.width())
                   .arg(asked.height())
                   .arg(size.width())
                   .arg(size.height()));

    for (int index = 0; index < widgets.size(); ++index) {
        const Widget &widget = widgets.at(index);
        if (widget.rect.isEmpty())
            continue;
        const QString kind = widget.kind();
        if (widget.isRoot()) {
            if (kind == QLatin1String("sheet")) {
                const QString edges = passedEdges(widget.rect, widgets.at(0).rect, true, true);
                if (!edges.isEmpty())
                    report(QStringLiteral("past edge"), nameOf(widgets, index),
                           QStringLiteral("passes the window's ") + edges);
            }
            continue;
        }
        if (kind == QLatin1String("scroll") && !widget.facts.value(QStringLiteral("hOff")).toBool()) {
            const int range = widget.facts.value(QStringLiteral("hRange")).toInt();
            if (range > 0)
                report(QStringLiteral("scrolls sideways"), nameOf(widgets, index),
                       QStringLiteral("its content is %1 px wider than it shows").arg(range));
        }
        const Widget &parent = widgets.at(widget.parent);
        bool horizontal = true;
        bool vertical = true;
        if (parent.kind() == QLatin1String("viewport") && parent.parent >= 0) {
            // Content a scroll area reaches, unless that direction's scroll bar is off.
            const QJsonObject area = widgets.at(parent.parent).facts;
            horizontal = area.value(QStringLiteral("hOff")).toBool();
            vertical = area.value(QStringLiteral("vOff")).toBool();
        }
        const QString edges = passedEdges(widget.rect, parent.rect, horizontal, vertical);
        if (!edges.isEmpty())
            report(QStringLiteral("past edge"), nameOf(widgets, index),
                   QStringLiteral("passes %1's %2").arg(nameOf(widgets, widget.parent), edges));

        if (kind == QLatin1String("label")) {
            const QString text = widget.facts.value(QStringLiteral("text")).toString();
            const bool elided = text.contains(QChar(0x2026));
            if (widget.facts.contains(QStringLiteral("needW")) && !elided) {
                const int needed = widget.facts.value(QStringLiteral("needW")).toInt();
                if (needed > widget.rect.width() + 1)
                    report(QStringLiteral("cut text"), nameOf(widgets, index),
                           QStringLiteral("its text takes %1 px, it has %2 px").arg(needed).arg(widget.rect.width()));
            }
            if (widget.facts.contains(QStringLiteral("needH")) && !elided) {
                const int needed = widget.facts.value(QStringLiteral("needH")).toInt();
                if (needed > widget.rect.height() + 1)
                    report(QStringLiteral("cut text"), nameOf(widgets, index),
                           QStringLiteral("its wrapped text takes %1 px high, it has %2 px")
                               .arg(needed)
                               .arg(widget.rect.height()));
            }
        }
        // A button of words, or a field: a symbol button smaller than the style's padding loses nothing.
        const bool showsWords = kind == QLatin1String("field")
            || (kind == QLatin1String("button")
                && !widget.facts.value(QStringLiteral("text")).toString().trimmed().isEmpty());
        if (showsWords) {
            const int minimum = widget.facts.value(QStringLiteral("minW")).toInt();
            if (widget.rect.width() < minimum)
                report(QStringLiteral("narrow"), nameOf(widgets, index),
                       QStringLiteral("%1 px wide, its minimum is %2 px").arg(widget.rect.width()).arg(minimum));
        }
    }

    for (int first = 0; first < widgets.size(); ++first) {
        const Widget &one = widgets.at(first);
        if (!isControl(one) || one.visible.isEmpty())
            continue;
        for (int second = first + 1; second < widgets.size(); ++second) {
            const Widget &other = widgets.at(second);
            if (other.parent != one.parent || !isControl(other))
                continue;
            const QRect shared = one.visible & other.visible;
            if (shared.width() > 1 && shared.height() > 1)
                report(QStringLiteral("overlap"), nameOf(widgets, first),
                       QStringLiteral("overlaps %1 by %2x%3 px")
                           .arg(nameOf(widgets, second))
                           .arg(shared.width())
                           .arg(shared.height()));
        }
    }
    return reports;
}

QList<LayoutReport> LayoutCheck::contrastOf(const QJsonObject &facts, const QImage &picture, const QString &stop)
{
    const QSize size(facts.value(QStringLiteral("width")).toInt(), facts.value(QStringLiteral("height")).toInt());
    QList<LayoutReport> reports;
    const QList<Widget> widgets = widgetsOf(facts);
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    for (int index = 0; index < widgets.size(); ++index) {
        const Widget &widget = widgets.at(index);
        if (widget.kind() != QLatin1String("label") || !widget.facts.contains(QStringLiteral("color"))
            || !widget.facts.value(QStringLiteral("enabled")).toBool() || widget.visible.isEmpty())
            continue;
        // A label under a sheet or menu shows the sheet's pixels.
        bool covered = false;
        for (int later = widget.root + 1; later < widgets.size() && !covered; ++later)
            covered = widgets.at(later).isRoot() && widgets.at(later).rect.intersects(widget.visible);
        // Past the window's edges nothing is pictured to measure it against (the past-edge report
        // names it).
        if (covered || !widget.visible.intersects(pixels.rect()))
            continue;
        const QRgb background = backgroundOf(pixels, widget.visible);
        const QRgb text =
            over(QColor::fromString(widget.facts.value(QStringLiteral("color")).toString()).rgba(), background);
        const bool large = widget.facts.value(QStringLiteral("bold")).toBool()
            || widget.facts.value(QStringLiteral("px")).toInt() >= kLargeTextPixels
            || widget.facts.value(QStringLiteral("inButton")).toBool();
        const double needed = large ? kLargeTextContrast : kTextContrast;
        const double ratio = contrastRatio(text, background);
        if (ratio + 0.005 < needed)
            reports.append({stop, size, QStringLiteral("contrast"), nameOf(widgets, index),
                            QStringLiteral("%1:1 (%2 on %3), needs %4:1")
                                .arg(ratio, 0, 'f', 2)
                                .arg(QColor(text).name(), QColor(background).name())
                                .arg(needed, 0, 'f', 1)});
    }
    return reports;
}

QList<LayoutReport> LayoutCheck::ofWindow(QWidget &window, const QString &stop)
{
    const QJsonObject facts = LayoutFacts::ofWindow(window);
    return layoutOf(facts, stop) + contrastOf(facts, WidgetPicture::ofWindow(window), stop);
}
