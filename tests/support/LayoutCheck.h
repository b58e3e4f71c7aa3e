#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

class QWidget;

// The layout check: what a window shows at a size (LayoutFacts) and, from its picture, how its words read.
// It reports
//   - "past edge": a widget that passes its parent's edge where no scroll area reaches it (a scroll area with
//     that direction's scroll bar turned off does not), or a sheet that passes its window's edge;
//   - "scrolls sideways": a scroll area whose content is wider than it shows, with its sideways scroll bar
//     on (nothing in a window scrolls sideways at the sizes it is made for);
//   - "cut text": a label whose text is wider (or, wrapping, taller) than the label without an elide mark;
//   - "overlap": two sibling controls (labels with text, buttons, fields) drawn over each other;
//   - "narrow": a button showing words, or a field, narrower than its minimum size hint;
//   - "too large": a window that cannot take the size it was asked to;
//   - "contrast": a label's text colour against the pixels behind it below 4.5:1 (3:1 for bold or large text
//     and for the words on a button).
// Each report names the control (its identifier, else its class, text and nearest named ancestor), the stop
// and the window's size.
struct LayoutReport
{
    QString stop;
    QSize size;
    QString kind;
    QString control;
    QString detail;

    // "<stop> <w>x<h>: <kind>: <control>: <detail>"
    QString text() const;
};

namespace LayoutCheck {

// The reports on `facts` (LayoutFacts::ofWindow), which was asked for at `asked` (invalid: its minimum).
QList<LayoutReport> layoutOf(const QJsonObject &facts, const QString &stop, const QSize &asked = {});
// The contrast reports on `facts` against `picture` (WidgetPicture::ofWindow at the same moment).
QList<LayoutReport> contrastOf(const QJsonObject &facts, const QImage &picture, const QString &stop);
// Both, on `window` as it shows now.
QList<LayoutReport> ofWindow(QWidget &window, const QString &stop);

// WCAG's contrast ratio of two opaque colours (1 to 21).
double contrastRatio(QRgb first, QRgb second);

} // namespace LayoutCheck
