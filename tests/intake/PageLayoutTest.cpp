/*
 * Checks how recognised words with their boxes become lines of "label: value" text, and what
 * intake then reads from them. The usual path goes from a table of phrases through words() to
 * PageLayout::text, whose whole output is compared with a literal, line breaks and order included.
 * Some tests carry the text on through RecordPatterns::read, and a few further through
 * ModelRecord::decode and propose, to see which fields would be offered. Tests share no state but
 * constants; where words near a picture's edge are to be doubted, that marking has to come before
 * the text is made.
 */
#include "intake/PageLayout.h"
#include "intake/DeathCertificateIntake.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeDocumentType.h"
#include "intake/IntakeField.h"
#include "intake/ModelRecord.h"
#include "intake/RecordPatterns.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Word = PageLayout::Word;

// Words set on a grid of 40-pixel lines; each entry is a phrase, its left edge and its line.
struct Phrase
{
    // UTF-8, and split at single spaces by words(): two spaces in a row would put a word without
    // letters or width on the page.
    const char *text;
    double left;
    int line;
};

// Gives each letter 18 pixels, each gap between words 12 and each box a height of 36. "Retired
// teacher" at 500 becomes "Retired" from 500 to 626 and "teacher" from 638 to 764. Words come out
// in the order of the phrases, so tests that mark or insert a word by index depend on the order in
// which their page lists them.
QList<Word> words(const QList<Phrase> &phrases, double slope = 0)
{
    QList<Word> out;
    for (const Phrase &phrase : phrases) {
        double left = phrase.left;
        for (const QString &word : QString::fromUtf8(phrase.text).split(QLatin1Char(' '))) {
            const double width = 18.0 * double(word.size());
            // Line n has its top at 100 + 60n, which leaves 24 pixels between lines of 36-pixel
            // words. The slope lowers a word in proportion to its left edge: at 0.04 a word at 900
            // sinks by 36 pixels, a full word height.
            const double top = 100.0 + phrase.line * 60.0 + slope * left;
            out.append({word, QRectF(left, top, width, 36), phrase.line});
            left += width + 12;
        }
    }
    return out;
}

// The expected texts spell a recognised label as it stands here, so "OCCUPATION:" and "0ccupation"
// on a page both come out as "Occupation: ". "Nationality" and "Religion" serve in the tests as
// captions absent from this list; adding them would change what those tests expect.
const QStringList kLabels{QStringLiteral("Occupation"),          QStringLiteral("Usual residence"),
                          QStringLiteral("Registration number"), QStringLiteral("Family name"),
                          QStringLiteral("Given names"),         QStringLiteral("Sex")};

} // namespace

// The expected texts fix order as well as pairs. A value's further lines follow it before the next
// column's label, and a label or cell left unpaired is written without a colon.
TEST(PageLayoutTest, PairsEachLabelWithTheValueBesideOrBelowIt)
{
    struct Case
    {
        const char *name;
        QList<Phrase> page;
        // Handed to words(): zero for a level page, positive for one whose lines sink to the
        // right.
        double slope;
        const char *expected;
    };
    // Many cases come in pairs that differ in one respect. "Southern Cross Minerals Limited"
    // starts at 100 and ends at 640, past the left edge of "Given names" at 600, so it belongs to
    // neither label, while "CITIZEN" in the same place ends at 226 and is a value. Likewise
    // "engineer" is joined to the phrase it continues with a space, while "CHATSWOOD NSW 2067"
    // keeps a line of its own after the street.
    const QList<Case> cases{
        {"two columns, label beside value",
         {{"Occupation", 100, 0},
          {"Retired teacher", 500, 0},
          {"Sex", 1200, 0},
          {"Female", 1500, 0},
          {"Usual residence", 100, 1},
          {"1 Example Street", 500, 1},
          {"Registration number", 1200, 1},
          {"1028453/2025", 1700, 1},
          {"CHATSWOOD NSW 2067", 500, 2}},
         0,
         "Occupation: Retired teacher\nSex: Female\nUsual residence: 1 Example Street\nCHATSWOOD NSW 2067\n"
         "Registration number: 1028453/2025\n"},
        {"labels above their values, side by side",
         {{"Family name", 100, 0}, {"Given names", 800, 0}, {"CITIZEN", 100, 1}, {"John Robert", 800, 1}},
         0,
         "Family name: CITIZEN\nGiven names: John Robert\n"},
        {"a table's heading, a label the reader does not know among its labels",
         {{"Given names", 100, 0},
          {"Nationality", 800, 0},
          {"Sex", 1500, 0},
          {"John Robert", 100, 1},
          {"AUSTRALIAN", 800, 1},
          {"M", 1500, 1}},
         0,
         "Given names: John Robert\nNationality\nSex: M\nAUSTRALIAN\n"},
        {"a cell in a column of labels is no value",
         {{"Registration number", 100, 0},
          {"Nationality", 800, 0},
          {"Date", 1500, 0},
          {"1028453/2025", 100, 1},
          {"AUSTRALIAN", 800, 1},
          {"Occupation", 100, 2},
          {"Given names", 800, 2},
          {"Teacher", 100, 3},
          {"Jane", 800, 3}},
         0,
         "Registration number: 1028453/2025\nNationality\nDate\nAUSTRALIAN\nOccupation: Teacher\n"
         "Given names: Jane\n"},
        {"a grid of boxes captioned at their tops, labels the reader does not know beside the ones it knows",
         {{"Family name", 100, 0},
          {"Given names", 700, 0},
          {"Nationality", 1300, 0},
          {"Religion", 1900, 0},
          {"CITIZEN", 100, 1},
          {"John Robert", 700, 1},
          {"AUSTRALIAN", 1300, 1},
          {"None", 1900, 1}},
         0,
         "Family name: CITIZEN\nGiven names: John Robert\nNationality\nReligion\nAUSTRALIAN None\n"},
        {"a line of pairs over a line the reader knows no label of is no heading",
         {{"Family name", 100, 0},
          {"CITIZEN", 600, 0},
          {"Given names", 1100, 0},
          {"John", 1600, 0},
          {"Nationality", 100, 1},
          {"AUSTRALIAN", 600, 1},
          {"Religion", 1100, 1},
          {"None", 1600, 1}},
         0,
         "Family name: CITIZEN\nGiven names: John\nNationality AUSTRALIAN Religion None\n"},
        {"a value below that runs on under the next label holds two columns' values",
         {{"Family name", 100, 0}, {"Given names", 600, 0}, {"Southern Cross Minerals Limited", 100, 1}},
         0,
         "Family name\nGiven names\nSouthern Cross Minerals Limited\n"},
        {"a label read with \"rn\" for \"m\" is known",
         {{"Farnily narne", 100, 0}, {"CITIZEN", 600, 0}},
         0,
         "Family name: CITIZEN\n"},
        {"a label without a value never takes the next label",
         {{"Occupation", 100, 0}, {"Usual residence", 100, 1}, {"1 Example Street", 500, 1}},
         0,
         "Occupation\nUsual residence: 1 Example Street\n"},
        {"a tilted page keeps its lines",
         {{"Occupation", 100, 0}, {"Retired teacher", 900, 0}, {"Sex", 100, 1}, {"Male", 900, 1}},
         0.04,
         "Occupation: Retired teacher\nSex: Male\n"},
        {"a value's next line that starts in the middle of its phrase carries it on",
         {{"Occupation", 100, 0},
          {"Retired electrical", 500, 0},
          {"engineer", 500, 1},
          {"Sex", 1200, 0},
          {"Male", 1500, 0},
          {"Usual residence", 100, 2},
          {"1 Example Street", 500, 2},
          {"CHATSWOOD NSW 2067", 500, 3}},
         0,
         "Occupation: Retired electrical engineer\nSex: Male\nUsual residence: 1 Example Street\n"
         "CHATSWOOD NSW 2067\n"},
        {"a table's cell that runs on in the middle of its phrase",
         {{"Family name", 100, 0},
          {"Occupation", 800, 0},
          {"CITIZEN", 100, 1},
          {"Retired electrical", 800, 1},
          {"engineer", 800, 2},
          {"SAMPLE", 100, 3},
          {"Teacher", 800, 3}},
         0,
         "Family name: CITIZEN\nOccupation: Retired electrical engineer\nFamily name: SAMPLE\nOccupation: Teacher\n"},
        {"free text keeps its line",
         {{"I appoint my son Peter Example as executor", 100, 0}},
         0,
         "I appoint my son Peter Example as executor\n"},
    };
    // In the tilted case "Occupation" has its top at 104, its value "Retired" at 136 and "Sex" on
    // the next line at 164. The value is 32 pixels from its own label and only 28 from the next,
    // so comparing tops alone would favour the wrong one.
    for (const Case &test : cases)
        EXPECT_EQ(PageLayout::text(words(test.page, test.slope), kLabels), QString::fromUtf8(test.expected))
            << test.name;
}

// The three cases rule out a limit set only in pixels or only in the value's own heights. At 80
// pixels a value 40 high is taken and one 20 high is not; and 150 pixels under an 80-pixel heading
// is 1.9 of its heights, less than the 2 that are accepted in the first case.
TEST(PageLayoutTest, ACaptionInSmallPrintTakesTheValueInLargerTypeUnderIt)
{
    // "Given names" printed 20 pixels high at the top of its box; what stands under it, its middle
    // `below` pixels under the caption's, `height` pixels high.
    const struct
    {
        const char *why;
        // Measured from middle to middle, so changing the height alone leaves the distance as it
        // is.
        double below;
        double height;
        const char *expected;
    } cases[] = {
        {"a value twice the caption's size, as far below as its size sets", 80, 40, "Given names: John Robert\n"},
        {"a value in the caption's own size that far below is another line's", 80, 20, "Given names\nJohn Robert\n"},
        {"a heading in far larger type further down is no value", 150, 80, "Given names\nJohn Robert\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // The caption's middle is at 110, so a value's top is 110 + below - height / 2: for 80 and
        // 40 it is 170, and the box ends at 210. Widths and the gap between the two words grow
        // with the height, which keeps them one phrase at each size.
        const QList<Word> page{
            {QStringLiteral("Given"), QRectF(100, 100, 60, 20), 0},
            {QStringLiteral("names"), QRectF(168, 100, 60, 20), 0},
            {QStringLiteral("John"), QRectF(110, 110 + c.below - c.height / 2, 2 * c.height, c.height), 1},
            {QStringLiteral("Robert"),
             QRectF(110 + 2 * c.height + c.height / 3, 110 + c.below - c.height / 2, 3 * c.height, c.height), 1},
        };
        EXPECT_EQ(PageLayout::text(page, kLabels), QString::fromUtf8(c.expected));
    }
}

// "Religion" stands 60 pixels under "Occupation", middle to middle, in the same small print, and
// its own value 50 pixels under it in print twice as high. Distance alone could make "Religion"
// the occupation; the expected text leaves "Occupation" bare.
TEST(PageLayoutTest, AnEmptyBoxsCaptionTakesNoCaptionOfTheBoxUnderIt)
{
    // Captions 20 pixels high at the tops of boxes, values 40 high under them; "Occupation" left blank
    // over a box captioned with a label the reader does not know.
    const auto word = [](const char *text, double left, double top, double height, int line) {
        // The whole string becomes one box, without splitting at spaces, so callers pass single
        // words. The width follows the height, as larger type would: "Religion" at 20 high is 88
        // wide, "Anglican" at 40 high is 176.
        const QString printed = QString::fromUtf8(text);
        return Word{printed, QRectF(left, top, 0.55 * height * double(printed.size()), height), line};
    };
    const QList<Word> page{
        word("Occupation", 100, 100, 20, 0), word("Religion", 100, 160, 20, 1), word("Anglican", 110, 200, 40, 2),
        word("Sex", 100, 290, 20, 3),        word("Female", 110, 330, 40, 4),
    };
    const QString text = PageLayout::text(page, kLabels);
    EXPECT_EQ(text, QStringLiteral("Occupation\nReligion: Anglican\nSex: Female\n"));
    // Reads the text with the certificate's own patterns: a bare "Occupation" followed by the line
    // "Religion: Anglican" must not yield that line as the occupation either.
    const QJsonObject record = DeathCertificateIntake::type().patterns.read(text);
    EXPECT_FALSE(record.contains(QStringLiteral("occupation")))
        << record.value(QStringLiteral("occupation")).toString().toStdString();
    // The value printed as "Female" is expected in lower case, so this covers the pattern's own
    // form of the value as well as the layout.
    EXPECT_EQ(record.value(QStringLiteral("sex")).toString(), QStringLiteral("female"));
}

// Doubt travels in the text itself: the layout puts U+FFFD after the doubted word and still shows
// the pair, and the patterns refuse a value that holds the mark. Both halves are needed, for
// without the mark the misread value would be taken like any other.
TEST(PageLayoutTest, ADoubtfulWordIsMarkedAndItsValueIsNotTaken)
{
    QList<Word> page = words({{"Occupation", 100, 0}, {"Retlred teacher", 500, 0}});
    // Index 0 is "Occupation", 1 is "Retlred" and 2 is "teacher", as words() splits the second
    // phrase. One doubted word is enough to hold back the whole value.
    page[1].doubtful = true;
    const QString text = PageLayout::text(page, kLabels);
    EXPECT_EQ(text, QStringLiteral("Occupation: Retlred\uFFFD teacher\n"));
    RecordPatterns patterns;
    patterns.text(QStringLiteral("occupation"), {RecordPatterns::labelled({QStringLiteral("Occupation")})});
    EXPECT_TRUE(patterns.read(text).isEmpty());
}

// The line after the first "Occupation" is "Usual residence", which would be its value if it were
// ordinary text. As a registered label it is passed over, and the search goes on to the later line
// that does hold the pair.
TEST(PageLayoutTest, AKnownLabelIsNeverAValue)
{
    // The plain transcript of a two-column certificate: every label first, then every value.
    const QString text = QStringLiteral("Occupation\nUsual residence\nRetired teacher\n1 Example St\n\n"
                                        "Occupation: Retired teacher\n");
    // Registering the address under "Usual residence" is what makes that phrase a known label
    // here; the test never reads the address itself.
    RecordPatterns patterns;
    patterns.text(QStringLiteral("occupation"), {RecordPatterns::labelled({QStringLiteral("Occupation")})})
        .addressParts({QStringLiteral("Usual residence")});
    EXPECT_EQ(patterns.read(text).value(QStringLiteral("occupation")).toString(), QStringLiteral("Retired teacher"));
    // A label is compared without regard to case, doubled spaces or a closing colon, but as a
    // whole: "Occupational therapist" only begins with one and stays available as a value.
    EXPECT_TRUE(patterns.isLabel(QStringLiteral("usual  residence:")));
    EXPECT_FALSE(patterns.isLabel(QStringLiteral("Occupational therapist")));
}

// A printed label belongs to no field, yet has to be known so that it is not mistaken for a value.
// "Occupation" is registered both ways on purpose: it appears once in labels(), ahead of the
// printed ones, and is left out of printedOnlyLabels() because a field reads it.
TEST(PageLayoutTest, ALabelOnlyPrintedIsKnownButNeverAValue)
{
    RecordPatterns patterns;
    patterns.text(QStringLiteral("occupation"), {RecordPatterns::labelled({QStringLiteral("Occupation")})})
        .printedLabels({QStringLiteral("Informant"), QStringLiteral("Occupation")});
    EXPECT_EQ(patterns.labels(), (QStringList{QStringLiteral("Occupation"), QStringLiteral("Informant")}));
    EXPECT_EQ(patterns.printedOnlyLabels(), QStringList{QStringLiteral("Informant")});
    // The next column's heading read beside the label is passed over for the value that follows.
    EXPECT_EQ(patterns.read(QStringLiteral("Occupation: Informant\nOccupation: Retired teacher\n"))
                  .value(QStringLiteral("occupation"))
                  .toString(),
              QStringLiteral("Retired teacher"));
}

// Letters are changed only where digits stand with them: "2O24" becomes "2024" and "l2" becomes
// "12", while "Olive Sloane" and "SOS" hold the same letters without a digit and come back
// untouched.
TEST(PageLayoutTest, DigitsReadAsLettersArePutRightInsideNumbersOnly)
{
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("1O/O3/2O24"), QStringLiteral("10/03/2024")},
        {QStringLiteral("l2 March 2O24"), QStringLiteral("12 March 2024")},
        {QStringLiteral("1O28453/2O25"), QStringLiteral("1028453/2025")},
        {QStringLiteral("Olive Sloane"), QStringLiteral("Olive Sloane")},
        {QStringLiteral("SOS"), QStringLiteral("SOS")},
    };
    for (const auto &[read, repaired] : cases)
        EXPECT_EQ(repairedDigits(read), repaired) << read.toStdString();
    // Parsing a date includes the repair of its digits, but a month's name gets no such help:
    // "Rarch" yields no date rather than a guess at March.
    EXPECT_EQ(parseIntakeDate(QStringLiteral("5 March 2O24")), QDate(2024, 3, 5));
    EXPECT_FALSE(parseIntakeDate(QStringLiteral("5 Rarch 2024")).has_value());
}

// Item numbers, translations and misread letters are stripped or matched on the way to a known
// label, and the output carries the label's listed spelling. Later blocks cover what stands
// between a label and its value: rows of dots read as words are dropped, while a real word in the
// same place must survive.
TEST(PageLayoutTest, KnowsLabelsAsFormsPrintThemAndSkipsTheirLeaders)
{
    // As recognition gave the working designs' numbered, bilingual and dotted forms.
    struct Case
    {
        const char *name;
        QList<Phrase> page;
        const char *expected;
    };
    const QList<Case> cases{
        {"numbered items",
         {{"3. Family name", 100, 0}, {"OBER", 900, 0}, {"12) Occupation", 100, 1}, {"Nurse", 900, 1}},
         "Family name: OBER\nOccupation: Nurse\n"},
        {"item letters and words",
         {{"(i) Sex", 100, 0}, {"Female", 900, 0}, {"Item 4 Given names", 100, 1}, {"Joan Grace", 900, 1}},
         "Sex: Female\nGiven names: Joan Grace\n"},
        {"a translation after a slash, the value below",
         {{"Family name / Nom", 100, 0},
          {"FITZGERALD", 100, 1},
          {"Given names/Prenoms", 100, 2},
          {"Malcolm Ruth", 100, 3}},
         "Family name: FITZGERALD\nGiven names: Malcolm Ruth\n"},
        {"recognition's confusions",
         {{"Farnily narne:", 100, 0}, {"OBER", 900, 0}, {"0ccupation", 100, 1}, {"Nurse", 900, 1}},
         "Family name: OBER\nOccupation: Nurse\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageLayout::text(words(c.page), kLabels), QString::fromUtf8(c.expected));
    }

    // Leader dots read as a doubtful run of thin letters stand between a label and its value.
    QList<Word> dotted = words({{"Occupation", 100, 0}, {"Nurse", 1300, 0}});
    // Set at index 1, between the label that ends at 280 and the value at 1300, the run fills the
    // room from 330 to 1230. If it were kept, it would stand beside the label in the value's
    // place.
    dotted.insert(1, Word{QStringLiteral("eninneninnnniinmene"), QRectF(330, 100, 900, 36), 0, true});
    EXPECT_EQ(PageLayout::text(dotted, kLabels), QStringLiteral("Occupation: Nurse\n"));
    // Or as a long run of two or three small letters over and over; a long word is kept.
    for (const char *leader : {"s.sseesseseeseeseeseeseee", "cecesseseseseseesesessseesesseeaseaeeee"}) {
        // The page is built afresh for each run, since the insertion changes the list.
        QList<Word> run = words({{"Occupation", 100, 0}, {"Nurse", 1300, 0}});
        run.insert(1, Word{QString::fromLatin1(leader), QRectF(330, 100, 900, 36), 0, true});
        EXPECT_EQ(PageLayout::text(run, kLabels), QStringLiteral("Occupation: Nurse\n")) << leader;
    }
    // Or as a doubtful word of any letters no higher than dots stand, as a licence's dotted form
    // gave them; a word of the line's height is kept.
    QList<Word> flat = words({{"DL No.:", 100, 0}, {"86063619", 1300, 0}});
    // Goes in at index 2 because "DL No.:" makes two words. The box is 12 pixels high on a line of
    // 36, a third of the height, and that marks it as dots although its letters follow no short
    // pattern.
    flat.insert(2,
                Word{QStringLiteral("woetcenncecnscneonceecessstsosccecencencs"), QRectF(330, 120, 900, 12), 0, true});
    EXPECT_EQ(PageLayout::text(flat, {QStringLiteral("DL No.")}), QStringLiteral("DL No.: 86063619\n"));
    QList<Word> tall = words({{"DL No.:", 100, 0}, {"86063619", 1300, 0}});
    // The same place and width as the flat run, but the full 36 pixels high: the word is kept with
    // its mark and becomes the label's value, and the number after it moves to a line of its own.
    tall.insert(2, Word{QStringLiteral("PAPADOPOULOS"), QRectF(330, 100, 900, 36), 0, true});
    EXPECT_EQ(PageLayout::text(tall, {QStringLiteral("DL No.")}),
              QStringLiteral("DL No.: PAPADOPOULOS\uFFFD\n86063619\n"));
    QList<Word> worded = words({{"Occupation", 100, 0}, {"Nurse", 1300, 0}});
    // A doubted word built from few, mostly small letters, as the leaders are, yet a word: it has
    // to stay, marked, so that a loose test for leaders does not swallow it.
    worded.insert(1, Word{QStringLiteral("anaesthetist"), QRectF(330, 100, 500, 36), 0, true});
    EXPECT_EQ(PageLayout::text(worded, kLabels), QStringLiteral("Occupation: anaesthetist\uFFFD\nNurse\n"));
}

// Accepted wordings come out as "label: value" under the listed label. Refused ones stay on one
// line without a colon, label and value run together, so the reader finds no pair to take.
TEST(PageLayoutTest, KnowsALabelPrintedInOtherWordsByTheWordsItHolds)
{
    // The list is chosen to collide. "Place of death" and "Date of death" both fit "Date and place
    // of death", "Spouse" stands inside "Date of birth of spouse", and "Registered on" shares one
    // word with "Registered proprietor".
    const QStringList labels{QStringLiteral("Place of death"), QStringLiteral("Date of death"),
                             QStringLiteral("Date of birth"),  QStringLiteral("Spouse"),
                             QStringLiteral("Family name"),    QStringLiteral("Registered on")};
    struct Case
    {
        const char *name;
        QList<Phrase> page;
        const char *expected;
    };
    const QList<Case> cases{
        // As recognition read a working design's boxed certificate.
        {"a joining word misread",
         {{"Place cf death", 100, 0}, {"Orange Health Service", 900, 0}},
         "Place of death: Orange Health Service\n"},
        {"words around the label",
         {{"Family name of the deceased", 100, 0}, {"SHARMA", 900, 0}},
         "Family name: SHARMA\n"},
        {"label and value read as one cell", {{"Family name of deceased: SHARMA", 100, 0}}, "Family name: SHARMA\n"},
        {"another label among the words",
         {{"Date of birth of spouse", 100, 0}, {"25 October 1937", 900, 0}},
         "Date of birth of spouse 25 October 1937\n"},
        {"two labels fit as well",
         {{"Date and place of death", 100, 0}, {"12 May 2024", 900, 0}},
         "Date and place of death 12 May 2024\n"},
        {"a word no label has beside a label of one word",
         {{"Registered proprietor: LORRAINE JEAN NORTHCOTT", 100, 0}},
         "Registered proprietor: LORRAINE JEAN NORTHCOTT\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageLayout::text(words(c.page), labels), QString::fromUtf8(c.expected));
    }
}

// The third argument to PageLayout::text lets it accept wordings that are not in the list of
// labels, and these are written as the page prints them. The item number in front is still
// dropped: "4. Contract number" gives "Contract number".
TEST(PageLayoutTest, ACellOneOfTheExtractorsConceptsStandsForIsALabelWrittenAsPrinted)
{
    struct Case
    {
        const char *name;
        QList<Phrase> page;
        const char *expected;
    };
    const QList<Case> cases{
        {"a boxed form's labels over their values",
         {{"Holder ID number", 100, 0},
          {"Number of securities held", 900, 0},
          {"X0012345678", 100, 1},
          {"2,500", 900, 1}},
         "Holder number: X0012345678\nNumber of securities held: 2,500\n"},
        {"labels beside their values, an item number before one",
         {{"4. Contract number", 100, 0},
          {"LIF-0042137", 900, 0},
          {"Plan name", 100, 1},
          {"Income Protection", 900, 1}},
         "Contract number: LIF-0042137\nPlan name: Income Protection\n"},
        {"a certificate's table, its columns' labels over a row of values",
         {{"Insurer", 100, 0},
          {"Policy No.", 1030, 0},
          {"Class of insurance", 1550, 0},
          {"Tasman General Insurance Limited", 100, 2},
          {"TGI-7741025", 1030, 2},
          {"Public liability", 1550, 2},
          {"Insured", 100, 4},
          {"Kestrel Joinery Pty Ltd", 1030, 4}},
         // Under a table's heading, a value starting where a heading's label starts is a value still.
         "Insurer: Tasman General Insurance Limited\nPolicy No.: TGI-7741025\nClass of insurance: Public liability\n"
         "Insured: Kestrel Joinery Pty Ltd\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as std::string, which GoogleTest prints as readable text when a case fails.
        EXPECT_EQ(PageLayout::text(words(c.page), intakeLabels(), intakeLabelConcepts()).toStdString(),
                  std::string(c.expected));
    }
}

// What counts as a column's gap depends on the face. One space here leaves 29 pixels between words
// only 27 high, so a rule that splits at one word height would cut "15 MAR 1965" into three cells.
TEST(PageLayoutTest, KeepsTheWordsOfAPrintOutTogetherThoughItsSpacesAreWide)
{
    // A monospaced face: letters 23 pixels apart and 27 high, a space a letter wide, and more room
    // beside narrow letters ("15" ends in one).
    const auto printed = [](const QList<std::pair<const char *, double>> &placed) {
        QList<Word> out;
        for (const auto &[text, left] : placed) {
            const QString word = QString::fromUtf8(text);
            // Each word's ink stops 6 pixels short of its room. "15" covers 422 to 462, and "MAR"
            // starts at 491.
            out.append({word, QRectF(left, 100, 23.0 * double(word.size()) - 6, 27), 0});
        }
        return out;
    };
    struct Case
    {
        const char *name;
        QList<std::pair<const char *, double>> words;
        const char *expected;
    };
    // The two cases bracket the limit: 29 pixels between the parts of the date keep them together,
    // and 98 pixels from the end of "NURSE" at 531 to "NOTES" at 629 start a new cell.
    const QList<Case> cases{
        {"one space between words",
         {{"OCCUPATION:", 100}, {"15", 422}, {"MAR", 491}, {"1965", 583}},
         "Occupation: 15 MAR 1965\n"},
        {"a column four letters away",
         {{"OCCUPATION:", 100}, {"NURSE", 422}, {"NOTES", 629}},
         "Occupation: NURSE\nNOTES\n"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(PageLayout::text(printed(test.words), kLabels), QString::fromUtf8(test.expected)) << test.name;
    // A comma inks a sliver of its room: the space after it looks wider, and is no column's gap.
    const QList<Word> address{{QStringLiteral("UNIT"), QRectF(100, 100, 86, 27), 0},
                              {QStringLiteral("12,"), QRectF(192, 100, 52, 27), 0},
                              {QStringLiteral("111"), QRectF(288, 100, 63, 27), 0},
                              {QStringLiteral("IRONBARK"), QRectF(376, 100, 178, 27), 0}};
    // The gap after "12," is 288 - 244 = 44 pixels against 25 before "IRONBARK". With no label on
    // the page, the phrase has to come back whole, on one line.
    EXPECT_EQ(PageLayout::text(address, kLabels), QStringLiteral("UNIT 12, 111 IRONBARK\n"));
}

// The letters of the label set the scale of the line, and figures leave wider gaps than letters
// do. Numbers therefore need a limit of their own: wide enough for groups of one number, and
// narrower than the space between two columns.
TEST(PageLayoutTest, KeepsANumberPrintedInGroupsWholeButNotNumbersOfTwoColumns)
{
    // A print-out's face: figures' ink 19 pixels wide on a 22-pixel pitch, so that one space between
    // groups of figures is as wide as the gap this line's letters set between cells.
    const auto line = [](const QList<std::pair<const char *, double>> &placed) {
        // The label's letters are 22 pixels wide each, with 12 between its words, so its own
        // spacing suggests a far smaller gap than the figures after it show.
        QList<Word> out{{QStringLiteral("Registration"), QRectF(100, 100, 264, 22), 0},
                        {QStringLiteral("number"), QRectF(376, 100, 132, 22), 0}};
        for (const auto &[text, left] : placed) {
            const QString word = QString::fromUtf8(text);
            out.append({word, QRectF(left, 100, 19.3 * double(word.size()), 22), 0});
        }
        return out;
    };
    struct Case
    {
        const char *name;
        QList<std::pair<const char *, double>> words;
        const char *expected;
    };
    // "447" starts at 700 and ends at about 758. The next group at 789 is 31 pixels away and
    // belongs to the number; "2024" at 811 is 53 pixels away and is a cell of its own.
    const QList<Case> cases{
        {"groups a space apart", {{"447", 700}, {"120", 789}, {"993", 878}}, "Registration number: 447 120 993\n"},
        {"two columns two spaces apart", {{"447", 700}, {"2024", 811}}, "Registration number: 447\n2024\n"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(PageLayout::text(line(test.words), kLabels), QString::fromUtf8(test.expected)) << test.name;
}

// Pairs depend here on intakeLabels() alone, without the concepts. "Registered proprietor(s)"
// comes out without its ending and capitals take the listed spelling. The address's second line
// follows the first before the right column's label, although it is printed lower than that label.
TEST(PageLayoutTest, ALabelPrintedForADetailNotReadHeadsACellOfItsOwn)
{
    // Boxed forms and cards print their labels over their values, a row of boxes to a line; the
    // label of a detail intake does not read is still a label, never the value beside another.
    const struct
    {
        const char *why;
        QList<Phrase> page;
        const char *expected;
    } cases[] = {
        {"a title search's boxes",
         {{"Property address", 100, 0},
          {"Registered proprietor(s)", 900, 0},
          {"13 Example Crescent", 100, 1},
          {"JANE MARY CITIZEN", 900, 1},
          {"HORNSBY NSW 2077", 100, 2}},
         "Property address: 13 Example Crescent\nHORNSBY NSW 2077\nRegistered proprietor: JANE MARY CITIZEN\n"},
        {"a super fund's card",
         {{"NAME OF FUND", 100, 0}, {"ACCOUNT HOLDER", 900, 0}, {"Example Super", 100, 1}, {"Jane Citizen", 900, 1}},
         "Name of fund: Example Super\nAccount holder: Jane Citizen\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageLayout::text(words(c.page), intakeLabels()), QString::fromUtf8(c.expected));
    }
}

// The other number on the line tells how wide a figure is. A leading 1 is dropped when the box
// fits the figures after it better than all of them, and short or doubtful evidence leaves the
// number as read.
TEST(PageLayoutTest, AnEdgeOfABoxReadAsAOneBeforeANumberIsLeftOut)
{
    // A line of two numbers; the first's width is given, the second "4710" is 80 pixels wide (20 a figure).
    const struct
    {
        const char *why;
        const char *number;
        double width;
        const char *expected;
    } cases[] = {
        {"as narrow as its figures without the 1", "19734", 78, "19734 -> 9734"},
        {"as wide as all its figures", "19734", 100, "19734 -> 19734"},
        {"no 1 before it", "29734", 78, "29734 -> 29734"},
        {"too short to measure", "19", 20, "19 -> 19"},
        // A street number, its ink narrower than its room at both ends.
        {"a 1 at each end", "151", 48, "151 -> 151"},
        {"a 1 at each end, the first an edge", "151", 38, "151 -> 51"},
    };
    // At 20 pixels a figure, "19734" needs 100 and "9734" needs 80, so a box of 78 loses its 1 and
    // a box of 100 keeps it. "151" in 48 pixels lies nearer to three figures set narrow, as a 1
    // inks little of its room, than 38 does, which is two figures' 40 and gives "51". "19" in 20
    // would leave a single figure, too little to judge by.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const QList<Word> page{{QString::fromUtf8(c.number), QRectF(100, 100, c.width, 30), 0},
                               {QStringLiteral("4710"), QRectF(100 + c.width + 12, 100, 80, 30), 0}};
        // The text ends with a line break and holds both numbers; only what stands before the
        // first space is wanted.
        const QString read = PageLayout::text(page, {}).trimmed();
        // The number as given is put in front on both sides, so that a failure shows what was read
        // as well as what came out.
        EXPECT_EQ(QString::fromUtf8(c.number) + QStringLiteral(" -> ") + read.section(QLatin1Char(' '), 0, 0),
                  QString::fromUtf8(c.expected));
    }
    // With no other number on its line, or only one set larger (a postcode after a street's number), a
    // number is left as read.
    EXPECT_EQ(PageLayout::text({{QStringLiteral("151"), QRectF(100, 100, 48, 33), 0},
                                {QStringLiteral("2620"), QRectF(800, 100, 84, 43), 0}},
                               {}),
              QStringLiteral("151 2620\n"));
    // The same box that loses its 1 beside "4710": alone on its line it has nothing to be measured
    // against, and stays.
    EXPECT_EQ(PageLayout::text({{QStringLiteral("19734"), QRectF(100, 100, 78, 30), 0}}, {}),
              QStringLiteral("19734\n"));
}

// A misread label is accepted on two kinds of evidence together, likeness to a known wording and a
// value beside or below it. The cases push from both sides, since a looser match would rename
// ordinary values and a stricter one would miss the labels.
TEST(PageLayoutTest, AMisreadLabelIsKnownWhereALabelStandsAndNowhereElse)
{
    // Labels of boxed forms and small print as recognition misreads them.
    struct Case
    {
        const char *name;
        QList<Phrase> page;
        const char *expected;
    };
    // "Date of bitth" and "Date of deatb" are each a letter away from their label, and the two
    // labels resemble each other as well, so each must go to the nearest one. "Dase of death" is
    // corrected in the first case and left as read in the case where it stands alone.
    const QList<Case> cases{
        {"a boxed certificate's labels over their values",
         {{"Full name", 100, 0},
          {"Dase of death", 900, 0},
          {"Wendy Mary Sharma", 100, 1},
          {"20 November 2024", 900, 1},
          {"Usual cccupaion", 100, 2},
          {"Mazival status", 900, 2},
          {"Retired farmer", 100, 3},
          {"Widowed", 900, 3}},
         "Full name: Wendy Mary Sharma\nDate of death: 20 November 2024\nUsual occupation: Retired farmer\n"
         "Marital status: Widowed\n"},
        {"label and value read as one cell",
         {{"Date of regiswation: 28 November 2024", 100, 0}},
         "Date of registration: 28 November 2024\n"},
        {"a concept's wording", {{"Shares helo", 100, 0}, {"2,500", 900, 0}}, "Shares held: 2,500\n"},
        {"neighbouring details stay apart",
         {{"Date of bitth", 100, 0},
          {"25 October 1937", 900, 0},
          {"Date of deatb", 100, 1},
          {"20 November 2024", 900, 1}},
         "Date of birth: 25 October 1937\nDate of death: 20 November 2024\n"},
        // Not where a label stands: nothing beside it or below it.
        {"no value beside or below", {{"Dase of death", 100, 0}}, "Dase of death\n"},
        // A value a letter from a label word ("Widower") is a value.
        {"a value like a label word", {{"Marital status", 100, 0}, {"Widowed", 900, 0}}, "Marital status: Widowed\n"},
        {"an ordinary word",
         {{"Usual residence", 100, 0}, {"Same as above", 900, 0}},
         "Usual residence: Same as above\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageLayout::text(words(c.page), intakeLabels(), intakeLabelConcepts()).toStdString(),
                  std::string(c.expected));
    }
}

// If the one cell "Held" turned the column at 550 into labels, the cells above it would stop being
// values and the client number would be lost. Only that number is checked, not the full text, so
// other pairs on this page may change without failing the test.
TEST(PageLayoutTest, AColumnOfValuesHoldingAWordOfALabelIsNoColumnOfLabels)
{
    // A member's panel beside the fund's: "Held" (a tax file number the fund has) stands in the column
    // of values, whose other cells are still each label's value.
    const QList<Phrase> page{{"Member", 100, 0},
                             {"Thaddeus R Kowalczyk", 550, 0},
                             {"Fund ABN", 1250, 0},
                             {"22 615 004 817", 1650, 0},
                             {"Client no.", 100, 1},
                             {"4001 2398 7", 550, 1},
                             {"USI", 1250, 1},
                             {"22615004817001", 1650, 1},
                             {"Date joined", 100, 2},
                             {"03/05/2009", 550, 2},
                             {"Trustee", 1250, 2},
                             {"Ironbark Trustees Ltd", 1650, 2},
                             {"Tax file number", 100, 3},
                             {"Held", 550, 3},
                             {"Phone", 1250, 3},
                             {"1300 555 014", 1650, 3}};
    const QString text = PageLayout::text(words(page), intakeLabels(), intakeLabelConcepts());
    const IntakeDocumentType *super = intakeDocumentType(DocumentKind::superStatement);
    // An ASSERT, since the next statement goes through the pointer and would crash the run if the
    // kind were not found.
    ASSERT_NE(super, nullptr);
    EXPECT_EQ(super->patterns.read(text).value(QStringLiteral("memberNumber")).toString().toStdString(), "4001 2398 7")
        << text.toStdString();
}

// The likeness has to hold for the phrase as a whole. A listed label inside it, such as "Name" in
// "Fitness name", is not enough when the word beside it would also have to be a misreading.
TEST(PageLayoutTest, AMisreadLabelMustBeOneOfTheLabelsAsAWhole)
{
    // A short list of its own, so that the near misses are known: "Name" is contained in "Full
    // name", and "illness" in the second label gives "Fitness" a word it could be mistaken for.
    const QStringList labels{QStringLiteral("Name"), QStringLiteral("Duration of last illness"),
                             QStringLiteral("Full name"), QStringLiteral("Date")};
    const struct
    {
        const char *why;
        QList<Phrase> page;
        const char *expected;
    } cases[] = {
        {"a misread word of the label found", {{"Full nane", 100, 0}, {"Grace Lee", 900, 0}}, "Full name: Grace Lee\n"},
        // "Fitness" two letters from "illness": "Illness name" is "Name" with a word labels are made
        // of beside it, the word read as another not one of the label's.
        {"a word read as another beside the label",
         {{"Fitness name: Pilates Plus", 100, 0}},
         "Fitness name: Pilates Plus\n"},
        // A short word alone is as likely a name, unless a colon follows it.
        {"a short word alone", {{"Dafe", 100, 0}, {"Grace Lee", 900, 0}}, "Dafe Grace Lee\n"},
        {"a short word before a colon", {{"Dafe: 3 March 2025", 100, 0}}, "Date: 3 March 2025\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageLayout::text(words(c.page), labels), QString::fromUtf8(c.expected));
    }
}

// Compares results rather than wording: the same page is taken the whole way to proposed fields
// three times, and only its two captions change. Correcting a label may therefore neither lose a
// field nor let through a value that the properly printed label would not.
TEST(PageLayoutTest, AMisreadLabelOffersWhatItsLabelWouldAndNothingMore)
{
    // A certificate's boxes read with their labels as printed and as misread: the same fields are
    // proposed, a value the detail's checks refuse (a place for a date) refused under either.
    const IntakeDocumentType *type = intakeDocumentType(DocumentKind::deathCertificate);
    ASSERT_NE(type, nullptr);
    // Takes a page through layout, patterns, decoding and proposal, and returns the proposed
    // values by field key.
    const auto proposed = [type](const QList<Phrase> &page) {
        const QString text = PageLayout::text(words(page), intakeLabels(), intakeLabelConcepts());
        const auto record = ModelRecord::decode(type->patterns.read(text), type->schema);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // has to return one. After a failure value_or goes on with an empty record.
        EXPECT_TRUE(record.has_value());
        // Keyed by field, so the order of the proposals does not matter in the comparison; of two
        // proposals for one key the later would replace the earlier.
        QHash<QString, QString> fields;
        for (const IntakeField &field : type->propose(record.value_or(ModelRecord()), {}, {}).fields)
            fields.insert(field.key, field.proposedValue);
        return fields;
    };
    const auto page = [](const char *dateLabel, const char *statusLabel, const char *date, const char *status) {
        return QList<Phrase>{{dateLabel, 100, 0}, {statusLabel, 900, 0}, {date, 100, 1}, {status, 900, 1}};
    };
    const struct
    {
        const char *date;
        const char *status;
        const char *dateOfDeath; // as proposed; "" for none
    } values[] = {
        {"20 November 2024", "Widowed", "2024-11-20"},
        {"Orange Health Service", "Widowed", ""},
        {"20 November 2024", "Retired farmer", "2024-11-20"},
    };
    for (const auto &v : values) {
        SCOPED_TRACE(std::string(v.date) + " / " + v.status);
        // The correctly printed page is the yardstick. Its date is checked against the table
        // first, or the comparisons below could agree on a wrong result.
        const QHash<QString, QString> printed = proposed(page("Date of death", "Marital status", v.date, v.status));
        EXPECT_EQ(printed.value(QStringLiteral("deceased.date_of_death")), QString::fromUtf8(v.dateOfDeath));
        // Compares the whole hash, so a field that appears only under the misread labels fails as
        // much as one that is missing.
        EXPECT_EQ(proposed(page("Dase of death", "Mazival status", v.date, v.status)), printed);
        EXPECT_EQ(proposed(page("DATE OF DEATB", "Marltal staus", v.date, v.status)), printed);
    }
}

// "CHATSWOOD NSW 2067" shares a line with "Given names" and its value, yet belongs to the address
// above it. The expected text puts it straight after "1 Example Street", ahead of the left
// column's next pair.
TEST(PageLayoutTest, AnAddressRunsOnOverTheNextLineOfADoubleSpacedForm)
{
    // Two columns of pairs, their lines set nearly three word heights apart: the rest of the address
    // on the right stands on the line of the left column's next pair.
    const auto spaced = [](const QList<Phrase> &phrases) {
        QList<Word> out;
        for (const Word &word : words(phrases))
            out.append({word.text, word.box.translated(0, word.line * 40.0), word.line});
        return out;
    };
    const QList<Phrase> page{{"Family name", 100, 0},         {"CITIZEN", 600, 0},     {"Usual residence", 1200, 0},
                             {"1 Example Street", 1700, 0},   {"Given names", 100, 1}, {"Jane Mary", 600, 1},
                             {"CHATSWOOD NSW 2067", 1700, 1}, {"Sex", 100, 2},         {"Female", 600, 2},
                             {"Occupation", 1200, 2},         {"Nurse", 1700, 2}};
    EXPECT_EQ(PageLayout::text(spaced(page), kLabels),
              QStringLiteral("Family name: CITIZEN\nUsual residence: 1 Example Street\nCHATSWOOD NSW 2067\n"
                             "Given names: Jane Mary\nSex: Female\nOccupation: Nurse\n"));
}

// The bracketed hint is dropped from the label and must not become the value, whether the real
// value stands beside it or under it. Brackets after a value are treated otherwise: in other tests
// "(formerly SAMPLE)" and "(retired)" are kept as part of it.
TEST(PageLayoutTest, ALabelWithAHintInBracketsIsKnownAndItsValueIsWhatStandsBesideIt)
{
    const struct
    {
        const char *name;
        QList<Phrase> page;
        const char *expected;
    } cases[] = {
        {"beside its value",
         {{"Spouse's full name (if any)", 100, 0}, {"Lorraine May Example", 900, 0}},
         "Spouse's full name: Lorraine May Example\n"},
        {"over its value",
         {{"Date of death (dd/mm/yyyy)", 100, 0}, {"17/06/2024", 100, 1}},
         "Date of death: 17/06/2024\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageLayout::text(words(c.page), intakeLabels(), intakeLabelConcepts()).toStdString(),
                  std::string(c.expected));
    }
}

// Two readings compete for a known caption, the cell beside it and the cell under it. The cases
// share one grid and vary only the captions' height or the second caption's words, to show what
// decides between them.
TEST(PageLayoutTest, ACaptionInABoxTakesTheValueUnderItNotTheNextBoxsCaption)
{
    // Boxes side by side, each captioned in small print (20 pixels) at its top over its value in
    // larger type (36 pixels): a known caption's value is the one under it, never the caption of the
    // box beside it. Captions in the values' own size beside a value that holds figures stay pairs.
    const auto phrase = [](const char *text, double left, double top, double height) {
        QList<Word> out;
        for (const QString &word : QString::fromUtf8(text).split(QLatin1Char(' '))) {
            const double width = height * 0.5 * double(word.size());
            // The line number is taken from the top edge, so phrases placed at the same top share
            // a line and those at another do not.
            out.append({word, QRectF(left, top, width, height), int(top)});
            left += width + height * 0.4;
        }
        return out;
    };
    const struct
    {
        const char *why;
        double captionHeight;
        const char *secondCaption;
        const char *expected;
    } cases[] = {
        {"small captions over values", 20, "Place of birth",
         "Family name: SMITH\nPlace of birth\nHospital\nBallarat Victoria St Johns\n"},
        {"captions in the values' size", 36, "Place of birth",
         "Family name: Place of birth\nHospital\nSMITH Ballarat Victoria St Johns\n"},
        {"a value with figures beside the label", 20, "No 4471 0923",
         "Family name: No 4471 0923\nHospital\nSMITH Ballarat Victoria St Johns\n"},
    };
    // At 20 high the captions' middle is at 110 and that of the values is at 168, in larger type,
    // so "SMITH" is taken from below. At 36 high nothing sets the top row apart and the neighbour
    // is taken; figures in the neighbour have the same effect even in small print.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QList<Word> page = phrase("Family name", 100, 100, c.captionHeight);
        page += phrase(c.secondCaption, 600, 100, c.captionHeight);
        page += phrase("Hospital", 1100, 100, c.captionHeight);
        page += phrase("SMITH", 110, 150, 36);
        page += phrase("Ballarat Victoria", 610, 150, 36);
        page += phrase("St Johns", 1110, 150, 36);
        EXPECT_EQ(PageLayout::text(page, kLabels).toStdString(), c.expected);
    }
    // A small label beside its value in larger type, over another such pair: the value beside it.
    QList<Word> pairs = phrase("Family name", 100, 110, 20);
    // Label and value have different tops, 110 and 100, and so different line numbers, but their
    // middles at 120 and 118 show that they stand side by side. "Other names" is not in kLabels,
    // so its line comes out without a colon.
    pairs += phrase("SMITH", 600, 100, 36);
    pairs += phrase("Other names", 100, 170, 20);
    pairs += phrase("John Robert", 600, 160, 36);
    EXPECT_EQ(PageLayout::text(pairs, kLabels).toStdString(), "Family name: SMITH\nOther names John Robert\n");
}

// A heading's labels are written again for each row, which turns the table into repeated pairs.
// The cases after the first check where this stops: at a paragraph under the table, and at a known
// label standing in one of its columns.
TEST(PageLayoutTest, ATablesHeadingPairsItsLabelsWithEveryRowUnderIt)
{
    // Rows two lines apart under their heading; an address runs on over the line between rows.
    const QList<Phrase> witnesses{{"Full name", 100, 0},
                                  {"Address", 900, 0},
                                  {"Occupation", 1700, 0},
                                  {"Damien Paul Example", 100, 2},
                                  {"12 Example Street", 900, 2},
                                  {"Solicitor", 1700, 2},
                                  {"Coffs Harbour NSW 2450", 900, 3},
                                  {"Mei Ling Sample", 100, 4},
                                  {"7 Example Street", 900, 4},
                                  {"Legal secretary", 1700, 4},
                                  {"Coffs Harbour NSW 2450", 900, 5}};
    // Shared by two cases, which append the line that follows the table. The address's second line
    // stays within its own row, before that row's occupation.
    const char *witnessRows = "Full name: Damien Paul Example\nAddress: 12 Example Street\nCoffs Harbour NSW 2450\n"
                              "Occupation: Solicitor\nFull name: Mei Ling Sample\nAddress: 7 Example Street\n"
                              "Coffs Harbour NSW 2450\nOccupation: Legal secretary\n";
    const struct
    {
        const char *why;
        QList<Phrase> page;
        // Holds its own text, since two of the cases join strings: a plain pointer into the joined
        // temporary would be left dangling.
        std::string expected;
    } cases[] = {
        {"a table of witnesses, a paragraph after a gap", witnesses + QList<Phrase>{{"Page 1 of 2", 100, 9}},
         std::string(witnessRows) + "Page 1 of 2\n"},
        {"a paragraph right under the table runs across its columns",
         witnesses + QList<Phrase>{{"Each of us signed in the presence of the other witness", 100, 6}},
         std::string(witnessRows) + "Each of us signed in the presence of the other witness\n"},
        {"a column its heading names no label of, and a known label under the table",
         {{"Cover", 100, 0},
          {"Sum insured", 900, 0},
          {"Excess", 1400, 0},
          {"Building", 100, 1},
          {"$742,000", 900, 1},
          {"$750", 1400, 1},
          {"Contents", 100, 2},
          {"$96,000", 900, 2},
          {"$500", 1400, 2},
          {"GST", 900, 3},
          {"$141.20", 1400, 3}},
         "Cover\nSum insured: $742,000\nExcess: $750\nBuilding\nSum insured: $96,000\nExcess: $500\nContents\n"
         "GST: $141.20\n"},
    };
    // The paragraph right under the table runs from 100 to 1012, past the second column's edge at
    // 900, so it is no cell of the first column. In the third table "Building" and "Contents" have
    // no known label above them and follow the pairs of their row, and "GST" takes the amount
    // beside it and not the heading above.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageLayout::text(words(c.page), intakeLabels(), intakeLabelConcepts()).toStdString(), c.expected);
    }
}

// Both cases put one phrase at 100 on the line under "CITIZEN". The declaration ends at 1072,
// beyond the second column's start at 800, and is written last; "(formerly SAMPLE)" ends at 400,
// inside its column, and follows the surname at once.
TEST(PageLayoutTest, AParagraphUnderAFormsValuesIsNoNextLineOfTheirs)
{
    const QList<Phrase> form{
        {"Family name", 100, 0}, {"Given names", 800, 0}, {"CITIZEN", 100, 1}, {"John Robert", 800, 1}};
    const struct
    {
        const char *why;
        Phrase under;
        const char *expected;
    } cases[] = {
        {"a line of a paragraph across the columns",
         {"I declare that the particulars above are true and correct", 100, 2},
         "Family name: CITIZEN\nGiven names: John Robert\nI declare that the particulars above are true and correct\n"},
        {"the value's own next line, within its column",
         {"(formerly SAMPLE)", 100, 2},
         "Family name: CITIZEN\n(formerly SAMPLE)\nGiven names: John Robert\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageLayout::text(words(form + QList<Phrase>{c.under}), kLabels).toStdString(), c.expected);
    }
}

// The left edge at 900 is shared by three values and one label of the heading below. Taking that
// column for labels would make "1 Example Street" a caption over the table. "Item" is no known
// label, so "First" under it is written bare after the row's pair.
TEST(PageLayoutTest, AValueBesideAColumnOfLabelsIsNoLabelOverATablesHeadingBelow)
{
    // Particulars set as labels beside their values, then a table whose heading's second label
    // starts where the values do.
    const QList<Phrase> page{{"Occupation", 100, 0},  {"Retired teacher", 900, 0},     {"Sex", 100, 1},
                             {"Female", 900, 1},      {"Usual residence", 100, 2},     {"1 Example Street", 900, 2},
                             {"Item", 100, 4},        {"Registration number", 900, 4}, {"First", 100, 5},
                             {"1028453/2025", 900, 5}};
    EXPECT_EQ(PageLayout::text(words(page), kLabels).toStdString(),
              "Occupation: Retired teacher\nSex: Female\nUsual residence: 1 Example Street\nItem\n"
              "Registration number: 1028453/2025\nFirst\n");
}

// Covers marks glued to a word, values that continue on another line, and remarks set apart from
// their value. Each block pairs a case that is joined or stripped with a close one that has to
// stay as read.
TEST(PageLayoutTest, ATypedFormsLeadersGluedToItsLabelsAndValuesSetOverLinesOrApartAreRead)
{
    // A typewriter's leader dots read into the label's last word, doubted for the dots; a word with a
    // few marks at its end, or a word of marks alone, is left as read.
    QList<Word> glued{{QStringLiteral("OCCUPATION......-.--+"), QRectF(100, 100, 900, 36), 0, true},
                      {QStringLiteral("Nurse"), QRectF(1040, 100, 90, 36), 0, false}};
    EXPECT_EQ(PageLayout::text(glued, kLabels), QStringLiteral("Occupation: Nurse\n"));
    QList<Word> abbreviation = words({{"Sex", 100, 0}, {"F", 900, 0}, {"Occupation", 100, 1}, {"Clerk", 900, 1}});
    abbreviation.append({QStringLiteral("etc.."), QRectF(1200, 160, 90, 36), 1, false});
    EXPECT_EQ(PageLayout::text(abbreviation, kLabels), QStringLiteral("Sex: F\nOccupation: Clerk\netc..\n"));

    // A value's line that ends with a comma is carried on by the next: one value. One that ends
    // otherwise runs on over its own lines, as an address does.
    const QList<Phrase> carried{{"Usual residence", 100, 0},
                                {"Royal Example Hospital, North Terrace,", 700, 0},
                                {"Adelaide", 700, 1},
                                {"Occupation", 100, 2},
                                {"Nurse", 700, 2}};
    // The comma after "Terrace" is what joins "Adelaide" to the line above with a space. Without
    // such an ending, as after "1 Example Street" in the next check, the second line is kept on
    // its own.
    EXPECT_EQ(PageLayout::text(words(carried), kLabels),
              QStringLiteral("Usual residence: Royal Example Hospital, North Terrace, Adelaide\nOccupation: Nurse\n"));
    const QList<Phrase> address{
        {"Usual residence", 100, 0}, {"1 Example Street", 700, 0}, {"CHATSWOOD NSW 2067", 700, 1}};
    EXPECT_EQ(PageLayout::text(words(address), kLabels),
              QStringLiteral("Usual residence: 1 Example Street\nCHATSWOOD NSW 2067\n"));

    // A remark in brackets set apart after the value is the value's; a cell of other words is not.
    EXPECT_EQ(
        PageLayout::text(words({{"Occupation", 100, 0}, {"Boilermaker", 700, 0}, {"(retired)", 1300, 0}}), kLabels),
        QStringLiteral("Occupation: Boilermaker (retired)\n"));
    // The same place and gap as "(retired)" above, so only the brackets make the difference.
    EXPECT_EQ(
        PageLayout::text(words({{"Occupation", 100, 0}, {"Boilermaker", 700, 0}, {"Adelaide", 1300, 0}}), kLabels),
        QStringLiteral("Occupation: Boilermaker\nAdelaide\n"));
}

// Follows a doubted word to its effect: PageLayout::doubtWordsAtEdge marks words near the
// picture's right or bottom side, the text carries the mark, and the field is then not proposed.
// The cases place each side just within and just beyond the distance that counts.
TEST(PageLayoutTest, AWordRunningIntoThePicturesEdgeIsDoubtedAndOffersNoValue)
{
    // A certificate's particulars read from a picture that ends where each case says. Each line's
    // words are 36 pixels tall; the occupation's line ends 256 pixels down.
    const auto page = [](const char *street, const char *locality) {
        return QList<Phrase>{{"Usual residence", 100, 0},
                             {street, 900, 0},
                             {locality, 900, 1},
                             {"Occupation", 100, 2},
                             {"Teacher", 900, 2}};
    };
    const IntakeDocumentType *type = intakeDocumentType(DocumentKind::deathCertificate);
    ASSERT_NE(type, nullptr);
    const struct
    {
        const char *why;
        QList<Phrase> page;
        // Width, then height, in the same pixels as the words' boxes. At 1130 wide the address
        // lines end 26 and 2 pixels from the side, both within a word's height of 36, and the
        // street is withheld. At 1260 they end 72 and 48 pixels away and it stands. At 1200 "Road"
        // is only 12 pixels off, but the locality line is 78 away, and one line alone is not
        // enough.
        QSizeF picture;
        const char *street; // as proposed; "" for none
        const char *occupation;
    } cases[] = {
        {"the page whole, a margin about its print",
         page("28 Swan View Road", "GREENMOUNT WA 6056"),
         {2480, 3508},
         "28 Swan View Road",
         "Teacher"},
        // "View" ends 1104 pixels across, "WA" 1128: "Road" and the postcode lie beyond the side.
        {"the right side within a line's height of the address's words",
         page("28 Swan View", "GREENMOUNT WA"),
         {1130, 3508},
         "",
         "Teacher"},
        // "Road" ends 1188 pixels across; the locality's line ends far from the side.
        {"the right side as near one line alone, as to a letterhead set wide",
         page("28 Swan View Road", "HOVEA WA 6071"),
         {1200, 3508},
         "28 Swan View Road",
         "Teacher"},
        {"the right side further on than that",
         page("28 Swan View Road", "GREENMOUNT WA 6056"),
         {1260, 3508},
         "28 Swan View Road",
         "Teacher"},
        {"the bottom across the last line's letters",
         page("28 Swan View Road", "GREENMOUNT WA 6056"),
         {2480, 257},
         "28 Swan View Road",
         ""},
        {"the bottom just below the last line",
         page("28 Swan View Road", "GREENMOUNT WA 6056"),
         {2480, 270},
         "28 Swan View Road",
         "Teacher"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QList<Word> read = words(c.page);
        // Changes the words in place and has to run before PageLayout::text, which writes the
        // marks it finds. The bottom is judged more tightly than the side: the last line ends at
        // 256, so a picture 257 high puts it in doubt and one 270 high does not.
        PageLayout::doubtWordsAtEdge(read, c.picture);
        const QString text = PageLayout::text(read, intakeLabels(), intakeLabelConcepts());
        const auto record = ModelRecord::decode(type->patterns.read(text), type->schema);
        // Ends the test on failure, as the record is dereferenced below without a further check.
        ASSERT_TRUE(record.has_value());
        QHash<QString, QString> fields;
        for (const IntakeField &field : type->propose(*record, {}, {}).fields)
            fields.insert(field.key, field.proposedValue);
        // value() gives a default-made string for a key that is not there, so a field that was not
        // proposed needs no separate lookup. The page's text is attached to a failure, where a
        // doubted word shows its mark.
        EXPECT_EQ(fields.value(QStringLiteral("deceased.street_address")), QString::fromUtf8(c.street))
            << text.toStdString();
        EXPECT_EQ(fields.value(QStringLiteral("deceased.occupation")), QString::fromUtf8(c.occupation))
            << text.toStdString();
    }
}
