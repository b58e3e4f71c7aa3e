#pragma once

class QWidget;

// A window's first paint writes every pixel of the surface the window system has just given it,
// and the first write into each page of that memory costs a page fault: for a large window tens of
// milliseconds in the one turn of the event loop that paints it. Before the window is shown, its
// native window and surface can be made and the surface written once, a band of about a mebibyte at
// a time on turns of their own: the first paint then finds the memory in place (and the painting
// threads it would start, started).
namespace WindowSurface {

// Makes `window`'s native window and its surface at the window's size (without showing it) and
// writes the band `band` of the surface (from 0) with the window's background; true once the last
// band has been written, or when the window has no surface of its own to write.
bool prepareBand(QWidget &window, int band);

} // namespace WindowSurface
