/*
 * Builds the pane's form once and afterwards only refreshes its widgets from the models. User
 * input goes to MatterNumberingModel or MattersPaneModel, and their signals lead back to
 * showNumbering and showNaming, which copy the state into the widgets. The builders must run
 * before either of these, as they create the widgets the refreshes use. The next number is the
 * exception to saving at once: typing only updates its text in the model, and Return, loss of
 * focus or automation commits it. The folder, starter file and label lists come from
 * MattersListSections and keep themselves up to date.
 */
#include "ui/settings/MattersPane.h"

#include "foundation/settings/MatterNumberFormat.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/MattersListSections.h"
#include "ui/settings/PlaceholderChip.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/TintedStrip.h"
#include "ui/settings/model/DefaultFoldersModel.h"
#include "ui/settings/model/FolderNamePreview.h"
#include "ui/settings/model/MattersPaneModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

namespace {

// One radio button of the number format choice. `format` also serves, cast to int, as the button's
// id in the group, and `id` is the name it is registered under for automation.
struct FormatChoice
{
    MatterNumberFormat format;
    const char *id;
    QString title;
    QString caption;
};

// The choices in the order they appear on screen, built on the first call and shared afterwards. A
// format the model can report needs an entry here: showNumbering finds the radio button by format
// and, without one, leaves the previous choice checked.
const std::array<FormatChoice, 3> &formatChoices()
{
    static const std::array<FormatChoice, 3> choices{{
        {MatterNumberFormat::yearSequential, "prefs.matters.format.year_sequential",
         QStringLiteral("Year-Sequential (2025-00123)"),
         QStringLiteral("Format: YYYY-NNNNN (includes full year prefix)")},
        {MatterNumberFormat::pureSequential, "prefs.matters.format.pure_sequential",
         QStringLiteral("Sequential (000150)"), QStringLiteral("Format: NNNNNN (pure sequential numbering)")},
        {MatterNumberFormat::yearShortSequential, "prefs.matters.format.year_short_sequential",
         QStringLiteral("Short Year-Sequential (25-00123)"),
         QStringLiteral("Format: YY-NNNNN (includes 2-digit year prefix)")},
    }};
    return choices;
}

// Makes a label that shows its text literally. By default QLabel guesses whether a text is rich
// text, so a folder name or an error message containing something like <b> would be shown as
// markup.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Takes ownership of `model`, builds the form from top to bottom, then connects the models and
// fills in the first state.
MattersPane::MattersPane(MattersPaneModel *model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    model->setParent(this);
    setObjectName(QStringLiteral("prefs.matters"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(screen, this);
    layout->addWidget(form);

    form->addTitle(QStringLiteral("Matter Numbering & Naming"),
                   QStringLiteral("Configure how matters are numbered and named"));
    buildNumbering(*form, screen);
    buildNaming(*form, screen);
    form->addSection(QStringLiteral("Default Matter Folders"));
    form->addWidget(MattersListSections::folders(*model, screen, form));
    form->addSection(QStringLiteral("Starter Files"));
    form->addWidget(MattersListSections::starterFiles(*model, screen, form));
    form->addSection(QStringLiteral("Colour Labels"));
    form->addWidget(MattersListSections::colourLabels(*model, screen, form));
    form->finish();

    // Connected only after the builders have run, because showNumbering uses the widgets they
    // create.
    connect(&model->numbering(), &MatterNumberingModel::stateChanged, this, &MattersPane::showNumbering);
    // Typing sends the text to the model, which can announce it straight back. The comparison
    // drops that echo: with "15" in both places nothing happens, whereas setText would move the
    // cursor to the end. A text that differs, set by the model itself, replaces what the field
    // shows.
    connect(&model->numbering(), &MatterNumberingModel::nextNumberTextChanged, this, [this] {
        const QString text = m_model->numbering().nextNumberText();
        if (m_nextNumber->text() != text)
            m_nextNumber->setText(text);
    });
    // A settings change can touch either half of the pane, so both are refreshed.
    connect(model, &MattersPaneModel::settingsChanged, this, [this] {
        showNumbering();
        showNaming();
    });
    // The builders leave several labels empty and the visibility unset; these first calls fill
    // them in.
    showNumbering();
    showNaming();
}

MattersPane::~MattersPane() = default;

// Creates the format choice, the example, the yearly restart, the next number with its scan
// button, and the strip for the scan's result. It mostly builds and connects: texts that depend on
// the format, and what is visible, are left to showNumbering.
void MattersPane::buildNumbering(SettingsForm &form, const ScreenContext &screen)
{
    MatterNumberingModel &numbering = m_model->numbering();
    form.addSection(QStringLiteral("Matter Numbering"));

    QWidget *formats = SettingsForm::column(this, SpaceToken::space075);
    formats->layout()->addWidget(plainLabel(QStringLiteral("Number Format"), formats));
    // The group makes the radio buttons exclusive and ties each to its format by id, so a click
    // can be turned into a format and a format into its button by a plain cast.
    m_formats = new QButtonGroup(this);
    for (const FormatChoice &choice : formatChoices()) {
        auto *radio = new QRadioButton(choice.title, formats);
        m_formats->addButton(radio, int(choice.format));
        // Automation chooses the format on the model directly, without pressing the radio button;
        // the check mark follows when the model reports its state. The format is captured by value
        // for use after the loop.
        TestRegisteredModifier::attach(
            radio, QLatin1String(choice.id), TestControlKind::button,
            [&numbering, format = choice.format] { numbering.chooseFormat(format); }, &screen.controls);
        radio->setAccessibleName(choice.title);
        formats->layout()->addWidget(radio);
        QLabel *caption = SettingsForm::caption(choice.caption, formats);
        // Indents the caption by the radio indicator and its gap so that it lines up with the
        // title: an indicator of 16 pixels and a gap of 6 give an indent of 22. The values come
        // from the style, as they differ between platforms.
        caption->setIndent(radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                           + radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
        formats->layout()->addWidget(caption);
    }
    // idClicked reports only clicks, not setChecked, so showNumbering can move the check mark
    // without choosing a format again.
    connect(m_formats, &QButtonGroup::idClicked, &numbering,
            [&numbering](int id) { numbering.chooseFormat(MatterNumberFormat(id)); });
    form.addWidget(formats);

    auto *example = new QWidget(this);
    QHBoxLayout *exampleLine = SettingsForm::line(SpaceToken::space050);
    example->setLayout(exampleLine);
    exampleLine->addWidget(SettingsForm::caption(QStringLiteral("Example:"), example), 0);
    m_example = plainLabel({}, example);
    m_example->setFont(DesignTokens::monospacedFont(TypeToken::caption, font()));
    TextStyles::setForeground(m_example, DesignTokens::color(ColorToken::accentText));
    exampleLine->addWidget(m_example);
    exampleLine->addStretch();
    form.addWidget(example);

    // The toggle and its caption share one widget so that showNumbering can hide both together.
    m_restart = SettingsForm::column(this, SpaceToken::space050);
    m_restartToggle = new QCheckBox(QStringLiteral("Restart numbering each year"), m_restart);
    // Automation clicks the box itself, so the change takes the same way through toggled as the
    // user's.
    TestRegisteredModifier::attach(
        m_restartToggle, QStringLiteral("prefs.matters.restart_yearly"), TestControlKind::button,
        [toggle = m_restartToggle] { toggle->click(); }, &screen.controls);
    m_restartToggle->setAccessibleName(m_restartToggle->text());
    connect(m_restartToggle, &QCheckBox::toggled, m_model, &MattersPaneModel::setRestartsYearly);
    m_restartCaption = SettingsForm::caption({}, m_restart);
    m_restart->layout()->addWidget(m_restartToggle);
    m_restart->layout()->addWidget(m_restartCaption);
    form.addWidget(m_restart);

    QWidget *next = SettingsForm::column(this, SpaceToken::space050);
    m_nextNumberTitle = plainLabel({}, next);
    m_nextNumberTitle->setFont(DesignTokens::font(TypeToken::subheadline, font(), QFont::Medium));
    next->layout()->addWidget(m_nextNumberTitle);
    QHBoxLayout *fieldLine = SettingsForm::line(SpaceToken::space150);
    m_nextNumber = new QLineEdit(numbering.nextNumberText(), next);
    m_nextNumber->setPlaceholderText(QStringLiteral("Starting number"));
    m_nextNumber->setFont(DesignTokens::monospacedFont(TypeToken::body, font()));
    // Room for about ten digits, less the field's own frame and margins. The font has to be set
    // before this, or the width would be measured in the wrong one.
    m_nextNumber->setFixedWidth(m_nextNumber->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    // Sends the field's events through eventFilter, which notices when it gains or loses focus.
    m_nextNumber->installEventFilter(this);
    // For automation, invoking the field commits the number, as Return does for the user.
    TestRegisteredModifier::attach(
        m_nextNumber, QLatin1String(kNextNumberId), TestControlKind::textField,
        [&numbering] { numbering.commitNextNumber(); }, &screen.controls);
    m_nextNumber->setAccessibleName(QStringLiteral("Next number"));
    m_nextNumberTitle->setBuddy(m_nextNumber);
    // Only hands the text to the model while typing; committing it is a separate step, so a
    // half-typed number is not yet taken as the next one.
    connect(m_nextNumber, &QLineEdit::textEdited, &numbering, &MatterNumberingModel::setNextNumberText);
    // Leaving the field after Return commits once more through eventFilter, so commitNextNumber
    // has to cope with a text it has already handled.
    connect(m_nextNumber, &QLineEdit::returnPressed, &numbering, &MatterNumberingModel::commitNextNumber);
    fieldLine->addWidget(m_nextNumber);
    m_autoDetect = new QPushButton(QStringLiteral("Auto-detect"), next);
    // Keeps a Return typed in the number field from also starting a scan when the pane sits in a
    // dialog.
    m_autoDetect->setAutoDefault(false);
    m_autoDetect->setIcon(
        QIcon(SymbolIcons::tintedPixmap(QStringLiteral("arrow.clockwise"), m_autoDetect->fontMetrics().height(),
                                        m_autoDetect->palette().color(QPalette::ButtonText), devicePixelRatioF())));
    m_autoDetect->setToolTip(QStringLiteral("Scan existing matter folders to find the highest number"));
    TestRegisteredModifier::attach(
        m_autoDetect, QLatin1String(kAutoDetectId), TestControlKind::button,
        [&numbering] { numbering.autoDetectNextNumber(); }, &screen.controls);
    m_autoDetect->setAccessibleName(m_autoDetect->text());
    connect(m_autoDetect, &QPushButton::clicked, &numbering, &MatterNumberingModel::autoDetectNextNumber);
    fieldLine->addWidget(m_autoDetect);
    m_scanning = new BusySpinner(fontMetrics().height(), next);
    fieldLine->addWidget(m_scanning);
    fieldLine->addStretch();
    // QLayout itself has no addLayout, hence the cast. It holds only as long as
    // SettingsForm::column installs a QVBoxLayout.
    static_cast<QVBoxLayout *>(next->layout())->addLayout(fieldLine);
    m_nextNumberCaption = SettingsForm::caption({}, next);
    next->layout()->addWidget(m_nextNumberCaption);

    // The green here and the check mark below are only starting values: showNumbering hides the
    // strip until there is a scan result, then sets tint, symbol and text to match it.
    m_scanResult = new TintedStrip(ColorToken::systemGreen, next);
    auto *scanLine = SettingsForm::line(SpaceToken::space100);
    m_scanResult->setLayout(scanLine);
    scanLine->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    m_scanSymbol = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), TypeToken::caption, ColorToken::systemGreen,
                                   m_scanResult);
    m_scanText = plainLabel({}, m_scanResult);
    m_scanText->setFont(DesignTokens::font(TypeToken::caption, font()));
    // Registered with an empty action, since the label has nothing to press.
    TestRegisteredModifier::attach(m_scanText, QLatin1String(kScanResultId), TestControlKind::button, {},
                                   &screen.controls);
    scanLine->addWidget(m_scanSymbol);
    scanLine->addWidget(m_scanText, 1);
    next->layout()->addWidget(m_scanResult);
    form.addWidget(next);
}

// Creates the template field, a chip for each placeholder and the preview strip. Typing and chips
// both change the template in the model; showNaming then brings the field and the preview in line.
void MattersPane::buildNaming(SettingsForm &form, const ScreenContext &screen)
{
    form.addSection(QStringLiteral("Folder Naming"));
    QWidget *naming = SettingsForm::column(this, SpaceToken::space100);
    auto *title = plainLabel(QStringLiteral("Template"), naming);
    title->setFont(DesignTokens::font(TypeToken::subheadline, font(), QFont::Medium));
    naming->layout()->addWidget(title);
    m_template = new QLineEdit(m_model->folderNamingTemplate(), naming);
    m_template->setPlaceholderText(QStringLiteral("Folder naming template"));
    m_template->setFont(DesignTokens::monospacedFont(TypeToken::body, font()));
    TestRegisteredModifier::attach(m_template, QLatin1String(kTemplateId), TestControlKind::textField, {},
                                   &screen.controls);
    m_template->setAccessibleName(QStringLiteral("Folder naming template"));
    title->setBuddy(m_template);
    // Unlike the next number, the template is passed on at every keystroke, with no commit step,
    // which lets the preview follow the typing.
    connect(m_template, &QLineEdit::textEdited, m_model, &MattersPaneModel::setFolderNamingTemplate);
    naming->layout()->addWidget(m_template);
    naming->layout()->addWidget(SettingsForm::caption(QStringLiteral("Click a placeholder to insert it:"), naming));

    m_chips = new QWidget(naming);
    auto *flow = new FlowLayout(DesignTokens::spacing(SpaceToken::space075), m_chips);
    // The chips come from the shared list of placeholders, so a new entry there gets its chip and
    // its automation id without a change here.
    for (const FolderNamePlaceholder &placeholder : folderNamePlaceholders()) {
        auto *chip = new PlaceholderChip(placeholder.token, placeholder.description, m_chips);
        // The chip does not touch the field. It asks the model to insert the token, and the new
        // template reaches the field through showNaming. The token is copied into the lambda,
        // which outlives this loop.
        connect(chip, &QToolButton::clicked, m_model,
                [model = m_model, token = placeholder.token] { model->insertPlaceholder(token); });
        // The id is made from the token without its first and last character, so a token written
        // {Name}, six characters long, gives mid(1, 4) and the ending "Name". This expects one
        // delimiter on each side; a longer one would leave part of itself in the id.
        TestRegisteredModifier::attach(
            chip, QStringLiteral("prefs.matters.placeholder.") + placeholder.token.mid(1, placeholder.token.size() - 2),
            TestControlKind::button, [chip] { chip->click(); }, &screen.controls);
        chip->setAccessibleName(placeholder.token);
        flow->addWidget(chip);
    }
    naming->layout()->addWidget(m_chips);
    naming->layout()->addWidget(horizontalDivider(naming));

    auto *strip = new TintedStrip(ColorToken::accent, naming);
    auto *previewLine = SettingsForm::line(SpaceToken::space0);
    previewLine->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    strip->setLayout(previewLine);
    m_preview = plainLabel({}, strip);
    // Lets a long folder name wrap onto more lines instead of forcing the pane wider.
    m_preview->setWordWrap(true);
    m_preview->setFont(DesignTokens::monospacedFont(TypeToken::caption, font()));
    TextStyles::setForeground(m_preview, DesignTokens::color(ColorToken::accentText));
    TestRegisteredModifier::attach(m_preview, QLatin1String(kPreviewId), TestControlKind::button, {}, &screen.controls);
    previewLine->addWidget(m_preview, 1);
    naming->layout()->addWidget(strip);
    form.addWidget(naming);
}

// Copies the numbering state into the widgets. It runs on every change and can be repeated at any
// time, as it reads everything afresh from the models and keeps nothing between calls.
void MattersPane::showNumbering()
{
    const MatterNumberingModel &numbering = m_model->numbering();
    // The radio buttons show the selection, which may still be waiting for confirmation. The
    // lookup returns null for a format without a button, and the check mark then stays where it
    // is.
    if (QAbstractButton *chosen = m_formats->button(int(numbering.formatSelection())))
        chosen->setChecked(true);

    // What follows shows the configured format, not one waiting for confirmation.
    const MatterNumberFormat format = numbering.configuredFormat();
    // Pure sequential numbers have no year part, so there is no yearly restart to offer, and the
    // texts below speak of the whole number instead of its sequence part.
    const bool configuredPure = format == MatterNumberFormat::pureSequential;
    m_example->setText(matterNumberExample(format, numbering.currentYear()));
    m_restart->setVisible(!configuredPure);
    const bool restarts = m_model->restartsYearly();
    // When the box does change, its toggled signal calls setRestartsYearly, but with the value
    // just read from the model. The next refresh finds both equal, so this does not go round in
    // circles.
    if (m_restartToggle->isChecked() != restarts)
        m_restartToggle->setChecked(restarts);
    m_restartCaption->setText(restarts ? QStringLiteral("The first matter of each new year starts at 00001.")
                                       : QStringLiteral("The sequence keeps counting across years (the first matter "
                                                        "of a new year continues from December's)."));
    m_nextNumberTitle->setText(configuredPure ? QStringLiteral("Next Number") : QStringLiteral("Next Sequence Number"));
    m_nextNumberCaption->setText(
        configuredPure ? QStringLiteral("Type a number to set the sequence \u2014 it saves when you press Return or "
                                        "leave the field. New matters never go below this number.")
                       : QStringLiteral("The sequence part only \u2014 the year prefix is added automatically. Saves "
                                        "when you press Return or leave the field; new matters never go below this "
                                        "number."));
    m_autoDetect->setEnabled(numbering.canAutoDetect());
    m_scanning->setVisible(numbering.isScanning());

    // Without a result the strip is hidden and the rest skipped. Texts from an earlier scan stay
    // in the hidden labels and are replaced before the strip shows a new result.
    const std::optional<MatterScanResult> &scan = numbering.scanResult();
    m_scanResult->setVisible(scan.has_value());
    if (!scan)
        return;
    const ColorToken tint = scan->success ? ColorToken::systemGreen : ColorToken::systemOrange;
    // m_scanResult is created as a TintedStrip in buildNumbering; the cast relies on that.
    static_cast<TintedStrip *>(m_scanResult)->setTint(tint);
    m_scanSymbol->setSymbol(scan->success ? QStringLiteral("checkmark.circle.fill")
                                          : QStringLiteral("exclamationmark.triangle.fill"),
                            tint);
    // The highest number is padded the way the configured format writes it, not the format still
    // being confirmed. A failed scan shows its own message, and "Scan failed" only if it carries
    // none; a message that is present but empty is shown as it is.
    m_scanText->setText(scan->success ? QStringLiteral("Found ") + QString::number(scan->folderCount)
                                + QStringLiteral(" folders. Highest number: ")
                                + MatterNumberingModel::zeroFilled(format, scan->highestNumber)
                                      : scan->errorMessage.value_or(QStringLiteral("Scan failed")));
}

// Copies the template and its preview from the model into the widgets.
void MattersPane::showNaming()
{
    const QString folderTemplate = m_model->folderNamingTemplate();
    // While the user types, the field already holds the model's text and is left alone, which
    // keeps the cursor in place. After a chip is clicked the texts differ, and setText puts the
    // cursor at the end.
    if (m_template->text() != folderTemplate)
        m_template->setText(folderTemplate);
    m_preview->setText(QStringLiteral("Preview: ") + m_model->folderNamePreview());
}

// Calls load() on the default folders at every showing, not just the first, so hiding the pane and
// showing it again loads them again.
void MattersPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->folders().load();
}

// Watches the next number field's focus without consuming anything: the event is passed on to the
// base class, so the field still handles its own focus changes.
bool MattersPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nextNumber) {
        // Tells the model that the user is in the field, so it can tell typing in progress from an
        // idle field.
        if (event->type() == QEvent::FocusIn) {
            m_model->numbering().setNextNumberFocused(true);
        } else if (event->type() == QEvent::FocusOut) {
            // The model hears that the field is no longer in use before the number is committed,
            // so the commit runs with the focus flag already cleared. Focus is also lost when
            // another window becomes active or the field's context menu opens, so a commit can
            // come before the user has finished typing.
            m_model->numbering().setNextNumberFocused(false);
            m_model->numbering().commitNextNumber();
        }
    }
    return QWidget::eventFilter(watched, event);
}
