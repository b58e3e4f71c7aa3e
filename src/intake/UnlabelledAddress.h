#pragma once

#include <QList>
#include <QString>

#include <optional>

// An Australian address printed without a label, as cards and searches print it: a street over the
// line of suburb, state and postcode ("3/12 EXAMPLE ST" / "CHATSWOOD NSW 2067"), a unit on a line of
// its own above them being the street's first part ("Unit 4" / "12 SMITH ST" / ...), or all on one
// line, the street then ending in the word that names its kind ("12 Example Road Chatswood NSW 2067"). A
// label read so poorly that it is doubted, or one in words no reading knows before a colon, may
// stand before the street. Safe on any thread.
struct UnlabelledAddress
{
    QString street; // empty when a unit's line above it is misread or in doubt ("UNIT\uFFFD 12"), or when its
                    // words mix capitals with others ("5 PEPPERCORN LANE Pp": a mark beside it read as a word)
    QString suburb; // empty when its words mix capitals with others
    QString state;
    QString postcode;    // empty when it is none of its state's (a figure misread)
    qsizetype start = 0; // where the address's first line starts in the text
    qsizetype end = 0;   // where its last line ends

    // The first such address in `text`.
    static std::optional<UnlabelledAddress> find(const QString &text);
    // The streets `text` prints on lines of their own, each ending in the word that names its kind
    // ("2 BAGOT ROAD"), with or without a line of suburb, state and postcode under them: each as an
    // address of its street alone.
    static QList<UnlabelledAddress> streetsAlone(const QString &text);
    // The lines of suburb, state and postcode `text` prints ("MACKAY QLD 4740"), with or without a
    // street read over them: each as an address of its place alone.
    static QList<UnlabelledAddress> placesAlone(const QString &text);
};
