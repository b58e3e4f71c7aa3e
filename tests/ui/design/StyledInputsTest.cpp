#include "RenderCheck.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/FieldContainer.h"
#include "ui/design/FocusGlowModifier.h"
#include "ui/design/PickerWithOtherModel.h"
#include "ui/design/StyledChoices.h"
#include "ui/design/StyledInputs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
const QStringList kRelations{QStringLiteral("Spouse"), QStringLiteral("Child"), QStringLiteral("Sibling")};
const QString &kOther = PickerWithOtherModel::kOther;
} // namespace

TEST(StyledInputsTest, PickerWithOtherSelectionRule)
{
    enum class Step {
        start,
        setValue,
        pick
    };
    struct Row
    {
        const char *what;
        QString start;
        Step step;
        QString input;
        QString selection;
        QString value;
    };
    const Row rows[] = {
        {"empty shows Select...", QString(), Step::start, {}, QString(), QString()},
        {"an option shows itself",
         QStringLiteral("Child"),
         Step::start,
         {},
         QStringLiteral("Child"),
         QStringLiteral("Child")},
        {"free text shows Other", QStringLiteral("Aunt"), Step::start, {}, kOther, QStringLiteral("Aunt")},
        {"typing free text keeps Other", QStringLiteral("Aunt"), Step::setValue, QStringLiteral("Aunty"), kOther,
         QStringLiteral("Aunty")},
        {"typing an option leaves Other", QStringLiteral("Aunt"), Step::setValue, QStringLiteral("Spouse"),
         QStringLiteral("Spouse"), QStringLiteral("Spouse")},
        {"typing to empty keeps Other", QStringLiteral("Aunt"), Step::setValue, QString(), kOther, QString()},
        {"caller sets free text", QStringLiteral("Child"), Step::setValue, QStringLiteral("Cousin"), kOther,
         QStringLiteral("Cousin")},
        {"caller clears", QStringLiteral("Child"), Step::setValue, QString(), QString(), QString()},
        {"picking an option writes it", QString(), Step::pick, QStringLiteral("Sibling"), QStringLiteral("Sibling"),
         QStringLiteral("Sibling")},
        {"picking Select... writes empty", QStringLiteral("Child"), Step::pick, QString(), QString(), QString()},
        {"picking Other over an option clears", QStringLiteral("Child"), Step::pick, kOther, kOther, QString()},
        {"picking Other keeps free text", QStringLiteral("Aunt"), Step::pick, kOther, kOther, QStringLiteral("Aunt")},
        {"picking an option over free text", QStringLiteral("Aunt"), Step::pick, QStringLiteral("Child"),
         QStringLiteral("Child"), QStringLiteral("Child")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        PickerWithOtherModel model(row.start, kRelations);
        if (row.step == Step::setValue)
            model.setValue(row.input);
        else if (row.step == Step::pick)
            model.pick(row.input);
        EXPECT_EQ(model.selection(), row.selection);
        EXPECT_EQ(model.value(), row.value);
    }
}

TEST(StyledInputsTest, PickerWithOtherShowsTheFreeTextFieldOnlyForOther)
{
    StyledPickerWithOther picker(QStringLiteral("Aunt"), kRelations);
    QSignalSpy edited(&picker, &StyledPickerWithOther::valueEdited);
    picker.show();
    EXPECT_EQ(picker.comboBox()->currentText(), QStringLiteral("Other…"));
    ASSERT_TRUE(picker.otherField()->isVisible());
    EXPECT_EQ(picker.otherField()->lineEdit()->text(), QStringLiteral("Aunt"));
    EXPECT_EQ(picker.otherField()->lineEdit()->placeholderText(), QStringLiteral("Type the relationship…"));
    renderForCheck(picker, QStringLiteral("picker-with-other"));

    // Typing exactly an option switches to it and the field goes away.
    picker.otherField()->lineEdit()->selectAll();
    QTest::keyClicks(picker.otherField()->lineEdit(), QStringLiteral("Child"));
    EXPECT_EQ(picker.comboBox()->currentText(), QStringLiteral("Child"));
    EXPECT_FALSE(picker.otherField()->isVisible());
    EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("Child"));
    // The reserved value never reaches the caller.
    for (const auto &signal : edited)
        EXPECT_NE(signal.at(0).toString(), kOther);
}

TEST(StyledInputsTest, PickerAndMoneyFieldStoreWhatIsChosenOrTyped)
{
    StyledPicker picker(QStringLiteral("Unknown"), kRelations);
    EXPECT_EQ(picker.comboBox()->currentIndex(), -1);
    picker.setValue(QString());
    EXPECT_EQ(picker.comboBox()->currentText(), QStringLiteral("Select..."));
    QSignalSpy picked(&picker, &StyledPicker::valueEdited);
    emit picker.comboBox()->activated(0);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.last().at(0).toString(), QString());

    StyledCurrencyField money(QStringLiteral("0.00"), QString());
    QSignalSpy typed(&money, &StyledCurrencyField::valueEdited);
    QTest::keyClicks(money.field()->lineEdit(), QStringLiteral("1234.5"));
    EXPECT_EQ(typed.last().at(0).toString(), QStringLiteral("1234.5"));
}

TEST(StyledInputsTest, FieldBorderShowsValidationByColourAlone)
{
    QPalette palette;
    const QColor primary = DesignTokens::color(ColorToken::primary, DesignTokens::schemeOf(palette), palette);
    const QColor red = DesignTokens::color(ColorToken::systemRed, DesignTokens::schemeOf(palette), palette);
    struct Row
    {
        bool invalid, contrast;
        QColor color;
        qreal width;
    };
    const Row rows[] = {
        {true, false, red, 1.5},
        {true, true, red, 1.5},
        {false, false, DesignTokens::withOpacity(primary, 0.08), 1.0},
        {false, true, DesignTokens::withOpacity(primary, 0.15), 1.0},
    };
    for (const Row &row : rows) {
        const FieldContainer::Border border = FieldContainer::borderFor(row.invalid, row.contrast, palette);
        EXPECT_EQ(border.color, row.color);
        EXPECT_EQ(border.width, row.width);
    }

    QWidget form;
    auto *column = new QVBoxLayout(&form);
    auto *valid = new StyledTextField(QStringLiteral("Full name"), QString());
    auto *invalid = new StyledTextField(QStringLiteral("Full name"), QStringLiteral("J"), QStringLiteral("Too short"));
    column->addWidget(valid);
    column->addWidget(invalid);
    column->addWidget(new StyledCurrencyField(QStringLiteral("0.00"), QStringLiteral("1234.5")));
    form.resize(260, form.sizeHint().height());
    renderForCheck(form, QStringLiteral("text-fields"));
    EXPECT_FALSE(valid->container()->isInvalid());
    EXPECT_TRUE(invalid->container()->isInvalid());
    EXPECT_EQ(invalid->container()->height(), 32);
    // The error text itself is shown nowhere.
    for (const QLineEdit *edit : form.findChildren<QLineEdit *>())
        EXPECT_NE(edit->text(), QStringLiteral("Too short"));
}

TEST(StyledInputsTest, RadioGroupToggleAndTextArea)
{
    StyledRadioGroup group(QStringLiteral("Aunt"), kRelations);
    QSignalSpy chosen(&group, &StyledRadioGroup::valueEdited);
    group.show();
    for (QAbstractButton *row : group.rows())
        EXPECT_FALSE(row->isChecked());
    QTest::mouseClick(group.rows().at(1), Qt::LeftButton);
    QTest::mouseClick(group.rows().at(1), Qt::LeftButton);
    EXPECT_TRUE(group.rows().at(1)->isChecked());
    EXPECT_EQ(chosen.last().at(0).toString(), QStringLiteral("Child"));
    renderForCheck(group, QStringLiteral("radio-group"));

    StyledToggle toggle(false, QStringLiteral("Include costs"));
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Include costs"));
    EXPECT_EQ(toggle.accessibleDescription(), QStringLiteral("Off"));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggle.accessibleDescription(), QStringLiteral("On"));
    renderForCheck(toggle, QStringLiteral("toggle-on"));

    StyledTextArea empty(QStringLiteral("Notes"), QString());
    StyledTextArea spaces(QStringLiteral("Notes"), QStringLiteral("   "));
    EXPECT_TRUE(empty.showsPlaceholder());
    EXPECT_FALSE(spaces.showsPlaceholder());
    EXPECT_GE(empty.sizeHint().height(), 80);
}

TEST(StyledInputsTest, TextFieldsGlowWhileTheyHaveTheFocus)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new StyledTextField(QStringLiteral("Name"), QString());
    auto *area = new StyledTextArea(QStringLiteral("Notes"), QString());
    column->addWidget(field);
    column->addWidget(area);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *fieldGlow = field->container()->findChild<FocusGlowModifier *>();
    auto *areaGlow = area->findChild<FocusGlowModifier *>();
    ASSERT_TRUE(fieldGlow);
    ASSERT_TRUE(areaGlow);

    field->lineEdit()->setFocus();
    EXPECT_TRUE(fieldGlow->isFocused());
    EXPECT_FALSE(areaGlow->isFocused());
    area->editor()->setFocus();
    EXPECT_FALSE(fieldGlow->isFocused());
    EXPECT_TRUE(areaGlow->isFocused());
}

TEST(StyledInputsTest, TextAreaStartsAFewLinesTallAndGrowsWithItsText)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *area = new StyledTextArea(QStringLiteral("Notes"), QString());
    column->addWidget(area);
    column->addStretch();
    window.resize(320, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(area->height(), 80);

    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines.append(QStringLiteral("Line ") + QString::number(i));
    area->editor()->setPlainText(lines.join(QLatin1Char('\n')));
    const int twelveLines = 12 * area->editor()->fontMetrics().lineSpacing();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->height() > twelveLines; }, 1000)) << area->height();
    // Every line shows: the editor needs no scrolling.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->editor()->verticalScrollBar()->maximum() == 0; }, 1000))
        << area->editor()->verticalScrollBar()->maximum();

    area->editor()->setPlainText(QStringLiteral("One line"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->height() == 80; }, 1000)) << area->height();
}

// The text wraps at the field's width, so it never scrolls sideways: at no width does a scroll bar
// cover a line (a line broken at a space used to reach a pixel or two past the edge and bring one).
TEST(StyledInputsTest, TextAreaWrapsWithoutEverScrollingSideways)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *area = new StyledTextArea(
        QStringLiteral("Description"),
        QStringLiteral("Professional fees for obtaining the grant and administering the estate, including advising "
                       "the executor, preparing the application, notifying institutions and collecting the assets"));
    area->editor()->document()->setDocumentMargin(2);
    column->addWidget(area);
    column->addStretch();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QList<int> scrolled;
    for (int width = 240; width <= 720; width += 5) {
        window.resize(width, 300);
        QCoreApplication::processEvents();
        if (area->editor()->horizontalScrollBar()->isVisible())
            scrolled.append(width);
    }
    EXPECT_TRUE(scrolled.isEmpty()) << scrolled.size() << " widths, the first "
                                    << (scrolled.isEmpty() ? 0 : scrolled.first());
}

TEST(StyledInputsTest, RadioRowsShowTheAccentSymbolNotTheStyleDot)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(200, 30, 120));
    palette.setColor(QPalette::Window, QColor(239, 239, 239));
    palette.setColor(QPalette::WindowText, Qt::black);
    StyledRadioGroup group(QStringLiteral("Child"), kRelations);
    group.setPalette(palette);
    group.show();
    const QColor accent = DesignTokens::color(ColorToken::accent, ColorScheme::light, palette);
    const auto accentPixels = [&accent](QAbstractButton *row) {
        const QImage image = row->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += std::abs(pixel.red() - accent.red()) < 24 && std::abs(pixel.green() - accent.green()) < 24
                    && std::abs(pixel.blue() - accent.blue()) < 24;
            }
        }
        return count;
    };
    EXPECT_GT(accentPixels(group.rows().at(1)), 10);
    EXPECT_EQ(accentPixels(group.rows().at(0)), 0);
    // Still radio buttons for the keyboard and assistive tools.
    EXPECT_TRUE(qobject_cast<QRadioButton *>(group.rows().at(0)));
    EXPECT_GE(group.rows().at(0)->sizeHint().width(),
              group.rows().at(0)->fontMetrics().horizontalAdvance(kRelations.at(0)));
}
