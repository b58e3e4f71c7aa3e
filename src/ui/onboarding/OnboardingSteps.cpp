/*
 * Builds the widgets for the welcome, folder, numbering and completion steps of the first-start
 * setup and keeps them in line with their models. Each constructor lays out its controls once in a
 * centred column, connects user input to the model and the model's stateChanged to its own
 * refresh(), then calls refresh() for the first values. Data runs one way round: a click or edit
 * calls the model, the model signals, and refresh() reads the model again and sets texts and
 * visibility. The folder and completion steps take ownership of their models and call appear()
 * last; the welcome and numbering steps only borrow theirs.
 */
#include "ui/onboarding/OnboardingSteps.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/OnboardingFeatureRow.h"
#include "ui/design/OnboardingSectionHeader.h"
#include "ui/design/StyledLabels.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/onboarding/OnboardingParts.h"
#include "ui/onboarding/model/CompleteStepModel.h"
#include "ui/onboarding/model/MatterPacks.h"
#include "ui/onboarding/model/OnboardingModel.h"
#include "ui/onboarding/model/PathsSetupModel.h"
#include "ui/onboarding/model/WelcomeStepModel.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/SymbolText.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {
// How much of a folder's path its row shows.
constexpr int kPathWidthInCharacters = 64;

// A column of at most `width`, centred in `step`.
QVBoxLayout *centredColumn(QWidget *step, SizeToken width, SpaceToken spacing)
{
    // The outer row owns the margins and the centring, and the column inside `content` has none of
    // its own. The returned layout's parentWidget() is `content`, which callers use as the parent
    // of what they add, so widgets must go into this column and not into `step` directly.
    auto *outer = new QHBoxLayout(step);
    outer->setContentsMargins(DesignTokens::margins(SpaceToken::space300));
    auto *content = new QWidget(step);
    content->setMaximumWidth(DesignTokens::size(width));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(spacing));
    outer->addStretch();
    // The high stretch factor lets the content take the width first, and the side stretches share
    // only what is left once it reaches its maximum. With a limit of 500 and 800 available, for
    // example, 150 stays free on each side; with 400 available the content fills the row.
    outer->addWidget(content, 100);
    outer->addStretch();
    return column;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    return styledLabel(text, TypeToken::headline, parent, QFont::DemiBold);
}

// Secondary is the default because most captions are explanatory; callers pass another colour
// where the text is a result, an example or an error.
QLabel *caption(const QString &text, QWidget *parent, ColorToken colour = ColorToken::secondary)
{
    return styledLabel(text, TypeToken::caption, parent, QFont::Normal, colour);
}

// Replaces the label's whole alignment and returns the same label, so that it can wrap a creating
// call inside addWidget(). It centres the text within the label, not the label within its layout.
QLabel *centred(QLabel *label)
{
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// Parses the shortcut in Qt's portable spelling and writes it the way the platform shows it:
// "Ctrl+N" stays "Ctrl+N" on Windows but becomes the Command symbol and N on macOS. Pass the
// portable form, never text that has already been converted.
QString nativeShortcut(const char *portable)
{
    return QKeySequence(QLatin1String(portable), QKeySequence::PortableText).toString(QKeySequence::NativeText);
}
} // namespace

// ---- Welcome ----

WelcomeStepView::WelcomeStepView(WelcomeStepModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // The model is borrowed by reference and must outlive this view, because refresh() and the
    // button actions below use it directly.
    setObjectName(QStringLiteral("onboarding.welcome"));
    QVBoxLayout *column = centredColumn(this, SizeToken::onboardingWelcome, SpaceToken::space300);
    QWidget *content = column->parentWidget();
    column->addWidget(
        new SymbolLabel(QStringLiteral("doc.text.magnifyingglass"), TypeToken::display, ColorToken::accent, content), 0,
        Qt::AlignHCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    titles->addWidget(
        centred(styledLabel(QStringLiteral("Welcome to Vellox Devoz"), TypeToken::largeTitle, content, QFont::Bold)));
    titles->addWidget(centred(styledLabel(QStringLiteral("Legal Document Automation Made Simple"), TypeToken::body,
                                          content, QFont::Normal, ColorToken::secondary)));
    column->addLayout(titles);

    auto *features = new QVBoxLayout;
    features->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    features->addWidget(new OnboardingFeatureRow(
        QStringLiteral("folder.badge.plus"), QStringLiteral("Matter Management"),
        QStringLiteral("Create and organise matters with automated folder structures and configurable matter "
                       "numbering"),
        content));
    features->addWidget(new OnboardingFeatureRow(
        QStringLiteral("doc.badge.plus"), QStringLiteral("Document Generation"),
        QStringLiteral("Render letters, contracts, and forms from your firm's Jinja2 templates \u2014 Word, Excel, "
                       "and PDF"),
        content));
    features->addWidget(new OnboardingFeatureRow(
        QStringLiteral("calendar.badge.clock"), QStringLiteral("Critical Dates"),
        QStringLiteral("Exchange, cooling-off, settlement, court deadlines \u2014 calculated from anchor dates and "
                       "surfaced on every matter"),
        content));
    features->addWidget(new OnboardingFeatureRow(
        QStringLiteral("scalemass"), QStringLiteral("Conveyancing & Estates"),
        QStringLiteral("Live settlement-figures ledger for Sale and Purchase matters; institution notifications and "
                       "AML/CTF workflow for Estates"),
        content));
    column->addLayout(features);

    // The pack's section: the summary, the unlocking line or the card.
    m_done = new QWidget(content);
    // The summary, the unlocking line and the card are sibling widgets in the same place of the
    // column. Each has a container of its own so that refresh() can swap a whole state with one
    // setVisible() call.
    auto *done = new QHBoxLayout(m_done);
    done->setContentsMargins(0, 0, 0, 0);
    done->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    done->addWidget(
        new SymbolLabel(QStringLiteral("checkmark.seal.fill"), TypeToken::caption, ColorToken::systemGreen, m_done), 0,
        Qt::AlignTop);
    // Starts empty, as do the found and error lines below; refresh() fills them at the end of the
    // constructor.
    m_summary = caption({}, m_done, ColorToken::primary);
    TestRegisteredModifier::attach(m_summary, QStringLiteral("onboarding.pack_summary"), TestControlKind::action, {},
                                   &screen.controls);
    done->addWidget(m_summary, 1);
    column->addWidget(m_done);

    m_unlocking = new QWidget(content);
    auto *unlocking = new QHBoxLayout(m_unlocking);
    unlocking->setContentsMargins(0, 0, 0, 0);
    unlocking->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    unlocking->addStretch();
    // The spinner gets the line height of the caption font, so its size follows the text beside it
    // if the font token changes.
    unlocking->addWidget(
        new BusySpinner(QFontMetrics(DesignTokens::font(TypeToken::caption, font())).height(), m_unlocking));
    unlocking->addWidget(caption(QStringLiteral("Unlocking your firm's Setup Pack\u2026"), m_unlocking));
    unlocking->addStretch();
    column->addWidget(m_unlocking);

    m_card = new QWidget(content);
    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // Both this button and the import button are made up front and share an icon; refresh() shows
    // one of them, depending on whether a pack was discovered.
    m_useFound = new QPushButton(SymbolIcons::icon(QStringLiteral("wand.and.stars")),
                                 QStringLiteral("Set up from your firm's Setup Pack"), m_card);
    m_useFound->setDefault(false);
    // Push buttons in a dialog are auto-default, which lets Return press them. Turning this off on
    // the card's buttons keeps a stray Return from starting an import or an unlock.
    m_useFound->setAutoDefault(false);
    m_import = new QPushButton(SymbolIcons::icon(QStringLiteral("wand.and.stars")),
                               QStringLiteral("Import a Setup Pack\u2026"), m_card);
    m_import->setAutoDefault(false);
    card->addWidget(m_useFound, 0, Qt::AlignHCenter);
    card->addWidget(m_import, 0, Qt::AlignHCenter);
    m_found = centred(caption({}, m_card));
    TestRegisteredModifier::attach(m_found, QStringLiteral("onboarding.found_pack"), TestControlKind::action, {},
                                   &screen.controls);
    m_hint = centred(caption(QLatin1String(WelcomeStepModel::kNoPackHint), m_card));
    card->addWidget(m_found);
    card->addWidget(m_hint);
    // The way out when a pack was discovered but is not the one wanted. It leads to the same
    // choosePack() as the import button and is styled as a link to stay behind the main choice.
    m_importOther = new QPushButton(QStringLiteral("Import a different pack\u2026"), m_card);
    m_importOther->setFlat(true);
    m_importOther->setAutoDefault(false);
    m_importOther->setFont(DesignTokens::font(TypeToken::caption, m_importOther->font()));
    TextStyles::followForeground(m_importOther, ColorToken::accentText);
    m_importOther->setCursor(Qt::PointingHandCursor);
    card->addWidget(m_importOther, 0, Qt::AlignHCenter);
    m_error = centred(caption({}, m_card, ColorToken::systemRed));
    TestRegisteredModifier::attach(m_error, QStringLiteral("onboarding.pack_error"), TestControlKind::action, {},
                                   &screen.controls);
    card->addWidget(m_error);
    column->addWidget(m_card);

    column->addWidget(centred(caption(QStringLiteral("Let's configure Vellox Devoz to match your workflow"), content)));
    column->addStretch();

    connect(m_useFound, &QPushButton::clicked, &model, &WelcomeStepModel::useDiscoveredPack);
    connect(m_import, &QPushButton::clicked, &model, &WelcomeStepModel::choosePack);
    connect(m_importOther, &QPushButton::clicked, &model, &WelcomeStepModel::choosePack);
    // The actions below capture this pointer by value and call the model directly, so they do the
    // same as a click without passing through the button's clicked signal.
    WelcomeStepModel *shared = &model;
    TestRegisteredModifier::attach(
        m_useFound, QStringLiteral("onboarding.use_found_pack"), TestControlKind::button,
        [shared] { shared->useDiscoveredPack(); }, &screen.controls);
    TestRegisteredModifier::attach(
        m_import, QStringLiteral("onboarding.import_pack"), TestControlKind::button, [shared] { shared->choosePack(); },
        &screen.controls);
    m_useFound->setAccessibleName(m_useFound->text());
    m_import->setAccessibleName(m_import->text());
    // Connected before the first refresh(), which sets the initial visibility. Without that call
    // the summary, the unlocking line and the card would all show at once until the model's first
    // signal.
    connect(&model, &WelcomeStepModel::stateChanged, this, &WelcomeStepView::refresh);
    refresh();
}

WelcomeStepView::~WelcomeStepView() = default;

// Derives everything from the model on each call and keeps no state of its own, so it may run at
// any time and any number of times.
void WelcomeStepView::refresh()
{
    const bool done = m_model.applySummary().has_value();
    // A finished pack wins over an unlock in progress, and the card shows only when neither holds,
    // so exactly one of the three containers is visible. Keep the conditions exclusive when adding
    // a state.
    const bool unlocking = !done && m_model.isUnlocking();
    m_done->setVisible(done);
    m_summary->setText(m_model.applySummary().value_or(QString()));
    m_unlocking->setVisible(unlocking);
    m_card->setVisible(!done && !unlocking);
    // Splits the card's contents: with a discovered pack it offers that pack, its line and the
    // link to another one; without one it offers the import button and the hint. These settings
    // matter only while the card itself is visible.
    const bool found = m_model.discoveredPack().has_value();
    m_useFound->setVisible(found);
    m_found->setVisible(found);
    m_found->setText(m_model.foundLine());
    m_importOther->setVisible(found);
    m_import->setVisible(!found);
    m_hint->setVisible(!found);
    // The error sits in the card, so it is seen together with the buttons for another try and
    // disappears with the card once an unlock runs or a summary exists.
    m_error->setVisible(m_model.applyError().has_value());
    m_error->setText(m_model.applyError().value_or(QString()));
}

// ---- File locations ----

namespace {
// The two widgets of a folder's section that change later. The pointers do not own anything; the
// widgets belong to the column's content widget.
struct FolderSection
{
    QLabel *path;
    SymbolText *status;
};

// Adds a titled section with a path line, a choose button and a status line to the column, and
// hands back the parts that refresh() updates. The path and status start empty. `choose` is copied
// into both the click connection and the registered control, so whatever it captures must live as
// long as the button.
FolderSection folderSection(QVBoxLayout *column, const QString &title, const QString &explanation,
                            const QString &controlId, std::function<void()> choose, const ScreenContext &screen)
{
    QWidget *parent = column->parentWidget();
    auto *section = new QVBoxLayout;
    section->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    section->addWidget(heading(title, parent));
    section->addWidget(styledLabel(explanation, TypeToken::subheadline, parent, QFont::Normal, ColorToken::secondary));
    auto *row = new QHBoxLayout;
    QLabel *path = styledLabel({}, TypeToken::caption, parent, QFont::Normal, ColorToken::secondary);
    path->setWordWrap(false);
    // The Ignored policy keeps the path's length from influencing the layout: the label takes the
    // room that the button leaves, and a long path cannot widen the step.
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(path, 1);
    auto *button = new QPushButton(QStringLiteral("Choose Folder..."), parent);
    button->setAutoDefault(false);
    // Naming `parent` as the context ends the connection when the content widget goes away.
    QObject::connect(button, &QPushButton::clicked, parent, choose);
    TestRegisteredModifier::attach(button, controlId, TestControlKind::button, choose, &screen.controls);
    // Both sections have a button with the same text, so the title is added to tell them apart for
    // assistive tools, as in "Choose Folder for Matters Directory".
    button->setAccessibleName(QStringLiteral("Choose Folder for ") + title);
    row->addWidget(button);
    section->addLayout(row);
    auto *status = new SymbolText(TypeToken::caption, parent);
    section->addWidget(status);
    column->addLayout(section);
    return {path, status};
}

// Shows a folder or, without one, "Not set" in the body font. Both branches set font, text and
// tooltip, because the same label goes back and forth between them and would otherwise keep parts
// of the earlier state.
void showPath(QLabel *label, const std::optional<QString> &path)
{
    if (!path) {
        label->setFont(DesignTokens::font(TypeToken::body, QFont()));
        label->setText(QStringLiteral("Not set"));
        label->setToolTip({});
        return;
    }
    // The font must be on the label before the text is shortened, since the cut is measured with
    // the label's own metrics. At an average character width of 7 pixels the limit is 64 * 7 = 448
    // pixels, and a path that fits is shown whole.
    QFont mono = DesignTokens::font(TypeToken::caption, QFont());
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    label->setFont(mono);
    // Long paths lose their middle, keeping the drive and the folder's own name.
    label->setText(label->fontMetrics().elidedText(*path, Qt::ElideMiddle,
                                                   kPathWidthInCharacters * label->fontMetrics().averageCharWidth()));
    // The tooltip carries the full path, as the label may show only its two ends.
    label->setToolTip(*path);
}
} // namespace

PathsStepView::PathsStepView(PathsSetupModel *model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // The view takes ownership, so the model is deleted with the step. Callers must not keep using
    // the pointer after the view is gone, nor delete it themselves.
    model->setParent(this);
    setObjectName(QStringLiteral("onboarding.paths"));
    QVBoxLayout *column = centredColumn(this, SizeToken::onboardingForm, SpaceToken::space300);
    QWidget *content = column->parentWidget();
    column->addWidget(
        new OnboardingSectionHeader(QStringLiteral("folder.circle.fill"), QStringLiteral("Configure File Locations"),
                                    QStringLiteral("Choose where to store your matters and templates"), content));
    // The lambdas hold the raw model pointer, which is sound because the model and the buttons
    // both end with this view.
    const FolderSection matters = folderSection(
        column, QStringLiteral("Matters Directory"), QStringLiteral("All matter folders will be created here"),
        QStringLiteral("onboarding.select_matters_root"), [model] { model->selectMattersRoot(); }, screen);
    const FolderSection templates = folderSection(
        column, QStringLiteral("Templates Directory"),
        QStringLiteral("Matter templates and precedents are stored here"),
        QStringLiteral("onboarding.select_templates_root"), [model] { model->selectTemplatesRoot(); }, screen);
    m_mattersPath = matters.path;
    m_mattersStatus = matters.status;
    m_templatesPath = templates.path;
    m_templatesStatus = templates.status;
    // One line serves the scan's progress and its result; refresh() chooses the content. The
    // control is registered on the inner text label, not on the whole line.
    m_packs = new SymbolText(TypeToken::caption, content);
    TestRegisteredModifier::attach(m_packs->text(), QStringLiteral("onboarding.matter_types"), TestControlKind::action,
                                   {}, &screen.controls);
    column->addWidget(m_packs);
    column->addWidget(centred(caption(QStringLiteral("You can change these paths later in Preferences"), content)));
    column->addStretch();
    connect(model, &PathsSetupModel::stateChanged, this, &PathsStepView::refresh);
    refresh();
    // Comes last, after the connection and the first refresh(), so that a state change caused by
    // appear() finds finished widgets and reaches the view.
    model->appear();
}

PathsStepView::~PathsStepView() = default;

void PathsStepView::refresh()
{
    showPath(m_mattersPath, m_model->mattersRoot());
    showPath(m_templatesPath, m_model->templatesRoot());
    // An error wins over a set folder: if a folder is already set and saving another one fails,
    // the line shows the red message and not the green confirmation. With neither, the line is
    // hidden and its old content simply stays unseen.
    const auto status = [](SymbolText *line, const std::optional<QString> &error, bool set, const QString &saved) {
        line->setVisible(error || set);
        if (error)
            line->setContent(QStringLiteral("exclamationmark.triangle.fill"), *error, ColorToken::systemRed);
        else if (set)
            line->setContent(QStringLiteral("checkmark.circle.fill"), saved, ColorToken::systemGreen);
    };
    status(m_mattersStatus, m_model->mattersSaveError(), m_model->mattersRoot().has_value(),
           QStringLiteral("Matters directory set"));
    status(m_templatesStatus, m_model->templatesSaveError(), m_model->templatesRoot().has_value(),
           QStringLiteral("Templates directory set"));
    // Hidden until a scan runs or a count exists. A running scan comes first in the choice below,
    // so an earlier count does not show during a new scan. After it, a count of 0 gives the orange
    // warning and a count of 3 the green line with the text for 3.
    m_packs->setVisible(m_model->isScanningPacks() || m_model->packCount().has_value());
    if (m_model->isScanningPacks())
        m_packs->setWorking(QStringLiteral("Checking for matter types\u2026"));
    else if (m_model->packCount() && *m_model->packCount() < 1)
        m_packs->setContent(QStringLiteral("exclamationmark.triangle.fill"),
                            QString::fromUtf8(PathsSetupModel::kNoMatterTypes), ColorToken::systemOrange);
    else if (m_model->packCount())
        m_packs->setContent(QStringLiteral("checkmark.circle.fill"), matterTypesFoundText(*m_model->packCount()),
                            ColorToken::systemGreen);
}

// ---- Numbering ----

NumberingStepView::NumberingStepView(OnboardingModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("onboarding.numbering"));
    QVBoxLayout *column = centredColumn(this, SizeToken::onboardingForm, SpaceToken::space300);
    QWidget *content = column->parentWidget();
    column->addWidget(
        new OnboardingSectionHeader(QStringLiteral("number.circle.fill"), QStringLiteral("Matter Numbering"),
                                    QStringLiteral("Choose how matters are numbered and named"), content));
    // Shared by the example number and the folder preview. The family is a generic name, and the
    // style hint steers Qt to a fixed-width font where that family is not found.
    QFont mono = DesignTokens::font(TypeToken::caption, font());
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);

    auto *numbering = new QVBoxLayout;
    numbering->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    numbering->addWidget(heading(QStringLiteral("Number Format"), content));
    // One row per format: the value for the model, the suffix of its control id and the two texts.
    // The numbers in the titles are fixed samples; the line under the choices shows the model's
    // own example.
    struct Option
    {
        MatterNumberFormat format;
        const char *id;
        const char *title;
        const char *explanation;
    };
    // The order matters: refresh() compares a button's position in this list with the numeric
    // value of its format. A new format must be placed so that the two still agree.
    const Option options[] = {
        {MatterNumberFormat::yearSequential, "year_sequential", "Year-Sequential (2025-00123)",
         "Format: YYYY-NNNNN (includes full year prefix)"},
        {MatterNumberFormat::pureSequential, "pure_sequential", "Sequential (000150)",
         "Format: NNNNNN (pure sequential numbering)"},
        {MatterNumberFormat::yearShortSequential, "year_short_sequential", "Short Year-Sequential (25-00123)",
         "Format: YY-NNNNN (includes 2-digit year prefix)"},
    };
    auto *group = new QButtonGroup(this);
    OnboardingModel *shared = &model;
    for (const Option &option : options) {
        auto *button = new QRadioButton(QLatin1String(option.title), content);
        // The format's numeric value becomes the button's id in the group, and idClicked hands it
        // back below, where it is cast to the format again.
        group->addButton(button, int(option.format));
        // Each format's explanation sits close under its button, so that the step fits without scrolling.
        auto *choice = new QVBoxLayout;
        choice->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        choice->addWidget(button);
        QLabel *explanation = caption(QLatin1String(option.explanation), content);
        // Indents by the radio indicator's width plus a gap, so the explanation starts about where
        // the button's text does. Asking the style keeps this right across platforms: an indicator
        // of 16 and a gap of 8 would give 24.
        explanation->setIndent(button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                               + DesignTokens::spacing(SpaceToken::space100));
        choice->addWidget(explanation);
        numbering->addLayout(choice);
        // A copy for the lambda, because `option` refers to an array that ends with the
        // constructor.
        const MatterNumberFormat format = option.format;
        TestRegisteredModifier::attach(
            button, QStringLiteral("onboarding.format.") + QLatin1String(option.id), TestControlKind::button,
            [shared, format] { shared->setMatterNumberFormat(format); }, &screen.controls);
        button->setAccessibleName(QLatin1String(option.title));
        m_formats.append(button);
    }
    // idClicked comes from a click and not from setChecked(), so refresh() can check a button
    // without sending the format back to the model.
    connect(group, &QButtonGroup::idClicked, &model,
            [shared](int id) { shared->setMatterNumberFormat(MatterNumberFormat(id)); });
    auto *example = new QHBoxLayout;
    example->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    QLabel *exampleTitle = caption(QStringLiteral("Example:"), content);
    exampleTitle->setWordWrap(false);
    example->addWidget(exampleTitle);
    m_example = caption({}, content, ColorToken::accentText);
    m_example->setFont(mono);
    example->addWidget(m_example, 1);
    numbering->addLayout(example);

    // Title and field share a container so that they appear and vanish together; refresh() shows
    // them for the pure sequential format only.
    m_startingBlock = new QWidget(content);
    auto *starting = new QVBoxLayout(m_startingBlock);
    starting->setContentsMargins(0, 0, 0, 0);
    starting->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    starting->addWidget(
        styledLabel(QStringLiteral("Starting Number"), TypeToken::subheadline, m_startingBlock, QFont::Medium));
    m_nextNumber = new QLineEdit(m_startingBlock);
    m_nextNumber->setFixedWidth(DesignTokens::size(SizeToken::numberField));
    m_nextNumber->setPlaceholderText(QStringLiteral("Number"));
    starting->addWidget(m_nextNumber);
    numbering->addWidget(m_startingBlock);
    column->addLayout(numbering);
    TestRegisteredModifier::attach(m_nextNumber, QStringLiteral("onboarding.next_number"), TestControlKind::textField,
                                   {}, &screen.controls);
    m_nextNumber->setAccessibleName(QStringLiteral("Starting Number"));
    // Commits when editing ends, on Return or when the field loses focus, and not on each key, so
    // half-typed numbers do not reach the model. The raw text is passed on; nothing is checked
    // here.
    connect(m_nextNumber, &QLineEdit::editingFinished, &model,
            [this, shared] { shared->commitNextNumberText(m_nextNumber->text()); });

    auto *naming = new QVBoxLayout;
    naming->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    naming->addWidget(heading(QStringLiteral("Folder Naming Template"), content));
    m_template = new QLineEdit(content);
    QFont fieldMono = DesignTokens::font(TypeToken::body, font());
    fieldMono.setFamily(QStringLiteral("monospace"));
    fieldMono.setStyleHint(QFont::Monospace);
    m_template->setFont(fieldMono);
    m_template->setPlaceholderText(QStringLiteral("Template"));
    naming->addWidget(m_template);
    TestRegisteredModifier::attach(m_template, QStringLiteral("onboarding.folder_template"), TestControlKind::textField,
                                   {}, &screen.controls);
    m_template->setAccessibleName(QStringLiteral("Folder Naming Template"));
    // textEdited fires for the user's typing but not for setText(), so the preview follows every
    // key while refresh() can write the field without a loop.
    connect(m_template, &QLineEdit::textEdited, &model, &OnboardingModel::setFolderNamingTemplate);
    naming->addWidget(caption(QStringLiteral("Available: {matterNumber}, {surname}, {givenName}, {matterType}, "
                                             "{clientNames}, {matterName} \u2014 plus any matter field key, e.g. "
                                             "{matter.re_line}"),
                              content));
    m_preview = caption({}, content, ColorToken::accentText);
    m_preview->setObjectName(QStringLiteral("onboarding.folder_preview"));
    m_preview->setFont(mono);
    // A faint accent background. The style sheet takes the alpha as a number up to 255, so a tenth
    // of full opacity comes to about 26. Each arg() fills the lowest remaining placeholder, so the
    // order of the calls must stay red, green, blue, alpha, radius, padding.
    const QColor tint = DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.1);
    m_preview->setStyleSheet(QStringLiteral("QLabel { background-color: rgba(%1, %2, %3, %4); border-radius: %5px; "
                                            "padding: %6px; }")
                                 .arg(tint.red())
                                 .arg(tint.green())
                                 .arg(tint.blue())
                                 .arg(tint.alpha())
                                 .arg(DesignTokens::radius(RadiusToken::small))
                                 .arg(DesignTokens::spacing(SpaceToken::space100)));
    naming->addWidget(m_preview);
    column->addLayout(naming);
    column->addWidget(
        centred(caption(QStringLiteral("You can customize these settings later in Preferences"), content)));
    column->addStretch();
    connect(&model, &OnboardingModel::stateChanged, this, &NumberingStepView::refresh);
    refresh();
}

NumberingStepView::~NumberingStepView() = default;

void NumberingStepView::refresh()
{
    const MatterNumberFormat format = m_model.matterNumberFormat();
    // Checks the button whose position equals the format's value, so value 1 checks the second
    // button. In an exclusive group Qt ignores unchecking the current button; checking the
    // matching one is what releases it, so the order of the loop does not matter.
    for (QRadioButton *button : std::as_const(m_formats))
        button->setChecked(m_formats.indexOf(button) == int(format));
    m_example->setText(m_model.exampleNumber());
    m_startingBlock->setVisible(format == MatterNumberFormat::pureSequential);
    // While the user is in the field its text is left alone. If "15" is typed but not committed
    // and the model signals for another reason, writing the stored number here would wipe the
    // input.
    if (!m_nextNumber->hasFocus())
        m_nextNumber->setText(QString::number(m_model.nextSequentialNumber()));
    // Written only when it differs, because setText() moves the cursor to the end. As each edit
    // goes to the model at once, an unconditional write would make the cursor jump while typing in
    // the middle of the template.
    if (m_template->text() != m_model.folderNamingTemplate())
        m_template->setText(m_model.folderNamingTemplate());
    m_preview->setText(QStringLiteral("Preview: ") + m_model.folderNamePreviewText());
}

// ---- Completion ----

CompleteStepView::CompleteStepView(CompleteStepModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    // As in the folder step, the view takes over the model and deletes it with itself.
    model->setParent(this);
    setObjectName(QStringLiteral("onboarding.complete"));
    QVBoxLayout *column = centredColumn(this, SizeToken::onboardingWelcome, SpaceToken::space300);
    QWidget *content = column->parentWidget();
    // The symbol and colour here are only a start; refresh() sets both from the model before the
    // constructor ends.
    m_status =
        new SymbolLabel(QStringLiteral("checkmark.circle.fill"), TypeToken::display, ColorToken::systemGreen, content);
    column->addWidget(m_status, 0, Qt::AlignHCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_title = centred(styledLabel({}, TypeToken::largeTitle, content, QFont::Bold));
    m_title->setObjectName(QStringLiteral("onboarding.complete_title"));
    m_subtitle = centred(styledLabel({}, TypeToken::body, content, QFont::Normal, ColorToken::secondary));
    m_subtitle->setObjectName(QStringLiteral("onboarding.complete_subtitle"));
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    column->addLayout(titles);

    auto *steps = new QVBoxLayout;
    steps->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    steps->addWidget(heading(QStringLiteral("Next Steps"), content));
    // The shortcut is kept in portable form and converted for display in the loop below.
    struct NextStep
    {
        const char *icon;
        const char *title;
        const char *shortcut;
    };
    // These rows only tell the user about the shortcuts; nothing is bound to a key here. If a
    // command's shortcut changes elsewhere, its text must be changed here too, and the settings
    // one also in the closing line below.
    const NextStep rows[] = {{"folder.badge.plus", "Create Your First Matter", "Ctrl+N"},
                             {"doc.badge.plus", "Generate Documents", "Ctrl+Shift+D"},
                             {"gear", "Adjust Settings", "Ctrl+,"}};
    for (const NextStep &step : rows) {
        auto *row = new QWidget(content);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        line->addWidget(new SymbolLabel(QLatin1String(step.icon), TypeToken::body, ColorToken::accent, row));
        line->addWidget(styledLabel(QLatin1String(step.title), TypeToken::subheadline, row), 1);
        // Converted once and used for both the badge and the accessible name, so what is read out
        // matches what is seen, such as "Adjust Settings, keyboard shortcut Ctrl+," on Windows.
        const QString shortcut = nativeShortcut(step.shortcut);
        line->addWidget(captionBadge(shortcut, ColorToken::secondary, row));
        row->setAccessibleName(QLatin1String(step.title) + QStringLiteral(", keyboard shortcut ") + shortcut);
        steps->addWidget(row);
    }
    column->addLayout(steps);
    column->addWidget(centred(caption(QStringLiteral("You can always reconfigure Vellox Devoz in Preferences (")
                                          + nativeShortcut("Ctrl+,") + QLatin1Char(')'),
                                      content)));
    column->addStretch();
    // The order is connect, refresh, then appear(), so that the step shows the model's current
    // state first and also takes in a change that appear() sets off.
    connect(model, &CompleteStepModel::stateChanged, this, &CompleteStepView::refresh);
    refresh();
    model->appear();
}

CompleteStepView::~CompleteStepView() = default;

void CompleteStepView::refresh()
{
    // One flag picks both the symbol and its colour, so the two cannot disagree. The title and
    // subtitle come ready from the model, and the next steps stay the same in either case.
    const bool attention = m_model->needsAttention();
    m_status->setSymbol(attention ? QStringLiteral("exclamationmark.triangle.fill")
                                  : QStringLiteral("checkmark.circle.fill"),
                        attention ? ColorToken::systemOrange : ColorToken::systemGreen);
    m_title->setText(m_model->title());
    m_subtitle->setText(m_model->subtitle());
}
