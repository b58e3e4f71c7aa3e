#pragma once

#include "intake/ImageTextReader.h"
#include "intake/LabelConcept.h"
#include "intake/PageLayout.h"

#include <QStringList>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// Reads pictures with tesseract's English model ("eng", which stands for Australian English too),
// with its dictionary correction on, word by word, and writes the words out as the page lays them
// out (PageLayout), pairing each of `labels` (and of the labels `concepts` know) with its value. The engine is started
// on the first picture and kept for the reader's life, so the pages of one document share it; a reader whose engine
// cannot start reads every picture as "".
class TesseractTextReader final : public ImageTextReader
{
public:
    explicit TesseractTextReader(QStringList labels = {}, QList<LabelConcept> concepts = {});
    ~TesseractTextReader() override;
    TesseractTextReader(const TesseractTextReader &) = delete;
    TesseractTextReader &operator=(const TesseractTextReader &) = delete;

    QString read(const QImage &image, int dotsPerInch) override;

    // Makes sure the doubtful numbers of `kept` (one reading of a page; words of four letters or
    // figures or more, a figure among them: a policy's, an account's, a member's number) that `other`
    // (the same page read finding its lines otherwise) read alike over most of the same place. The
    // recogniser doubts a number of letters and figures mixed however clearly printed; two readings
    // that agree read it as printed. A word of letters alone stays doubtful: noise is read as the
    // same letters as often as not.
    static void confirmAgreedWords(QList<PageLayout::Word> &kept, const QList<PageLayout::Word> &other);

    // Of a picture's words read as one block and read with its blocks found, the reading that read
    // more words surely (three more and a tenth more at least; the one block's otherwise), with each
    // word of one or two figures (a day or a month) that the other reading reads as other figures at
    // its place made doubtful: a day misread is a plausible date nothing else contradicts; and its
    // doubtful numbers the other reads alike made sure (confirmAgreedWords).
    static QList<PageLayout::Word> keptReading(QList<PageLayout::Word> oneBlock, QList<PageLayout::Word> byBlocks);

    // `words` without the marks a letterhead's logo is read as: a "word" of three letters or fewer,
    // no figure among them, at the start or the end of a line of the recogniser's, twice as tall as
    // any other word of the line or more; at its start, a single letter or a doubtful word taller by
    // two fifths ("A" for a leaf, "O" for a ring, "BS" for waves beside "Example Credit Union").
    // Left in, the mark reads as the name's first word.
    static QList<PageLayout::Word> withoutLogoMarks(QList<PageLayout::Word> words);

private:
    bool start();
    // The words of the picture set on the engine, read in its current page segmentation mode.
    QList<PageLayout::Word> recognisedWords();

    QStringList m_labels;
    QList<LabelConcept> m_concepts;
    std::unique_ptr<tesseract::TessBaseAPI> m_engine;
    bool m_started = false;
    bool m_failed = false;
};
