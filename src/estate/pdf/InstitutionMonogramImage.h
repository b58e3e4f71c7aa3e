#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The monogram shown while an institution has no logo: its letters (institutionMonogram) in white
// on a rounded square of a colour taken from the name, so each institution keeps its colour.
class InstitutionMonogramImage final
{
public:
    static QImage draw(const QString &institutionName, int size);
    static QColor backgroundColour(const QString &institutionName);

    InstitutionMonogramImage() = delete;
};
