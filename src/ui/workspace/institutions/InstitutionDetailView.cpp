/*
 * Shows the selected institution as a column of cards, or an empty page when none is selected.
 * Nothing is updated in place: a signal from the tab model or the detail model leads to rebuild,
 * which reads the institution afresh, discards the old cards and makes new ones. Controls send
 * their input to InstitutionDetailModel and hold no state of their own that must last. What must
 * survive a rebuild is carried over by hand: the focused field, the scroll position, and text
 * typed but still waiting in the debouncer, which m_typed keeps by field key.
 */
#include "ui/workspace/institutions/InstitutionDetailView.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/ElidedLabel.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/FocusedField.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/CopyButton.h"
#include "ui/workspace/institutions/InstitutionLogoView.h"
#include "ui/workspace/institutions/InstitutionWidgetParts.h"
#include "ui/workspace/model/InstitutionDetailModel.h"
#include "ui/workspace/model/InstitutionsTabModel.h"
#include "ui/workspace/settlement/SettlementControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Action = InstitutionDetailModel::Action;
using Button = InstitutionDetailModel::Button;
using InstitutionWidgetParts::text;

// Side length handed to the logo view. The contact buttons beside it take their minimum height
// from the logo's size hint, so they follow a change here.
constexpr int kLogoSize = 48;
// The labels of the contact rows, which share one column as wide as the widest of them.
constexpr const char *kRowLabels[] = {"Estates Department", "Email", "Phone", "Postal Address", "Processing Time"};

int space(SpaceToken token)
{
    return DesignTokens::spacing(token);
}

// Auto-default is switched off so that Enter pressed in a field of a surrounding dialog does not
// click one of these buttons. An empty symbol gives a button with a title alone.
QPushButton *button(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *made = new QPushButton(symbol.isEmpty() ? QIcon() : SymbolIcons::icon(symbol), title, parent);
    made->setAutoDefault(false);
    return made;
}

// The filled accent button of the phase's main action.
void makeProminent(QPushButton *button)
{
    // Works on a copy of the button's palette and changes two roles, leaving the others as they
    // were. The accent is picked for the light or dark scheme that this same palette belongs to.
    QPalette palette = button->palette();
    const QColor accent = DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette), palette);
    palette.setColor(QPalette::Button, accent);
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
}

// The layout comes back without a parent, so the caller has to put it into another layout or set
// it on a widget. The margins are zeroed because these rows are often set on plain widgets inside
// a card, where a layout's default margins would push them out of line with their neighbours.
QHBoxLayout *row(int spacing)
{
    auto *line = new QHBoxLayout();
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

// A label in the column at the left of a contact row: as wide as the widest of them where the card has room,
// wrapped where it has not. Added with a stretch factor, it gives up its width before the value beside it
// does (see rowValue).
QLabel *rowLabel(const QString &label, QWidget *parent)
{
    // The font is set before anything is measured, as the column width comes from this label's own
    // font metrics. Each label goes through the whole list and so arrives at the same width
    // without knowing of the others. If the widest text measures 120 and the spacing is 8, every
    // row's column is 128, however short its own label is. A label that is not in kRowLabels does
    // not widen the column.
    auto *made = new SettlementControls::WrappingLabel(label, parent);
    made->setFont(DesignTokens::font(TypeToken::subheadline, parent->font()));
    SettlementControls::tintText(made, ColorToken::secondary);
    int column = 0;
    for (const char *shown : kRowLabels)
        column = std::max(column, made->fontMetrics().horizontalAdvance(QLatin1String(shown)));
    made->setColumnWidth(column + space(SpaceToken::space100));
    // The maximum equals the column width, so the stretch factor a row gives its label cannot make
    // it grow past the column; the surplus goes to the value.
    made->setMaximumWidth(column + space(SpaceToken::space100));
    made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return made;
}

// `value` to the right of a row label, taking the rest of the row where there is room (the label stops at its
// column's width) and narrowing once the label has wrapped as far as it goes.
QWidget *rowValue(QWidget *value)
{
    // Only the horizontal policy is replaced. The vertical one stays as the widget set it, so a
    // line edit keeps its height and a wrapping label can still grow. The same widget is returned
    // so that the call can stand inside addWidget.
    QSizePolicy policy = value->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    value->setSizePolicy(policy);
    return value;
}

// A row of buttons that wraps where the card is too narrow for it.
FlowLayout *buttonRow()
{
    // Made without a parent: the caller hands it to the card's column with addLayout, which takes
    // it over.
    return new FlowLayout(space(SpaceToken::space100));
}

// A multi-line editor on the control background, as tall as its text between `minimum` and `maximum`.
QPlainTextEdit *notesEditor(const QString &placeholder, const QString &value, int minimum, int maximum, QWidget *parent)
{
    auto *editor = new QPlainTextEdit(value, parent);
    editor->setPlaceholderText(placeholder);
    // Tab moves on to the next control instead of entering a tab character, as it does in the
    // single-line fields around the editor.
    editor->setTabChangesFocus(true);
    editor->setMinimumHeight(minimum);
    editor->setMaximumHeight(maximum);
    editor->setFont(DesignTokens::font(TypeToken::subheadline, editor->font()));
    return editor;
}

} // namespace

// Sets up what lasts for the life of the view, namely the stack, the empty page and the scroll
// area, then fills in the cards through rebuild. The scroll area is created as a child of the
// stack in the initialiser list, so m_stack has to be declared before m_scroll in the class:
// members are initialised in the order of their declaration, not in the order written here.
InstitutionDetailView::InstitutionDetailView(InstitutionDetailModel &model, const Logos &logos,
                                             const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_logos(logos), m_screen(screen), m_stack(new QStackedWidget(this)),
      m_scroll(new QScrollArea(m_stack))
{
    setObjectName(QStringLiteral("matter.institutions.detail"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_stack);

    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("matter.institutions.detail.empty"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(space(SpaceToken::space100));
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(InstitutionWidgetParts::symbol(QStringLiteral("building.2"), TypeToken::largeTitle,
                                                          ColorToken::secondary, empty),
                           0, Qt::AlignHCenter);
    QLabel *title =
        text(QStringLiteral("No institution selected"), TypeToken::title3, empty, std::nullopt, QFont::DemiBold);
    title->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(title);
    QLabel *description = text(QStringLiteral("Select an institution to view its details."), TypeToken::body, empty,
                               ColorToken::secondary);
    description->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(description);
    emptyColumn->addStretch(1);
    // Becomes page 0 of the stack. The scroll area added below becomes page 1, and rebuild
    // switches between them by these numbers, so the order of the two calls matters.
    m_stack->addWidget(empty);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the detail's controls
    m_scroll->setWidgetResizable(true);
    // The cards narrow to the column (rows wrap, labels wrap or are cut); only a column narrower than their
    // least width would scroll sideways.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_stack->addWidget(m_scroll);

    InstitutionsTabModel &tab = m_model.tab();
    // All four signals lead to the same full rebuild, which works out for itself what is to be
    // shown. The call after them fills the view for the first time, as no signal need come for a
    // selection that already exists.
    connect(&tab, &InstitutionsTabModel::contentChanged, this, &InstitutionDetailView::rebuild);
    connect(&tab, &InstitutionsTabModel::selectionChanged, this, &InstitutionDetailView::rebuild);
    connect(&m_model, &InstitutionDetailModel::editingContactChanged, this, &InstitutionDetailView::rebuild);
    connect(&m_model, &InstitutionDetailModel::catalogChanged, this, &InstitutionDetailView::rebuild);
    rebuild();
}

InstitutionDetailView::~InstitutionDetailView() = default;

// Chooses the text a rebuilt field starts with. While an edit is still waiting in the debouncer
// the stored value is behind, so the typed text is used: with "12" stored and "1234" typed, a
// rebuild in between shows "1234". Once the key is no longer pending the stored value counts
// again, even if m_typed still has an entry, so old entries do no harm to the display.
QString InstitutionDetailView::shownText(const QString &key, const QString &stored) const
{
    if (m_model.tab().fieldDebouncer().isPending(key) && m_typed.contains(key))
        return m_typed.value(key);
    return stored;
}

// Replaces all the cards with new ones for the current selection. The order is fixed by what each
// step needs: focus, tab position and scroll offset are read while the old cards are still in
// place, then the old cards go, the new ones are built and installed, and only then are the three
// put back.
void InstitutionDetailView::rebuild()
{
    // An own copy, kept for the length of the rebuild. The cards take it by reference while they
    // are built, so anything a signal handler needs later has to be captured by value.
    const std::optional<MatterInstitution> institution = m_model.institution();
    // The field being typed into comes back with its cursor where it was.
    const FocusedField focused = FocusedField::on(m_content);
    // On screen, the cards drawn anew are read where the old ones were (they would go to the end of the
    // window); out of sight the tab chains them as it shows.
    QWidget *const stopBefore = isVisible() ? FocusOrder::stopBeforeShown(this) : nullptr;
    // The scroll offset is kept only for the same institution. Scrolled to 300 and rebuilt after
    // an edit, the view returns to 300; after another one is selected it starts at 0. On the first
    // build m_shownID is empty and matches no id.
    const bool sameInstitution = institution && m_shownID == institution->id;
    const int scrolled = sameInstitution ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_content) {
        // A control of the old cards may be the one whose signal led here.
        m_scroll->takeWidget();
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    m_shownID = institution ? std::optional(institution->id) : std::nullopt;
    if (!institution) {
        // Without an institution there are no fields left to show, so the typed texts are dropped.
        // A change from one institution straight to another does not come this way; the ids in the
        // keys keep their texts apart.
        m_typed.clear();
        m_stack->setCurrentIndex(0);
        return;
    }

    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("matter.institutions.detail.cards"));
    auto *outer = new QHBoxLayout(content);
    outer->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    auto *column = new QVBoxLayout();
    column->setSpacing(space(SpaceToken::space200));
    outer->addLayout(column, 1);
    outer->addStretch(0);
    // A braced list is evaluated from left to right, so the cards are created in the order in
    // which they appear down the column. Each card function returns a widget that belongs to
    // `content`, and goes with it on the next rebuild.
    for (QWidget *card : {headerCard(*institution, content), workflowCard(*institution, content),
                          referencesCard(*institution, content), balancesCard(*institution, content),
                          notesCard(*institution, content), milestonesCard(*institution, content)}) {
        card->setMaximumWidth(DesignTokens::size(SizeToken::formColumn));
        column->addWidget(card);
    }
    // Takes up the height left over when the cards are shorter than the view; without it they
    // would be spread out to fill it.
    column->addStretch(1);
    m_content = content;
    // The scroll area takes ownership here. The content already has its layout and cards by this
    // point, which QScrollArea requires of a widget handed to it.
    m_scroll->setWidget(content);
    m_stack->setCurrentIndex(1);
    // The new column's height is known once it has been laid out.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Setting the value now would clamp it to the bar's present range, so a position of 300 could
    // end at 0. The call is queued to run after the current event. The bar is also the context
    // object: should it be destroyed first, the call is dropped.
    QMetaObject::invokeMethod(
        bar, [bar, scrolled] { bar->setValue(scrolled); }, Qt::QueuedConnection);
    if (stopBefore)
        FocusOrder::chain({stopBefore, content});
    // Comes last because the field to be focused must already be in the window, on the page that
    // is showing.
    focused.restoreOn(content);
}

// Gives the cards their common frame and margins. The card is returned and its column is handed
// out through the pointer, so callers pass the address of a local variable, which must not be
// null. The column belongs to the card, and the card to `parent`.
QWidget *InstitutionDetailView::makeCard(QWidget *parent, int spacing, QVBoxLayout **column)
{
    auto *card = new RoundedPanel(RoundedPanel::Look::controlBackgroundCard(), parent);
    *column = new QVBoxLayout(card);
    (*column)->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    (*column)->setSpacing(spacing);
    return card;
}

// ---- Header and contact ----

QWidget *InstitutionDetailView::headerCard(const MatterInstitution &institution, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *card = makeCard(parent, space(SpaceToken::space150), &column);
    card->setObjectName(QStringLiteral("matter.institutions.card.header"));
    // The logo and the name, and at the right the contact buttons, under them where the card is narrow.
    auto *header = new FlowLayout(space(SpaceToken::space150));
    // The logo and the titles sit in one widget of their own, so the flow layout moves them as a
    // unit and never breaks the line between the two.
    auto *identity = new QWidget(card);
    QHBoxLayout *identityRow = row(space(SpaceToken::space150));
    identity->setLayout(identityRow);
    auto *logo = new InstitutionLogoView(m_logos.brands, m_logos.institutions, kLogoSize, identity);
    logo->setSource(
        {institution.name, institution.type, institution.logoUrl, institution.websiteUrl, institution.catalogId});
    identityRow->addWidget(logo);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(space(SpaceToken::space050));
    auto *name = new SettlementControls::WrappingLabel(institution.name, identity);
    name->setFont(DesignTokens::font(TypeToken::headline, card->font(), QFont::DemiBold));
    name->setObjectName(QStringLiteral("matter.institutions.detail.name"));
    titles->addWidget(name);
    titles->addWidget(InstitutionWidgetParts::capsule(displayName(institution.type), QString(), institution.type, 0.12,
                                                      0.2, identity),
                      0, Qt::AlignLeft);
    identityRow->addLayout(titles, 1);
    header->addWidget(identity);
    QHBoxLayout *contactRow = nullptr;

    // The handlers below capture the model pointer and no widget. A rebuild can replace these
    // buttons at any time, and the handlers then hold no reference to the old ones.
    InstitutionDetailModel *const model = &m_model;
    // Wires one button to both the click and its test entry, then adds it to the row. It reads
    // contactRow at the time of the call, so the row has to be assigned before the first use;
    // until then the pointer is null. The order inside matters too: connect takes a copy of the
    // action, and only afterwards is the action moved into the registration, which leaves it
    // unusable here.
    const auto place = [&](QPushButton *control, const QString &id, std::function<void()> action) {
        connect(control, &QPushButton::clicked, model, action);
        TestRegisteredModifier::attach(control, id, TestControlKind::button, std::move(action), &m_screen.controls);
        contactRow->addWidget(control);
    };
    // Without this the header consists of the identity alone. With it there is either one button,
    // Edit, or the pair Cancel and Save, according to whether a contact edit is under way.
    if (m_model.showsContactEditButtons()) {
        auto *contactButtons = new QWidget(card);
        contactRow = row(space(SpaceToken::space150));
        contactButtons->setLayout(contactRow);
        // As high as the logo, so that beside it the buttons stand level with its middle.
        contactButtons->setMinimumHeight(logo->sizeHint().height());
        header->addWidget(contactButtons);
        header->setAlignment(contactButtons, Qt::AlignRight);
        if (!m_model.isEditingContact()) {
            QPushButton *edit = button(QStringLiteral("Edit"), QStringLiteral("pencil"), card);
            edit->setToolTip(QStringLiteral("Edit this institution's contact details"));
            place(edit, QStringLiteral("matter.institutions.edit_contact_details"),
                  [model] { model->beginContactEdit(); });
        } else {
            place(button(QStringLiteral("Cancel"), QString(), card),
                  QStringLiteral("matter.institutions.cancel_contact_edit"), [model] { model->cancelContactEdit(); });
            QPushButton *save = button(QStringLiteral("Save"), QString(), card);
            makeProminent(save);
            place(save, QStringLiteral("matter.institutions.save_contact_details"),
                  [model] { model->saveContactDetails(); });
        }
    }
    column->addLayout(header);

    auto *contact = new QVBoxLayout();
    contact->setSpacing(space(SpaceToken::space075));
    column->addLayout(contact);
    addContactRows(institution, card, contact);
    return card;
}

// Fills the lower part of the header card. The four contact details appear either as fields bound
// to the model's drafts or as plain text, while the documents, processing time, catalog notes and
// action buttons below them are the same in both cases.
void InstitutionDetailView::addContactRows(const MatterInstitution &institution, QWidget *card, QVBoxLayout *column)
{
    InstitutionDetailModel *const model = &m_model;
    const ColorToken secondary = ColorToken::secondary;
    // Both conditions have to hold. If an edit is under way but this institution's contact is not
    // editable, the details are shown as text.
    if (m_model.isEditingContact() && InstitutionDetailModel::isContactEditable(institution)) {
        const InstitutionDetailModel::ContactDrafts drafts = m_model.drafts();
        // Builds one labelled field for the draft that `member` points to, which lets a single
        // lambda serve all four. Each handler fetches the current drafts, changes its one member
        // and stores the whole set again. With a department already typed, a change to the email
        // therefore writes both back and loses neither; the `drafts` copy taken above would be out
        // of date by then.
        const auto field = [&](const QString &label, const QString &placeholder, const QString &value,
                               const QString &id, QString InstitutionDetailModel::ContactDrafts::*member,
                               bool multiLine) {
            QHBoxLayout *line = row(space(SpaceToken::space100));
            line->addWidget(rowLabel(label, card), 1, Qt::AlignTop);
            if (multiLine) {
                QPlainTextEdit *editor = notesEditor(placeholder, value, 0, QWIDGETSIZE_MAX, card);
                TestRegisteredModifier::attach(editor, id, TestControlKind::textField, {}, &m_screen.controls);
                // Replaces the open limits passed to notesEditor by a fixed height of four lines:
                // at a line spacing of 17 that is 68 pixels.
                editor->setFixedHeight(editor->fontMetrics().lineSpacing() * 4);
                // Connected after the constructor has put in the text, so filling the editor does
                // not count as an edit. QPlainTextEdit has no signal for user edits alone, unlike
                // the textEdited signal of the line edits below.
                connect(editor, &QPlainTextEdit::textChanged, model, [model, editor, member] {
                    InstitutionDetailModel::ContactDrafts changed = model->drafts();
                    changed.*member = editor->toPlainText();
                    model->setDrafts(changed);
                });
                line->addWidget(rowValue(editor));
            } else {
                auto *edit = new QLineEdit(value, card);
                edit->setPlaceholderText(placeholder);
                connect(edit, &QLineEdit::textEdited, model, [model, member](const QString &typed) {
                    InstitutionDetailModel::ContactDrafts changed = model->drafts();
                    changed.*member = typed;
                    model->setDrafts(changed);
                });
                TestRegisteredModifier::attach(
                    edit, id, TestControlKind::textField, [] {}, &m_screen.controls);
                line->addWidget(rowValue(edit));
            }
            column->addLayout(line);
        };
        using Drafts = InstitutionDetailModel::ContactDrafts;
        field(QStringLiteral("Estates Department"), QStringLiteral("e.g. Deceased Estates"), drafts.department,
              QStringLiteral("matter.institutions.contact.department"), &Drafts::department, false);
        field(QStringLiteral("Email"), QStringLiteral("e.g. estates@bank.com.au"), drafts.email,
              QStringLiteral("matter.institutions.contact.email"), &Drafts::email, false);
        field(QStringLiteral("Phone"), QStringLiteral("e.g. 13 22 65"), drafts.phone,
              QStringLiteral("matter.institutions.contact.phone"), &Drafts::phone, false);
        field(QStringLiteral("Postal Address"), QStringLiteral("e.g. GPO Box 123, Sydney NSW 2001"), drafts.postal,
              QStringLiteral("matter.institutions.contact.postal"), &Drafts::postal, true);
    } else {
        // Shows one detail as text. An empty `copyLabel` selects the wrapping form without a copy
        // button; a non-empty one selects the elided form with the button, which is registered for
        // tests only if `copyID` is given too.
        const auto display = [&](const QString &label, const std::optional<QString> &value, const QString &copyLabel,
                                 const QString &copyID) {
            // An absent and an empty value are treated alike: no row at all, so that no label
            // stands alone.
            if (!value || value->isEmpty())
                return;
            QHBoxLayout *line = row(space(SpaceToken::space100));
            line->addWidget(rowLabel(label, card), 1, Qt::AlignTop);
            // An address or a department wraps; an e-mail address or a phone number, one word, ends in an
            // ellipsis where it does not fit, the whole of it in its tooltip and behind its copy button.
            QLabel *shown = nullptr;
            if (copyLabel.isEmpty()) {
                shown = text(*value, TypeToken::subheadline, card, std::nullopt, QFont::Normal, true);
            } else {
                shown = new ElidedLabel(*value, card);
                shown->setFont(DesignTokens::font(TypeToken::subheadline, card->font()));
            }
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            line->addWidget(rowValue(shown), 0, Qt::AlignTop);
            if (!copyLabel.isEmpty()) {
                auto *copy = new CopyButton(m_model.copies(), m_screen.motion, *value, copyLabel, card);
                // The handlers need a string of their own, since `value` refers to the institution
                // that rebuild holds only until it returns, long before a click.
                const QString copied = *value;
                connect(copy, &QAbstractButton::clicked, model, [model, copied] { model->copy(copied); });
                if (!copyID.isEmpty())
                    TestRegisteredModifier::attach(
                        copy, copyID, TestControlKind::button, [model, copied] { model->copy(copied); },
                        &m_screen.controls);
                line->addWidget(copy, 0, Qt::AlignTop);
            }
            column->addLayout(line);
        };
        display(QStringLiteral("Estates Department"), institution.estatesDepartment, QString(), QString());
        display(QStringLiteral("Email"), institution.estatesEmail, QStringLiteral("Copy email"),
                QStringLiteral("matter.institutions.copy_email"));
        display(QStringLiteral("Phone"), institution.estatesPhone, QStringLiteral("Copy phone"),
                QStringLiteral("matter.institutions.copy_phone"));
        display(QStringLiteral("Postal Address"), institution.postalAddress, QString(), QString());
    }

    if (!institution.requiredDocuments.isEmpty()) {
        auto *documents = new QVBoxLayout();
        documents->setSpacing(space(SpaceToken::space050));
        documents->addWidget(text(QStringLiteral("Required Documents"), TypeToken::caption, card, secondary));
        // One line for each document, with the bullet at its natural width and the text taking the
        // stretch, so a long name wraps beside the bullet and not beneath it.
        for (const QString &document : institution.requiredDocuments) {
            QHBoxLayout *line = row(space(SpaceToken::space050));
            line->addWidget(InstitutionWidgetParts::symbol(QStringLiteral("circle.fill"), TypeToken::caption,
                                                           ColorToken::secondary, card));
            line->addWidget(text(document, TypeToken::subheadline, card, std::nullopt, QFont::Normal, true), 1);
            documents->addLayout(line);
        }
        column->addLayout(documents);
    }
    // Tests whether a number is recorded, not whether it is above zero: a recorded 0 still gets
    // its row.
    if (institution.processingWeeks) {
        QHBoxLayout *line = row(space(SpaceToken::space100));
        line->addWidget(rowLabel(QStringLiteral("Processing Time"), card), 1);
        line->addWidget(rowValue(
            text(InstitutionDetailModel::processingTime(*institution.processingWeeks), TypeToken::subheadline, card)));
        column->addLayout(line);
    }
    // The heading and the text depend on the same test, so the heading does not appear over
    // nothing. The requirements and response notes in other cards follow the same pattern.
    if (institution.catalogNotes && !institution.catalogNotes->isEmpty()) {
        column->addWidget(text(QStringLiteral("Notes"), TypeToken::caption, card, secondary));
        column->addWidget(
            text(*institution.catalogNotes, TypeToken::subheadline, card, std::nullopt, QFont::Normal, true));
    }

    FlowLayout *actions = buttonRow();
    if (m_model.portalUrl(institution)) {
        QPushButton *portal = button(QStringLiteral("Open Portal"), QStringLiteral("arrow.up.right.square"), card);
        connect(portal, &QPushButton::clicked, model, [model] { model->openPortal(); });
        TestRegisteredModifier::attach(
            portal, QStringLiteral("matter.institutions.open_portal_info"), TestControlKind::button,
            [model] { model->openPortal(); }, &m_screen.controls);
        actions->addWidget(portal);
    }
    // Offered only while the model reports a difference from the catalog for this institution. On
    // a read-only matter the button stays visible but disabled.
    if (m_model.hasCatalogUpdate(institution)) {
        QPushButton *update =
            button(QStringLiteral("Update from Catalog"), QStringLiteral("arrow.triangle.2.circlepath"), card);
        const bool readOnly = m_model.tab().isReadOnly();
        update->setEnabled(!readOnly);
        // The help text, where the model supplies one, takes the place of the description of what
        // the button does.
        update->setToolTip(m_model.tab().editingHelp().value_or(
            QStringLiteral("Refresh this institution's contact details from the catalog. Your reference numbers, "
                           "notes, and lifecycle dates are kept.")));
        connect(update, &QPushButton::clicked, model, [model] { model->updateFromCatalog(); });
        // The entry runs on a read-only matter too, to say why.
        TestRegisteredModifier::attach(
            update, QStringLiteral("matter.institutions.resync_catalog"), TestControlKind::button,
            [model] { model->updateFromCatalog(); }, &m_screen.controls)
            ->reportEnabledOf(card);
        actions->addWidget(update);
    }
    column->addLayout(actions);
}

// ---- Phase and actions ----

QWidget *InstitutionDetailView::workflowCard(const MatterInstitution &institution, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *card = makeCard(parent, space(SpaceToken::space100), &column);
    card->setObjectName(QStringLiteral("matter.institutions.card.workflow"));
    column->addWidget(
        new SectionHeader(QStringLiteral("Phase & Actions"), QStringLiteral("arrow.triangle.2.circlepath"), card));
    const InstitutionPhase phase = m_model.phase(institution);
    const InstitutionWidgetParts::PhaseLook look = InstitutionWidgetParts::phaseLook(phase);
    QWidget *phaseHeader = InstitutionWidgetParts::capsule(
        QString::fromLatin1(look.label), QString::fromLatin1(look.symbol), look.colour, 0.1, 0.2, card);
    phaseHeader->setObjectName(QStringLiteral("matter.institutions.phase"));
    column->addWidget(phaseHeader, 0, Qt::AlignLeft);
    const ColorToken secondary = ColorToken::secondary;
    if (institution.requirementsNotes && !institution.requirementsNotes->isEmpty()) {
        column->addWidget(text(QStringLiteral("Requirements Notes"), TypeToken::caption, card, secondary));
        column->addWidget(
            text(*institution.requirementsNotes, TypeToken::subheadline, card, std::nullopt, QFont::Normal, true));
    }

    const bool readOnly = m_model.tab().isReadOnly();
    const std::optional<QString> help = m_model.tab().editingHelp();
    InstitutionDetailModel *const model = &m_model;
    // Turns a button description into a connected and registered control. On a read-only matter it
    // is disabled unless its action is one that still works there, and only a disabled one carries
    // the help text: a button that still works needs no excuse. Click and test entry both end in
    // the model's perform with the same action.
    const auto make = [&](const Button &each, QWidget *owner) {
        QPushButton *control = button(each.title, each.symbol, owner);
        if (each.prominent)
            makeProminent(control);
        control->setEnabled(!readOnly || InstitutionDetailModel::actsWhenReadOnly(each.action));
        if (!control->isEnabled() && help)
            control->setToolTip(*help);
        // Copied out because `each` refers to an element of a list local to this method, while the
        // handlers run after it has returned.
        const Action action = each.action;
        connect(control, &QPushButton::clicked, model, [model, action] { model->perform(action); });
        TestRegisteredModifier::attach(
            control, each.identifier, TestControlKind::button, [model, action] { model->perform(action); },
            &m_screen.controls);
        return control;
    };
    // A copy that `take` below shrinks. An action named in none of the calls to `take` gets no
    // button, so a new one has to be added to a group here as well as to the model.
    QList<Button> buttons = m_model.buttons(institution);
    // Removes the buttons with the given actions from the list and returns them. Their order is
    // the model's, not that of the arguments. After a removal the index stays, since the next
    // element has moved into its place: from letter, portal, funds, asking for funds and letter
    // takes index 0, passes over portal, takes funds at index 1, and returns letter, funds with
    // portal left behind.
    const auto take = [&buttons](std::initializer_list<Action> actions) {
        QList<Button> taken;
        for (qsizetype at = 0; at < buttons.size();) {
            if (std::find(actions.begin(), actions.end(), buttons.at(at).action) != actions.end())
                taken.append(buttons.takeAt(at));
            else
                ++at;
        }
        return taken;
    };

    const QList<Button> answers = take({Action::setGrantRequired, Action::setGrantNotRequired});
    if (!answers.isEmpty()) {
        QWidget *prompt = InstitutionWidgetParts::capsule(QStringLiteral("Grant requirement unknown"),
                                                          QStringLiteral("questionmark.circle.fill"),
                                                          ColorToken::systemOrange, 0.08, std::nullopt, card);
        FlowLayout *line = buttonRow();
        line->addWidget(prompt);
        // The answers share one widget so that they wrap below the question together and are not
        // separated from each other.
        auto *choices = new QWidget(card);
        QHBoxLayout *choiceRow = row(space(SpaceToken::space100));
        choices->setLayout(choiceRow);
        for (const Button &each : answers)
            choiceRow->addWidget(make(each, choices));
        line->addWidget(choices);
        line->setAlignment(choices, Qt::AlignRight);
        column->addLayout(line);
    }

    FlowLayout *actions = buttonRow();
    // The main actions of the workflow. The row is added to the card even when none of them is
    // offered, because the state built by `status` goes into it too.
    for (const Button &each : take({Action::generateLetter, Action::markNoticeSent, Action::recordResponse,
                                    Action::markGrantLetterSent, Action::recordFunds}))
        actions->addWidget(make(each, card));
    // The phase's state after its buttons: its symbol and its words, on one line where there is room.
    const auto status = [&](QLabel *mark, const QString &words, TypeToken type, ColorToken colour,
                            QFont::Weight weight) {
        auto *shown = new QWidget(card);
        QHBoxLayout *line = row(space(SpaceToken::space100));
        shown->setLayout(line);
        // The symbol was made as a child of the card. It is moved under the small widget that also
        // holds the words, so the two wrap and disappear as one.
        mark->setParent(shown);
        auto *label = new SettlementControls::WrappingLabel(words, shown);
        label->setFont(DesignTokens::font(type, card->font(), weight));
        SettlementControls::tintText(label, colour);
        line->addWidget(mark);
        line->addWidget(label, 1);
        actions->addWidget(shown);
    };
    // Only these two phases add words of their own after the buttons; for the others the capsule
    // at the top of the card says enough.
    if (phase == InstitutionPhase::awaitingGrant) {
        status(InstitutionWidgetParts::symbol(QStringLiteral("clock.fill"), TypeToken::caption,
                                              ColorToken::systemOrange, card),
               QStringLiteral("Waiting for Grant of Probate / Administration to be issued"), TypeToken::caption,
               secondary, QFont::Normal);
    } else if (phase == InstitutionPhase::complete) {
        status(InstitutionWidgetParts::symbol(QStringLiteral("checkmark.circle.fill"), TypeToken::callout,
                                              ColorToken::systemGreen, card),
               QStringLiteral("Complete"), TypeToken::subheadline, ColorToken::systemGreen, QFont::Medium);
    }
    column->addLayout(actions);

    const QList<Button> followUps = take({Action::generateFollowUp, Action::markFollowUpSent});
    // The chase line and the note belong to this group: they are looked up only when a follow-up
    // button is offered, and each is left out if the model returns nothing for it.
    if (!followUps.isEmpty()) {
        FlowLayout *line = buttonRow();
        for (const Button &each : followUps) {
            QPushButton *control = make(each, card);
            // Left out on a read-only matter, so that it does not overwrite the explanation that
            // `make` has put on a disabled button.
            if (each.action == Action::generateFollowUp && !readOnly)
                control->setToolTip(
                    QStringLiteral("Render a chaser letter to this institution. Doesn't change the "
                                   "phase — chasing resets the clock, it doesn't advance the workflow."));
            line->addWidget(control);
        }
        column->addLayout(line);
        if (const std::optional<QString> chase = InstitutionDetailModel::chaseLine(institution))
            column->addWidget(text(*chase, TypeToken::caption, card, secondary));
        if (const std::optional<QString> note = InstitutionDetailModel::followUpNote(institution))
            column->addWidget(text(*note, TypeToken::caption, card, secondary));
    }

    const QList<Button> letters = take({Action::regenerateLetter, Action::openPortal});
    if (!letters.isEmpty()) {
        FlowLayout *line = buttonRow();
        for (const Button &each : letters) {
            QPushButton *control = make(each, card);
            if (each.action == Action::regenerateLetter && !readOnly)
                control->setToolTip(QStringLiteral("Re-render the letter without changing the phase or milestone "
                                                   "dates. Use this after fixing a typo or a template issue."));
            line->addWidget(control);
        }
        column->addLayout(line);
    }
    return card;
}

// ---- References ----

QWidget *InstitutionDetailView::referencesCard(const MatterInstitution &institution, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *card = makeCard(parent, space(SpaceToken::space100), &column);
    card->setObjectName(QStringLiteral("matter.institutions.card.references"));
    column->addWidget(new SectionHeader(QStringLiteral("References"), QStringLiteral("list.bullet.rectangle"), card));
    const bool readOnly = m_model.tab().isReadOnly();
    InstitutionDetailModel *const model = &m_model;
    for (const InstitutionIdentifier &identifier : institution.identifiers) {
        // The kind, then the number and the remove button taking the rest of the line, under the kind where
        // the card is narrow.
        auto *line = new QWidget(card);
        // Disabling the line disables the kind, the value and the remove button inside it, so none
        // of them needs a check of its own.
        line->setEnabled(!readOnly);
        auto *parts = new FlowLayout(space(SpaceToken::space100), line);
        parts->setContentsMargins(0, 0, 0, 0);
        const QUuid id = identifier.id;
        // The id makes the names of the row's controls unique and keeps them the same from one
        // rebuild to the next, which a running number would not do once a row above was removed.
        const QString name = QStringLiteral("matter.institutions.reference.") + id.toString(QUuid::WithoutBraces);
        auto *kind = new QComboBox(line);
        kind->setObjectName(name + QStringLiteral(".kind"));
        kind->setAccessibleName(QStringLiteral("Kind"));
        // Each entry carries its kind as an integer in the item data, and both the selection below
        // and the handler go by that data. The order of the list can therefore change freely, but
        // a kind missing from it would be found at -1 and leave the box with no selection.
        for (const auto each : {InstitutionIdentifier::Kind::accountNumber, InstitutionIdentifier::Kind::memberNumber,
                                InstitutionIdentifier::Kind::policyNumber, InstitutionIdentifier::Kind::referenceNumber,
                                InstitutionIdentifier::Kind::other})
            kind->addItem(InstitutionDetailModel::kindName(each), QVariant::fromValue(int(each)));
        kind->setCurrentIndex(kind->findData(int(identifier.kind)));
        // Every kind's name whole, and the kind columns of the rows level.
        kind->setFixedWidth(std::max(DesignTokens::size(SizeToken::institutionField), kind->minimumSizeHint().width()));
        // The activated signal comes from a choice made by the user, so setting the current index
        // above does not write the kind back to the model.
        connect(kind, &QComboBox::activated, model, [model, kind, id] {
            model->setIdentifierKind(id, InstitutionIdentifier::Kind(kind->currentData().toInt()));
        });
        parts->addWidget(kind);
        auto *rest = new QWidget(line);
        QHBoxLayout *restRow = row(space(SpaceToken::space100));
        rest->setLayout(restRow);
        // The same key serves for the lookup in shownText and for the entry in m_typed. It has to
        // be the one under which the model queues the edit, or the pending check would not find
        // it.
        const QString key = InstitutionDetailModel::debounceKey(InstitutionDetailModel::kIdentifierPrefix, id);
        auto *value = new QLineEdit(shownText(key, identifier.value), rest);
        value->setObjectName(name + QStringLiteral(".value"));
        value->setPlaceholderText(QStringLiteral("Value"));
        value->setAccessibleName(QStringLiteral("Value"));
        connect(value, &QLineEdit::textEdited, model, [this, model, key, id](const QString &typed) {
            // Stored before the model is told, so that if the edit leads to a rebuild the new
            // field already finds the latest text.
            m_typed.insert(key, typed);
            model->editIdentifierValue(id, typed);
        });
        restRow->addWidget(value, 1);
        auto *remove = new QPushButton(SymbolIcons::icon(QStringLiteral("xmark.circle")), QString(), rest);
        remove->setFlat(true);
        remove->setAutoDefault(false);
        remove->setToolTip(QStringLiteral("Remove reference"));
        remove->setAccessibleName(QStringLiteral("Remove identifier"));
        connect(remove, &QPushButton::clicked, model, [model, id] { model->requestRemoveIdentifier(id); });
        TestRegisteredModifier::attach(
            remove, name + QStringLiteral(".remove"), TestControlKind::button,
            [model, id] { model->requestRemoveIdentifier(id); }, &m_screen.controls);
        restRow->addWidget(remove);
        parts->addWidget(rest);
        parts->setAlignment(rest, Qt::AlignJustify);
        column->addWidget(line);
    }
    QPushButton *add = button(QStringLiteral("Add Reference"), QStringLiteral("plus.circle"), card);
    add->setFlat(true);
    add->setEnabled(!readOnly);
    // With no help to give, the tooltip is set to an empty string, which means none.
    add->setToolTip(m_model.tab().editingHelp().value_or(QString()));
    connect(add, &QPushButton::clicked, model, [model] { model->addIdentifier(); });
    TestRegisteredModifier::attach(
        add, QStringLiteral("matter.institutions.add_reference"), TestControlKind::button,
        [model] { model->addIdentifier(); }, &m_screen.controls)
        ->reportEnabledOf(card);
    column->addWidget(add, 0, Qt::AlignLeft);
    return card;
}

// ---- Value at death and notes ----

QWidget *InstitutionDetailView::balancesCard(const MatterInstitution &institution, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *card = makeCard(parent, space(SpaceToken::space100), &column);
    card->setObjectName(QStringLiteral("matter.institutions.card.balances"));
    // The entire card is disabled on a read-only matter, which covers the amount and the checkbox
    // in one step.
    card->setEnabled(!m_model.tab().isReadOnly());
    column->addWidget(new SectionHeader(QStringLiteral("Value at Death"), QStringLiteral("dollarsign.circle"), card));
    InstitutionDetailModel *const model = &m_model;
    QHBoxLayout *line = row(space(SpaceToken::space100));
    line->addWidget(text(QStringLiteral("$"), TypeToken::subheadline, card, ColorToken::secondary));
    const QString key = InstitutionDetailModel::debounceKey(InstitutionDetailModel::kValuePrefix, institution.id);
    // A value never recorded appears as an empty field with its placeholder. Here the key contains
    // the institution's id, since there is one such value for each institution.
    auto *value = new QLineEdit(shownText(key, institution.valueAtDeath.value_or(QString())), card);
    value->setPlaceholderText(QStringLiteral("e.g. 45250.00"));
    value->setFixedWidth(DesignTokens::size(SizeToken::institutionField));
    // Follows the same order as the reference values: typed text first, then the model. The text
    // is passed on as typed; nothing here checks that it is a number.
    connect(value, &QLineEdit::textEdited, model, [this, model, key](const QString &typed) {
        m_typed.insert(key, typed);
        model->editValueAtDeath(typed);
    });
    TestRegisteredModifier::attach(
        value, QStringLiteral("matter.institutions.value_at_death"), TestControlKind::textField, [] {},
        &m_screen.controls);
    line->addWidget(value);
    line->addStretch(1);
    column->addLayout(line);
    auto *liability = new QCheckBox(card);
    TestRegisteredModifier::attach(
        liability, QStringLiteral("matter.institutions.liability"), TestControlKind::button,
        [box = QPointer<QCheckBox>(liability)] {
            if (box)
                box->click();
        },
        &m_screen.controls);
    // Set before toggled is connected, so showing the stored state is not reported to the model as
    // a change. An institution for which nothing is recorded counts as an asset.
    liability->setChecked(institution.isLiability.value_or(false));
    liability->setToolTip(QStringLiteral("Tick for a balance the estate must pay — a credit card, aged-care fees, "
                                         "utility arrears. Off = an asset the estate collects."));
    connect(liability, &QCheckBox::toggled, model, [model](bool owed) { model->setLiability(owed); });
    column->addWidget(SettlementControls::checkLine(liability, QStringLiteral("Owed BY the estate (liability)"), card));
    column->addWidget(text(QStringLiteral("Balance/holding value as at the date of death, from the institution's "
                                          "response — feeds the Inventory of Property and the Estate tab."),
                           TypeToken::caption, card, ColorToken::secondary, QFont::Normal, true));
    return card;
}

// Holds the free notes on this institution. Only the editor is disabled on a read-only matter, not
// the card as in balancesCard.
QWidget *InstitutionDetailView::notesCard(const MatterInstitution &institution, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *card = makeCard(parent, space(SpaceToken::space100), &column);
    card->setObjectName(QStringLiteral("matter.institutions.card.notes"));
    column->addWidget(new SectionHeader(QStringLiteral("Matter Notes"), QStringLiteral("note.text"), card));
    const QString key = InstitutionDetailModel::debounceKey(InstitutionDetailModel::kNotesPrefix, institution.id);
    QPlainTextEdit *notes = notesEditor(QStringLiteral("Notes about this institution for the matter…"),
                                        shownText(key, institution.matterNotes.value_or(QString())),
                                        DesignTokens::size(SizeToken::textAreaMinimum),
                                        DesignTokens::size(SizeToken::textAreaMaximum), card);
    TestRegisteredModifier::attach(notes, QStringLiteral("matter.institutions.matter_notes"),
                                   TestControlKind::textField, {}, &m_screen.controls);
    notes->setEnabled(!m_model.tab().isReadOnly());
    InstitutionDetailModel *const model = &m_model;
    // The connection is made after the editor has been given its text, so a rebuild does not queue
    // an edit by itself. The signal carries no text, which is why the handler captures the editor
    // and reads it; the editor is the sender, so the connection ends with it.
    connect(notes, &QPlainTextEdit::textChanged, model, [this, model, key, notes] {
        const QString typed = notes->toPlainText();
        m_typed.insert(key, typed);
        model->editMatterNotes(typed);
    });
    column->addWidget(notes);
    return card;
}

// ---- Milestones ----

QWidget *InstitutionDetailView::milestonesCard(const MatterInstitution &institution, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *card = makeCard(parent, space(SpaceToken::space100), &column);
    card->setObjectName(QStringLiteral("matter.institutions.card.milestones"));
    column->addWidget(new SectionHeader(QStringLiteral("Milestones"), QStringLiteral("calendar"), card));
    auto *rows = new QVBoxLayout();
    rows->setSpacing(space(SpaceToken::space075));
    for (const InstitutionDetailModel::MilestoneRow &milestone : InstitutionDetailModel::milestoneRows(institution)) {
        QHBoxLayout *line = row(space(SpaceToken::space100));
        // Where the card is too narrow for the label and the date on one line the label wraps, and then the date.
        auto *label = new SettlementControls::WrappingLabel(milestone.label, card);
        label->setFont(DesignTokens::font(TypeToken::caption, card->font()));
        SettlementControls::tintText(label, ColorToken::secondary);
        line->addWidget(label, 1);
        // A milestone without a date keeps its row and shows two dashes in the secondary colour.
        // The accessible name below puts this into words for a screen reader, to which the dashes
        // would say little.
        auto *value = new SettlementControls::WrappingLabel(milestone.value.value_or(QStringLiteral("--")), card);
        value->setFont(DesignTokens::font(TypeToken::subheadline, card->font()));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!milestone.value) {
            SettlementControls::tintText(value, ColorToken::secondary);
            value->setAccessibleName(QStringLiteral("Not recorded"));
        }
        // The name is formed from the visible label, so rewording a milestone changes the name by
        // which its value is found.
        value->setObjectName(QStringLiteral("matter.institutions.milestone.") + milestone.label);
        line->addWidget(value);
        rows->addLayout(line);
    }
    column->addLayout(rows);
    if (institution.responseNotes && !institution.responseNotes->isEmpty()) {
        column->addWidget(text(QStringLiteral("Response Notes"), TypeToken::caption, card, ColorToken::secondary));
        column->addWidget(
            text(*institution.responseNotes, TypeToken::subheadline, card, std::nullopt, QFont::Normal, true));
    }
    return card;
}
