/*
 * Builds the spouse controls once and then keeps them in step with the model through refresh,
 * which runs on the model's change signals and whenever the add row opens, closes or is typed in.
 * Edits go the other way, through the editor. Cards are rebuilt when the list of spouse ids
 * changes; otherwise their controls are updated in place, so a field being typed in is not
 * destroyed by its own edit. Cards address their spouse by position for edits and by id for
 * removal, so cards and model entries must stay in the same order.
 */
#include "ui/estate/intestacy/IntestacySpouseBlock.h"

#include "estatelib/SpouseEntry.h"
#include "estatelib/SpouseKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/estate/intestacy/IntestacyControls.h"
#include "ui/estate/intestacy/IntestacyReveal.h"
#include "ui/estate/intestacy/IntestacySectionCaption.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/IntestacyNameText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace IntestacyControls;

namespace {

// The position in this table is the row in each card's combo box: makeCard adds the items in this
// order and maps a chosen row back through it, and refresh looks up the row for a kind. Row 1 is
// therefore de facto. A new kind needs an entry here and a higher upper bound in makeCard's clamp,
// which is now 3.
constexpr SpouseKind kKinds[] = {SpouseKind::married, SpouseKind::deFacto, SpouseKind::registered,
                                 SpouseKind::interstateRegistered};

} // namespace

// The first refresh waits until the very end, because it touches the add row, the card list and
// all three reveals, which must exist by then.
IntestacySpouseBlock::IntestacySpouseBlock(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                                           const MotionPreference &motion, QWidget *parent)
    : QWidget(parent), m_model(model), m_editor(model), m_controls(controls), m_moves(new IntestacyMotion(this, motion))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *header = new QHBoxLayout;
    header->addWidget(new IntestacySectionCaption(u"SURVIVING SPOUSE(S)"_s, this));
    header->addStretch();
    m_addSpouse = new QPushButton(SymbolIcons::icon(u"plus.circle.fill"_s), u"Add Spouse"_s, this);
    m_addSpouse->setFlat(true);
    registerControl(m_addSpouse, u"intestacy.add_spouse"_s, TestControlKind::button, controls,
                    [this] { openAddRow(); });
    connect(m_addSpouse, &QPushButton::clicked, this, &IntestacySpouseBlock::openAddRow);
    header->addWidget(m_addSpouse);
    column->addLayout(header);

    m_addRow = new QWidget(this);
    auto *addRow = new QHBoxLayout(m_addRow);
    addRow->setContentsMargins(QMargins());
    m_name = new QLineEdit(m_addRow);
    m_name->setPlaceholderText(u"Spouse name"_s);
    registerControl(m_name, u"intestacy.spouse_name"_s, TestControlKind::textField, controls);
    m_add = new QPushButton(u"Add"_s, m_addRow);
    registerControl(m_add, u"intestacy.add_spouse_confirm"_s, TestControlKind::button, controls,
                    [this] { commitNewSpouse(); });
    auto *cancel = new QPushButton(u"Cancel"_s, m_addRow);
    addRow->addWidget(m_name, 1);
    addRow->addWidget(m_add);
    addRow->addWidget(cancel);
    connect(m_name, &QLineEdit::returnPressed, this, &IntestacySpouseBlock::commitNewSpouse);
    // Typing runs refresh so that Add becomes enabled as soon as the trimmed name is not empty.
    connect(m_name, &QLineEdit::textChanged, this, &IntestacySpouseBlock::refresh);
    connect(m_add, &QPushButton::clicked, this, &IntestacySpouseBlock::commitNewSpouse);
    connect(cancel, &QPushButton::clicked, this, &IntestacySpouseBlock::cancelAddRow);
    // Hidden explicitly so that isAdding starts out false and the row does not appear together
    // with its parent.
    m_addRow->hide();
    column->addWidget(m_addRow);

    m_none = note(u"No surviving spouse recorded."_s, TypeToken::callout, this);
    column->addWidget(m_none);

    auto *cards = new QVBoxLayout;
    cards->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    column->addLayout(cards);
    // Created here and not in the initialiser list because it needs the cards layout, which has
    // only now been made.
    m_cardRows.emplace(cards, *m_moves);

    m_multiple = new QWidget(this);
    auto *multiple = new QVBoxLayout(m_multiple);
    multiple->setContentsMargins(QMargins());
    multiple->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    m_multipleToggle =
        new QCheckBox(u"The 28-day notice requirements for multiple spouses have been satisfied"_s, m_multiple);
    registerControl(m_multipleToggle, u"intestacy.multiple_spouses"_s, TestControlKind::button, controls,
                    [this] { m_multipleToggle->click(); });
    connect(m_multipleToggle, &QCheckBox::toggled, this,
            [this](bool met) { m_editor.setMultipleSpousePreconditionsMet(met); });
    multiple->addWidget(m_multipleToggle);
    multiple->addWidget(note(u"s 125(2) Succession Act 2006 (NSW)"_s, TypeToken::caption, m_multiple));
    column->addWidget(m_multiple);
    m_addReveal = new IntestacyReveal(m_addRow, *m_moves);
    m_noneReveal = new IntestacyReveal(m_none, *m_moves);
    m_multipleReveal = new IntestacyReveal(m_multiple, *m_moves);

    connect(&m_model, &IntestacyDistributionViewModel::spousesChanged, this, &IntestacySpouseBlock::refresh);
    connect(&m_model, &IntestacyDistributionViewModel::peopleChanged, this, &IntestacySpouseBlock::refresh);
    connect(&m_model, &IntestacyDistributionViewModel::multipleSpousePreconditionsMetChanged, this,
            &IntestacySpouseBlock::refresh);
    refresh();
}

// Reads the row's own hidden flag, so there is no second state to keep in step. The reveal changes
// that flag at once, so this is already false while the row's picture is still folding away.
bool IntestacySpouseBlock::isAdding() const
{
    return !m_addRow->isHidden();
}

// Refresh comes after the row is shown, so that it finds isAdding true, disables Add Spouse and
// takes the empty note away.
void IntestacySpouseBlock::openAddRow()
{
    m_addReveal->setShown(true);
    m_name->setFocus(Qt::OtherFocusReason);
    refresh();
}

// Return in the name field leads here even while Add is disabled, so the editor's answer decides:
// a refused name leaves the row open with its text intact.
void IntestacySpouseBlock::commitNewSpouse()
{
    if (!m_editor.addSpouse(m_name->text()))
        return;
    // The row folds away as it was, with the name just added.
    m_addReveal->setShown(false);
    m_name->clear();
    refresh();
}

void IntestacySpouseBlock::cancelAddRow()
{
    m_addReveal->setShown(false);
    // Clearing a field that is already empty sends no textChanged, so refresh is also called
    // directly; otherwise Add Spouse could stay disabled after an immediate cancel.
    m_name->clear();
    refresh();
}

// Fills in the name and the choices but none of the spouse's answers, which refresh sets straight
// after the rebuild. The edit handlers capture the position, which stays right because any change
// in the ids or their order makes new cards.
IntestacySpouseBlock::Card IntestacySpouseBlock::makeCard(qsizetype index, const PersonID &id)
{
    Card card;
    card.box = new RoundedPanel(RoundedPanel::Look::materialCard(), this);
    auto *column = new QVBoxLayout(card.box);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    // Test names go by position, so the first card's button is "intestacy.spouse.0.remove" whoever
    // the spouse is.
    const QString prefix = u"intestacy.spouse.%1."_s.arg(index);
    const QString name = m_editor.displayName(id);

    auto *title = new QHBoxLayout;
    auto *nameLabel = new QLabel(name, card.box);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setFont(DesignTokens::font(TypeToken::headline, nameLabel->font()));
    title->addWidget(nameLabel);
    title->addStretch();
    QToolButton *remove = removeButton(name, card.box);
    registerControl(remove, prefix + u"remove"_s, TestControlKind::button, m_controls, [remove] { remove->click(); });
    // The id is captured as a copy, since the parameter may refer to the very list entry that the
    // removal takes away.
    connect(remove, &QToolButton::clicked, this, [this, id] { m_editor.removeSpouse(id); });
    title->addWidget(remove);
    column->addLayout(title);

    auto *facts = new QHBoxLayout;
    card.kind = new QComboBox(card.box);
    card.kind->setAccessibleName(u"Spouse type"_s);
    for (const SpouseKind kind : kKinds)
        card.kind->addItem(IntestacySpouseEditor::kindLabel(kind));
    card.kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The signal activated reports a choice by the user, not an index set by code. The clamp keeps
    // the lookup inside the table: -1 would give the first kind.
    connect(card.kind, &QComboBox::activated, this,
            [this, index](int chosen) { m_editor.setKind(index, kKinds[std::clamp(chosen, 0, 3)]); });
    card.survived = new QCheckBox(u"Survived 30 days"_s, card.box);
    registerControl(card.survived, prefix + u"survived"_s, TestControlKind::button, m_controls,
                    [box = card.survived] { box->click(); });
    connect(card.survived, &QCheckBox::toggled, this,
            [this, index](bool on) { m_editor.setSurvivedThirtyDays(index, on); });
    card.disclaimed = new QCheckBox(u"Disclaimed"_s, card.box);
    registerControl(card.disclaimed, prefix + u"disclaimed"_s, TestControlKind::button, m_controls,
                    [box = card.disclaimed] { box->click(); });
    connect(card.disclaimed, &QCheckBox::toggled, this, [this, index](bool on) { m_editor.setDisclaimed(index, on); });
    facts->addWidget(card.kind);
    facts->addWidget(card.survived);
    facts->addWidget(card.disclaimed);
    facts->addStretch();
    column->addLayout(facts);

    card.evidence = new QWidget(card.box);
    auto *evidence = new QVBoxLayout(card.evidence);
    evidence->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space050), 0, 0);
    evidence->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    card.livedTogether = new QCheckBox(u"Lived together as a couple"_s, card.evidence);
    connect(card.livedTogether, &QCheckBox::toggled, this,
            [this, index](bool on) { m_editor.setLivedTogether(index, on); });
    card.twoYears = new QCheckBox(u"Two years together or a shared child"_s, card.evidence);
    connect(card.twoYears, &QCheckBox::toggled, this,
            [this, index](bool on) { m_editor.setTwoYearsOrSharedChild(index, on); });
    card.circumstances = new QLineEdit(card.evidence);
    card.circumstances->setPlaceholderText(u"Circumstances (optional)"_s);
    // Unlike textChanged, textEdited is not sent for setText, so notes filled in by refresh do not
    // come back as edits.
    connect(card.circumstances, &QLineEdit::textEdited, this,
            [this, index](const QString &text) { m_editor.setCircumstances(index, text); });
    evidence->addWidget(card.livedTogether);
    evidence->addWidget(card.twoYears);
    evidence->addWidget(card.circumstances);
    evidence->addWidget(note(u"s 21C Interpretation Act 1987 (NSW) \u00b7 s 105 Succession Act 2006 (NSW)"_s,
                             TypeToken::caption, card.evidence));
    column->addWidget(card.evidence);
    return card;
}

// The old records are dropped first and one is appended for each row made, because refresh pairs
// card i with spouse i.
void IntestacySpouseBlock::rebuildCards(const QStringList &keys)
{
    m_cards.clear();
    m_cardRows->rebuild(keys, [this](qsizetype i) {
        Card card = makeCard(i, m_model.spouses().at(i).id);
        m_cards.append(card);
        return card.box;
    });
}

void IntestacySpouseBlock::refresh()
{
    const QList<SpouseEntry> &spouses = m_model.spouses();
    QStringList keys;
    for (const SpouseEntry &spouse : spouses)
        keys.append(spouse.id.raw.toString(QUuid::WithoutBraces));
    // Ids are compared in order, so adding, removing or reordering spouses rebuilds the cards,
    // while a changed kind or tick leaves them standing.
    if (keys != m_cardRows->keys())
        rebuildCards(keys);
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const SpouseEntry &spouse = spouses.at(i);
        const Card &card = m_cards.at(i);
        {
            // The row is the kind's distance from the start of the table, so registered gives 2.
            // The block around this ends the silence on the combo box right after the index is
            // set.
            const QSignalBlocker blocker(card.kind);
            card.kind->setCurrentIndex(
                int(std::find(std::begin(kKinds), std::end(kKinds), spouse.kind) - std::begin(kKinds)));
        }
        syncChecked(card.survived, spouse.status.survivedThirtyDays);
        syncChecked(card.disclaimed, spouse.status.disclaimed);
        card.evidence->setVisible(spouse.kind == SpouseKind::deFacto);
        // Without recorded circumstances, default evidence is shown. The fields are synced even
        // while hidden, so they are current when the kind becomes de facto.
        const DeFactoEvidence evidence = spouse.deFactoCircumstances.value_or(DeFactoEvidence{});
        syncChecked(card.livedTogether, evidence.liveTogetherAsCouple);
        syncChecked(card.twoYears, evidence.twoYearsOrChildShortcutMet);
        syncText(card.circumstances, evidence.circumstancesNotes.value_or(QString()));
    }
    const bool adding = isAdding();
    m_addSpouse->setEnabled(!adding);
    m_add->setEnabled(!IntestacyNameText::trimmed(m_name->text()).isEmpty());
    // With no spouses and the add row open, the note stays away; cancelling the row brings it
    // back.
    m_noneReveal->setShown(spouses.isEmpty() && !adding);
    m_multipleReveal->setShown(spouses.size() >= 2);
    syncChecked(m_multipleToggle, m_model.multipleSpousePreconditionsMet());
}
