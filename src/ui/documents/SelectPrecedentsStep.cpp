/*
 * Lets the user choose precedents from a searchable, sectioned list, apply, save or delete presets
 * of such choices, and opt out of the preview. Clicks and keys are passed on to the precedent
 * model and the document state; their change signals lead back to methods that rebuild the
 * sections, rebuild the preset chips or just refresh the ticks and counts. Search text takes
 * effect after a delay, through a query kept apart from what is typed. While the step is visible,
 * its files and folders are also registered as test controls, and they are withdrawn when it hides
 * or is destroyed.
 */
#include "ui/documents/SelectPrecedentsStep.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/DialogService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/SearchField.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/documents/CrossPackSection.h"
#include "ui/documents/PinnedSectionHeader.h"
#include "ui/documents/PrecedentJumpRail.h"
#include "ui/documents/PrecedentRowDelegate.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/documents/model/NewDocumentViewModel.h"
#include "ui/documents/model/PrecedentListModel.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

SelectPrecedentsStep::SelectPrecedentsStep(NewDocumentViewModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen), m_list(new PrecedentListModel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));

    auto *header = new QVBoxLayout;
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new TintedLabel(QStringLiteral("Select Documents to Generate"), TypeToken::headline,
                                        ColorToken::primary, this));
    titleRow->addStretch(1);
    m_badge = new TintedLabel(QString(), TypeToken::subheadline, ColorToken::accentText, this);
    m_badge->setObjectName(QStringLiteral("new_document.selected_count"));
    m_badge->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space050));
    m_badge->setAutoFillBackground(true);
    titleRow->addWidget(m_badge);
    header->addLayout(titleRow);
    m_noPrecedents = new TintedLabel(QStringLiteral("No precedent templates found for this matter type"),
                                     TypeToken::subheadline, ColorToken::secondary, this);
    header->addWidget(m_noPrecedents);
    column->addLayout(header);

    m_browser = new QWidget(this);
    auto *browser = new QVBoxLayout(m_browser);
    browser->setContentsMargins({});
    browser->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_search = new SearchField(QStringLiteral("Search precedents…"), QStringLiteral("Search precedents"), m_browser);
    // Lets eventFilter see Escape before the field or the surrounding sheet does.
    m_search->lineEdit()->installEventFilter(this);
    TestRegisteredModifier::attach(m_search->lineEdit(), QStringLiteral("new_document.search"),
                                   TestControlKind::textField, {}, &screen.controls);
    m_search->clearButton()->setVisible(false);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, &SelectPrecedentsStep::searchChanged);
    // Clearing through the line edit emits textChanged, so the button takes the same path through
    // searchChanged as deleting the text by hand.
    connect(m_search->clearButton(), &QToolButton::clicked, m_search->lineEdit(), &QLineEdit::clear);
    m_search->registerClearButton(QStringLiteral("new_document.search.clear"), &screen.controls);
    browser->addWidget(m_search);

    m_presetsRow = new QScrollArea(m_browser);
    m_presetsRow->setObjectName(QStringLiteral("new_document.presets"));
    m_presetsRow->setFrameShape(QFrame::NoFrame);
    m_presetsRow->setWidgetResizable(true);
    m_presetsRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_presetsRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_presetsRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_presetsRow->setFocusPolicy(Qt::NoFocus); // Tab goes to its chips
    auto *chips = new QWidget(m_presetsRow);
    m_chips = new QHBoxLayout(chips);
    m_chips->setContentsMargins({});
    m_chips->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // This stretch stays the last item: rebuildPresets inserts the chips in front of it, which
    // keeps them packed to the left.
    m_chips->addStretch(1);
    m_presetsRow->setWidget(chips);
    browser->addWidget(m_presetsRow);

    auto *listRow = new QHBoxLayout;
    listRow->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_rail = new PrecedentJumpRail([this](int section) { jumpTo(section); }, m_browser);
    listRow->addWidget(m_rail, 0, Qt::AlignTop);
    m_view = new QListView(m_browser);
    m_view->setObjectName(QStringLiteral("new_document.precedent_list"));
    m_view->setModel(m_list);
    // Headers, folders and documents may differ in height, so the view has to ask for the size of
    // its rows instead of reusing the first one's.
    m_view->setUniformItemSizes(false);
    // The ticks come from the document state through refreshSelection, not from the view. The
    // view's current index serves purely as the keyboard focus.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // A Tab stop: Up and Down move between the folders and documents, Space ticks the one focused,
    // Left and Right close and open a folder; Return goes on to the sheet's Next.
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setAccessibleName(QStringLiteral("Precedents"));
    m_view->installEventFilter(this);
    m_view->setMouseTracking(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The delegate reports which part of a row was hit, and the part decides the action: a header
    // scrolls, a card ticks one document, a disclosure opens or closes a folder, and a folder mark
    // toggles the folder's selection. A header is handled through its section number alone; the
    // other parts need a node and do nothing when the row has none.
    m_view->setItemDelegate(new PrecedentRowDelegate(
        [this](const QModelIndex &index, PrecedentRowDelegate::Part part) {
            const PrecedentNodePtr node = m_list->nodeAt(index.row());
            switch (part) {
            case PrecedentRowDelegate::Part::header:
                jumpTo(index.data(PrecedentListModel::SectionRole).toInt());
                break;
            case PrecedentRowDelegate::Part::card:
                if (node)
                    m_model.precedents().togglePrecedent(node->url());
                break;
            case PrecedentRowDelegate::Part::disclosure:
                if (node)
                    m_model.precedents().toggleExpanded(node);
                break;
            case PrecedentRowDelegate::Part::folderMark:
                if (node)
                    m_model.precedents().toggleFolder(node);
                break;
            }
        },
        m_view));
    listRow->addWidget(m_view, 1);
    browser->addLayout(listRow, 1);
    m_saveLink = new QToolButton(m_browser);
    m_saveLink->setAutoRaise(true);
    m_saveLink->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_saveLink->setText(QStringLiteral("Save Selection as Preset..."));
    m_saveLink->setFont(DesignTokens::font(TypeToken::caption, font()));
    m_saveLink->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("square.and.arrow.down"), 12,
                                                        DesignTokens::color(ColorToken::accent), devicePixelRatioF())));
    QPalette link = m_saveLink->palette();
    link.setColor(QPalette::ButtonText, DesignTokens::color(ColorToken::accent));
    m_saveLink->setPalette(link);
    connect(m_saveLink, &QToolButton::clicked, this, [this] { m_model.precedents().setShowingSavePreset(true); });
    TestRegisteredModifier::attach(
        m_saveLink, QStringLiteral("new_document.save_preset"), TestControlKind::button,
        [this] { m_saveLink->click(); }, &screen.controls);
    browser->addWidget(m_saveLink, 0, Qt::AlignLeft);
    column->addWidget(m_browser, 1);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &SelectPrecedentsStep::refreshActiveSection);
    // Made after the view and the list model, which it is given, and before the first
    // rebuildSections, which reaches it through refreshActiveSection.
    m_pinnedHeader = new PinnedSectionHeader(m_view, m_list, [this](int section) { jumpTo(section); });
    // A relayout (new sections, a folder opened or closed) moves the rows under the pinned header.
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &SelectPrecedentsStep::refreshActiveSection);

    m_empty = new QWidget(this);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    empty->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    empty->setAlignment(Qt::AlignCenter);
    empty->addWidget(
        new SymbolLabel(QStringLiteral("doc.questionmark"), TypeToken::display, ColorToken::secondary, m_empty), 0,
        Qt::AlignHCenter);
    empty->addWidget(new TintedLabel(QStringLiteral("No precedents in this pack"), TypeToken::title3,
                                     ColorToken::secondary, m_empty),
                     0, Qt::AlignHCenter);
    empty->addWidget(new TintedLabel(QStringLiteral("Add precedent templates to the matter type's precedents folder"),
                                     TypeToken::caption, ColorToken::secondary, m_empty),
                     0, Qt::AlignHCenter);
    m_expectedLocation = new TintedLabel(QString(), TypeToken::caption, ColorToken::secondary, m_empty);
    m_expectedLocation->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_expectedLocation, 0, Qt::AlignHCenter);
    column->addWidget(m_empty, 1);

    m_crossPack = new CrossPackSection(model, screen, this);
    column->addWidget(m_crossPack);

    m_skipPreview = new QCheckBox(QStringLiteral("Skip preview and generate immediately"), this);
    m_skipPreview->setObjectName(QStringLiteral("new_document.skip_preview"));
    m_skipPreview->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("forward.fill"), 12, DesignTokens::color(ColorToken::secondary), devicePixelRatioF())));
    // Set before the connection below, so taking over the stored value is not written back to the
    // state as a change by the user.
    m_skipPreview->setChecked(model.state().skipPreview());
    connect(m_skipPreview, &QCheckBox::toggled, this,
            [this](bool checked) { m_model.state().setSkipPreview(checked); });
    // The box and the state follow each other. This does not loop, because setChecked with the
    // value the box already has emits no toggled signal.
    connect(&model.state(), &NewDocumentState::skipPreviewChanged, this,
            [this] { m_skipPreview->setChecked(m_model.state().skipPreview()); });
    column->addWidget(m_skipPreview);

    connect(&model.precedents(), &PrecedentSelectionModel::expandGenerationChanged, this,
            &SelectPrecedentsStep::rebuildSections);
    connect(&model.precedents(), &PrecedentSelectionModel::precedentHierarchyChanged, this,
            &SelectPrecedentsStep::rebuildSections);
    // The test controls are bound to the nodes of the hierarchy, so a new hierarchy needs new
    // registrations as well as new rows. This is connected after rebuildSections for the same
    // signal, and Qt calls slots in the order of connection, so the list is up to date first.
    connect(&model.precedents(), &PrecedentSelectionModel::precedentHierarchyChanged, this,
            &SelectPrecedentsStep::registerRows);
    connect(&model.precedents(), &PrecedentSelectionModel::availablePrecedentsChanged, this,
            &SelectPrecedentsStep::rebuildSections);
    connect(&model.precedents(), &PrecedentSelectionModel::precedentsProblemChanged, this,
            &SelectPrecedentsStep::rebuildSections);
    // A changed selection leaves the rows as they are, so ticks, badge and the visibility of the
    // dependent controls are refreshed without a rebuild, and scroll position and focus stay put.
    connect(&model.state(), &NewDocumentState::selectedPrecedentsChanged, this,
            &SelectPrecedentsStep::refreshSelection);
    connect(&model.precedents(), &PrecedentSelectionModel::availablePresetsChanged, this,
            &SelectPrecedentsStep::rebuildPresets);
    connect(&model.precedents(), &PrecedentSelectionModel::showingSavePresetChanged, this,
            &SelectPrecedentsStep::refreshSavePresetDialog);
    // The first fill comes last because these methods reach widgets made throughout the
    // constructor; orderTabStops, for one, needs the cross-pack section and the skip box to exist.
    rebuildPresets();
    rebuildSections();
    refreshSelection();
    applyListColours();
}

void SelectPrecedentsStep::applyListColours()
{
    // Works on a copy of the present palette, so the roles not set here keep their values. Called
    // again on a palette change, since the colours written here are fixed values that would
    // otherwise stay those of the old scheme.
    QPalette list = m_view->palette();
    // The sections' cards stand on the sheet's own background.
    list.setColor(QPalette::Base, PreviewStyle::color(this, ColorToken::canvasBackground));
    m_view->setPalette(list);
    QPalette badge = m_badge->palette();
    badge.setColor(QPalette::Window, PreviewStyle::color(this, ColorToken::accent, 0.1));
    m_badge->setPalette(badge);
}

void SelectPrecedentsStep::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyListColours();
}

SelectPrecedentsStep::~SelectPrecedentsStep()
{
    // The pending call captures this step and would rebuild its widgets.
    if (m_searchCall)
        m_searchCall->cancel();
    // The registry comes from the screen context and is not owned by the step, so the entries have
    // to be taken out by hand.
    unregisterRows();
}

bool SelectPrecedentsStep::showsEmptyState() const
{
    // isHidden reports what rebuildSections set on the widget itself. isVisible would also be
    // false whenever the step or its window is not on screen.
    return !m_empty->isHidden();
}

// Delays the search until typing pauses. A keystroke cancels the waiting call and starts a new
// one, so "w", "wi", "will" typed within the delay lead to one rebuild, for "will". Until then
// m_activeQuery keeps the old query, and a rebuild for some other reason still uses that one.
void SelectPrecedentsStep::searchChanged(const QString &text)
{
    // The old text is needed to notice the start of a search: going from empty to "w" opens the
    // folders, going from "w" to "wi" does not, so a folder the user closes during the search is
    // not reopened by the next letter.
    const QString previous = std::exchange(m_searchText, text);
    m_search->clearButton()->setVisible(!text.isEmpty());
    if (m_searchCall)
        m_searchCall->cancel();
    // A search opens every folder, so that clearing it shows the whole tree.
    if (previous.isEmpty() && !text.isEmpty())
        m_model.precedents().expandAllFolders();
    m_searchCall = m_screen.clock.callAfter(kSearchDelay, this, [this, text] {
        m_activeQuery = text;
        rebuildSections();
    });
}

// Brings everything that depends on the sections in line with the model and the active query: list
// or empty state, rows, jump rail, pinned header and Tab order. It can be called repeatedly, and
// the row with the keyboard focus is found again afterwards if it is still listed.
void SelectPrecedentsStep::rebuildSections()
{
    // Judged by the precedents available, not by the search result: a query without matches leaves
    // the browser and its search field in place, so the query can still be changed.
    const bool none = m_model.precedents().availablePrecedents().isEmpty();
    m_noPrecedents->setVisible(none);
    m_browser->setVisible(!none);
    m_empty->setVisible(none);
    if (none && m_model.state().matterMetadata()) {
        // What is wrong with the folder, when something is, before where it is looked for.
        const QString problem = m_model.precedents().precedentsProblem()
            ? *m_model.precedents().precedentsProblem() + QLatin1Char('\n')
            : QString();
        m_expectedLocation->setText(problem + QStringLiteral("Expected location:\nTemplates/")
                                    + m_model.state().matterMetadata()->matterType + QStringLiteral("/precedents/"));
    }
    // Without matter metadata there is no matter type to build the path from, so the line stays
    // hidden even in the empty state.
    m_expectedLocation->setVisible(none && m_model.state().matterMetadata());

    const QList<PrecedentSection> sections = m_model.precedents().precedentSections(m_activeQuery);
    // The focused row stays focused across the rebuild (a folder opened from the keyboard).
    const QModelIndex current = m_view->currentIndex();
    // Kind and URL are read before setSections replaces the rows, as the old index cannot be
    // relied on afterwards. They also find the row when its number has changed: a document at row
    // 4 may be at row 7 once a folder above it has opened.
    const QString currentUrl = current.isValid() ? current.data(PrecedentListModel::UrlRole).toString() : QString();
    const auto currentKind = current.data(PrecedentListModel::KindRole).value<PrecedentListModel::Kind>();
    // The second argument tells the list whether a search is active; a query of nothing but blanks
    // does not count as one.
    m_list->setSections(sections, !m_activeQuery.trimmed().isEmpty());
    if (const int row = current.isValid() ? m_list->rowOf(currentKind, currentUrl) : -1; row >= 0)
        m_view->setCurrentIndex(m_list->index(row));
    QList<PrecedentJumpRail::Entry> entries;
    for (const PrecedentSection &section : sections)
        entries.append({section.folder->name(), section.matchCount});
    m_rail->setSections(entries);
    // Relies on the rail having made its rows just now, one for each entry and in the same order.
    // The ids carry the folder's name, so they follow the section and not its position.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAbstractButton *row = m_rail->rows().at(i);
        TestRegisteredModifier::attach(
            row, QLatin1String(kJumpPrefix) + entries.at(i).name, TestControlKind::button, [row] { row->click(); },
            &m_screen.controls);
    }
    // With a single section there is nowhere to jump to.
    m_rail->setVisible(sections.size() >= 2);
    refreshActiveSection();
    orderTabStops();
}

void SelectPrecedentsStep::orderTabStops()
{
    // Chips and rail rows are made after the rest: Tab reads the step from the top down.
    FocusOrder::chain({m_search, m_presetsRow, m_rail, m_view, m_saveLink, m_crossPack, m_skipPreview});
}

// Spreads the selected documents to the list's ticks and the badge. The badge, the skip box and
// the link for saving a preset make sense just for a non-empty selection, so a count of 0 hides
// them together.
void SelectPrecedentsStep::refreshSelection()
{
    const qsizetype count = m_model.state().selectedPrecedents().size();
    m_list->setSelection(m_model.state().selectedPrecedents());
    m_badge->setText(QString::number(count) + QStringLiteral(" selected"));
    m_badge->setVisible(count > 0);
    m_skipPreview->setVisible(count > 0);
    m_saveLink->setVisible(count > 0);
}

// ---- Presets ----

QList<QToolButton *> SelectPrecedentsStep::presetChips() const
{
    // Reads the chips from the layout, so no second list has to be kept in step with it. The
    // stretch at the end has no widget; the cast then gives null and it is left out.
    QList<QToolButton *> chips;
    for (int i = 0; i < m_chips->count(); ++i) {
        if (auto *chip = qobject_cast<QToolButton *>(m_chips->itemAt(i)->widget()))
            chips.append(chip);
    }
    return chips;
}

void SelectPrecedentsStep::rebuildPresets()
{
    // A chip may be the sender of what led here: it goes once control is back in the event loop.
    for (QToolButton *chip : presetChips()) {
        // Taken out of the layout at once, because the deletion happens later: otherwise the old
        // chips would still be counted by presetChips and shift the positions at which the new
        // ones are inserted.
        m_chips->removeWidget(chip);
        PreviewStyle::discard(chip);
    }
    const QList<PrecedentPreset> &presets = m_model.precedents().availablePresets();
    m_presetsRow->setVisible(!presets.isEmpty());
    QWidget *row = m_presetsRow->widget();
    for (qsizetype i = 0; i < presets.size(); ++i) {
        // A copy, which the handlers below capture by value. They run later, when the model's list
        // may have been replaced, and a reference into it could dangle.
        const PrecedentPreset preset = presets.at(i);
        auto *chip = new QToolButton(row);
        chip->setAutoRaise(true);
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setText(preset.name);
        chip->setFont(DesignTokens::font(TypeToken::caption, font(), QFont::Medium));
        chip->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("tray"), 11,
                                                      DesignTokens::color(ColorToken::accent), devicePixelRatioF())));
        chip->setAutoFillBackground(true);
        QPalette tint = chip->palette();
        tint.setColor(QPalette::Button, PreviewStyle::color(this, ColorToken::accent, 0.1));
        tint.setColor(QPalette::Window, PreviewStyle::color(this, ColorToken::accent, 0.1));
        chip->setPalette(tint);
        chip->setToolTip(QString::number(preset.relativePaths.size()) + QStringLiteral(" precedents"));
        // Without this policy the chip would not emit customContextMenuRequested, and the delete
        // menu could not be reached.
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chip, &QToolButton::clicked, this, [this, preset] { m_model.precedents().applyPreset(preset); });
        connect(chip, &QWidget::customContextMenuRequested, this, [this, chip, preset](const QPoint &at) {
            auto *menu = new QMenu(chip);
            // popup returns at once, so the menu has to outlive this handler and delete itself
            // when it closes; without this, menus would pile up on the chip.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addAction(QStringLiteral("Delete Preset…"), this, [this, preset] { confirmDeletePreset(preset); });
            menu->popup(chip->mapToGlobal(at));
        });
        TestRegisteredModifier::attach(
            chip, QStringLiteral("new_document.preset.") + preset.id, TestControlKind::button,
            [chip] { chip->click(); }, &m_screen.controls);
        // The chip's number is its position, in front of the stretch: with two presets they take 0
        // and 1 and the stretch moves to 2.
        m_chips->insertWidget(int(i), chip);
    }
    orderTabStops();
}

// Asks before deleting. The answer arrives through a callback, so nothing has been deleted when
// this method returns.
void SelectPrecedentsStep::confirmDeletePreset(const PrecedentPreset &preset)
{
    AlertRequest alert;
    alert.identifier = QStringLiteral("new_document.delete_preset_alert");
    alert.style = AlertRequest::Style::warning;
    alert.title = QStringLiteral("Delete preset “") + preset.name + QStringLiteral("”?");
    alert.message = QStringLiteral("Only the saved selection is removed — no documents are affected.");
    alert.buttons = {{QStringLiteral("Delete Preset"), AlertButton::Role::destructive},
                     {QStringLiteral("Cancel"), AlertButton::Role::cancel}};
    // Guards against the model being gone by the time the alert is answered; the answer is then
    // dropped.
    QPointer<NewDocumentViewModel> model = &m_model;
    m_screen.dialogs.alert(alert, this, [model, preset](int button) {
        // The number is the position in the button list above, 0 for Delete Preset and 1 for
        // Cancel, so reordering the buttons means changing this test too.
        if (button == 0 && model)
            model->precedents().deletePreset(preset);
    });
}

// Makes the dialog follow the model's showingSavePreset flag: a set flag opens one dialog, a
// cleared flag closes it. Closing by the user goes the other way, through the finished handler,
// which clears the flag. The two directions call into each other, and the order in which
// m_saveDialog and the flag are reset is what ends the round.
void SelectPrecedentsStep::refreshSavePresetDialog()
{
    if (!m_model.precedents().showingSavePreset()) {
        if (QDialog *dialog = m_saveDialog.data()) {
            // Cleared first, because accept emits finished before it returns. The handler then
            // finds the flag already false and leaves the preset name alone, unlike after a
            // cancel.
            m_saveDialog.clear();
            dialog->accept();
        }
        return;
    }
    // The flag was reported as set while the dialog is open, and a second dialog is not wanted.
    if (m_saveDialog)
        return;
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("new_document.save_preset_sheet"));
    // The dialog deletes itself once closed, so after that no pointer to it may be used;
    // m_saveDialog is cleared on both ways of closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Save Preset"));
    dialog->setFixedWidth(DesignTokens::size(SizeToken::savePresetSheet));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space300));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    column->addWidget(new TintedLabel(QStringLiteral("Save Preset"), TypeToken::headline, ColorToken::primary, dialog),
                      0, Qt::AlignHCenter);
    auto *name = new QLineEdit(dialog);
    name->setPlaceholderText(QStringLiteral("Preset name"));
    name->setFixedWidth(DesignTokens::size(SizeToken::presetNameField));
    // Filled before textChanged is connected, so the name is not written straight back to the
    // model. For the same reason the Save button's first state is set by hand below.
    name->setText(m_model.precedents().newPresetName());
    column->addWidget(name, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setAutoDefault(false);
    auto *save = new QPushButton(QStringLiteral("Save"), dialog);
    save->setDefault(true);
    save->setEnabled(!name->text().isEmpty());
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    buttons->addStretch(1);
    column->addLayout(buttons);

    QPointer<NewDocumentViewModel> model = &m_model;
    connect(name, &QLineEdit::textChanged, dialog, [model, save](const QString &text) {
        save->setEnabled(!text.isEmpty());
        if (model)
            model->precedents().setNewPresetName(text);
    });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Save does not close the dialog itself. It is accepted by refreshSavePresetDialog when the
    // model reports the flag as cleared, so as long as the flag stays set the dialog remains open
    // with its name.
    connect(save, &QPushButton::clicked, dialog, [model] {
        if (model)
            model->precedents().saveCurrentSelectionAsPreset();
    });
    // Closing in any other way than a save forgets the name.
    connect(dialog, &QDialog::finished, this, [this, model] {
        // Has to come before the flag is cleared. On Cancel, setShowingSavePreset(false) leads
        // back into refreshSavePresetDialog; with the pointer already empty that call returns
        // without accepting a dialog that has just been rejected.
        m_saveDialog.clear();
        if (model && model->precedents().showingSavePreset()) {
            model->precedents().setShowingSavePreset(false);
            model->precedents().setNewPresetName(QString());
        }
    });
    TestRegisteredModifier::attach(
        name, QStringLiteral("new_document.preset_name"), TestControlKind::textField, [name] { name->setFocus(); },
        &m_screen.controls);
    TestRegisteredModifier::attach(
        save, QStringLiteral("new_document.preset_save"), TestControlKind::button, [save] { save->click(); },
        &m_screen.controls);
    // Recorded before the sheet opens, so a further change signal during the opening finds this
    // dialog and does not make another.
    m_saveDialog = dialog;
    m_screen.sheets.open(dialog);
    name->setFocus();
}

// Keeps the pinned header and the rail's highlight in line with the section at the top of the
// view. It runs on scrolling, on a changed scroll range, after a rebuild and after a jump.
void SelectPrecedentsStep::refreshActiveSection()
{
    m_pinnedHeader->refresh();
    // A point just inside the viewport's top left corner finds the topmost row, even one partly
    // scrolled away. With no row there the index is invalid and the rail shows no active section.
    const QModelIndex top = m_view->indexAt(QPoint(1, 1));
    m_rail->setActiveSection(top.isValid() ? std::optional<int>(top.data(PrecedentListModel::SectionRole).toInt())
                                           : std::nullopt);
}

void SelectPrecedentsStep::jumpTo(int section)
{
    const int row = m_list->headerRow(section);
    // The list has no header for this section, so the view stays where it is.
    if (row < 0)
        return;
    m_view->scrollTo(m_list->index(row), QAbstractItemView::PositionAtTop);
    // Needed although scrolling refreshes too: a jump to a section already at the top does not
    // move the scroll bar, and no valueChanged signal comes.
    refreshActiveSection();
}

// Finds the next row in the direction of `step` that is not a section header, starting beside
// `row`, or -1 past either end. With header 0, folder 1, file 2, header 3 and file 4, a step of 1
// from row 2 gives 4, and a step of -1 from row 1 gives -1. Starting from -1 with a step of 1
// gives the first row that can take the focus, here 1.
int SelectPrecedentsStep::listRowFrom(int row, int step) const
{
    for (int next = row + step; next >= 0 && next < m_list->rowCount(); next += step) {
        if (m_list->index(next).data(PrecedentListModel::KindRole).value<PrecedentListModel::Kind>()
            != PrecedentListModel::Kind::sectionHeader)
            return next;
    }
    return -1;
}

void SelectPrecedentsStep::focusListRow(int row)
{
    // listRowFrom found nothing, so the focus stays where it was: Down on the last row and Up on
    // the first have no effect.
    if (row < 0)
        return;
    const QModelIndex index = m_list->index(row);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

// Handles a key for the list and returns whether it was used; a false lets the press go on to the
// view and from there to the sheet. Toggles are sent to the model, and the list is redrawn through
// its signals.
bool SelectPrecedentsStep::listKeyPressed(const QKeyEvent &press)
{
    // Presses with Shift, Ctrl or Alt are left to others. The keypad flag is let through because
    // macOS sets it on the arrow keys.
    if (press.modifiers() & ~Qt::KeypadModifier)
        return false;
    const QModelIndex current = m_view->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const PrecedentNodePtr node = current.isValid() ? m_list->nodeAt(row) : PrecedentNodePtr();
    const bool folder = node
        && current.data(PrecedentListModel::KindRole).value<PrecedentListModel::Kind>()
            == PrecedentListModel::Kind::folder;
    switch (press.key()) {
    case Qt::Key_Down:
        focusListRow(listRowFrom(row, 1));
        return true;
    case Qt::Key_Up:
        // With no current row, Up starts at the first row just as Down does, since there is
        // nothing above to move to.
        focusListRow(row < 0 ? listRowFrom(-1, 1) : listRowFrom(row, -1));
        return true;
    case Qt::Key_Space:
        if (folder)
            m_model.precedents().toggleFolder(node);
        else if (node)
            m_model.precedents().togglePrecedent(node->url());
        // Used up even without a row to tick, so the view does not act on Space itself.
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Toggles just when the folder is not yet in the state the key asks for. Right on a closed
        // folder compares false with true and opens it; Right on an open one compares true with
        // true and leaves it open. On a document the keys do nothing but are still used up.
        if (folder && node->isExpanded() != (press.key() == Qt::Key_Right))
            m_model.precedents().toggleExpanded(node);
        return true;
    default:
        return false;
    }
}

bool SelectPrecedentsStep::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::KeyPress && listKeyPressed(*static_cast<QKeyEvent *>(event)))
            return true;
        // Tabbed into: the focus lands on a row in sight, never on a section's header.
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const QModelIndex current = m_view->currentIndex();
            // Other reasons, such as a mouse click, are left alone because the click picks its own
            // row. A current folder or document is kept too, so tabbing away and back returns to
            // the same row.
            if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                && (!current.isValid()
                    || current.data(PrecedentListModel::KindRole).value<PrecedentListModel::Kind>()
                        == PrecedentListModel::Kind::sectionHeader)) {
                const QModelIndex top = m_view->indexAt(QPoint(1, 1));
                // The search starts one row above the top one, so the top row itself is looked at
                // first: with row 5 at the top it starts from 4 and tests 5. If that is a header,
                // the row after it is tried.
                focusListRow(listRowFrom(top.isValid() ? top.row() - 1 : -1, 1));
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    // Escape clears a search first; in an empty field it goes on to the sheet.
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_search->lineEdit()->text().isEmpty()) {
        // Clearing goes through textChanged to searchChanged. Returning true keeps this Escape
        // from the sheet as well, so it takes a second press to reach it.
        m_search->lineEdit()->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SelectPrecedentsStep::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The widget already counts as visible during its show event, which registerRows checks for.
    registerRows();
    m_search->lineEdit()->setFocus();
}

void SelectPrecedentsStep::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    unregisterRows();
}

// Registers the documents and the folders below the sections as test controls. It starts by
// withdrawing the earlier ones, so it can run again on a new hierarchy without leaving stale ids
// behind. While the step is hidden, or no precedents root is known, nothing is registered; the
// next show event calls it again.
void SelectPrecedentsStep::registerRows()
{
    unregisterRows();
    if (!isVisible() || !m_model.state().precedentsRoot())
        return;
    // Ids are built from paths relative to this folder, so they do not depend on where it lies on
    // the disk.
    const QDir root(*m_model.state().precedentsRoot());
    // The callbacks are held by the registry, so they check that the model and the list still
    // exist instead of relying on it.
    QPointer<NewDocumentViewModel> model = &m_model;
    QPointer<PrecedentListModel> list = m_list;
    for (const PrecedentNodePtr &node : m_model.precedents().precedentHierarchy()) {
        for (const QString &file : node->cachedFileURLs()) {
            const QString id = QLatin1String(kRowPrefix) + root.relativeFilePath(file);
            TestControlAccess access;
            // Evaluated when the control is read, so the reading follows the selection, the search
            // and the open folders without registering again.
            access.read = [model, list, file] {
                TestControlReading reading;
                reading.text = QFileInfo(file).completeBaseName();
                reading.checked = model && model->state().selectedPrecedents().contains(file);
                // In the list as the search and the open folders leave it.
                reading.isVisible = list && list->rowOf(PrecedentListModel::Kind::file, file) >= 0;
                return reading;
            };
            m_screen.controls.registerControl(
                id, TestControlKind::button, m_ownerToken, true,
                [model, file] {
                    if (model)
                        model->precedents().togglePrecedent(file);
                },
                access);
            m_registeredRows.append(id);
        }
    }
    // The folders below the sections' own (which head the sections) are rows of the list.
    std::function<void(const QList<PrecedentNodePtr> &)> registerFolders = [&](const QList<PrecedentNodePtr> &nodes) {
        for (const PrecedentNodePtr &node : nodes) {
            // Documents were registered in the loop above, at whatever depth they lie, so just the
            // folders are followed here.
            if (!node->isFolder())
                continue;
            registerFolder(node, root.relativeFilePath(node->url()));
            registerFolders(node->children());
        }
    };
    for (const PrecedentNodePtr &section : m_model.precedents().precedentHierarchy()) {
        if (section->isFolder())
            registerFolders(section->children());
    }
}

// Registers two controls for one folder, as its row has two places to click: the mark, which
// toggles the folder's selection, and the disclosure, which opens and closes it. The ids differ by
// prefix and share the relative path.
void SelectPrecedentsStep::registerFolder(const PrecedentNodePtr &node, const QString &path)
{
    QPointer<NewDocumentViewModel> model = &m_model;
    QPointer<PrecedentListModel> list = m_list;
    // A weak pointer, so the registered callbacks do not keep a replaced hierarchy alive. Once the
    // node is gone, the readings have no text and the actions do nothing.
    const std::weak_ptr<PrecedentNode> folder = node;
    // Keeps the URL by value, so the question whether the folder is listed can be answered without
    // the node. A folder inside a closed one has no row and reads as not visible.
    const auto shown = [list, url = node->url()] {
        return list && list->rowOf(PrecedentListModel::Kind::folder, url) >= 0;
    };
    TestControlAccess mark;
    mark.read = [model, folder, shown] {
        TestControlReading reading;
        if (const PrecedentNodePtr held = folder.lock()) {
            reading.text = held->name();
            // Checked stands for the `all` mark alone; a folder with any other mark reads as
            // unchecked.
            reading.checked = model
                && PrecedentListModel::markFor(held->cachedFileURLs(), model->state().selectedPrecedents())
                    == PrecedentListModel::Mark::all;
        }
        reading.isVisible = shown();
        return reading;
    };
    const QString markId = QLatin1String(kFolderPrefix) + path;
    m_screen.controls.registerControl(
        markId, TestControlKind::button, m_ownerToken, true,
        [model, folder] {
            if (const PrecedentNodePtr held = folder.lock(); held && model)
                model->precedents().toggleFolder(held);
        },
        mark);
    TestControlAccess disclosure;
    disclosure.read = [folder, shown] {
        TestControlReading reading;
        if (const PrecedentNodePtr held = folder.lock()) {
            reading.text = held->name();
            // For the disclosure, checked means that the folder is open.
            reading.checked = held->isExpanded();
        }
        reading.isVisible = shown();
        return reading;
    };
    const QString disclosureId = QLatin1String(kDisclosurePrefix) + path;
    m_screen.controls.registerControl(
        disclosureId, TestControlKind::button, m_ownerToken, true,
        [model, folder] {
            if (const PrecedentNodePtr held = folder.lock(); held && model)
                model->precedents().toggleExpanded(held);
        },
        disclosure);
    // Both ids have to be remembered, or unregisterRows would leave one of them in the registry.
    m_registeredRows.append({markId, disclosureId});
}

// Withdraws what registerRows recorded, with the same owner token it registered under. The list is
// emptied afterwards, so a further call, such as the destructor's after a hide, finds nothing to
// do.
void SelectPrecedentsStep::unregisterRows()
{
    for (const QString &id : std::as_const(m_registeredRows))
        m_screen.controls.unregister(id, m_ownerToken);
    m_registeredRows.clear();
}
