/*
 * Shows a matter's estate distribution as cards: net estate, costs and residue, shares of the
 * residue, and an optional note. The model does the calculations and this widget only displays
 * them. Typing goes to the model through editField(), and the model's snapshotChanged signal leads
 * to refresh(), which writes the new snapshot into the labels and fields. The constructor builds
 * the parts that stay, while the net estate rows and beneficiary rows are made later from the
 * snapshot. Labels that must be found again are kept by id in m_figures, and share fields by
 * beneficiary index in m_shares.
 */
#include "ui/estate/reference/MatterEstateSection.h"

#include "estate/EstateDistributionEngine.h"
#include "records/InstitutionEnumerations.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/estate/intestacy/IntestacyControls.h"
#include "ui/estate/model/EstateSectionModel.h"
#include "ui/estate/reference/ReferenceParts.h"
#include "ui/screen/ScreenContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ReferenceParts;

namespace {

constexpr auto kIdPrefix = "matter.estate.";

// Makes an empty card with its header already in place. The card is returned for the caller to put
// in a layout, and `column` is pointed at the card's own layout, where the caller adds the content
// below the header.
RoundedPanel *estateCard(const QString &title, const QString &symbol, QWidget *parent, QVBoxLayout *&column)
{
    auto *panel = new RoundedPanel(RoundedPanel::Look::materialCard(), parent);
    column = new QVBoxLayout(panel);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    column->addWidget(new SectionHeader(title, symbol, panel));
    return panel;
}

QLineEdit *amountField(const QString &placeholder, int width, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setFixedWidth(width);
    field->setFont(DesignTokens::monospacedFont(TypeToken::caption, field->font()));
    return field;
}

} // namespace

// Builds the widgets that live as long as the section. The "residue" and "shares_total" figures
// have to be made here, because refresh() looks them up and uses them without a null test.
MatterEstateSection::MatterEstateSection(EstateSectionModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen)
{
    setObjectName(u"matter.section.estate"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    auto *scroll = new QScrollArea(this);
    // The holder follows the width of the viewport, so the wrapped texts reflow when the window is
    // resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the estate's controls
    outer->addWidget(scroll);
    auto *holder = new QWidget(scroll);
    auto *holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    auto *content = new QWidget(holder);
    content->setMaximumWidth(DesignTokens::size(SizeToken::estateColumn));
    // The top alignment keeps the content from being stretched down when the viewport is taller
    // than the cards.
    holderRow->addWidget(content, 1, Qt::AlignTop);
    scroll->setWidget(holder);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));

    column->addWidget(text(u"Estate distribution"_s, TypeToken::title2, ColorToken::primary, content, QFont::DemiBold));
    QLabel *explanation =
        text(u"Net estate builds from the values at death recorded on the Institutions tab plus the property value; "
             "residue and entitlements update as you type and flow into the distribution letters."_s,
             TypeToken::body, ColorToken::secondary, content);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    // This line and m_cards are alternatives: refresh() shows the line without a snapshot and the
    // cards with one.
    m_unavailable = text(u"This section is available on deceased-estate matters."_s, TypeToken::caption,
                         ColorToken::secondary, content);
    column->addWidget(m_unavailable);

    m_cards = new QWidget(content);
    auto *cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(QMargins());
    cards->setSpacing(DesignTokens::spacing(SpaceToken::space200));

    QVBoxLayout *net = nullptr;
    cards->addWidget(estateCard(u"Net estate"_s, u"building.columns"_s, m_cards, net));
    // The rows get a widget of their own, so that rebuildNetEstate() can clear its layout without
    // removing the card's header.
    auto *netBody = new QWidget(m_cards);
    m_netRows = new QVBoxLayout(netBody);
    m_netRows->setContentsMargins(QMargins());
    m_netRows->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    net->addWidget(netBody);

    QVBoxLayout *costs = nullptr;
    RoundedPanel *costsCard = estateCard(u"Costs & legacies"_s, u"minus.circle"_s, m_cards, costs);
    cards->addWidget(costsCard);
    auto *fields = new QHBoxLayout;
    fields->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    // The width is counted in average characters of the widget's font, so it grows with the font:
    // at 7 pixels a character the fields are 140 pixels wide.
    const int fieldWidth = fontMetrics().averageCharWidth() * 20;
    // Builds one titled amount field with a hint below it and returns the field. It captures by
    // reference, which is fine as it is called only inside this constructor.
    const auto fieldColumn = [&](const QString &title, const QString &hint, const QString &key, const QString &id) {
        auto *box = new QVBoxLayout;
        box->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        box->addWidget(text(title, TypeToken::caption, ColorToken::secondary, costsCard));
        QLineEdit *field = amountField(u"$0"_s, fieldWidth, costsCard);
        registerControl(field, QLatin1String(kIdPrefix) + id, TestControlKind::textField, m_screen.controls);
        // The slot copies `key`, because the parameter is gone by the time the user types.
        // textEdited is sent for the user's edits and not for setText(), so text written into the
        // field by code does not come back as an edit.
        connect(field, &QLineEdit::textEdited, this,
                [this, key](const QString &typed) { m_model.editField(key, typed); });
        box->addWidget(field);
        box->addWidget(text(hint, TypeToken::caption, ColorToken::secondary, costsCard));
        fields->addLayout(box);
        return field;
    };
    m_adminCosts = fieldColumn(u"Administration costs"_s, u"Funeral, our costs, filing fees, valuations"_s,
                               QString::fromLatin1(EstateSectionModel::kAdminCostsKey), u"admin_costs"_s);
    m_legacies = fieldColumn(u"Specific legacies"_s, u"Total of fixed gifts paid before the residue"_s,
                             QString::fromLatin1(EstateSectionModel::kLegaciesKey), u"legacies"_s);
    fields->addStretch(1);
    costs->addLayout(fields);
    costs->addWidget(horizontalDivider(costsCard));
    auto *residueRow = new QHBoxLayout;
    residueRow->addWidget(
        text(u"Residue for distribution"_s, TypeToken::body, ColorToken::primary, costsCard, QFont::DemiBold));
    residueRow->addStretch(1);
    QLabel *residue = figure(u"residue"_s, costsCard);
    residue->setFont(DesignTokens::monospacedFont(TypeToken::body, residue->font()));
    // The font is read back and only its weight changed, which keeps the monospaced face set just
    // above.
    residue->setFont([&] {
        QFont bold = residue->font();
        bold.setWeight(QFont::DemiBold);
        return bold;
    }());
    residueRow->addWidget(residue);
    costs->addLayout(residueRow);
    m_residueWarning = text(u"Costs and legacies exceed the net estate — check the figures."_s, TypeToken::caption,
                            ColorToken::systemRed, costsCard);
    costs->addWidget(m_residueWarning);

    QVBoxLayout *distribution = nullptr;
    RoundedPanel *distributionCard = estateCard(u"Distribution of residue"_s, u"chart.pie"_s, m_cards, distribution);
    cards->addWidget(distributionCard);
    auto *beneficiaries = new QWidget(distributionCard);
    m_beneficiaryRows = new QVBoxLayout(beneficiaries);
    m_beneficiaryRows->setContentsMargins(QMargins());
    m_beneficiaryRows->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    distribution->addWidget(beneficiaries);
    // The divider, the total and the warning share one widget, so refresh() can hide them together
    // when there are no beneficiaries.
    m_shareTotals = new QWidget(distributionCard);
    auto *totals = new QVBoxLayout(m_shareTotals);
    totals->setContentsMargins(QMargins());
    totals->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    totals->addWidget(horizontalDivider(m_shareTotals));
    auto *percentRow = new QHBoxLayout;
    percentRow->addWidget(text(u"Shares total"_s, TypeToken::caption, ColorToken::secondary, m_shareTotals));
    percentRow->addStretch(1);
    QLabel *percent = figure(u"shares_total"_s, m_shareTotals);
    QFont percentFont = DesignTokens::monospacedFont(TypeToken::body, percent->font());
    percentFont.setWeight(QFont::DemiBold);
    percent->setFont(percentFont);
    percentRow->addWidget(percent);
    totals->addLayout(percentRow);
    m_sharesWarning = text(u"Shares don't total 100% — the entitlements won't exhaust the residue."_s,
                           TypeToken::caption, ColorToken::systemOrange, m_shareTotals);
    totals->addWidget(m_sharesWarning);
    distribution->addWidget(m_shareTotals);

    m_note = new RoundedPanel({ColorToken::systemOrange, 0.12, ColorToken::systemOrange, 0, RadiusToken::extraSmall},
                              m_cards);
    auto *noteRow = new QHBoxLayout(m_note);
    noteRow->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    noteRow->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    noteRow->addWidget(new SymbolLabel(u"percent"_s, TypeToken::caption, ColorToken::systemOrange, m_note), 0,
                       Qt::AlignTop);
    // Starts blank; refresh() fills it and shows the panel only when the model has a note.
    m_noteText = text(QString(), TypeToken::caption, ColorToken::secondary, m_note);
    m_noteText->setWordWrap(true);
    registerControl(m_noteText, QLatin1String(kIdPrefix) + u"executor_year_note"_s, TestControlKind::action,
                    m_screen.controls);
    noteRow->addWidget(m_noteText, 1);
    cards->addWidget(m_note);
    column->addWidget(m_cards);
    column->addSpacing(DesignTokens::spacing(SpaceToken::space250));
    column->addStretch(1);

    // The signal reports later changes only, so the state the model already has is read once by
    // the direct call. That call comes last because refresh() uses nearly every widget built
    // above.
    connect(&m_model, &EstateSectionModel::snapshotChanged, this, &MatterEstateSection::refresh);
    refresh();
}

MatterEstateSection::~MatterEstateSection() = default;

// Makes a right-aligned label and records it twice: with the screen's controls under the prefixed
// id, and in m_figures under the short one. "residue" becomes "matter.estate.residue" in the first
// and stays "residue" in the second. The label belongs to `parent`, so an entry has to leave
// m_figures when its parent is cleared away. Using an id again replaces the earlier entry.
QLabel *MatterEstateSection::figure(const QString &id, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    registerControl(label, QLatin1String(kIdPrefix) + id, TestControlKind::action, m_screen.controls);
    m_figures.insert(id, label);
    return label;
}

// Takes the short id without the prefix and gives an empty text for an unknown one. It knows only
// labels made by figure(); the totals of the net estate card are made by another route and are not
// found here.
QString MatterEstateSection::shownText(const QString &id) const
{
    const QLabel *label = m_figures.value(id);
    return label ? label->text() : QString();
}

// Does all its work in a single recompute and returns false every time.
bool MatterEstateSection::buildStep()
{
    m_model.recompute();
    return false;
}

// The figures depend on values entered on the Institutions and Details tabs, so they are
// recomputed each time the section appears. hideEvent() does the same when it goes.
void MatterEstateSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model.recompute();
}

void MatterEstateSection::hideEvent(QHideEvent *event)
{
    m_model.recompute();
    QWidget::hideEvent(event);
}

// Brings the whole section in line with the model's current snapshot. It is the only caller here
// of the two rebuild methods, and it makes sure there is a snapshot before calling them.
void MatterEstateSection::refresh()
{
    const auto &snapshot = m_model.snapshot();
    m_unavailable->setVisible(!snapshot);
    m_cards->setVisible(snapshot.has_value());
    // Both rebuild methods dereference the snapshot without a test, so they must not be reached
    // without one. The hidden cards keep their last contents.
    if (!snapshot)
        return;
    IntestacyControls::syncText(m_adminCosts,
                                m_model.fieldText(QString::fromLatin1(EstateSectionModel::kAdminCostsKey)));
    IntestacyControls::syncText(m_legacies, m_model.fieldText(QString::fromLatin1(EstateSectionModel::kLegaciesKey)));
    rebuildNetEstate();

    QLabel *residue = m_figures.value(u"residue"_s);
    residue->setText(EstateSectionModel::moneyText(snapshot->residue));
    // Colour and warning follow the same test, so a residue below zero is red with the warning and
    // a positive one has neither.
    TextStyles::followForeground(residue, snapshot->residue.isNegative() ? ColorToken::systemRed : ColorToken::primary);
    m_residueWarning->setVisible(snapshot->residue.isNegative());

    rebuildBeneficiaries();
    // The test uses the exact total and not the two-decimal text shown. A total of 99.99 appears
    // as "99.99%" in orange with the warning; exactly 100 appears as "100.00%" in the primary
    // colour without it.
    const bool whole = snapshot->percentTotal == Decimal(100);
    QLabel *percent = m_figures.value(u"shares_total"_s);
    percent->setText(snapshot->percentTotal.toFixedText(2) + u'%');
    TextStyles::followForeground(percent, whole ? ColorToken::primary : ColorToken::systemOrange);
    m_shareTotals->setVisible(!snapshot->rows.isEmpty());
    // With no beneficiaries the warning may be switched on here and still stays unseen, because
    // the widget around it is hidden.
    m_sharesWarning->setVisible(!whole);

    const auto note = m_model.executorYearNote();
    m_note->setVisible(note.has_value());
    m_noteText->setText(note.value_or(QString()));
}

// Clears the rows and makes them all again for every snapshot. That costs no typing or focus,
// since this card has no input fields. The snapshot must exist.
void MatterEstateSection::rebuildNetEstate()
{
    const EstateDistributionEngine::Snapshot &snapshot = *m_model.snapshot();
    IntestacyControls::clear(m_netRows);
    QWidget *parent = m_netRows->parentWidget();
    const QFont mono = DesignTokens::monospacedFont(TypeToken::body, font());
    // The hint needs both conditions: no valued institution and no property value. There is no
    // return after it, so the totals still appear below the hint.
    if (snapshot.valuedInstitutionCount == 0 && snapshot.propertyValue.isZero()) {
        QLabel *hint = text(u"No values recorded yet. Enter each asset's value at death on the Institutions tab "
                            "(select an institution → Value at death), and the property value on the Details tab."_s,
                            TypeToken::caption, ColorToken::secondary, parent);
        hint->setWordWrap(true);
        m_netRows->addWidget(hint);
    }
    // Adds one line with symbol, name and amount. The amount is passed without a sign for its
    // side: a liability of 5,000 is negated here and shown as minus 5,000 in red with a
    // "liability" tag.
    const auto addRow = [&](const QString &symbol, const QString &name, bool liability, const Decimal &amount) {
        auto *row = new QWidget(parent);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(QMargins());
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        line->addWidget(new SymbolLabel(symbol, TypeToken::body, ColorToken::secondary, row));
        line->addWidget(text(name, TypeToken::body, ColorToken::primary, row), 1);
        if (liability) {
            auto *tag =
                new RoundedPanel({ColorToken::systemRed, 0.12, ColorToken::systemRed, 0, RadiusToken::small}, row);
            auto *tagRow = new QHBoxLayout(tag);
            tagRow->setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space025));
            tagRow->addWidget(text(u"liability"_s, TypeToken::caption, ColorToken::systemRed, tag));
            line->addWidget(tag);
        }
        QLabel *value = text(EstateSectionModel::moneyText(liability ? -amount : amount), TypeToken::body,
                             liability ? ColorToken::systemRed : ColorToken::primary, row);
        value->setFont(mono);
        line->addWidget(value);
        m_netRows->addWidget(row);
    };
    for (const MatterInstitution &institution : m_model.valuedInstitutions()) {
        // The parsed value is dereferenced without a test, so valuedInstitutions() must return
        // only institutions whose value at death can be parsed. An institution with no liability
        // flag set counts as an asset.
        const Decimal value = *EstateDistributionEngine::parseMoney(institution.valueAtDeath);
        addRow(symbolName(institution.type), institution.name, institution.isLiability.value_or(false), value);
    }
    if (!snapshot.propertyValue.isZero())
        addRow(u"house"_s, u"Real property (value at death)"_s, false, snapshot.propertyValue);
    m_netRows->addWidget(horizontalDivider(parent));
    // Adds one total line. These lines are layouts inside m_netRows, unlike the widget rows above,
    // so the clear at the top has to remove both kinds. The value label is registered under its id
    // but not entered in m_figures, so no stale entry is left when the line is made again.
    const auto total = [&](const QString &label, const QString &id, const Decimal &amount, bool emphasised) {
        auto *line = new QHBoxLayout;
        line->addWidget(text(label, TypeToken::body, emphasised ? ColorToken::primary : ColorToken::secondary, parent,
                             emphasised ? QFont::DemiBold : QFont::Normal));
        line->addStretch(1);
        QLabel *value = text(EstateSectionModel::moneyText(amount), TypeToken::body,
                             amount.isNegative() ? ColorToken::systemRed : ColorToken::primary, parent);
        QFont valueFont = mono;
        valueFont.setWeight(emphasised ? QFont::DemiBold : QFont::Normal);
        value->setFont(valueFont);
        registerControl(value, QLatin1String(kIdPrefix) + id, TestControlKind::action, m_screen.controls);
        line->addWidget(value);
        m_netRows->addLayout(line);
    };
    total(u"Total assets"_s, u"total_assets"_s, snapshot.totalAssets, false);
    // The sign is turned so that the line reads as a deduction: liabilities of 120,000 are shown
    // as minus 120,000 and, being negative, in red.
    total(u"Less liabilities"_s, u"less_liabilities"_s, -snapshot.totalLiabilities, false);
    total(u"Net estate"_s, u"net_estate"_s, snapshot.netEstate, true);
}

// Works in two passes. The first makes the row widgets, and only when the set of beneficiaries
// calls for it; the second writes names, shares and entitlements into the rows on every call. New
// rows are therefore left blank by the first pass and filled by the second.
void MatterEstateSection::rebuildBeneficiaries()
{
    const EstateDistributionEngine::Snapshot &snapshot = *m_model.snapshot();
    QList<int> indexes;
    for (const EstateDistributionEngine::BeneficiaryRow &row : snapshot.rows)
        indexes.append(row.index);
    QWidget *parent = m_beneficiaryRows->parentWidget();
    // Only the indexes and their order are compared: going from 0, 1 to 0, 1, 2 makes the rows
    // again, while a changed name under the same indexes does not. The count test is for the first
    // call without beneficiaries, when both lists are empty and equal and the hint below would
    // otherwise never be made.
    if (indexes != m_rowIndexes || m_beneficiaryRows->count() == 0) {
        // The rows are made again only when the beneficiaries themselves change, so that a share
        // being typed keeps its field.
        IntestacyControls::clear(m_beneficiaryRows);
        // Both maps still refer to widgets of the cleared rows, so those entries go before new
        // ones are added.
        m_shares.clear();
        // erase() returns the next entry, so the iterator is advanced by hand only when an entry
        // is kept. Only "beneficiary." ids are dropped; "residue" and "shares_total" belong to
        // labels outside these rows.
        for (auto it = m_figures.begin(); it != m_figures.end();) {
            if (it.key().startsWith(u"beneficiary."_s))
                it = m_figures.erase(it);
            else
                ++it;
        }
        m_rowIndexes = indexes;
        if (indexes.isEmpty()) {
            QLabel *empty = text(u"Add beneficiaries on the Details tab (Distribution stage) — they appear here with a "
                                 "percentage share each."_s,
                                 TypeToken::caption, ColorToken::secondary, parent);
            empty->setWordWrap(true);
            m_beneficiaryRows->addWidget(empty);
        }
        for (const EstateDistributionEngine::BeneficiaryRow &beneficiary : snapshot.rows) {
            const int index = beneficiary.index;
            auto *row = new QWidget(parent);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(QMargins());
            line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
            auto *names = new QVBoxLayout;
            names->setSpacing(0);
            QLabel *name = text(QString(), TypeToken::caption, ColorToken::primary, row);
            // The second pass finds this label and the one below by object name within the row, so
            // the names must match the ones used there.
            name->setObjectName(u"name"_s);
            names->addWidget(name);
            QLabel *share = text(QString(), TypeToken::caption, ColorToken::secondary, row);
            share->setObjectName(u"share"_s);
            names->addWidget(share);
            line->addLayout(names, 1);
            // The row must be the field's direct parent: the second pass starts from the field and
            // takes its parent widget as the row.
            auto *field = new QLineEdit(row);
            field->setPlaceholderText(u"%"_s);
            field->setAlignment(Qt::AlignRight);
            field->setFixedWidth(fontMetrics().averageCharWidth() * 9);
            field->setFont(DesignTokens::monospacedFont(TypeToken::caption, field->font()));
            // The key is made from the beneficiary's own index and not its position among the
            // rows. The second pass reads the text back with the same key.
            const QString key = EstateSectionModel::shareKey(index);
            registerControl(field, QLatin1String(kIdPrefix) + u"share.%1"_s.arg(index), TestControlKind::textField,
                            m_screen.controls);
            connect(field, &QLineEdit::textEdited, this,
                    [this, key](const QString &typed) { m_model.editField(key, typed); });
            m_shares.insert(index, field);
            line->addWidget(field);
            line->addWidget(text(u"%"_s, TypeToken::caption, ColorToken::secondary, row));
            QLabel *entitlement = figure(u"beneficiary.%1"_s.arg(index), row);
            entitlement->setMinimumWidth(fontMetrics().averageCharWidth() * 16);
            entitlement->setFont(DesignTokens::monospacedFont(TypeToken::body, entitlement->font()));
            line->addWidget(entitlement);
            m_beneficiaryRows->addWidget(row);
        }
    }
    for (const EstateDistributionEngine::BeneficiaryRow &beneficiary : snapshot.rows) {
        // The first pass has left a field and an entitlement label for every index in the
        // snapshot, which is why the lookups here are used without null tests.
        QLineEdit *field = m_shares.value(beneficiary.index);
        QWidget *row = field->parentWidget();
        row->findChild<QLabel *>(u"name"_s)->setText(beneficiary.name);
        auto *share = row->findChild<QLabel *>(u"share"_s);
        share->setText(beneficiary.shareText);
        // A hidden label takes no room in the layout, so a row without share text shows just the
        // name.
        share->setVisible(!beneficiary.shareText.isEmpty());
        IntestacyControls::syncText(field, m_model.fieldText(EstateSectionModel::shareKey(beneficiary.index)));
        QLabel *entitlement = m_figures.value(u"beneficiary.%1"_s.arg(beneficiary.index));
        // A missing entitlement is shown as a dash in the secondary colour, which keeps it
        // distinct from an entitlement of zero, shown as an amount.
        entitlement->setText(beneficiary.entitlement ? EstateSectionModel::moneyText(*beneficiary.entitlement)
                                                     : u"—"_s);
        TextStyles::followForeground(entitlement,
                                     beneficiary.entitlement ? ColorToken::primary : ColorToken::secondary);
    }
}
