/*
 * Shows the results of a template validation run as a scrolling column of cards that open to list
 * their issues. The constructor builds the fixed parts, namely header, scroll area and footer, and
 * leaves the cards to a single function that throws the old list away and makes a new one from the
 * stored results. New results and a toggled card both go through that rebuild, so the cards hold
 * no state of their own: the results and the set of open ids live in the dialog. Validation and
 * opening folders are left to callbacks given at construction, and new results come back through
 * setResults.
 */
#include "ui/documents/TemplateValidationSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/documents/PreviewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How a pack's status is drawn: symbol and its colour, then the card's outline colour and opacity.
// The symbol points at a string literal, so copies of the struct can be passed around freely.
struct StatusLook
{
    const char *symbol;
    ColorToken colour;
    ColorToken border;
    double borderOpacity;
};

// A valid pack gets a faint neutral outline at 0.2, while warnings and errors are outlined in
// their own colour at 0.3, so packs needing attention stand out. A value outside the enum falls
// past the switch and looks valid.
StatusLook lookOf(ValidationStatus status)
{
    switch (status) {
    case ValidationStatus::valid:
        return {"checkmark.circle.fill", ColorToken::systemGreen, ColorToken::secondary, 0.2};
    case ValidationStatus::warning:
        return {"exclamationmark.triangle.fill", ColorToken::systemOrange, ColorToken::systemOrange, 0.3};
    case ValidationStatus::error:
        return {"xmark.circle.fill", ColorToken::systemRed, ColorToken::systemRed, 0.3};
    }
    return {"checkmark.circle.fill", ColorToken::systemGreen, ColorToken::secondary, 0.2};
}

// The unfilled symbols here mark single issues, apart from the filled ones that lookOf gives a
// whole pack. An unknown severity falls back to the info look.
std::pair<const char *, ColorToken> severityLook(ValidationSeverity severity)
{
    switch (severity) {
    case ValidationSeverity::error:
        return {"xmark.circle", ColorToken::systemRed};
    case ValidationSeverity::warning:
        return {"exclamationmark.triangle", ColorToken::systemOrange};
    case ValidationSeverity::info:
        return {"info.circle", ColorToken::systemBlue};
    }
    return {"info.circle", ColorToken::systemBlue};
}

// A rounded card on the control background, outlined in its status colour; a press anywhere on it
// toggles it when it can open.
class ResultCard final : public QWidget
{
public:
    // An empty onPress makes the card inert: it keeps the normal cursor and ignores clicks.
    ResultCard(ColorToken border, double opacity, std::function<void()> onPress, QWidget *parent)
        : QWidget(parent), m_border(border), m_opacity(opacity), m_onPress(std::move(onPress))
    {
        // Tests the member, because the parameter was already moved from in the initialiser list.
        if (m_onPress)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal radius = DesignTokens::radius(RadiusToken::medium);
        // The pen is one pixel wide and centred on the path, so the half-pixel inset keeps the
        // whole outline inside the widget. On a card 100 wide the path runs from 0.5 to 99.5 and
        // the stroke covers 0 to 100; without the inset its outer half would be clipped.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(shape, PreviewStyle::color(this, ColorToken::controlBackground));
        painter.setPen(QPen(PreviewStyle::color(this, m_border, m_opacity), 1));
        painter.drawPath(shape);
    }

    // Acts on release rather than press, and only if the pointer is still over the card, so
    // dragging off before letting go cancels the click.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onPress && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onPress();
    }

private:
    ColorToken m_border;
    double m_opacity;
    std::function<void()> m_onPress;
};

} // namespace

// The base class must be built first and the actions are moved into the member, so later code
// reads m_actions and not the parameter.
TemplateValidationSheet::TemplateValidationSheet(Actions actions, TestControlRegistry &controls, QWidget *parent)
    : QDialog(parent), m_actions(std::move(actions))
{
    setWindowTitle(QStringLiteral("Template Validation Results"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(DesignTokens::sheetSize(SheetSizeToken::templateValidation));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    header->addWidget(
        new SymbolLabel(QStringLiteral("checkmark.seal.fill"), TypeToken::title2, ColorToken::accent, this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    titles->addWidget(
        new TintedLabel(QStringLiteral("Template Validation Results"), TypeToken::headline, ColorToken::primary, this));
    m_summary = new TintedLabel(QString(), TypeToken::subheadline, ColorToken::secondary, this);
    m_summary->setObjectName(QStringLiteral("template_validation.summary"));
    titles->addWidget(m_summary);
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    m_cards = new QVBoxLayout(holder);
    m_cards->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    // This layout only ever holds m_list, whose own layout spaces the cards.
    m_cards->setSpacing(0);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    column->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    footer->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    footer->addWidget(new TintedLabel(QStringLiteral("Templates are validated automatically on startup"),
                                      TypeToken::caption, ColorToken::secondary, this));
    footer->addStretch(1);
    m_errorsWarning = new TintedLabel(QStringLiteral("Fix errors before using templates"), TypeToken::caption,
                                      ColorToken::systemRed, this);
    footer->addWidget(m_errorsWarning);
    m_validateAgain = new QPushButton(QStringLiteral("Validate Again"), this);
    // Buttons in a dialog are auto-default unless told otherwise, so this one would take over
    // Return when focused. Turning it off leaves Return with Dismiss.
    m_validateAgain->setAutoDefault(false);
    m_validateAgain->setToolTip(QStringLiteral("Re-run template validation now"));
    footer->addWidget(m_validateAgain);
    m_dismiss = new QPushButton(QStringLiteral("Dismiss"), this);
    m_dismiss->setDefault(true);
    footer->addWidget(m_dismiss);
    column->addLayout(footer);

    // One closure serves both the click and the registered test control, so the two run the same
    // code. It does nothing when no callback was given.
    const auto validate = [this] {
        if (m_actions.validateAgain)
            m_actions.validateAgain();
    };
    connect(m_validateAgain, &QPushButton::clicked, this, validate);
    connect(m_dismiss, &QPushButton::clicked, this, &QDialog::reject);
    TestRegisteredModifier::attach(m_validateAgain, QStringLiteral("template_validation.validate_again"),
                                   TestControlKind::button, validate, &controls);
    TestRegisteredModifier::attach(
        m_dismiss, QStringLiteral("template_validation.dismiss"), TestControlKind::button, [this] { reject(); },
        &controls);
    // Has to come last, since it writes to the summary, the errors warning and the card layout
    // made above. With no results yet the summary reads "0 templates, 0 valid".
    rebuild();
}

// The total and the valid count always appear, while warnings and errors are added only when above
// zero. Two valid packs give "2 templates, 2 valid", and a single failing one gives "1 template, 0
// valid, 1 with errors".
QString TemplateValidationSheet::summaryLine(const QList<TemplateValidationResult> &results)
{
    const auto count = [&](ValidationStatus status) {
        return std::count_if(results.cbegin(), results.cend(),
                             [status](const TemplateValidationResult &result) { return result.status == status; });
    };
    const qsizetype total = results.size();
    QStringList parts{QString::number(total)
                          + (total == 1 ? QStringLiteral(" template") : QStringLiteral(" templates")),
                      QString::number(count(ValidationStatus::valid)) + QStringLiteral(" valid")};
    if (const auto warnings = count(ValidationStatus::warning); warnings > 0)
        parts.append(QString::number(warnings) + QStringLiteral(" with warnings"));
    if (const auto errors = count(ValidationStatus::error); errors > 0)
        parts.append(QString::number(errors) + QStringLiteral(" with errors"));
    return parts.join(QStringLiteral(", "));
}

QString TemplateValidationSheet::summary() const
{
    return m_summary->text();
}

bool TemplateValidationSheet::warnsOfErrors() const
{
    // Asks isHidden rather than isVisible, because a label inside a dialog that is not on screen
    // is never visible, even when it is set to show.
    return !m_errorsWarning->isHidden();
}

// The set of open ids is left alone, so a pack that was open stays open after another run if it
// still has issues.
void TemplateValidationSheet::setResults(const QList<TemplateValidationResult> &results)
{
    m_results = results;
    rebuild();
}

// Changes only the button; the cards of the last run stay up. The caller must pass false when the
// run ends, or the button stays disabled.
void TemplateValidationSheet::setValidating(bool validating)
{
    m_validateAgain->setText(validating ? QStringLiteral("Validating…") : QStringLiteral("Validate Again"));
    m_validateAgain->setEnabled(!validating);
}

void TemplateValidationSheet::toggle(const QString &templateId)
{
    // remove returns true when the id was in the set, which closes the card. Otherwise nothing was
    // removed and the id is inserted, so two calls in a row restore the first state.
    if (!m_expanded.remove(templateId))
        m_expanded.insert(templateId);
    rebuild();
}

// Remakes the summary, the warning and the card list from m_results and m_expanded. Anything that
// changes either of those must call this for the change to show.
void TemplateValidationSheet::rebuild()
{
    m_summary->setText(summaryLine(m_results));
    m_errorsWarning->setVisible(std::any_of(m_results.cbegin(), m_results.cend(), [](const auto &result) {
        return result.status == ValidationStatus::error;
    }));
    // On the first call, from the constructor, m_list is still null.
    PreviewStyle::discard(m_list);
    m_list = new QWidget(m_cards->parentWidget());
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins({});
    list->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // Refilled below as issue rows are made, so it holds the issues of open cards only, in display
    // order.
    m_shownIssues.clear();
    for (const TemplateValidationResult &result : std::as_const(m_results)) {
        const QString id = result.matterTemplate.id;
        const bool hasIssues = !result.issues.isEmpty();
        // An id may remain in the set after its pack's issues are gone, so having issues is
        // checked too; such a card is drawn closed.
        const bool expanded = hasIssues && m_expanded.contains(id);
        const StatusLook look = lookOf(result.status);
        std::function<void()> press;
        // Captures the id by value, because result refers into m_results, which setResults
        // replaces while cards exist. Packs without issues keep press empty and so cannot be
        // toggled.
        if (hasIssues)
            press = [this, id] { toggle(id); };
        auto *card = new ResultCard(look.border, look.borderOpacity, press, m_list);
        card->setObjectName(QStringLiteral("template_validation.card.") + id);
        if (hasIssues) {
            card->setToolTip(expanded ? QStringLiteral("Hide issues") : QStringLiteral("Show issues"));
            card->setAccessibleName(result.matterTemplate.name
                                    + (expanded ? QStringLiteral(", expanded") : QStringLiteral(", collapsed")));
        }
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
        row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        row->addWidget(new SymbolLabel(QLatin1String(look.symbol), TypeToken::title3, look.colour, card));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        texts->addWidget(new TintedLabel(result.matterTemplate.name, TypeToken::headline, ColorToken::primary, card));
        texts->addWidget(new TintedLabel(result.summary(), TypeToken::caption, ColorToken::secondary, card));
        row->addLayout(texts, 1);
        if (hasIssues) {
            row->addWidget(new SymbolLabel(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                                           TypeToken::caption, ColorToken::secondary, card));
        }
        auto *folder = new QToolButton(card);
        folder->setAutoRaise(true);
        folder->setIcon(QIcon(SymbolIcons::tintedPixmap(
            QStringLiteral("folder"), 16, PreviewStyle::color(this, ColorToken::secondary), devicePixelRatioF())));
        folder->setToolTip(QStringLiteral("Open template folder in Files"));
        folder->setAccessibleName(folder->toolTip());
        // The pack is copied into the closure, which can outlive this loop's reference. The button
        // handles its own clicks, so opening the folder does not also toggle the card.
        connect(folder, &QToolButton::clicked, this, [this, pack = result.matterTemplate] {
            if (m_actions.openFolder)
                m_actions.openFolder(pack);
        });
        row->addWidget(folder);
        list->addWidget(card);
        if (!expanded)
            continue;
        for (const ValidationIssue &issue : result.issues) {
            const auto [symbol, colour] = severityLook(issue.severity);
            auto *issueBox = new RoundedBox(colour, 0.05, m_list);
            auto *issueRow = new QHBoxLayout(issueBox);
            issueRow->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
            issueRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
            issueRow->addWidget(new SymbolLabel(QLatin1String(symbol), TypeToken::caption, colour, issueBox), 0,
                                Qt::AlignTop);
            auto *lines = new QVBoxLayout;
            lines->setSpacing(DesignTokens::spacing(SpaceToken::space050));
            auto *text = new TintedLabel(issue.displayText(), TypeToken::callout, ColorToken::primary, issueBox);
            text->setWordWrap(true);
            lines->addWidget(text);
            if (issue.suggestion) {
                auto *suggestion =
                    new TintedLabel(*issue.suggestion, TypeToken::caption, ColorToken::secondary, issueBox);
                // font() hands back a copy, so the italic version has to be set again to take
                // effect.
                QFont italic = suggestion->font();
                italic.setItalic(true);
                suggestion->setFont(italic);
                suggestion->setWordWrap(true);
                lines->addWidget(suggestion);
            }
            issueRow->addLayout(lines, 1);
            // A vertical layout has no indent for a single item, so each issue box sits in a row
            // of its own whose left margin provides it.
            auto *indented = new QHBoxLayout;
            // Under the card's text, past its status symbol.
            indented->setContentsMargins(
                DesignTokens::spacing(SpaceToken::space400) + DesignTokens::spacing(SpaceToken::space100), 0, 0, 0);
            indented->addWidget(issueBox);
            list->addLayout(indented);
            m_shownIssues.append(issue.displayText());
        }
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading over the
    // scroll area.
    list->addStretch(1);
    m_cards->addWidget(m_list);
    // A widget created under a parent already on screen starts hidden, so a rebuild while the
    // dialog is open has to show it.
    m_list->show();
}
