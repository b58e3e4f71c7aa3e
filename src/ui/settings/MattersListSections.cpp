/*
 * Builds three editable lists straight over models that belong to the pane's model. The rows keep
 * no data of their own: an edit goes into the list's model through setData, and its dataChanged
 * signal brings every editor back in line. Row handlers hold a persistent index for editing and
 * the entry's id for removal, so both still hit the right entry after other rows come or go.
 * Adding, and a reset by automation, acts on the list's model directly, while a clicked reset goes
 * through MattersPaneModel. Handlers capture the models by reference, so the models must be alive
 * whenever one runs.
 */
#include "ui/settings/MattersListSections.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsListView.h"
#include "ui/settings/model/ColourLabelsModel.h"
#include "ui/settings/model/DefaultFoldersModel.h"
#include "ui/settings/model/MattersPaneModel.h"
#include "ui/settings/model/StarterFilesModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <functional>

namespace {

// Installs a column with no margins of its own on `box`, which then owns it. The sections add
// their parts in the order they appear on screen.
QVBoxLayout *stack(QWidget *box)
{
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    return layout;
}

// Makes the widget for one list cell and hands its layout back through `line`; whatever `line`
// held before is overwritten. The box owns the layout, so callers only add widgets to it.
QWidget *cell(QWidget *parent, QHBoxLayout *&line)
{
    auto *box = new QWidget(parent);
    line = new QHBoxLayout(box);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space025));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    return box;
}

// A text field that edits one cell of `index`'s model as the user types and follows changes made
// elsewhere.
QLineEdit *cellField(const QPersistentModelIndex &index, const QString &part, const QString &placeholder, QFont font,
                     QWidget *parent)
{
    auto *field = new QLineEdit(index.data(Qt::EditRole).toString(), parent);
    SettingsListView::markPart(field, part);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(font);
    // A persistent index gives out its model as const, but setData needs a mutable one.
    auto *model = const_cast<QAbstractItemModel *>(index.model());
    // textEdited reports only what the user types, not setText, so the refresh below cannot write
    // back into the model. The index is persistent: if the row above is removed, an entry in row 3
    // moves to row 2 and the typed text still reaches it.
    QObject::connect(field, &QLineEdit::textEdited, model,
                     [model, index](const QString &text) { model->setData(index, text, Qt::EditRole); });
    // The signal's range is ignored, so each field compares its own cell on every change of the
    // model.
    QObject::connect(model, &QAbstractItemModel::dataChanged, field, [field, index] {
        const QString text = index.data(Qt::EditRole).toString();
        // Both tests matter. An index whose row is gone yields an empty text that would blank the
        // field. Setting a text that is already there would move the cursor to the end, and as
        // each keystroke returns here through dataChanged, typing in the middle of a name would
        // become impossible.
        if (index.isValid() && field->text() != text)
            field->setText(text);
    });
    return field;
}

// An icon-only button that runs `remove` when clicked. With no text to show, the accessible name
// serves as the tooltip too. The callback is stored in the connection and goes away with the
// button.
QToolButton *removeButton(const QString &accessibleName, std::function<void()> remove, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    SettingsListView::markPart(button, QStringLiteral("remove"));
    button->setAutoRaise(true);
    // The icon is as tall as a line of the button's font, in logical pixels; the pixmap is given
    // the device pixel ratio separately so that it stays sharp on dense screens.
    const int extent = button->fontMetrics().height();
    button->setIcon(
        QIcon(SymbolIcons::tintedPixmap(QStringLiteral("minus.circle.fill"), extent,
                                        DesignTokens::color(ColorToken::systemRed), button->devicePixelRatioF())));
    button->setIconSize(QSize(extent, extent));
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    QObject::connect(button, &QToolButton::clicked, button, std::move(remove));
    return button;
}

// Makes a push button with two separate actions: `click` for the user and `invoke` for automation.
// They differ where a click must ask first and automation must not wait for an answer. An empty
// `symbol` gives a button with text only.
QPushButton *registeredButton(const QString &text, const QString &symbol, const QString &id,
                              std::function<void()> click, std::function<void()> invoke, const ScreenContext &screen,
                              QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // In a dialog, an auto-default button can be pressed by a Return typed in a line edit; without
    // this, finishing a name with Return could add or reset entries.
    button->setAutoDefault(false);
    if (!symbol.isEmpty()) {
        button->setIcon(QIcon(SymbolIcons::tintedPixmap(symbol, button->fontMetrics().height(),
                                                        button->palette().color(QPalette::ButtonText),
                                                        button->devicePixelRatioF())));
    }
    QObject::connect(button, &QPushButton::clicked, button, std::move(click));
    TestRegisteredModifier::attach(button, id, TestControlKind::button, std::move(invoke), &screen.controls);
    button->setAccessibleName(text);
    return button;
}

// "Add …" at the leading edge and, when there is a reset, "Reset to Defaults" at the trailing one.
QHBoxLayout *buttonRow(QPushButton *add, QPushButton *reset)
{
    // The layout has no parent yet; the section's addLayout call takes ownership. The buttons
    // already belong to the section's box.
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(add);
    line->addStretch();
    if (reset) {
        TextStyles::setForeground(reset, DesignTokens::color(ColorToken::secondary));
        line->addWidget(reset);
    }
    return line;
}

// The text shown in place of an empty list.
QLabel *emptyText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont italic = label->font();
    italic.setItalic(true);
    label->setFont(italic);
    label->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
    TextStyles::setForeground(label, DesignTokens::color(ColorToken::secondary));
    return label;
}

// Shows `empty` instead of `list` while the model has no rows.
void showWhileEmpty(QAbstractItemModel &model, QWidget *empty, QWidget *list)
{
    // `empty` may be null for a list without a replacement text; then only the list is hidden. The
    // connections use `list` as their context, so they end with it.
    const auto show = [&model, empty, list] {
        const bool none = model.rowCount() == 0;
        if (empty)
            empty->setVisible(none);
        list->setVisible(!none);
    };
    // These three signals arrive after the model has changed, so rowCount is already the new
    // count: removing the only entry gives 0 and swaps the list for the text. A signal that can
    // change the number of rows has to be connected here.
    QObject::connect(&model, &QAbstractItemModel::modelReset, list, show);
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, list, show);
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, list, show);
    // No signal announces the rows that are there already, so the first state is set by hand.
    show();
}

// Maps a label number to its dot colour. Numbers 1 to 7 have one; 0 and anything out of range come
// back transparent, which labelSwatch takes as "draw a ring". The numbers must stay in step with
// ColourLabelsModel::labelName, since the picker shows both side by side for the same number.
QColor labelColour(int labelNumber)
{
    switch (labelNumber) {
    case 1:
        return DesignTokens::color(ColorToken::secondary);
    case 2:
        return DesignTokens::color(ColorToken::systemGreen);
    case 3:
        return DesignTokens::color(ColorToken::systemPurple);
    case 4:
        return DesignTokens::color(ColorToken::systemBlue);
    case 5:
        return DesignTokens::color(ColorToken::systemYellow);
    case 6:
        return DesignTokens::color(ColorToken::systemRed);
    case 7:
        return DesignTokens::color(ColorToken::systemOrange);
    default:
        return Qt::transparent;
    }
}

} // namespace

namespace MattersListSections {

// Draws the swatch in logical coordinates on a pixmap sized for the screen: an extent of 16 at a
// ratio of 2 gives 32 by 32 device pixels, still addressed as 16 by 16 once the ratio is set.
QIcon labelSwatch(int labelNumber, int extent, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(extent, extent) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap holds undefined pixels, so the area around the dot has to be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the ring's pen and the smoothed edge. With an extent of 16 the
    // circle runs from 1.5 to 14.5, and the one-pixel pen reaches out to 1.0, still inside the
    // pixmap.
    const QRectF dot = QRectF(0, 0, extent, extent).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor fill = labelColour(labelNumber);
    // Testing the colour instead of the number gives unknown numbers the ring as well.
    if (fill.alpha() == 0) {
        painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.4), 1));
        painter.drawEllipse(dot);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(dot);
    }
    // The painter has to let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

// Builds a list with one cell per folder: the name field and its remove button on one line, and a
// warning beneath that appears only while the model calls the folder unusable. Each editor reads
// its folder through the index it was built with.
QWidget *folders(MattersPaneModel &model, const ScreenContext &screen, QWidget *parent)
{
    DefaultFoldersModel &folders = model.folders();
    auto *box = new QWidget(parent);
    // The name is passed to registerCells below as well, so changing it changes what the cells are
    // registered under.
    box->setObjectName(QStringLiteral("prefs.matters.folders"));
    QVBoxLayout *layout = stack(box);
    layout->addWidget(SettingsForm::caption(QStringLiteral("Folders created when a new matter is started"), box));

    const QFont mono = DesignTokens::monospacedFont(TypeToken::body, box->font());
    // The factory builds the widget for one row inside `host`. It captures the model by reference
    // and the font by value, because it runs again for rows added after this function has
    // returned.
    auto *list = new SettingsListView(
        &folders, {[&folders, mono](const QPersistentModelIndex &index, QWidget *host) -> QWidget * {
            auto *row = new QWidget(host);
            auto *rowColumn = new QVBoxLayout(row);
            rowColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space025));
            rowColumn->setSpacing(DesignTokens::spacing(SpaceToken::space025));
            auto *line = new QHBoxLayout;
            line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
            line->addWidget(cellField(index, QStringLiteral("name"), QStringLiteral("Folder name"), mono, row), 1);
            // The id is read once, while the row is built. Removing by id rather than by row
            // number deletes this folder even if others before it have gone in the meantime.
            const QUuid id = index.data(DefaultFoldersModel::IdRole).toUuid();
            line->addWidget(removeButton(
                QStringLiteral("Remove folder"), [&folders, id] { folders.removeFolder(id); }, row));
            rowColumn->addLayout(line);
            QLabel *warning = SettingsForm::caption(QString::fromUtf8(DefaultFoldersModel::kNotUsed), row);
            TextStyles::setForeground(warning, DesignTokens::color(ColorToken::systemRed));
            // Inside the list's viewport a label would take the viewport's text role.
            warning->setForegroundRole(QPalette::WindowText);
            rowColumn->addWidget(warning);
            // Shows the warning for an unusable folder. The validity test keeps it hidden once the
            // row is gone, when UsableRole would read as false.
            const auto showUsable = [warning, index] {
                warning->setVisible(index.isValid() && !index.data(DefaultFoldersModel::UsableRole).toBool());
            };
            // Checked again on any change of the list, not only of this row, so the warning comes
            // and goes while a name is being typed.
            QObject::connect(&folders, &QAbstractItemModel::dataChanged, warning, showUsable);
            showUsable();
            return row;
        }},
        box);
    list->horizontalHeader()->hide();
    list->registerCells(box->objectName(), screen.controls);
    layout->addWidget(list);

    // Adding needs no question, so the click and automation do the same.
    QPushButton *add = registeredButton(
        QStringLiteral("Add Folder"), QStringLiteral("plus.circle"), QStringLiteral("prefs.matters.add_folder"),
        [&folders] { folders.addFolder(); }, [&folders] { folders.addFolder(); }, screen, box);
    QPushButton *reset = registeredButton(
        QStringLiteral("Reset to Defaults"), {}, QStringLiteral("prefs.matters.reset_folders"),
        [&model] { model.requestResetFolders(); }, [&folders] { folders.resetToDefaults(); }, screen, box);
    layout->addLayout(buttonRow(add, reset));
    layout->addWidget(SettingsForm::caption(
        QStringLiteral("Tip: Use forward slashes for nested folders (e.g., 'Correspondence/Incoming')"), box));
    // This section has no text for an empty list: without folders only the list disappears, and
    // the buttons and the tip stay.
    showWhileEmpty(folders, nullptr, list);
    return box;
}

// Builds a list with two cells per starter file: the source path, and the destination folder with
// the remove button. The destination is picked from choices the model supplies, while the path is
// free text.
QWidget *starterFiles(MattersPaneModel &model, const ScreenContext &screen, QWidget *parent)
{
    StarterFilesModel &files = model.starterFiles();
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("prefs.matters.starter_files"));
    QVBoxLayout *layout = stack(box);
    layout->addWidget(SettingsForm::caption(QStringLiteral("Files copied from template to each new matter"), box));
    QLabel *empty = emptyText(QStringLiteral("No starter files configured"), box);
    // The text and the list both stay in the column; showWhileEmpty at the end makes just one of
    // them visible.
    layout->addWidget(empty);

    const QFont mono = DesignTokens::monospacedFont(TypeToken::caption, box->font());
    auto *list = new SettingsListView(
        &files,
        {[mono](const QPersistentModelIndex &index, QWidget *host) -> QWidget * {
             QHBoxLayout *line = nullptr;
             QWidget *row = cell(host, line);
             line->addWidget(
                 cellField(index, QStringLiteral("path"), QStringLiteral("Path in precedents folder"), mono, row));
             return row;
         },
         [&files](const QPersistentModelIndex &index, QWidget *host) -> QWidget * {
             QHBoxLayout *line = nullptr;
             QWidget *row = cell(host, line);
             auto *destination = new QComboBox(row);
             SettingsListView::markPart(destination, QStringLiteral("destination"));
             destination->setAccessibleName(QStringLiteral("Copy to folder"));
             destination->setSizeAdjustPolicy(QComboBox::AdjustToContents);
             // Refills the choices and selects the stored destination again. The choices are asked
             // for anew on every change of the model, so they never lag behind it.
             const auto showChoices = [destination, index, &files] {
                 // After its row is removed the index is invalid and its row() is -1, which is no
                 // row to ask choices for.
                 if (!index.isValid())
                     return;
                 // Clearing and filling move the current item several times; the blocker keeps
                 // these steps from being announced as changes. It lifts when the lambda returns.
                 const QSignalBlocker quiet(destination);
                 destination->clear();
                 destination->addItems(files.destinationChoices(index.row()));
                 // A combo box that cannot be edited selects a text only if it is among its items,
                 // so this has to follow addItems.
                 destination->setCurrentText(index.data(Qt::EditRole).toString());
             };
             showChoices();
             QObject::connect(&files, &QAbstractItemModel::dataChanged, destination, showChoices);
             // textActivated is sent only for a choice made by the user, so showChoices does not
             // store anything by refilling the box.
             QObject::connect(destination, &QComboBox::textActivated, &files,
                              [&files, index](const QString &text) { files.setData(index, text, Qt::EditRole); });
             line->addWidget(destination);
             // Taken by value for the button's callback, which needs the file's identity rather
             // than its present position.
             const QUuid id = index.data(StarterFilesModel::IdRole).toUuid();
             line->addWidget(removeButton(
                 QStringLiteral("Remove starter file"), [&files, id] { files.removeStarterFile(id); }, row));
             return row;
         }},
        box);
    list->registerCells(box->objectName(), screen.controls);
    layout->addWidget(list);

    QPushButton *add = registeredButton(
        QStringLiteral("Add Starter File"), QStringLiteral("plus.circle"),
        QStringLiteral("prefs.matters.add_starter_file"), [&files] { files.addStarterFile(); },
        [&files] { files.addStarterFile(); }, screen, box);
    // A click hands the request to the pane's model; automation resets the list itself.
    QPushButton *reset = registeredButton(
        QStringLiteral("Reset to Defaults"), {}, QStringLiteral("prefs.matters.reset_starter_files"),
        [&model] { model.requestResetStarterFiles(); }, [&files] { files.resetToDefaults(); }, screen, box);
    layout->addLayout(buttonRow(add, reset));
    layout->addWidget(
        SettingsForm::caption(QStringLiteral("Source paths are relative to each template's precedents folder"), box));
    showWhileEmpty(files, empty, list);
    return box;
}

// Builds a list with two cells per practitioner: the name, and the label picker with the remove
// button. It follows the pattern of the starter files, except that the picker's choices are fixed
// and filled in once per row.
QWidget *colourLabels(MattersPaneModel &model, const ScreenContext &screen, QWidget *parent)
{
    ColourLabelsModel &labels = model.colourLabels();
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("prefs.matters.colour_labels"));
    QVBoxLayout *layout = stack(box);
    layout->addWidget(SettingsForm::caption(
        QStringLiteral("Assign colour labels to matter folders based on the solicitor with carriage."), box));
    QLabel *empty = emptyText(QStringLiteral("No colour labels configured"), box);
    layout->addWidget(empty);

    auto *list = new SettingsListView(
        &labels,
        {[](const QPersistentModelIndex &index, QWidget *host) -> QWidget * {
             QHBoxLayout *line = nullptr;
             QWidget *row = cell(host, line);
             line->addWidget(cellField(index, QStringLiteral("practitioner"), QStringLiteral("Practitioner name"),
                                       row->font(), row));
             return row;
         },
         [&labels](const QPersistentModelIndex &index, QWidget *host) -> QWidget * {
             QHBoxLayout *line = nullptr;
             QWidget *row = cell(host, line);
             auto *picker = new QComboBox(row);
             SettingsListView::markPart(picker, QStringLiteral("label"));
             picker->setAccessibleName(QStringLiteral("Colour label"));
             const int extent = picker->fontMetrics().height();
             // Each item carries its label number as data, and that number is what gets stored,
             // not the item's text. Number 0 comes first, with the empty ring as its swatch.
             for (int number = 0; number < ColourLabelsModel::kLabelCount; ++number)
                 picker->addItem(labelSwatch(number, extent, picker->devicePixelRatioF()),
                                 ColourLabelsModel::labelName(number), number);
             // Selects the item for the stored number. A number that no item carries makes
             // findData return -1, which leaves the picker with nothing selected.
             const auto showLabel = [picker, index] {
                 if (!index.isValid())
                     return;
                 const QSignalBlocker quiet(picker);
                 picker->setCurrentIndex(picker->findData(index.data(Qt::EditRole).toInt()));
             };
             // As wide as its longest label, so that neither it nor its list cuts a name short.
             picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
             showLabel();
             QObject::connect(&labels, &QAbstractItemModel::dataChanged, picker, showLabel);
             // activated is sent only for the user's own choice, so showLabel does not store
             // anything. `chosen` is a position; itemData turns it into the label number. The two
             // agree while items are added from 0 upwards, but only the data stays right if the
             // order changes.
             QObject::connect(picker, &QComboBox::activated, &labels, [&labels, index, picker](int chosen) {
                 labels.setData(index, picker->itemData(chosen), Qt::EditRole);
             });
             line->addWidget(picker);
             const QUuid id = index.data(ColourLabelsModel::IdRole).toUuid();
             line->addWidget(removeButton(
                 QStringLiteral("Remove practitioner"), [&labels, id] { labels.removePractitioner(id); }, row));
             return row;
         }},
        box);
    list->registerCells(box->objectName(), screen.controls);
    layout->addWidget(list);

    QPushButton *add = registeredButton(
        QStringLiteral("Add Practitioner"), QStringLiteral("plus.circle"),
        QStringLiteral("prefs.matters.add_practitioner"), [&labels] { labels.addPractitioner(); },
        [&labels] { labels.addPractitioner(); }, screen, box);
    // This list has no reset, so the row holds the add button alone.
    layout->addLayout(buttonRow(add, nullptr));
    showWhileEmpty(labels, empty, list);
    return box;
}

} // namespace MattersListSections
