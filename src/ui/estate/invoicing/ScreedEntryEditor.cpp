/*
 * Edits a single invoice wording entry, found by its id in the model's list. A change by the user
 * goes through edit(), which alters a copy of the list and hands it back to the model; when the
 * model signals entriesChanged, refresh() writes back to the widgets what differs. Chips and rows
 * are made anew only when the words or row ids change, so a field keeps its cursor and focus while
 * it is typed in. Moving is left to the model, and deletion to whoever listens to deleteRequested.
 */
#include "ui/estate/invoicing/ScreedEntryEditor.h"

#include "estate/EditableScreed.h"
#include "estate/InvoiceScreedEditorViewModel.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/text/TextTrimming.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font()));
    TextStyles::followForeground(label, ColorToken::secondary);
    return label;
}

// Adds a captioned section to the column and returns its layout, so that the caller's widgets go
// under the caption. The new layout belongs to the column from here on.
QVBoxLayout *group(QVBoxLayout *column, const QString &title, QWidget *parent)
{
    auto *layout = new QVBoxLayout;
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    layout->addWidget(caption(title, parent));
    column->addLayout(layout);
    return layout;
}

// Empties a rows layout. takeAt() hands over the layout item but not the widget, so both have to
// be disposed of. The widget goes through deleteLater() because the click that removed a row may
// still be running in that row's own button; it is hidden at once so that it doesn't show beside
// the new rows until then.
void clearRows(QVBoxLayout *rows)
{
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

// newWord is the host's string, shared by the entries shown one after another, so a half-typed
// match word is still there when another entry is selected. It has to outlive this editor. Widgets
// made in the initialiser list come first in Qt's default Tab order, which is why the order is set
// explicitly at the end.
ScreedEntryEditor::ScreedEntryEditor(InvoiceScreedEditorViewModel &model, const QUuid &id, QString &newWord,
                                     TestControlRegistry &controls, QWidget *parent)
    : QWidget(parent), m_model(model), m_id(id), m_newWordText(newWord), m_controls(controls),
      m_name(new QLineEdit(this)), m_shadow(new QLabel(this)), m_chips(new QWidget(this)),
      m_chipLayout(new FlowLayout(DesignTokens::spacing(SpaceToken::space075), m_chips)),
      m_newWord(new QLineEdit(this)), m_addWord(new QPushButton(QStringLiteral("Add"), this)),
      m_validation(new QLabel(this)), m_narrative(new QPlainTextEdit(this)), m_feeRows(new QVBoxLayout),
      m_disbursementRows(new QVBoxLayout),
      m_delete(plainSymbolButton(QStringLiteral("Delete this matter type"), QStringLiteral("trash"),
                                 ColorToken::systemRed, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));

    auto *header = new QHBoxLayout;
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    nameColumn->addWidget(caption(QStringLiteral("Name"), this), 0, Qt::AlignLeft);
    m_name->setPlaceholderText(QStringLiteral("e.g. Purchase of Land"));
    m_name->setFixedWidth(DesignTokens::size(SizeToken::screedName));
    TestRegisteredModifier::attach(
        m_name, QStringLiteral("invoice_screeds.name"), TestControlKind::textField,
        [field = m_name] { field->setFocus(Qt::OtherFocusReason); }, &controls);
    // textEdited comes only from the user's typing, not from setText(), so refresh() can fill the
    // field without the text being written back to the model. Capturing text by reference is fine,
    // as edit() calls the function before it returns.
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString &text) { edit([&text](EditableScreed &entry) { entry.name = text; }); });
    nameColumn->addWidget(m_name, 0, Qt::AlignLeft);
    header->addLayout(nameColumn, 1);
    auto *priority = new QVBoxLayout;
    priority->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    priority->addWidget(caption(QStringLiteral("Priority"), this), 0, Qt::AlignRight);
    auto *moves = new QHBoxLayout;
    moves->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    // Only the sign of the last value counts: -1 gives the up button, 1 the down button. Their
    // order here is also their order in m_moves, and so in the Tab order.
    const std::tuple<const char *, const char *, const char *, int> arrows[] = {
        {"chevron.up", "Move up", "Match this earlier", -1},
        {"chevron.down", "Move down", "Match this later", 1},
    };
    for (const auto &[symbol, name, tip, direction] : arrows) {
        QToolButton *move = symbolButton(QString::fromUtf8(symbol), QString(), QString::fromUtf8(name), this);
        move->setAutoRaise(false);
        move->setToolTip(QString::fromUtf8(tip));
        const QString moveId =
            direction < 0 ? QStringLiteral("invoice_screeds.move_up") : QStringLiteral("invoice_screeds.move_down");
        TestRegisteredModifier::attach(
            move, moveId, TestControlKind::button, [move] { move->click(); }, &controls);
        move->setAccessibleName(QString::fromUtf8(name));
        // The direction is captured as a flag by value, because the array is gone once the
        // constructor returns. The model does the moving; this editor finds its entry by id and so
        // isn't tied to a position in the list.
        connect(move, &QToolButton::clicked, this, [this, up = direction < 0] {
            if (up)
                m_model.moveUp(m_id);
            else
                m_model.moveDown(m_id);
        });
        moves->addWidget(move);
        m_moves.append(move);
    }
    priority->addLayout(moves);
    header->addLayout(priority);
    column->addLayout(header);

    m_shadow->setWordWrap(true);
    TextStyles::followForeground(m_shadow, ColorToken::secondary);
    auto *shadowPanel =
        new RoundedPanel({ColorToken::systemYellow, 0.12, ColorToken::primary, 0, RadiusToken::small}, this);
    shadowPanel->setObjectName(QStringLiteral("invoice_screeds.shadow_notice"));
    auto *shadowRow = new QHBoxLayout(shadowPanel);
    shadowRow->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    shadowRow->addWidget(symbolLabel(QStringLiteral("info.circle.fill"), QFontMetrics(font()).height(),
                                     DesignTokens::color(ColorToken::secondary), shadowPanel, SymbolBox::natural),
                         0, Qt::AlignTop);
    // refresh() shows and hides the whole panel through m_shadow->parentWidget(), so the label
    // must be a direct child of the panel. Were it left under the editor, an empty warning would
    // hide the editor itself.
    m_shadow->setParent(shadowPanel);
    shadowRow->addWidget(m_shadow, 1);
    column->addWidget(shadowPanel);

    QVBoxLayout *words = group(column, QStringLiteral("Used when the matter type contains any of these words"), this);
    words->addWidget(m_chips);
    auto *addRow = new QHBoxLayout;
    m_newWord->setPlaceholderText(QStringLiteral("Add word — e.g. conveyancing purchase"));
    m_newWord->setMaximumWidth(DesignTokens::size(SizeToken::screedWord));
    // Set before textChanged is connected, so the handler below doesn't run for it; the Add
    // button's first state is therefore worked out separately further down.
    m_newWord->setText(m_newWordText);
    TestRegisteredModifier::attach(
        m_newWord, QStringLiteral("invoice_screeds.new_word"), TestControlKind::textField,
        [field = m_newWord] { field->setFocus(Qt::OtherFocusReason); }, &controls);
    m_newWord->setAccessibleName(QStringLiteral("New match word"));
    // Here textChanged is wanted rather than textEdited: clear() in addWord() must also empty the
    // shared word and disable Add. A word of nothing but spaces and tabs counts as empty.
    connect(m_newWord, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_newWordText = text;
        m_addWord->setEnabled(!trimmedSpacesAndTabs(text).isEmpty());
    });
    connect(m_newWord, &QLineEdit::returnPressed, this, &ScreedEntryEditor::addWord);
    addRow->addWidget(m_newWord);
    // In a dialog, Return typed in a field can press an auto-default button. Return in the word
    // field already adds the word through returnPressed.
    m_addWord->setAutoDefault(false);
    m_addWord->setEnabled(!trimmedSpacesAndTabs(m_newWordText).isEmpty());
    TestRegisteredModifier::attach(
        m_addWord, QStringLiteral("invoice_screeds.add_word"), TestControlKind::button, [this] { addWord(); },
        &controls);
    m_addWord->setAccessibleName(QStringLiteral("Add"));
    connect(m_addWord, &QPushButton::clicked, this, &ScreedEntryEditor::addWord);
    addRow->addWidget(m_addWord);
    addRow->addStretch();
    words->addLayout(addRow);
    m_validation->setObjectName(QStringLiteral("invoice_screeds.validation"));
    m_validation->setFont(DesignTokens::font(TypeToken::caption, m_validation->font()));
    TextStyles::followForeground(m_validation, ColorToken::systemOrange);
    words->addWidget(m_validation);

    QVBoxLayout *narrative = group(column, QStringLiteral("Fee narrative (lump sum)"), this);
    m_narrative->setMinimumHeight(DesignTokens::size(SizeToken::narrativeMinimum));
    // Tab moves on to the next control instead of being typed into the narrative, which would
    // break the Tab order at this field.
    m_narrative->setTabChangesFocus(true);
    m_narrative->setAccessibleName(QStringLiteral("Fee narrative"));
    TestRegisteredModifier::attach(
        m_narrative, QStringLiteral("invoice_screeds.narrative"), TestControlKind::textField,
        [field = m_narrative] { field->setFocus(Qt::OtherFocusReason); }, &controls);
    // QPlainTextEdit has no signal for the user's edits alone. textChanged also follows
    // setPlainText(), so refresh() has to block it when it fills the field.
    connect(m_narrative, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_narrative->toPlainText();
        edit([&text](EditableScreed &entry) { entry.narrativeFee = text; });
    });
    narrative->addWidget(m_narrative);

    QVBoxLayout *fees = group(column, QStringLiteral("Itemised fee lines"), this);
    // The rows have a layout of their own inside the group, so clearing them leaves the caption
    // and the Add line button in place.
    m_feeRows->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    fees->addLayout(m_feeRows);
    QPushButton *addLine =
        plainSymbolButton(QStringLiteral("Add line"), QStringLiteral("plus.circle"), ColorToken::accentText, this);
    m_addLine = addLine;
    TestRegisteredModifier::attach(
        addLine, QStringLiteral("invoice_screeds.add_line"), TestControlKind::button, [addLine] { addLine->click(); },
        &controls);
    // No row is made here. The new line gives the entry a different list of ids, and
    // refreshLists() then builds the rows to match.
    connect(addLine, &QPushButton::clicked, this,
            [this] { edit([](EditableScreed &entry) { entry.itemisedFeeDefaults.append(EditableFeeLine{}); }); });
    fees->addWidget(addLine, 0, Qt::AlignLeft);

    QVBoxLayout *disbursements = group(column, QStringLiteral("Standard disbursements"), this);
    m_disbursementRows->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    disbursements->addLayout(m_disbursementRows);
    QPushButton *addDisbursement = plainSymbolButton(QStringLiteral("Add disbursement"), QStringLiteral("plus.circle"),
                                                     ColorToken::accentText, this);
    m_addDisbursement = addDisbursement;
    TestRegisteredModifier::attach(
        addDisbursement, QStringLiteral("invoice_screeds.add_disbursement"), TestControlKind::button,
        [addDisbursement] { addDisbursement->click(); }, &controls);
    // A new disbursement starts with GST on, so its box comes up ticked and the user turns it off
    // for fees without GST.
    connect(addDisbursement, &QPushButton::clicked, this, [this] {
        edit([](EditableScreed &entry) {
            EditableDisbursement added;
            added.gst = true;
            entry.disbursements.append(added);
        });
    });
    disbursements->addWidget(addDisbursement, 0, Qt::AlignLeft);

    TestRegisteredModifier::attach(
        m_delete, QStringLiteral("invoice_screeds.delete"), TestControlKind::button,
        [button = m_delete] { button->click(); }, &controls);
    m_delete->setAccessibleName(QStringLiteral("Delete this matter type"));
    // Nothing is removed here: the listener gets the id and can ask for confirmation before it
    // deletes the entry.
    connect(m_delete, &QPushButton::clicked, this, [this] { emit deleteRequested(m_id); });
    column->addWidget(m_delete, 0, Qt::AlignLeft);

    // This also brings in changes made elsewhere, not just this editor's own. The connection ends
    // when the editor is destroyed.
    connect(&m_model, &InvoiceScreedEditorViewModel::entriesChanged, this, &ScreedEntryEditor::refresh);
    // Fills the widgets for the first time, since the signal tells only of later changes. It must
    // follow the making of all the widgets, because refresh() may chain the Tab order, which
    // includes the Add line and Add disbursement buttons. For an entry without words or rows it
    // makes nothing and doesn't chain, so the order is set below in any case.
    refresh();
    // The delete button was made before the arrows beside the name.
    chainTabOrder();
}

// Looks the entry up by id at each call, so it is found wherever it has been moved to. Null once
// the entry is no longer in the list, which callers must allow for. The pointer is for immediate
// use: don't keep it across a change to the model's list.
const EditableScreed *ScreedEntryEditor::entry() const
{
    for (const EditableScreed &candidate : m_model.entries()) {
        if (candidate.id == m_id)
            return &candidate;
    }
    return nullptr;
}

// The one way by which this editor's fields change an entry. The function is applied to a copy of
// the list, and the model sees the result only through setEntries(), as one whole change. If the
// entry has gone, the function isn't called and the model isn't touched. The model may signal back
// before setEntries() returns, so chips and rows can be replaced during this call.
void ScreedEntryEditor::edit(const std::function<void(EditableScreed &)> &change)
{
    QList<EditableScreed> entries = m_model.entries();
    for (EditableScreed &candidate : entries) {
        if (candidate.id == m_id) {
            change(candidate);
            m_model.setEntries(entries);
            return;
        }
    }
}

// Reached from Add, its test control and Return. Return works even while Add is disabled, hence
// the check for an empty word.
void ScreedEntryEditor::addWord()
{
    // Words are kept trimmed and in lower case, so that the duplicate check below ignores case: "
    // Conveyancing Purchase " becomes "conveyancing purchase", spaces inside included.
    const QString word = trimmedSpacesAndTabs(m_newWordText).toString().toLower();
    if (word.isEmpty() || !entry())
        return;
    edit([&word](EditableScreed &changed) {
        if (!changed.matchKeywords.contains(word))
            changed.matchKeywords.append(word);
    });
    // Clears the field even when the word was already in the list. Through textChanged this also
    // empties the shared word and disables Add.
    m_newWord->clear();
}

// Brings the widgets into line with the model's entry. When the entry is gone, a default one
// stands in, so the editor can outlast its entry until the host replaces it. Nothing here may
// write back to the model, or each refresh would start another edit.
void ScreedEntryEditor::refresh()
{
    const EditableScreed *shown = entry();
    const EditableScreed empty;
    const EditableScreed &current = shown ? *shown : empty;
    // Compared first because setText() moves the cursor to the end and drops the undo history.
    // After a keystroke the field already holds the model's text and is left alone, even with the
    // cursor in the middle of a word.
    if (m_name->text() != current.name)
        m_name->setText(current.name);
    if (m_narrative->toPlainText() != current.narrativeFee) {
        // Without the blocker, setPlainText() would emit textChanged and send the text back
        // through edit() in the middle of a refresh.
        const QSignalBlocker quiet(m_narrative);
        m_narrative->setPlainText(current.narrativeFee);
    }
    // An entry without a warning yields an empty string here, and that hides the panel; the
    // validation line below works the same way.
    const QString shadow = shown ? m_model.shadowingWarnings().value(m_id) : QString();
    m_shadow->setText(shadow);
    m_shadow->parentWidget()->setVisible(!shadow.isEmpty());
    const QString issue = shown ? m_model.validationIssues().value(m_id) : QString();
    m_validation->setText(issue);
    m_validation->setVisible(!issue.isEmpty());
    // The two results are kept apart before they are joined: with both calls inside one ||
    // expression, new chips would cause the lists not to be refreshed.
    const bool chipsMade = refreshChips(shown ? current.matchKeywords : QStringList());
    const bool rowsMade = refreshLists(current);
    if (chipsMade || rowsMade)
        chainTabOrder();
}

// Sets the Tab order to the reading order, from the name down to Delete. Widgets made later go to
// the end of Qt's own order, so this has to run again whenever chips or rows have been remade.
void ScreedEntryEditor::chainTabOrder()
{
    // Takes the row widgets from the layout, so rows already cleared but still waiting for
    // deletion are left out. The layout must hold widgets only.
    const auto rowsOf = [](const QVBoxLayout *rows) {
        QList<QWidget *> widgets;
        for (int index = 0; index < rows->count(); ++index)
            widgets.append(rows->itemAt(index)->widget());
        return widgets;
    };
    QList<QWidget *> parts{m_name};
    parts << m_moves << m_chips << m_newWord << m_addWord << m_narrative << rowsOf(m_feeRows) << m_addLine
          << rowsOf(m_disbursementRows) << m_addDisbursement << m_delete;
    FocusOrder::chain(parts);
}

// Rebuilds the chips if the words differ from those last shown, order included, and tells whether
// it did, so that refresh() knows to chain the Tab order. An entry without words makes no chips
// and returns false the first time.
bool ScreedEntryEditor::refreshChips(const QStringList &words)
{
    if (words == m_chipWords && m_chipLayout->count() == words.size())
        return false;
    m_chipWords = words;
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        if (QWidget *chip = item->widget()) {
            // As in clearRows(), the chip may hold the button whose click is being handled, so it
            // is hidden now and deleted later.
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    for (qsizetype index = 0; index < words.size(); ++index) {
        const QString &word = words.at(index);
        auto *chip =
            new RoundedPanel({ColorToken::primary, 0.06, ColorToken::primary, 0.12, RadiusToken::small}, m_chips);
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space050));
        row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        auto *text = new QLabel(word, chip);
        text->setFont(DesignTokens::font(TypeToken::callout, text->font()));
        row->addWidget(text);
        QToolButton *remove =
            symbolButton(QStringLiteral("xmark.circle.fill"), QString(), QStringLiteral("Remove ") + word, chip);
        // The control's id carries the chip's position, not its word. With "purchase" and "land",
        // removing "purchase" turns land's id from remove_word.1 into remove_word.0; rebuilding
        // all the chips keeps the ids in step.
        TestRegisteredModifier::attach(
            remove, QStringLiteral("invoice_screeds.remove_word.") + QString::number(index), TestControlKind::button,
            [remove] { remove->click(); }, &m_controls);
        // The word is captured by value, since the list it came from doesn't outlive the refresh.
        // Removal goes by the word and not by position, and takes out each copy of it.
        connect(remove, &QToolButton::clicked, this,
                [this, word] { edit([&word](EditableScreed &changed) { changed.matchKeywords.removeAll(word); }); });
        row->addWidget(remove);
        m_chipLayout->addWidget(chip);
    }
    return true;
}

// Handles fee lines and disbursements alike: the ids, in order, decide between rebuilding the rows
// and updating them in place. Typing in line A of A, B leaves the ids the same, so the fields
// stay; deleting A leaves just B, so the rows are made anew. Returns whether either list was
// rebuilt.
bool ScreedEntryEditor::refreshLists(const EditableScreed &entry)
{
    bool made = false;
    QList<QUuid> feeIds;
    for (const EditableFeeLine &line : entry.itemisedFeeDefaults)
        feeIds.append(line.id);
    if (feeIds != m_feeIds) {
        // Rows, edits and ids must be replaced together: the branch below pairs them by index, and
        // makeFeeLineRow() appends to m_feeEdits, so it has to be called in list order.
        clearRows(m_feeRows);
        m_feeEdits.clear();
        m_feeIds = feeIds;
        for (const EditableFeeLine &line : entry.itemisedFeeDefaults)
            m_feeRows->addWidget(makeFeeLineRow(line.id, line.text));
        made = true;
    } else {
        // The ids match, so there is one field per line in the same order. Only a text that
        // differs is set, which spares the cursor in the field being typed in.
        for (qsizetype index = 0; index < feeIds.size(); ++index) {
            if (m_feeEdits.at(index)->text() != entry.itemisedFeeDefaults.at(index).text)
                m_feeEdits.at(index)->setText(entry.itemisedFeeDefaults.at(index).text);
        }
    }
    QList<QUuid> disbursementIds;
    for (const EditableDisbursement &row : entry.disbursements)
        disbursementIds.append(row.id);
    if (disbursementIds != m_disbursementIds) {
        clearRows(m_disbursementRows);
        m_disbursementEdits.clear();
        m_disbursementBoxes.clear();
        m_disbursementIds = disbursementIds;
        for (const EditableDisbursement &row : entry.disbursements)
            m_disbursementRows->addWidget(makeDisbursementRow(row.id, row.description, row.gst));
        made = true;
    } else {
        for (qsizetype index = 0; index < disbursementIds.size(); ++index) {
            const EditableDisbursement &row = entry.disbursements.at(index);
            if (m_disbursementEdits.at(index)->text() != row.description)
                m_disbursementEdits.at(index)->setText(row.description);
            // setChecked() doesn't emit clicked, the signal the box is connected to, so this
            // doesn't write back to the model.
            m_disbursementBoxes.at(index)->setChecked(row.gst);
        }
    }
    return made;
}

// Makes one row and appends its field to m_feeEdits, where refreshLists() finds it by index. The
// handlers hold the line's id instead of its index or address, because edit() works on a fresh
// copy of the list each time.
QWidget *ScreedEntryEditor::makeFeeLineRow(const QUuid &lineId, const QString &text)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *field = new QLineEdit(text, row);
    field->setPlaceholderText(QStringLiteral("Fee line"));
    field->setAccessibleName(QStringLiteral("Fee line"));
    // Built on the line's own id, so the control keeps its name when rows above it are removed;
    // the delete button has the same name with ".delete" added.
    const QString id = QStringLiteral("invoice_screeds.fee_line.") + lineId.toString(QUuid::WithoutBraces);
    TestRegisteredModifier::attach(
        field, id, TestControlKind::textField, [field] { field->setFocus(Qt::OtherFocusReason); }, &m_controls);
    connect(field, &QLineEdit::textEdited, this, [this, lineId](const QString &edited) {
        edit([&](EditableScreed &entry) {
            for (EditableFeeLine &line : entry.itemisedFeeDefaults) {
                if (line.id == lineId)
                    line.text = edited;
            }
        });
    });
    layout->addWidget(field, 1);
    QToolButton *remove = symbolButton(QStringLiteral("trash"), QString(), QStringLiteral("Delete fee line"), row);
    TestRegisteredModifier::attach(
        remove, id + QStringLiteral(".delete"), TestControlKind::button, [remove] { remove->click(); }, &m_controls);
    // The edit can lead to this very row being cleared while its button's click is still being
    // handled, which is why clearRows() defers the deletion.
    connect(remove, &QToolButton::clicked, this, [this, lineId] {
        edit([&](EditableScreed &entry) {
            entry.itemisedFeeDefaults.removeIf([&](const EditableFeeLine &line) { return line.id == lineId; });
        });
    });
    layout->addWidget(remove);
    m_feeEdits.append(field);
    return row;
}

// The counterpart of makeFeeLineRow() with a GST box added. It appends to both m_disbursementEdits
// and m_disbursementBoxes, which must stay the same length and in row order for the updates in
// place.
QWidget *ScreedEntryEditor::makeDisbursementRow(const QUuid &rowId, const QString &description, bool gst)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *field = new QLineEdit(description, row);
    field->setPlaceholderText(QStringLiteral("Description"));
    field->setAccessibleName(QStringLiteral("Description"));
    const QString id = QStringLiteral("invoice_screeds.disbursement.") + rowId.toString(QUuid::WithoutBraces);
    TestRegisteredModifier::attach(
        field, id, TestControlKind::textField, [field] { field->setFocus(Qt::OtherFocusReason); }, &m_controls);
    connect(field, &QLineEdit::textEdited, this, [this, rowId](const QString &edited) {
        edit([&](EditableScreed &entry) {
            for (EditableDisbursement &disbursement : entry.disbursements) {
                if (disbursement.id == rowId)
                    disbursement.description = edited;
            }
        });
    });
    layout->addWidget(field, 1);
    auto *box = new QCheckBox(QStringLiteral("GST"), row);
    box->setChecked(gst);
    box->setToolTip(QStringLiteral("GST applies (10%). Turn off for government/court fees."));
    TestRegisteredModifier::attach(
        box, id + QStringLiteral(".gst"), TestControlKind::button, [box] { box->click(); }, &m_controls);
    // Connected to clicked and not toggled, so that only a press of the box, by the user or the
    // test control, reaches the model.
    connect(box, &QCheckBox::clicked, this, [this, rowId](bool checked) {
        edit([&](EditableScreed &entry) {
            for (EditableDisbursement &disbursement : entry.disbursements) {
                if (disbursement.id == rowId)
                    disbursement.gst = checked;
            }
        });
    });
    layout->addWidget(box);
    QToolButton *remove = symbolButton(QStringLiteral("trash"), QString(), QStringLiteral("Delete disbursement"), row);
    TestRegisteredModifier::attach(
        remove, id + QStringLiteral(".delete"), TestControlKind::button, [remove] { remove->click(); }, &m_controls);
    // Removes by id, so it takes out the right disbursement even if the list has changed since the
    // row was made; if it is already gone, nothing is removed.
    connect(remove, &QToolButton::clicked, this, [this, rowId] {
        edit([&](EditableScreed &entry) {
            entry.disbursements.removeIf(
                [&](const EditableDisbursement &disbursement) { return disbursement.id == rowId; });
        });
    });
    layout->addWidget(remove);
    m_disbursementEdits.append(field);
    m_disbursementBoxes.append(box);
    return row;
}
