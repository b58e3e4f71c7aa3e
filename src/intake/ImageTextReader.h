#pragma once

#include <QImage>
#include <QString>

// Turns pictures into their text, one after another, on the thread that owns it. One reader serves
// the reading of one file; it is never shared between threads.
class ImageTextReader
{
public:
    virtual ~ImageTextReader() = default;

    // The text of `image`, upright as given; "" when nothing is read or reading fails.
    // `dotsPerInch` is the picture's resolution when it is known (0 when not).
    virtual QString read(const QImage &image, int dotsPerInch) = 0;
};
