/*
 * Builds the address editor's widgets once, then keeps them in step with the binder and its model.
 * Typing and picks go to the model, while verifying and confirming go to the binder. The binder's
 * changed signal leads back to refresh, which copies the current state into the widgets and
 * decides what is shown. The construction helpers leave their widgets in members that refresh uses
 * without null checks, so everything has to be built before the first refresh.
 */
#include "ui/design/AddressField.h"

#include "address/AddressFieldBinder.h"
#include "ui/design/AddressSuggestionList.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/LinkButton.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr auto kWarning = "exclamationmark.triangle.fill";

// The colour is looked up once, when the label is made, and written into the label's own palette.
// The font is derived from the font the label already has, so the label must exist before the font
// can be asked for.
QLabel *captionLabel(const QString &text, ColorToken colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesignTokens::color(colour));
    label->setPalette(palette);
    return label;
}

// The new layout installs itself on the parent, which therefore must not have a layout yet. The
// style's default margins are cleared so that nested rows line up with their neighbours.
QHBoxLayout *row(QWidget *parent, SpaceToken spacing)
{
    auto *layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(spacing));
    return layout;
}

} // namespace

// The binder is kept by reference and used by the click and edit handlers, so it has to outlive
// this widget. The registry may be null, in which case no control is registered and the editor
// works the same.
AddressField::AddressField(AddressFieldBinder &binder, const QString &label, TestControlRegistry *registry,
                           const QString &idPrefix, QWidget *parent)
    : QWidget(parent), m_binder(binder), m_registry(registry), m_idPrefix(idPrefix)
{
    AddressFieldViewModel &model = m_binder.model();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *heading = new QLabel(label, this);
    heading->setFont(DesignTokens::font(TypeToken::headline, heading->font()));
    layout->addWidget(heading);
    layout->addWidget(makeBanner());

    auto *search = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(search);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    m_search = new QLineEdit(search);
    m_search->setPlaceholderText(QStringLiteral("Start typing an address…"));
    m_search->setClearButtonEnabled(false);
    m_search->setAccessibleName(QStringLiteral("Address autocomplete search"));
    if (m_registry)
        TestRegisteredModifier::attach(
            m_search, m_idPrefix + QStringLiteral("address_search"), TestControlKind::textField, [] {}, m_registry);
    // The textEdited signal fires for the user's edits but not for setText, so the text that
    // refresh writes into the search does not come back here as a new query.
    connect(m_search, &QLineEdit::textEdited, &model, &AddressFieldViewModel::setSearchQuery);
    m_suggestions = new AddressSuggestionList(m_registry, m_idPrefix + QStringLiteral("address_suggestion."), search);
    // A row reports its position, which is turned into the suggestion's id against the model's
    // list at the time of the click. The local copy of the list stays valid while the pick changes
    // the model. With three suggestions, index 2 picks the third and index 3 is ignored.
    connect(m_suggestions, &AddressSuggestionList::picked, this, [&model](int index) {
        const QList<AddressSuggestion> suggestions = model.suggestions();
        if (index < suggestions.size())
            model.pick(suggestions.at(index).id);
    });
    searchLayout->addWidget(m_search);
    searchLayout->addWidget(m_suggestions);
    layout->addWidget(search);

    auto *parts = new QWidget(this);
    auto *partsLayout = new QVBoxLayout(parts);
    partsLayout->setContentsMargins(0, 0, 0, 0);
    partsLayout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *first = new QWidget(parts);
    auto *firstRow = row(first, SpaceToken::space150);
    // Each column call also enters its line edit in m_parts. The column starts as a child of this
    // widget and moves to its row when it is added to that row's layout.
    QWidget *unit =
        column(QStringLiteral("Unit"), AddressFieldKey::unit, QStringLiteral("Unit 2"), QStringLiteral("unit"));
    // The width follows the font: at an average character width of 7 pixels the column is 18 * 7 =
    // 126 pixels wide. The street beside it has stretch 1 and takes the rest of the row.
    unit->setFixedWidth(unit->fontMetrics().averageCharWidth() * 18);
    firstRow->addWidget(unit, 0, Qt::AlignTop);
    firstRow->addWidget(column(QStringLiteral("Street"), AddressFieldKey::street,
                               QStringLiteral("e.g. 14 Smith Street"), QStringLiteral("street")),
                        1, Qt::AlignTop);
    partsLayout->addWidget(first);

    m_unitWarning = new QWidget(parts);
    auto *warningRow = row(m_unitWarning, SpaceToken::space050);
    warningRow->addWidget(symbolLabel(QString::fromLatin1(kWarning), TypeToken::caption,
                                      DesignTokens::color(ColorToken::systemOrange), m_unitWarning,
                                      SymbolBox::natural));
    warningRow->addWidget(
        captionLabel(QStringLiteral("Unit looks like a full street address — should that be in Street?"),
                     ColorToken::systemOrange, m_unitWarning),
        1);
    partsLayout->addWidget(m_unitWarning);
    partsLayout->addWidget(column(QStringLiteral("Suburb"), AddressFieldKey::suburb, QStringLiteral("e.g. Bass Hill"),
                                  QStringLiteral("suburb")));

    auto *second = new QWidget(parts);
    auto *secondRow = row(second, SpaceToken::space150);
    QWidget *state =
        column(QStringLiteral("State"), AddressFieldKey::state, QStringLiteral("e.g. NSW"), QStringLiteral("state"));
    state->setFixedWidth(state->fontMetrics().averageCharWidth() * 14);
    QWidget *postcode = column(QStringLiteral("Postcode"), AddressFieldKey::postcode, QStringLiteral("e.g. 2197"),
                               QStringLiteral("postcode"));
    postcode->setFixedWidth(postcode->fontMetrics().averageCharWidth() * 15);
    secondRow->addWidget(state, 0, Qt::AlignTop);
    secondRow->addWidget(postcode, 0, Qt::AlignTop);
    // The stretch absorbs the spare width, so the two fixed-width columns stay together at the
    // left.
    secondRow->addStretch(1);
    partsLayout->addWidget(second);

    // The country column is built even while it is not shown, because refresh looks up a line edit
    // for each address key. Showing or hiding it is left to refresh.
    m_countryColumn = column(QStringLiteral("Country (only if non-Australia)"), AddressFieldKey::country, QString(),
                             QStringLiteral("country"));
    partsLayout->addWidget(m_countryColumn);
    m_addCountry = linkButton(QStringLiteral("Add country…"), TypeToken::caption, parts);
    m_addCountry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Nothing changes in the binder here, so refresh has to be called directly. The flag is not
    // cleared again, so once asked for, the country column stays open for the life of this widget,
    // even when empty.
    connect(m_addCountry, &QPushButton::clicked, this, [this] {
        m_showCountry = true;
        refresh();
    });
    // The registered action clicks the real button, so it takes the same path as the user's click
    // and does nothing while the button is disabled.
    if (m_registry)
        TestRegisteredModifier::attach(
            m_addCountry, m_idPrefix + QStringLiteral("add_address_country"), TestControlKind::button,
            [this] { m_addCountry->click(); }, m_registry);
    partsLayout->addWidget(m_addCountry);
    layout->addWidget(parts);
    layout->addWidget(makeStatus());

    connect(&m_binder, &AddressFieldBinder::changed, this, &AddressField::refresh);
    // The search line edit is the connection's context object, so the connection ends with it. The
    // focus reason is one for which QLineEdit does not select its whole text, as it would when
    // reached by the Tab key.
    connect(&m_binder, &AddressFieldBinder::searchFocusRequested, m_search,
            [this] { m_search->setFocus(Qt::OtherFocusReason); });
    // This first call fills in the initial values and hides the parts that don't apply. It must
    // stay last, since it touches the widgets created above.
    refresh();
}

AddressField::~AddressField() = default;

// Makes a caption with a line edit under it and records the edit under its key, which is how
// refresh and partField find it. A key should be used once: a second call would replace the entry,
// and refresh would no longer update the earlier edit. The id is joined to the prefix, so "unit"
// registers as the prefix followed by "address_unit".
QWidget *AddressField::column(const QString &caption, AddressFieldKey key, const QString &placeholder,
                              const QString &id)
{
    auto *widget = new QWidget(this);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    layout->addWidget(captionLabel(caption, ColorToken::secondary, widget));
    auto *edit = new QLineEdit(widget);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(caption);
    // The key is captured by value because the parameter is gone by the time the user types. As
    // with the search, only the user's edits are passed on.
    connect(edit, &QLineEdit::textEdited, this, [this, key](const QString &text) { m_binder.model().edit(key, text); });
    if (m_registry)
        TestRegisteredModifier::attach(
            edit, m_idPrefix + QStringLiteral("address_") + id, TestControlKind::textField, [] {}, m_registry);
    layout->addWidget(edit);
    m_parts.insert(key, edit);
    return widget;
}

// Creates the notice with its text still empty. The text comes from refresh, which also hides the
// whole panel, button included, when there is no notice.
QWidget *AddressField::makeBanner()
{
    m_banner =
        new RoundedPanel({ColorToken::systemOrange, 0.08, ColorToken::systemOrange, 0, RadiusToken::small}, this);
    auto *layout = new QVBoxLayout(m_banner);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *line = new QWidget(m_banner);
    auto *lineLayout = row(line, SpaceToken::space050);
    lineLayout->addWidget(symbolLabel(QString::fromLatin1(kWarning), TypeToken::subheadline,
                                      DesignTokens::color(ColorToken::systemOrange), line, SymbolBox::natural));
    m_bannerText = new QLabel(line);
    // The text comes from the binder at run time, so its length is not known here and it must be
    // able to wrap.
    m_bannerText->setWordWrap(true);
    m_bannerText->setFont(DesignTokens::font(TypeToken::subheadline, m_bannerText->font()));
    lineLayout->addWidget(m_bannerText, 1);
    layout->addWidget(line);
    auto *verify = new QPushButton(QStringLiteral("Verify this address"), m_banner);
    verify->setAccessibleName(QStringLiteral("Verify this address"));
    verify->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(verify, &QPushButton::clicked, this, [this] { m_binder.verifyLegacyAddress(); });
    if (m_registry)
        TestRegisteredModifier::attach(
            verify, m_idPrefix + QStringLiteral("verify_address"), TestControlKind::button,
            [verify] { verify->click(); }, m_registry);
    layout->addWidget(verify);
    return m_banner;
}

// Lays out the confirm button and the three kinds of status side by side. The binder reports a
// single status value at a time, so refresh shows at most one of the notice, the badge and the
// plain text.
QWidget *AddressField::makeStatus()
{
    auto *status = new QWidget(this);
    auto *layout = row(status, SpaceToken::space100);
    m_confirm = new QPushButton(QStringLiteral("Confirm address"), status);
    m_confirm->setAccessibleName(QStringLiteral("Confirm address"));
    connect(m_confirm, &QPushButton::clicked, this, [this] { m_binder.confirmAddress(); });
    if (m_registry)
        TestRegisteredModifier::attach(
            m_confirm, m_idPrefix + QStringLiteral("confirm_address"), TestControlKind::button,
            [this] { m_confirm->click(); }, m_registry);
    layout->addWidget(m_confirm);

    m_timeoutNotice = new QWidget(status);
    m_timeoutNotice->setAccessibleName(QStringLiteral("Address lookup timed out"));
    auto *notice = row(m_timeoutNotice, SpaceToken::space050);
    notice->addWidget(symbolLabel(QString::fromLatin1(kWarning), TypeToken::caption,
                                  DesignTokens::color(ColorToken::systemOrange), m_timeoutNotice, SymbolBox::natural));
    notice->addWidget(
        captionLabel(QStringLiteral("Address lookup timed out — try again or enter the address manually."),
                     ColorToken::secondary, m_timeoutNotice));
    auto *dismiss = new QToolButton(m_timeoutNotice);
    dismiss->setAutoRaise(true);
    dismiss->setIcon(SymbolIcons::icon(QStringLiteral("xmark.circle.fill")));
    dismiss->setAccessibleName(QStringLiteral("Dismiss timeout notice"));
    dismiss->setToolTip(QStringLiteral("Dismiss timeout notice"));
    connect(dismiss, &QToolButton::clicked, this, [this] { m_binder.model().dismissPickStatus(); });
    if (m_registry)
        TestRegisteredModifier::attach(
            dismiss, m_idPrefix + QStringLiteral("dismiss_address_timeout"), TestControlKind::button,
            [dismiss] { dismiss->click(); }, m_registry);
    notice->addWidget(dismiss);
    layout->addWidget(m_timeoutNotice);

    m_badge = new QWidget(status);
    auto *badge = row(m_badge, SpaceToken::space050);
    badge->addWidget(symbolLabel(QStringLiteral("checkmark.seal.fill"), TypeToken::caption,
                                 DesignTokens::color(ColorToken::accent), m_badge, SymbolBox::natural));
    m_badgeText = captionLabel(QString(), ColorToken::secondary, m_badge);
    // The object name is set with or without a registry, so the badge text can be found by name
    // among the child widgets.
    m_badgeText->setObjectName(m_idPrefix + QStringLiteral("address_badge"));
    badge->addWidget(m_badgeText);
    layout->addWidget(m_badge);

    m_statusText = captionLabel(QString(), ColorToken::secondary, status);
    layout->addWidget(m_statusText);
    layout->addStretch(1);
    return status;
}

// Safe to repeat, as it derives everything from the binder, the model and m_showCountry and sends
// no edits back.
void AddressField::refresh()
{
    const AddressFieldViewModel &model = m_binder.model();
    const QString notice = m_binder.legacyNoticeText();
    m_bannerText->setText(notice);
    m_banner->setVisible(!notice.isEmpty());

    // Calling setText moves the cursor to the end even when the text is equal. The comparison
    // keeps the cursor in place while the user types in the middle of the query.
    if (m_search->text() != model.searchQuery())
        m_search->setText(model.searchQuery());
    QList<AddressSuggestionList::Row> rows;
    for (const AddressSuggestion &suggestion : model.suggestions())
        rows.append({suggestion.title, suggestion.subtitle});
    m_suggestions->setRows(rows);

    // The lookup gives null for a key without a column, and the result is used unchecked. A key
    // added to kAddressFieldKeys therefore needs a column call in the constructor. The comparison
    // protects the cursor as it does for the search.
    for (const AddressFieldKey key : kAddressFieldKeys) {
        QLineEdit *edit = m_parts.value(key);
        if (edit->text() != model.value(key))
            edit->setText(model.value(key));
    }
    m_unitWarning->setVisible(m_binder.unitWarning());
    // A country of blanks only counts as empty, so "  " leaves the link showing while "Fiji" opens
    // the column. The link and the column are never shown together.
    const bool showsCountry = m_showCountry || !model.parts().country.trimmed().isEmpty();
    m_countryColumn->setVisible(showsCountry);
    m_addCountry->setVisible(!showsCountry);

    m_confirm->setEnabled(m_binder.canConfirm());
    const AddressFieldBinder::Status status = m_binder.status();
    m_timeoutNotice->setVisible(status == AddressFieldBinder::Status::timedOut);
    m_badge->setVisible(status == AddressFieldBinder::Status::verifiedBadge);
    // The source is dereferenced without a check, so it is read only under this status, and the
    // binder must report the status only when a source is set.
    if (status == AddressFieldBinder::Status::verifiedBadge) {
        const AddressVerification &verification = model.verification();
        m_badgeText->setText(AddressFieldBinder::verificationCaption(*verification.source, verification.at));
        m_badge->setAccessibleName(
            AddressFieldBinder::verificationAccessibleText(*verification.source, verification.at));
    }
    // Any other status gives an empty string, and the label is then hidden so that it takes no
    // room in the row.
    m_statusText->setText(status == AddressFieldBinder::Status::resolving ? QStringLiteral("Resolving the address…")
                              : status == AddressFieldBinder::Status::needsInput
                              ? QStringLiteral("Enter a street, suburb or postcode first.")
                              : QString());
    m_statusText->setVisible(!m_statusText->text().isEmpty());
}
