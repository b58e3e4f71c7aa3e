#include "ui/design/DesignTokens.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double channelLuminance(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    return 0.2126 * channelLuminance(color.redF()) + 0.7152 * channelLuminance(color.greenF())
        + 0.0722 * channelLuminance(color.blueF());
}

double contrast(const QColor &one, const QColor &other)
{
    const double a = luminance(one) + 0.05;
    const double b = luminance(other) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// `color` moved towards `target` in small steps until it reaches `minimum` against every one of
// `grounds` (or becomes `target`).
QColor raisedTo(const QColor &color, const QColor &target, std::initializer_list<QColor> grounds, double minimum)
{
    constexpr int kSteps = 20;
    QColor raised = color;
    for (int step = 1; step <= kSteps; ++step) {
        if (std::all_of(grounds.begin(), grounds.end(),
                        [&](const QColor &ground) { return contrast(raised, ground) >= minimum; }))
            break;
        const float t = float(step) / kSteps;
        raised = QColor::fromRgbF(color.redF() + (target.redF() - color.redF()) * t,
                                  color.greenF() + (target.greenF() - color.greenF()) * t,
                                  color.blueF() + (target.blueF() - color.blueF()) * t);
    }
    return raised;
}

// The strongest tint of a colour that words in that colour are written on (a chip, a selected row).
constexpr double kTextTint = 0.2;

struct FixedColor
{
    ColorToken token;
    QRgb light;
    QRgb dark;
};

// The fixed half of the token table: the warm canvas and ink, and the named system colours in
// their light and dark variants. The named colours are also the colours of words (a count, a
// status, a required mark), on the window and on a card or a tint of their own: each reaches 4.5:1
// against white, the canvas and a 20 % tint of itself in light, against the window, a card and a
// 20 % tint in dark.
constexpr std::array kFixed{
    FixedColor{ColorToken::canvasBackground, qRgb(247, 246, 243), 0 /* the desktop's window colour */},
    FixedColor{ColorToken::ink, qRgb(43, 42, 40), qRgb(247, 246, 243)},
    FixedColor{ColorToken::systemBlue, qRgb(0, 90, 200), qRgb(80, 160, 255)},
    FixedColor{ColorToken::systemGreen, qRgb(15, 110, 45), qRgb(48, 219, 91)},
    FixedColor{ColorToken::systemOrange, qRgb(155, 75, 0), qRgb(255, 179, 64)},
    FixedColor{ColorToken::systemRed, qRgb(190, 25, 25), qRgb(255, 115, 105)},
    FixedColor{ColorToken::systemPurple, qRgb(137, 68, 171), qRgb(218, 143, 255)},
    FixedColor{ColorToken::systemYellow, qRgb(255, 204, 0), qRgb(255, 214, 10)},
    FixedColor{ColorToken::white, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    FixedColor{ColorToken::black, qRgb(0, 0, 0), qRgb(0, 0, 0)},
};

struct SpaceStep
{
    SpaceToken token;
    int pixels;
};

constexpr std::array kSpaceSteps{
    SpaceStep{SpaceToken::space0, 0},    SpaceStep{SpaceToken::space025, 2},  SpaceStep{SpaceToken::space050, 4},
    SpaceStep{SpaceToken::space075, 6},  SpaceStep{SpaceToken::space100, 8},  SpaceStep{SpaceToken::space150, 12},
    SpaceStep{SpaceToken::space200, 16}, SpaceStep{SpaceToken::space250, 20}, SpaceStep{SpaceToken::space300, 24},
    SpaceStep{SpaceToken::space400, 32},
};

struct TypeStep
{
    TypeToken token;
    qreal scale;
};

// Fractions of the 12-pixel (9-point) default font: text styles land on whole pixels at that font
// (the caption at 0.85 is the one exception, kept from the first components), display styles on
// whole points.
constexpr std::array kTypeScale{
    TypeStep{TypeToken::caption, 0.85},      TypeStep{TypeToken::subheadline, 11.0 / 12},
    TypeStep{TypeToken::body, 1.0},          TypeStep{TypeToken::headline, 1.0},
    TypeStep{TypeToken::callout, 13.0 / 12}, TypeStep{TypeToken::field, 14.0 / 12},
    TypeStep{TypeToken::title3, 15.0 / 12},  TypeStep{TypeToken::title2, 17.0 / 12},
    TypeStep{TypeToken::title1, 20.0 / 12},  TypeStep{TypeToken::largeTitle, 22.0 / 9},
    TypeStep{TypeToken::display, 32.0 / 9},  TypeStep{TypeToken::displayLarge, 48.0 / 9},
};

} // namespace

namespace DesignTokens {

ColorScheme schemeOf(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    return window.lightnessF() < text.lightnessF() ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme currentScheme()
{
    return schemeOf(QGuiApplication::palette());
}

QPalette inheritedPalette(const QWidget *widget)
{
    const QWidget *parent = widget->isWindow() ? nullptr : widget->parentWidget();
    return parent ? parent->palette() : QApplication::palette(widget);
}

QColor color(ColorToken token, ColorScheme scheme, const QPalette &palette)
{
    switch (token) {
    case ColorToken::canvasBackground:
        if (scheme == ColorScheme::dark)
            return palette.color(QPalette::Window);
        break;
    case ColorToken::accent:
        return palette.color(QPalette::Highlight);
    case ColorToken::accentText:
        // The accent is also the fill white words are written on, too dark in the dark scheme for words
        // of its own colour on a card.
        return readableText(palette.color(QPalette::Highlight), palette);
    case ColorToken::primary:
        return palette.color(QPalette::WindowText);
    case ColorToken::secondary:
        // Strong enough for 4.5:1 on the window, a card, a text field and a button, in both schemes;
        // it is the faintest colour words take, never dimmed further.
        return withOpacity(palette.color(QPalette::WindowText), scheme == ColorScheme::dark ? 0.72 : 0.6);
    case ColorToken::controlBackground:
        return palette.color(QPalette::Base);
    default:
        break;
    }
    for (const FixedColor &fixed : kFixed) {
        if (fixed.token == token)
            return QColor::fromRgb(scheme == ColorScheme::dark ? fixed.dark : fixed.light);
    }
    return QColor();
}

QColor color(ColorToken token)
{
    const QPalette palette = QGuiApplication::palette();
    return color(token, schemeOf(palette), palette);
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor readableText(const QColor &color, const QPalette &palette)
{
    // A card is the field colour or, lighter in the dark scheme, the button colour.
    const QColor base = palette.color(QPalette::Base);
    const QColor button = palette.color(QPalette::Button);
    const auto tinted = [&color](const QColor &ground) {
        return QColor::fromRgbF(ground.redF() + (color.redF() - ground.redF()) * kTextTint,
                                ground.greenF() + (color.greenF() - ground.greenF()) * kTextTint,
                                ground.blueF() + (color.blueF() - ground.blueF()) * kTextTint);
    };
    return raisedTo(color, palette.color(QPalette::WindowText),
                    {palette.color(QPalette::Window), base, button, tinted(base), tinted(button)}, 4.5);
}

QPalette darkPalette()
{
    const QColor window(30, 30, 32);
    const QColor text(236, 236, 236);
    const QColor base(44, 44, 46);
    const QColor button(58, 58, 60);
    // Lighter than the window, so that frames, scroll bar handles and grooves, and the outlines
    // of check boxes and radio buttons stand out against it.
    const QColor light(100, 100, 104);
    const QColor midlight(80, 80, 84);
    const QColor mid(74, 74, 78);
    const QColor dark(22, 22, 24);
    const QColor shadow(0, 0, 0);
    QPalette palette(text, button, light, dark, mid, text, Qt::white, base, window);
    palette.setColor(QPalette::Midlight, midlight);
    palette.setColor(QPalette::Shadow, shadow);
    palette.setColor(QPalette::AlternateBase, QColor(52, 52, 55));
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(150, 150, 155));
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(100, 170, 255));
    palette.setColor(QPalette::LinkVisited, QColor(190, 140, 255));
    const QColor disabledText(132, 132, 136);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(44, 44, 46));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 84));
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, QColor(110, 110, 114));
    return palette;
}

QPalette lightPalette(QPalette desktop)
{
    const QColor window = desktop.color(QPalette::Active, QPalette::Window);
    const QColor base = desktop.color(QPalette::Active, QPalette::Base);
    const QColor ink = desktop.color(QPalette::Active, QPalette::WindowText);
    // The highlight is also the accent that links, chips and counts are written in, on the window
    // and on tints of itself, and the fill white words are written on: deepened to 5.5:1.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        desktop.setColor(group, QPalette::Highlight,
                         raisedTo(desktop.color(group, QPalette::Highlight), ink, {window, base}, 5.5));
    // Placeholder text (also the faint words of a header or an empty list) at 4.5:1 on the window and
    // on a field, as drawn (the desktop gives it as the text colour at part opacity).
    const QColor placeholder = desktop.color(QPalette::Active, QPalette::PlaceholderText);
    const QColor drawn =
        QColor::fromRgbF(window.redF() + (placeholder.redF() - window.redF()) * placeholder.alphaF(),
                         window.greenF() + (placeholder.greenF() - window.greenF()) * placeholder.alphaF(),
                         window.blueF() + (placeholder.blueF() - window.blueF()) * placeholder.alphaF());
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        desktop.setColor(group, QPalette::PlaceholderText, raisedTo(drawn, ink, {window, base}, 4.5));
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> texts[] = {{QPalette::WindowText, QPalette::Window},
                                                                         {QPalette::Text, QPalette::Base},
                                                                         {QPalette::ButtonText, QPalette::Button}};
    for (const auto &[text, ground] : texts) {
        const QColor disabled = desktop.color(QPalette::Disabled, text);
        desktop.setColor(QPalette::Disabled, text,
                         raisedTo(disabled, desktop.color(QPalette::Active, text),
                                  {window, desktop.color(QPalette::Disabled, ground)}, 3.0));
    }
    return desktop;
}

int spacing(SpaceToken token)
{
    for (const SpaceStep &step : kSpaceSteps) {
        if (step.token == token)
            return step.pixels;
    }
    return 0;
}

QMargins margins(SpaceToken all)
{
    const int size = spacing(all);
    return QMargins(size, size, size, size);
}

QMargins margins(SpaceToken horizontal, SpaceToken vertical)
{
    return margins(horizontal, vertical, horizontal, vertical);
}

QMargins margins(SpaceToken left, SpaceToken top, SpaceToken right, SpaceToken bottom)
{
    return QMargins(spacing(left), spacing(top), spacing(right), spacing(bottom));
}

int size(SizeToken token)
{
    switch (token) {
    case SizeToken::minimumExtent:
    case SizeToken::hairline:
    case SizeToken::roundingSlack:
        return 1;
    case SizeToken::focusedUnderline:
        return 2;
    case SizeToken::progressStrip:
        return 3;
    case SizeToken::statusDot:
        return 6;
    case SizeToken::timelineMarker:
        return 12;
    case SizeToken::cardSymbolColumn:
        return 14;
    case SizeToken::rowLeadingSymbol:
        return 16;
    case SizeToken::rowSymbolButton:
    case SizeToken::fundsLineSymbol:
        return 18;
    case SizeToken::pickerRowSymbol:
        return 20;
    case SizeToken::toggle:
        return 22;
    case SizeToken::noticeDismiss:
    case SizeToken::lineDeleteButton:
        return 24;
    case SizeToken::featureSymbol:
        return 28;
    case SizeToken::noteReadingMinimum:
        return 40;
    case SizeToken::paletteRow:
    case SizeToken::gstColumn:
        return 44;
    case SizeToken::textAreaMinimum:
        return 60;
    case SizeToken::standingNotesMinimum:
        return 72;
    case SizeToken::noteEditorMinimum:
        return 80;
    case SizeToken::loadingSpinner:
        return 84;
    case SizeToken::settlementAmount:
        return 90;
    case SizeToken::jumpRail:
        return 96;
    case SizeToken::stateField:
        return 100;
    case SizeToken::postcodeField:
        return 110;
    case SizeToken::footerButton:
    case SizeToken::narrativeMinimum:
    case SizeToken::leadLogMinimum:
    case SizeToken::invoiceAmount:
        return 120;
    case SizeToken::standingNotesMaximum:
        return 136;
    case SizeToken::storedValuesKey:
    case SizeToken::institutionField:
        return 140;
    case SizeToken::textAreaMaximum:
    case SizeToken::numberField:
        return 150;
    case SizeToken::invoiceNumberField:
        return 160;
    case SizeToken::sidebarMinimum:
    case SizeToken::collectedValues:
    case SizeToken::storedValuesHeight:
        return 180;
    case SizeToken::phoneField:
    case SizeToken::promptButton:
    case SizeToken::payToField:
    case SizeToken::overlayProgressBar:
        return 200;
    case SizeToken::sidebar:
        return 210;
    case SizeToken::updateSummary:
        return 216;
    case SizeToken::filterField:
    case SizeToken::crossPackRows:
    case SizeToken::screedList:
    case SizeToken::settlementField:
    case SizeToken::noteEditorMaximum:
        return 220;
    case SizeToken::referenceList:
        return 230;
    case SizeToken::progressBarMinimum:
    case SizeToken::matterSidebar:
    case SizeToken::billTypeField:
        return 240;
    case SizeToken::presetNameField:
    case SizeToken::quickTooltip:
        return 250;
    case SizeToken::documentSearchField:
        return 256;
    case SizeToken::datePopover:
        return 260;
    case SizeToken::screedWord:
    case SizeToken::storedValuesNotice:
    case SizeToken::sidebarMaximum:
        return 280;
    case SizeToken::cardDatePopover:
    case SizeToken::setupProgress:
    case SizeToken::institutionList:
        return 300;
    case SizeToken::savePresetSheet:
    case SizeToken::aboutText:
    case SizeToken::screedName:
    case SizeToken::leadLogColumn:
    case SizeToken::declinePopover:
        return 320;
    case SizeToken::matterInspector:
        return 330;
    case SizeToken::whatsNewList:
        return 340;
    case SizeToken::updateProgress:
        return 352;
    case SizeToken::stateMessage:
    case SizeToken::detailsBoxMinimum:
    case SizeToken::intakePreview:
    case SizeToken::bulkDeclineSheet:
        return 360;
    case SizeToken::updateReady:
        return 368;
    case SizeToken::abandonPopover:
        return 376;
    case SizeToken::intakeAnswers:
    case SizeToken::windowMessage:
    case SizeToken::whatsNewPopover:
        return 380;
    case SizeToken::noticeCard:
    case SizeToken::matterPaneMinimum:
    case SizeToken::updateWide:
        return 400;
    case SizeToken::warningCard:
    case SizeToken::milestoneSheet:
        return 420;
    case SizeToken::onboardingSubtitle:
    case SizeToken::storedValuesBox:
        return 450;
    case SizeToken::milestoneAnswers:
        return 460;
    case SizeToken::detailsBox:
    case SizeToken::interviewColumn:
        return 500;
    case SizeToken::onboardingWelcome:
        return 550;
    case SizeToken::commandPalette:
        return 560;
    case SizeToken::onboardingForm:
        return 600;
    case SizeToken::formColumn:
        return 640;
    case SizeToken::estateColumn:
        return 700;
    case SizeToken::pageColumn:
        return 760;
    case SizeToken::formPage:
        return 780;
    case SizeToken::dashboardColumn:
        return 1060;
    }
    return 0;
}

QSize sheetSize(SheetSizeToken token)
{
    switch (token) {
    case SheetSizeToken::picker:
        return {520, 460};
    case SheetSizeToken::institutionPicker:
        return {650, 500};
    case SheetSizeToken::institutionPickerOpening:
        return {700, 600};
    case SheetSizeToken::settlementOverride:
        return {440, 460};
    case SheetSizeToken::documentPreview:
        return {650, 550};
    case SheetSizeToken::documentPreviewView:
        return {600, 500};
    case SheetSizeToken::newMatterWizard:
        return {700, 500};
    case SheetSizeToken::newMatterWizardOpening:
        return {820, 640};
    case SheetSizeToken::mattersFolderPrompt:
        return {500, 450};
    case SheetSizeToken::newDocumentWizard:
        return {700, 600};
    case SheetSizeToken::newDocumentWizardOpening:
        return {820, 700};
    case SheetSizeToken::crossPackFields:
        return {500, 450};
    case SheetSizeToken::crossPackFieldsOpening:
        return {540, 520};
    case SheetSizeToken::templateTester:
        return {900, 600};
    case SheetSizeToken::templateValidation:
        return {700, 500};
    case SheetSizeToken::editMatterDetails:
        return {700, 550};
    case SheetSizeToken::editMatterDetailsOpening:
        return {780, 760};
    case SheetSizeToken::invoiceWording:
        return {760, 560};
    case SheetSizeToken::invoiceWordingOpening:
        return {860, 680};
    case SheetSizeToken::foldersWithoutLeads:
        return {640, 480};
    case SheetSizeToken::newLead:
        return {640, 500};
    case SheetSizeToken::leadInspector:
        return {640, 600};
    case SheetSizeToken::leadInspectorOpening:
        return {760, 600};
    case SheetSizeToken::onboarding:
        return {700, 550};
    case SheetSizeToken::onboardingOpening:
        return {760, 680};
    case SheetSizeToken::engineSetup:
        return {620, 620};
    case SheetSizeToken::termsAcceptance:
        return {620, 650};
    case SheetSizeToken::screeningResults:
        return {560, 400};
    case SheetSizeToken::screeningResultsOpening:
        return {560, 640};
    case SheetSizeToken::intakeReview:
        return {860, 600};
    case SheetSizeToken::intakeReviewOpening:
        return {920, 640};
    case SheetSizeToken::matterView:
        return {800, 600};
    case SheetSizeToken::matterViewWithInspector:
        return {1130, 600};
    case SheetSizeToken::matterWindow:
        return {700, 500};
    case SheetSizeToken::matterWindowOpening:
        return {800, 900};
    case SheetSizeToken::mainPage:
        return {760, 640};
    }
    return {};
}

qreal radius(RadiusToken token)
{
    switch (token) {
    case RadiusToken::extraSmall:
        return 4;
    case RadiusToken::small:
        return 6;
    case RadiusToken::medium:
        return 10;
    case RadiusToken::large:
        return 16;
    }
    return 0;
}

qreal typeScale(TypeToken token)
{
    for (const TypeStep &step : kTypeScale) {
        if (step.token == token)
            return step.scale;
    }
    return 1.0;
}

QFont font(TypeToken token, QFont base)
{
    const qreal scale = typeScale(token);
    if (base.pointSizeF() > 0)
        base.setPointSizeF(base.pointSizeF() * scale);
    else if (base.pixelSize() > 0)
        base.setPixelSize(qMax(1, qRound(base.pixelSize() * scale)));
    if (token == TypeToken::headline)
        base.setWeight(QFont::DemiBold);
    return base;
}

QFont font(TypeToken token, QFont base, QFont::Weight weight)
{
    QFont sized = font(token, std::move(base));
    sized.setWeight(weight);
    return sized;
}

QFont monospacedFont(TypeToken token, QFont base)
{
    QFont mono = font(token, std::move(base));
    mono.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    mono.setStyleHint(QFont::Monospace);
    return mono;
}

} // namespace DesignTokens
