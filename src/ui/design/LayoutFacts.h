#pragma once

#include <QJsonObject>

class QWidget;

// What a window shows, as the layout and contrast checks of the tests read it: every visible widget of the
// window and of the sheets, dialogs and menus drawn over it (WidgetPicture::windowsOver), in window
// coordinates, with what each check needs to know of it. For the control socket's `layout` and the tests.
//
//   {"width":..,"height":..,"minimumWidth":..,"minimumHeight":..,
//    "widgets":[{"parent":<index or -1>,"id":<object name>,"class":..,"x":..,"y":..,"w":..,"h":..,
//                "kind":"window"|"sheet"|"menu"|"scroll"|"viewport"|"label"|"button"|"field"|"other", ...}]}
//
// A parent comes before its children. Beyond the fields above: a "scroll" tells "hOff"/"vOff" (the scroll
// bar of that direction is turned off) and "hRange" (how far its content scrolls sideways, 0 when it fits);
// a "button" or "field" its "minW"/"minH" (its minimum size hint), a "button" its "text"; a "label" its
// "text" (as shown), "needW" (the width its text takes unwrapped) or, when it wraps, "needH" (the height its
// text takes at its width), "wrap", "color" (#aarrggbb, the colour its text is drawn in), "bold", "px" (its
// font's pixel size), "enabled" and "inButton" (it sits on a button).
namespace LayoutFacts {

QJsonObject ofWindow(const QWidget &window);

} // namespace LayoutFacts
