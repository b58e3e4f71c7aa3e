/*
 * Lays out the calculator card and ties its fields to the model. An edit is written to the model
 * and followed by a recompute; the model's signals then update the fields, the blocks that come
 * and go and the validation rows. Loops are avoided by comparing texts for the estate and by
 * blocking signals for the date. The constructor's order matters: the reveals wrap blocks already
 * built, and the first refreshes run last because they use those reveals.
 */
#include "ui/estate/intestacy/IntestacyCalculatorView.h"

#include "estatelib/ValidationError.h"
#include "platform/DialogService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/HeroMoneyFieldModel.h"
#include "ui/design/MoneyFields.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/estate/intestacy/IntestacyControls.h"
#include "ui/estate/intestacy/IntestacyFallbackBranches.h"
#include "ui/estate/intestacy/IntestacyIndigenousBlock.h"
#include "ui/estate/intestacy/IntestacyIssueTreeView.h"
#include "ui/estate/intestacy/IntestacyMotion.h"
#include "ui/estate/intestacy/IntestacyResultsView.h"
#include "ui/estate/intestacy/IntestacyReveal.h"
#include "ui/estate/intestacy/IntestacySectionCaption.h"
#include "ui/estate/intestacy/IntestacySpouseBlock.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/screen/ScreenContext.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace IntestacyControls;

namespace {

// `content` under a divider, shown and hidden together.
QWidget *divided(QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    column->addWidget(horizontalDivider(box));
    // `content` may arrive without a parent, as the blocks below do; the box becomes its parent
    // and so deletes it in the end.
    content->setParent(box);
    column->addWidget(content);
    return box;
}

} // namespace

IntestacyCalculatorView::IntestacyCalculatorView(IntestacyDistributionViewModel &model, const ScreenContext &screen,
                                                 QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    auto *card = new RoundedPanel(RoundedPanel::Look::materialCard(), this);
    outer->addWidget(card);
    outer->addStretch();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));

    m_estateModel = new HeroMoneyFieldModel(u"Net intestate estate"_s, model.estateText(), true, screen.clock, this);
    m_estate = new HeroMoneyField(m_estateModel, card);
    registerControl(m_estate->lineEdit(), u"intestacy.estate"_s, TestControlKind::textField, screen.controls);
    // Storing the text and recomputing hang on separate signals of the field's model: each change
    // of text is passed on, while the recompute waits for `edited`.
    connect(m_estateModel, &HeroMoneyFieldModel::textChanged, &m_model, &IntestacyDistributionViewModel::setEstateText);
    connect(m_estateModel, &HeroMoneyFieldModel::edited, &m_model, &IntestacyDistributionViewModel::recompute);
    // If the model announces a text the field has just sent it, the two are equal and the round
    // trip ends here; a text set elsewhere differs and is shown.
    connect(&m_model, &IntestacyDistributionViewModel::estateTextChanged, m_estateModel, [this] {
        if (m_estateModel->text() != m_model.estateText())
            m_estateModel->setText(m_model.estateText());
    });
    column->addWidget(m_estate);

    auto *dates = new QVBoxLayout;
    dates->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new IntestacySectionCaption(u"DATE OF DEATH"_s, card));
    dateRow->addStretch();
    m_deathDate = new QDateEdit(card);
    m_deathDate->setCalendarPopup(true);
    m_deathDate->setDisplayFormat(u"d MMMM yyyy"_s);
    m_deathDate->setToolTip(u"Date of death"_s);
    const auto showDeathDate = [this] {
        // Without the blocker setDate() would raise dateChanged, and merely showing the model's
        // date would set it again and recompute.
        const QSignalBlocker blocker(m_deathDate);
        // The model keeps a moment, the field a calendar day, so the moment is read in Sydney's
        // time zone: 14:00 UTC on 30 June is midnight there and shows as 1 July, whatever zone the
        // computer is set to.
        m_deathDate->setDate(m_model.deathDate().toTimeZone(QTimeZone(QByteArrayLiteral("Australia/Sydney"))).date());
    };
    showDeathDate();
    connect(&m_model, &IntestacyDistributionViewModel::deathDateChanged, m_deathDate, showDeathDate);
    // The date field itself takes the focus from its text, so it is the control registered.
    registerControl(m_deathDate, u"intestacy.death_date"_s, TestControlKind::textField, screen.controls);
    // The way back: the chosen day is turned into a moment in the model's terms. It is stored
    // before the recompute, which would otherwise work with the old date.
    connect(m_deathDate, &QDateEdit::dateChanged, this, [this](const QDate &day) {
        m_model.setDeathDate(IntestacyDistributionViewModel::startOfSydneyDay(day));
        m_model.recompute();
    });
    dateRow->addWidget(m_deathDate);
    dates->addLayout(dateRow);
    m_reference = new QLineEdit(model.matterReference(), card);
    m_reference->setPlaceholderText(u"Matter reference (optional)"_s);
    m_reference->setMaximumWidth(fontMetrics().averageCharWidth() * 40);
    registerControl(m_reference, u"intestacy.reference"_s, TestControlKind::textField, screen.controls);
    // The initial text was given to the constructor before this connection, so opening the card
    // doesn't recompute on its account. Unlike textEdited, textChanged also reports text set by
    // code, which therefore reaches the model too.
    connect(m_reference, &QLineEdit::textChanged, this, [this](const QString &reference) {
        m_model.setMatterReference(reference);
        m_model.recompute();
    });
    dates->addWidget(m_reference);
    column->addLayout(dates);

    m_spouses = new IntestacySpouseBlock(model, screen.controls, screen.motion);
    column->addWidget(divided(m_spouses, card));
    // The default address selects the issue; the fallback block builds the same kind of view with
    // the siblings as its root. The spouses are passed as the choices for a child's other parent.
    m_issue = new IntestacyIssueTreeView(model, IssueListAddress{}, u"ISSUE (CHILDREN)"_s, model.spouses(),
                                         u"intestacy"_s, screen.controls, screen.motion);
    column->addWidget(divided(m_issue, card));
    m_fallbackBlock = divided(new IntestacyFallbackBranches(model, screen.controls, screen.motion), card);
    column->addWidget(m_fallbackBlock);
    column->addWidget(divided(new IntestacyIndigenousBlock(model, screen.controls), card));

    auto *validation = new QWidget;
    m_validationRows = new QVBoxLayout(validation);
    m_validationRows->setContentsMargins(QMargins());
    m_validationRows->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    m_validationPanel = divided(validation, card);
    column->addWidget(m_validationPanel);

    // Connected before the results redraw themselves, so that leaving results fold away as they were.
    connect(&m_model, &IntestacyDistributionViewModel::resultChanged, this,
            &IntestacyCalculatorView::refreshVisibility);
    connect(&m_model, &IntestacyDistributionViewModel::dataUnavailableChanged, this,
            &IntestacyCalculatorView::refreshVisibility);
    m_results = new IntestacyResultsView(model, screen.controls, screen.motion);
    m_resultsBlock = divided(m_results, card);
    column->addWidget(m_resultsBlock);
    auto *moves = new IntestacyMotion(card, screen.motion);
    // The three reveals share one motion object. refreshVisibility() and refreshValidation() use
    // them without a null check, so they must exist before either runs.
    m_fallbackReveal = new IntestacyReveal(m_fallbackBlock, *moves);
    m_validationReveal = new IntestacyReveal(m_validationPanel, *moves);
    m_resultsReveal = new IntestacyReveal(m_resultsBlock, *moves);

    // A change of spouses matters twice: the issue editor needs the new choices for the other
    // parent, and the fallback block depends on whether a spouse survives.
    connect(&m_model, &IntestacyDistributionViewModel::spousesChanged, this, [this] {
        m_issue->setOtherParentChoices(m_model.spouses());
        refreshVisibility();
    });
    connect(&m_model, &IntestacyDistributionViewModel::validationErrorsChanged, this,
            &IntestacyCalculatorView::refreshValidation);
    connect(&m_model, &IntestacyDistributionViewModel::exportErrorChanged, this,
            &IntestacyCalculatorView::showExportError);
    // The model may already hold entries from an earlier showing, for which no signal will come,
    // so the panels are brought to its present state once by hand.
    refreshValidation();
    refreshVisibility();
}

IntestacyCalculatorView::~IntestacyCalculatorView() = default;

void IntestacyCalculatorView::refreshVisibility()
{
    m_fallbackReveal->setShown(!m_model.hasSurvivingSpouse());
    // Unavailable data opens the block even without a result, so that the results view has a place
    // to appear in that case.
    m_resultsReveal->setShown(m_model.result().has_value() || m_model.dataUnavailable());
}

void IntestacyCalculatorView::refreshValidation()
{
    const QList<ValidationError> &errors = m_model.validationErrors();
    // Told to hide before the rows are cleared, while the panel still has its content; the
    // opposite case below shows the panel after its rows are in.
    if (errors.isEmpty())
        m_validationReveal->setShown(false);
    clear(m_validationRows);
    if (errors.isEmpty())
        return;
    // This is the inner widget that carries the rows' layout, not the outer box with the divider
    // that the reveal shows and hides.
    QWidget *panel = m_validationRows->parentWidget();
    m_validationRows->addWidget(new IntestacySectionCaption(u"VALIDATION"_s, panel));
    for (const ValidationError &error : errors) {
        auto *row = new QWidget(panel);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(QMargins());
        line->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        auto *icon = new QLabel(row);
        // As high as a line of the callout font, so that with the top alignment below the icon
        // stands beside the first line of a message that wraps.
        const int extent = QFontMetrics(DesignTokens::font(TypeToken::callout, row->font())).height();
        icon->setPixmap(SymbolIcons::tintedPixmap(u"exclamationmark.triangle"_s, extent,
                                                  DesignTokens::color(ColorToken::systemRed),
                                                  row->devicePixelRatioF()));
        line->addWidget(icon, 0, Qt::AlignTop);
        line->addWidget(note(error.message(), TypeToken::callout, row, ColorToken::systemRed), 1);
        row->setAccessibleName(error.message());
        m_validationRows->addWidget(row);
    }
    m_validationReveal->setShown(true);
}

void IntestacyCalculatorView::showExportError()
{
    // Clearing the error is a change as well; returning here keeps it from opening a second alert
    // with no message.
    if (m_model.exportError().isEmpty())
        return;
    AlertRequest alert;
    alert.identifier = u"intestacy.export_failed"_s;
    alert.style = AlertRequest::Style::warning;
    alert.title = u"Couldn't export the distribution"_s;
    alert.message = m_model.exportError();
    // The number of the button is ignored: any answer dismisses the error in the model.
    m_screen.dialogs.alert(alert, this, [this](int) { m_model.dismissExportError(); });
}
