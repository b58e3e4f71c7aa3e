/*
 * Feeds hand-made word lists to two functions of TesseractTextReader, with no picture and no
 * recognition involved. The first test gives keptReading two readings of one page and checks which
 * is kept and which of its words are marked doubtful because the other reading disagrees. The
 * second gives withoutLogoMarks a letterhead line with a stray mark beside it and checks whether
 * the mark is dropped. The outcome turns on the boxes and line numbers as well as the text, so the
 * coordinates in the cases matter.
 */
#include "intake/TesseractTextReader.h"
#include "intake/PageLayout.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <gtest/gtest.h>

namespace {

using Word = PageLayout::Word;

// "Date of birth: <day> Jan 1930" on one line, the day's box at x 300.
QList<Word> birthLine(const QString &day, const QString &year = QStringLiteral("1930"))
{
    // The day is the fourth word, and the test below reads it back with at(3); a word added before
    // it would shift that index.
    return {{QStringLiteral("Date"), QRectF(0, 100, 80, 30), 0, false},
            {QStringLiteral("of"), QRectF(90, 100, 30, 30), 0, false},
            {QStringLiteral("birth:"), QRectF(130, 100, 110, 30), 0, false},
            {day, QRectF(300, 100, 40, 30), 0, false},
            {QStringLiteral("Jan"), QRectF(350, 100, 60, 30), 0, false},
            {year, QRectF(420, 100, 80, 30), 0, false}};
}

// Collects each doubtful word in the list, so a comparison with the expected list also catches a
// doubt put on a word other than the day.
QStringList doubtfulWords(const QList<Word> &words)
{
    QStringList doubtful;
    for (const Word &word : words) {
        if (word.doubtful)
            doubtful.append(word.text);
    }
    return doubtful;
}

} // namespace

TEST(TesseractTextReaderTest, ADayTheOtherSegmentationReadsAsOtherFiguresAtItsPlaceIsDoubtful)
{
    // Four more words after the birth line make ten against the other reading's six. In the last
    // case this fuller reading is the one kept, and the day stays at index 3 because the extra
    // words come after it.
    const QList<Word> moreWords = birthLine(QStringLiteral("92"))
        + QList<Word>{{QStringLiteral("Registration"), QRectF(0, 200, 200, 30), 1, false},
                      {QStringLiteral("number"), QRectF(210, 200, 120, 30), 1, false},
                      {QStringLiteral("2024/018829"), QRectF(340, 200, 200, 30), 1, false},
                      {QStringLiteral("Widowed"), QRectF(0, 300, 140, 30), 2, false}};
    // With six words on each side, the one-block reading is kept. A doubt needs other figures in
    // the day's own place: "92" or "2" over "22" raises it, while "92" 300 pixels further down, or
    // no word there at all, does not. The year 1930 against 1980 raises none either.
    const struct
    {
        const char *name;
        QList<Word> oneBlock;
        QList<Word> byBlocks;
        QString keptDay;
        QStringList doubtful;
    } cases[] = {
        {"the day read two ways",
         birthLine(QStringLiteral("22")),
         birthLine(QStringLiteral("92")),
         QStringLiteral("22"),
         {QStringLiteral("22")}},
        {"a day read as a single figure the other way",
         birthLine(QStringLiteral("22")),
         birthLine(QStringLiteral("2")),
         QStringLiteral("22"),
         {QStringLiteral("22")}},
        {"the day read alike",
         birthLine(QStringLiteral("02")),
         birthLine(QStringLiteral("02")),
         QStringLiteral("02"),
         {}},
        {"the day read by one segmentation only",
         birthLine(QStringLiteral("22")),
         birthLine(QStringLiteral("22")).mid(0, 3),
         QStringLiteral("22"),
         {}},
        {"the other's figures elsewhere on the page",
         birthLine(QStringLiteral("22")),
         QList<Word>{{QStringLiteral("92"), QRectF(300, 400, 40, 30), 0, false}},
         QStringLiteral("22"),
         {}},
        {"a year read two ways is left to the date's own checks",
         birthLine(QStringLiteral("02"), QStringLiteral("1930")),
         birthLine(QStringLiteral("02"), QStringLiteral("1980")),
         QStringLiteral("02"),
         {}},
        {"the reading with blocks found kept, doubted by the one block's",
         birthLine(QStringLiteral("02")),
         moreWords,
         QStringLiteral("92"),
         {QStringLiteral("92")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Word> kept = TesseractTextReader::keptReading(c.oneBlock, c.byBlocks);
        // Guards at(3) below, which would be out of bounds on a shorter list.
        ASSERT_GE(kept.size(), 4);
        EXPECT_EQ(kept.at(3).text, c.keptDay);
        EXPECT_EQ(doubtfulWords(kept), c.doubtful);
    }
}

TEST(TesseractTextReaderTest, ALogoReadAsALetterBesideALetterheadsNameIsLeftOut)
{
    // A name 60 pixels tall on line 0, a body line on line 1.
    const auto name = [](QList<Word> marks) {
        QList<Word> words{{QStringLiteral("Riverina"), QRectF(300, 100, 300, 60), 0, false},
                          {QStringLiteral("Credit"), QRectF(620, 100, 200, 60), 0, false},
                          {QStringLiteral("Union"), QRectF(840, 100, 200, 60), 0, false}};
        for (const Word &mark : marks)
            words.insert(mark.box.left() < 300 ? 0 : words.size(), mark);
        words.append({QStringLiteral("Statement"), QRectF(100, 300, 250, 40), 1, false});
        return words;
    };
    // Height against the name's 60 pixels decides much here. Before the name, an "O" of 90, one
    // and a half times as tall, is dropped, but an "A" of 80 stays. After the name the same "O" of
    // 90 stays, and one of 150 goes. "BSB" stays at 40 against figures of 26, though that ratio is
    // slightly above one and a half.
    const struct
    {
        const char *name;
        QList<Word> words;
        QString kept;
    } cases[] = {
        {"a leaf read as \"A\" before it", name({{QStringLiteral("A"), QRectF(100, 60, 130, 140), 0, false}}),
         QStringLiteral("Riverina Credit Union Statement")},
        {"waves read as a doubtful word", name({{QStringLiteral("ZS"), QRectF(100, 70, 160, 125), 0, true}}),
         QStringLiteral("Riverina Credit Union Statement")},
        {"a shield after it", name({{QStringLiteral("O"), QRectF(1100, 60, 130, 150), 0, false}}),
         QStringLiteral("Riverina Credit Union Statement")},
        {"a ring read as \"O\", half as tall again as the name",
         name({{QStringLiteral("O"), QRectF(100, 70, 130, 90), 0, false}}),
         QStringLiteral("Riverina Credit Union Statement")},
        // A letter of the line's own size is the line's, and figures are no logo's.
        {"an initial", name({{QStringLiteral("A"), QRectF(200, 100, 40, 80), 0, false}}),
         QStringLiteral("A Riverina Credit Union Statement")},
        {"a large figure", name({{QStringLiteral("1"), QRectF(1100, 60, 60, 140), 0, false}}),
         QStringLiteral("Riverina Credit Union 1 Statement")},
        // A label in capitals read surely, taller than the figures beside it.
        {"a label over its figures",
         {{QStringLiteral("BSB"), QRectF(100, 100, 120, 40), 0, false},
          {QStringLiteral("082-294"), QRectF(600, 110, 200, 26), 0, false},
          {QStringLiteral("ABC"), QRectF(900, 110, 100, 26), 0, false}},
         QStringLiteral("BSB 082-294 ABC")},
        {"a ring read as \"O\" after the name", name({{QStringLiteral("O"), QRectF(1100, 70, 130, 90), 0, false}}),
         QStringLiteral("Riverina Credit Union O Statement")},
        // A word of four letters or more is read text, however large.
        {"a large word", name({{QStringLiteral("BANK"), QRectF(100, 40, 150, 140), 0, false}}),
         QStringLiteral("BANK Riverina Credit Union Statement")},
        // Alone on its line, a mark stands beside nothing.
        {"a mark alone",
         {{QStringLiteral("A"), QRectF(100, 60, 130, 140), 0, false},
          {QStringLiteral("Statement"), QRectF(100, 300, 250, 40), 1, false}},
         QStringLiteral("A Statement")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList kept;
        for (const Word &word : TesseractTextReader::withoutLogoMarks(c.words))
            kept.append(word.text);
        // Joining the words in order checks two things at once: that the right mark went, and that
        // the remaining words kept their sequence.
        EXPECT_EQ(kept.join(QLatin1Char(' ')), c.kept);
    }
}
