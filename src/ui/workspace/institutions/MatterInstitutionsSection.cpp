/*
 * Shows the institutions of a matter as a triaged list beside a detail pane, with banners above
 * and an empty page when there are none. Clicks, menu actions and automation entries call the tab
 * model, and its signals lead back here to redraw the content, the list and toolbar, or to bring
 * up a sheet. Rows and banners are built anew instead of being updated, so a redraw first notes
 * where the keyboard is and chains the tab stops last. Edits still pending in the model are
 * flushed when the section is hidden or destroyed.
 */
#include "ui/workspace/institutions/MatterInstitutionsSection.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/ElidedLabel.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/FocusedField.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TintedBanner.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/workspace/institutions/InstitutionDetailView.h"
#include "ui/workspace/institutions/InstitutionLogoView.h"
#include "ui/workspace/institutions/InstitutionMilestoneSheet.h"
#include "ui/workspace/institutions/InstitutionPickerSheet.h"
#include "ui/workspace/institutions/InstitutionWidgetParts.h"
#include "ui/workspace/model/InstitutionDetailModel.h"
#include "ui/workspace/model/InstitutionPickerModel.h"
#include "ui/workspace/model/InstitutionsTabModel.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kRowLogoSize = 28;

using InstitutionWidgetParts::text;

// A list row: flat, on the accent's light shade while it is the selected one.
class RowButton final : public QPushButton
{
public:
    explicit RowButton(QWidget *parent) : QPushButton(parent)
    {
        setFlat(true);
        // An auto-default button can answer the Enter key of a dialog around it, which a list row
        // should not do.
        setAutoDefault(false);
        setCheckable(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The base class is not asked to paint, so the button's frame and text do not appear. What
        // shows of a row is the widgets laid out on it, and an unselected row needs nothing behind
        // them.
        if (!isChecked())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette()), palette());
        const qreal radius = DesignTokens::radius(RadiusToken::small);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, DesignTokens::withOpacity(accent, 0.12));
    }
};

// A flat toolbar button showing only `symbol`, named `label` for a screen reader.
QPushButton *toolbarSymbolButton(const QString &symbol, const QString &label, QWidget *parent)
{
    QPushButton *button = symbolPushButton(QString(), symbol, parent);
    button->setFlat(true);
    button->setAccessibleName(label);
    return button;
}

} // namespace

// The detail model is handed *m_model, so m_model has to be initialised first. Members are
// initialised in the order the class declares them, whatever the order of this list. Both models
// are children of the section and go with it.
MatterInstitutionsSection::MatterInstitutionsSection(const Services &services, OpenMatter &matter,
                                                     MatterEstateModel &estate, DocumentGenerationModel &generation,
                                                     const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_services(services), m_screen(screen),
      m_model(new InstitutionsTabModel({matter, estate, generation, screen.dialogs, screen.clock}, this)),
      m_detailModel(new InstitutionDetailModel(
          {*m_model, services.catalog, services.clipboard, screen.urlOpener, screen.dialogs, screen.clock}, this))
{
    setObjectName(QStringLiteral("matter.section.institutions"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_banners = new QVBoxLayout();
    m_banners->setContentsMargins(DesignTokens::spacing(SpaceToken::space150), 0,
                                  DesignTokens::spacing(SpaceToken::space150), 0);
    column->addLayout(m_banners);

    m_main = new QStackedWidget(this);
    // m_main has to exist by now: makeEmptyState() and makeListPane() create their widgets as its
    // children. The order of adding matters as well, because refresh() picks the pages by index, 0
    // for the empty page and 1 for the split.
    m_empty = makeEmptyState();
    m_main->addWidget(m_empty);
    auto *split = new QWidget(m_main);
    auto *splitRow = new QHBoxLayout(split);
    splitRow->setContentsMargins(0, 0, 0, 0);
    splitRow->setSpacing(0);
    // The pane is created under m_main, and the layout moves it to `split` here.
    splitRow->addWidget(makeListPane());
    auto *separator = new QFrame(split);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setForegroundRole(QPalette::Mid);
    splitRow->addWidget(separator);
    m_detail = new InstitutionDetailView(*m_detailModel, {services.brandLogos, services.logos}, screen, split);
    splitRow->addWidget(m_detail, 1);
    m_main->addWidget(split);
    column->addWidget(m_main, 1);

    connect(m_model, &InstitutionsTabModel::contentChanged, this, &MatterInstitutionsSection::refresh);
    // A new selection leaves the banners and the summary as they are, so only the list and the
    // toolbar are redone, in the order of these two connections.
    connect(m_model, &InstitutionsTabModel::selectionChanged, this, &MatterInstitutionsSection::refreshList);
    connect(m_model, &InstitutionsTabModel::selectionChanged, this, &MatterInstitutionsSection::refreshToolbar);
    connect(m_model, &InstitutionsTabModel::openSheetChanged, this, &MatterInstitutionsSection::refreshSheet);
    connect(m_model, &InstitutionsTabModel::showingPickerChanged, this, &MatterInstitutionsSection::refreshPicker);
    // The signals only tell of later changes, so the first state is drawn by hand. It comes last
    // because it touches widgets from all the steps above.
    refresh();
}

MatterInstitutionsSection::~MatterInstitutionsSection()
{
    // The model is a child of this widget and children are deleted after this body has run, so it
    // is still there to take the flush.
    m_model->flushPendingEdits();
}

InstitutionPickerSheet *MatterInstitutionsSection::pickerSheet() const
{
    return m_picker;
}

InstitutionMilestoneSheet *MatterInstitutionsSection::milestoneSheet() const
{
    return m_sheet;
}

// A palette event can arrive while the constructor is still at work. makeListPane() sets
// m_listPane before m_list, so testing m_list covers both the pane to shade and the column to
// fill.
void MatterInstitutionsSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The rows' selection and the pane's shade are drawn in the appearance's own colours.
    if (event->type() == QEvent::PaletteChange && m_list) {
        restylePane();
        refreshList();
    }
}

void MatterInstitutionsSection::restylePane()
{
    const ColorScheme scheme = DesignTokens::schemeOf(palette());
    const QColor window = palette().color(QPalette::Window);
    const QColor control = DesignTokens::color(ColorToken::controlBackground, scheme, palette());
    // The control background at 30 % over the window.
    QColor shade;
    // Each channel is mixed separately, and the weights add up to 1, so the result stays between 0
    // and 1. A window channel of 0.9 and a control channel of 1.0 give 0.63 + 0.30 = 0.93.
    shade.setRgbF(window.redF() * 0.7 + control.redF() * 0.3, window.greenF() * 0.7 + control.greenF() * 0.3,
                  window.blueF() * 0.7 + control.blueF() * 0.3);
    // The change goes to the pane's palette and not to this widget's, so it does not bring
    // changeEvent() back here. Starting from a copy keeps the pane's other colour roles.
    QPalette pane = m_listPane->palette();
    pane.setColor(QPalette::Window, shade);
    m_listPane->setPalette(pane);
}

void MatterInstitutionsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag is read and cleared in one step, and the order put off by orderTabStops() is made
    // up for now. A widget already counts as visible in its show event, so the call gets past its
    // visibility check.
    if (std::exchange(m_tabOrderStale, false))
        orderTabStops(nullptr);
}

void MatterInstitutionsSection::hideEvent(QHideEvent *event)
{
    // Leaving the tab stores what was typed a moment ago.
    m_model->flushPendingEdits();
    QWidget::hideEvent(event);
}

QWidget *MatterInstitutionsSection::makeEmptyState()
{
    auto *empty = new QWidget(m_main);
    empty->setObjectName(QStringLiteral("matter.institutions.empty"));
    auto *column = new QVBoxLayout(empty);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    // One part of the spare height goes above the content and two parts below, which sets it a
    // little high: of 300 spare pixels, 100 are above and 200 below.
    column->addStretch(1);
    const ColorToken secondary = ColorToken::secondary;
    column->addWidget(
        InstitutionWidgetParts::symbol(QStringLiteral("building.2"), TypeToken::display, secondary, empty), 0,
        Qt::AlignHCenter);
    auto *title =
        text(QStringLiteral("No institutions added"), TypeToken::title2, empty, std::nullopt, QFont::DemiBold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *description = text(QStringLiteral("Add banks, utilities, registries and more from the built-in Australian "
                                            "directory of 1,500+ institutions."),
                             TypeToken::body, empty, secondary, QFont::Normal, true);
    description->setAlignment(Qt::AlignCenter);
    description->setContentsMargins(DesignTokens::margins(SpaceToken::space400, SpaceToken::space0));
    column->addWidget(description);
    m_addEmpty = new QPushButton(SymbolIcons::icon(QStringLiteral("plus.circle.fill")),
                                 QStringLiteral("Add Institution"), empty);
    m_addEmpty->setDefault(true);
    // The lambdas hold the model and not the section, and m_model is also the context of the
    // connection, so the connection ends with the object it calls.
    InstitutionsTabModel *const model = m_model;
    connect(m_addEmpty, &QPushButton::clicked, m_model, [model] { model->setShowingPicker(true); });
    // The entry runs on a read-only matter too, to say why nothing can be added.
    TestRegisteredModifier::attach(
        m_addEmpty, QStringLiteral("matter.institutions.add_empty"), TestControlKind::button,
        [model] { model->setShowingPicker(true); }, &m_screen.controls)
        ->reportEnabledOf(empty);
    column->addWidget(m_addEmpty, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return empty;
}

QWidget *MatterInstitutionsSection::makeToolbar(QWidget *parent)
{
    auto *toolbar = new QWidget(parent);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    InstitutionsTabModel *const model = m_model;
    // Each entry runs on a read-only matter too, to say why the button is off.
    const auto place = [&](QPushButton *button, const QString &id, std::function<void()> action) {
        // The connection takes a copy of the action before the registration moves it away. In the
        // other order the click would be bound to a moved-from function.
        connect(button, &QPushButton::clicked, m_model, action);
        // The toolbar is named here instead of the button, because refreshToolbar() turns off
        // single buttons and leaves the toolbar around them as it is.
        TestRegisteredModifier::attach(button, id, TestControlKind::button, std::move(action), &m_screen.controls)
            ->reportEnabledOf(toolbar);
        row->addWidget(button);
    };
    m_add = toolbarSymbolButton(QStringLiteral("plus"), QStringLiteral("Add institution"), toolbar);
    place(m_add, QStringLiteral("matter.institutions.add"), [model] { model->setShowingPicker(true); });
    m_remove = toolbarSymbolButton(QStringLiteral("minus"), QStringLiteral("Remove institution"), toolbar);
    place(m_remove, QStringLiteral("matter.institutions.remove_selected"), [model] { model->requestDeleteSelected(); });
    // The stretch parts adding and removing, on the left, from the two actions for institutions
    // still to notify, which refreshToolbar() turns on and off together.
    row->addStretch(1);
    m_generate =
        toolbarSymbolButton(QStringLiteral("doc.text"), QStringLiteral("Generate notification letters"), toolbar);
    place(m_generate, QStringLiteral("matter.institutions.generate_to_notify_letters"),
          [model] { model->requestGenerateLetters(); });
    m_markAll = toolbarSymbolButton(QStringLiteral("paperplane"), QStringLiteral("Mark all notices as sent"), toolbar);
    place(m_markAll, QStringLiteral("matter.institutions.mark_all_sent"), [model] { model->openBulkMarkSentSheet(); });
    return toolbar;
}

QWidget *MatterInstitutionsSection::makeListPane()
{
    auto *pane = new QWidget(m_main);
    pane->setObjectName(QStringLiteral("matter.institutions.list"));
    // With the width fixed here and a stretch of 1 on the detail view, the detail view takes up
    // all of a change in window width.
    pane->setFixedWidth(DesignTokens::size(SizeToken::institutionList));
    // restylePane() puts the shade in the Window role, and a plain child widget paints that role
    // only with auto-fill on.
    pane->setAutoFillBackground(true);
    // Has to be set before restylePane(), which works on m_listPane.
    m_listPane = pane;
    restylePane();
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_listToolbar = makeToolbar(pane);
    column->addWidget(m_listToolbar);
    column->addWidget(horizontalDivider(pane));
    auto *scroll = new QScrollArea(pane);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the rows
    // The list takes the width of the viewport, so with the horizontal bar off a long name is
    // shortened in its row instead of running out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(scroll);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space050), 0,
                                     DesignTokens::spacing(SpaceToken::space050));
    m_listColumn->setSpacing(DesignTokens::spacing(SpaceToken::space0));
    // Takes up the height left over, which keeps a short list at the top. drawList() inserts ahead
    // of it by index and never removes it.
    m_listColumn->addStretch(1);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);
    m_summaryBox = new QWidget(pane);
    auto *summaryColumn = new QVBoxLayout(m_summaryBox);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(0);
    // The divider sits inside the box, so hiding the summary hides its line too.
    summaryColumn->addWidget(horizontalDivider(m_summaryBox));
    // Two lines: the count and the assets, then what is owed and the net.
    auto *figures = new QGridLayout();
    figures->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space050));
    figures->setHorizontalSpacing(DesignTokens::spacing(SpaceToken::space150));
    figures->setVerticalSpacing(DesignTokens::spacing(SpaceToken::space025));
    const ColorToken secondary = ColorToken::secondary;
    // The four labels start empty and stay for the life of the pane; refresh() writes their text.
    m_valued = text(QString(), TypeToken::caption, m_summaryBox, secondary);
    m_assets = text(QString(), TypeToken::caption, m_summaryBox);
    m_liabilities = text(QString(), TypeToken::caption, m_summaryBox, secondary);
    m_net = text(QString(), TypeToken::caption, m_summaryBox, std::nullopt, QFont::DemiBold);
    m_valued->setObjectName(QStringLiteral("matter.institutions.summary.valued"));
    m_net->setObjectName(QStringLiteral("matter.institutions.summary.net"));
    figures->addWidget(m_valued, 0, 0);
    figures->addWidget(m_assets, 0, 1, Qt::AlignRight);
    figures->addWidget(m_liabilities, 1, 0);
    figures->addWidget(m_net, 1, 1, Qt::AlignRight);
    summaryColumn->addLayout(figures);
    column->addWidget(m_summaryBox);
    return pane;
}

// Builds one row from the institution as it is now. Nothing in it is updated later: drawList()
// replaces the row instead. The widget returned must be a QPushButton, since drawList() casts it
// to one.
QWidget *MatterInstitutionsSection::makeRow(const MatterInstitution &institution, InstitutionTriageGroup group,
                                            QWidget *parent)
{
    // The phase is worked out from the institution together with the matter's grant date, so
    // recording or clearing the date can change the look of a row whose own data is untouched.
    const InstitutionPhase phase = institution.phase(m_model->grantDate());
    const InstitutionWidgetParts::PhaseLook look = InstitutionWidgetParts::phaseLook(phase);
    const ColorToken phaseColour = look.colour;
    const ColorToken secondary = ColorToken::secondary;
    const bool selected = m_model->selectedInstitutionID() == institution.id;

    auto *row = new RowButton(parent);
    row->setChecked(selected);
    row->setAccessibleName(institution.name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *logo = new InstitutionLogoView(m_services.brandLogos, m_services.logos, kRowLogoSize, row);
    logo->setSource(
        {institution.name, institution.type, institution.logoUrl, institution.websiteUrl, institution.catalogId});
    line->addWidget(logo);
    auto *lines = new QVBoxLayout();
    lines->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *nameLine = new QHBoxLayout();
    nameLine->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *name = new ElidedLabel(institution.name, row);
    name->setFont(DesignTokens::font(TypeToken::subheadline, row->font(), QFont::DemiBold));
    // With the width hint ignored, a long name cannot widen the row or push the type capsule out;
    // it gets what the capsule leaves and is elided to fit.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameLine->addWidget(name, 1);
    nameLine->addWidget(
        InstitutionWidgetParts::capsule(displayName(institution.type), QString(), secondary, 0.1, 0.2, row));
    lines->addLayout(nameLine);
    auto *identifierLine = new QHBoxLayout();
    identifierLine->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    if (const std::optional<QString> identifier = InstitutionsTabModel::identifierSummary(institution))
        identifierLine->addWidget(text(*identifier, TypeToken::caption, row, secondary));
    // The stretch stands outside the condition above, so the phase capsule stays at the right edge
    // when there is no identifier.
    identifierLine->addStretch(1);
    identifierLine->addWidget(
        InstitutionWidgetParts::capsule(QString::fromLatin1(look.label), QString::fromLatin1(look.symbol), phaseColour,
                                        phase == InstitutionPhase::toNotify ? 0.08 : 0.12, std::nullopt, row));
    lines->addLayout(identifierLine);
    auto *hintLine = new QHBoxLayout();
    hintLine->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    hintLine->addWidget(
        InstitutionWidgetParts::symbol(QString::fromLatin1(look.symbol), TypeToken::caption, phaseColour, row));
    // The capsule tells where the institution stands and the hint what comes next: for
    // awaitingResponse they read "Awaiting Response" and "Record Response".
    hintLine->addWidget(text(QString::fromLatin1(look.hint), TypeToken::caption, row, secondary));
    if (const std::optional<QString> silence = m_model->silenceNote(institution, group))
        hintLine->addWidget(text(*silence, TypeToken::caption, row, ColorToken::systemRed));
    hintLine->addStretch(1);
    lines->addLayout(hintLine);
    line->addLayout(lines, 1);
    // A push button works out its size hint from its own text and icon and takes no account of a
    // layout set on it. Without this minimum the row could be squeezed below its three lines. It
    // has to come after the lines are filled.
    row->setMinimumHeight(line->sizeHint().height());

    InstitutionsTabModel *const model = m_model;
    // The lambdas outlive the `institution` reference, so they carry a copy of the id.
    const QUuid id = institution.id;
    // Pressing the selected row again keeps it selected.
    connect(row, &QPushButton::clicked, row, [row] { row->setChecked(true); });
    // A click on a checkable button toggles it before `clicked` is sent, so the slot above checks
    // it again first; slots run in the order they were connected.
    connect(row, &QPushButton::clicked, m_model, [model, id] { model->select(id); });
    TestRegisteredModifier::attach(
        row, QStringLiteral("matter.institutions.row.") + id.toString(QUuid::WithoutBraces), TestControlKind::button,
        [model, id] { model->select(id); }, &m_screen.controls);
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    // The whole institution is copied into the lambda, so the menu works on the record as it was
    // when the row was drawn. A content change redraws the list and with it renews the copy.
    connect(row, &QWidget::customContextMenuRequested, this,
            [this, institution, row](const QPoint &at) { showRowMenu(institution, row, at); });
    return row;
}

void MatterInstitutionsSection::showRowMenu(const MatterInstitution &institution, QWidget *row, const QPoint &at)
{
    // popup() returns while the menu is still open, so the menu cannot live on the stack; the
    // attribute has it deleted on closing. Its parent is the section and not the row, because a
    // redraw may remove the row in the meantime.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool readOnly = m_model->isReadOnly();
    InstitutionsTabModel *const model = m_model;
    if (m_model->hasCatalogUpdate(institution)) {
        QAction *update = menu->addAction(SymbolIcons::icon(QStringLiteral("arrow.triangle.2.circlepath")),
                                          QStringLiteral("Update details from catalog"));
        // On a read-only matter the action is shown greyed out, not left out, and the same goes
        // for deleting below.
        update->setEnabled(!readOnly);
        connect(update, &QAction::triggered, m_model, [model, institution] { model->updateFromCatalog(institution); });
        menu->addSeparator();
    }
    QAction *remove =
        menu->addAction(SymbolIcons::icon(QStringLiteral("trash")), QStringLiteral("Delete Institution…"));
    remove->setEnabled(!readOnly);
    connect(remove, &QAction::triggered, m_model, [model, institution] { model->requestDelete(institution); });
    // The requested position is in the row's own coordinates, while popup() expects those of the
    // screen. The row is used only here and not kept in an action.
    menu->popup(row->mapToGlobal(at));
}

void MatterInstitutionsSection::refresh()
{
    // Taken before any widget is replaced, and used at the very end to chain the new widgets on
    // from it.
    QWidget *const before = stopBeforeRedraw();
    const std::optional<QString> warning = m_model->decodeWarning();
    // This banner can be deleted on the spot, unlike the grant banner: it is given no action, so
    // no click on it can have led here. The pointer is cleared because orderTabStops() reads it
    // even when there is no new warning.
    delete m_decodeWarning;
    m_decodeWarning = nullptr;
    if (warning) {
        TintedBannerContent content;
        content.severity = BannerSeverity::warning;
        content.message = *warning;
        content.detail = QStringLiteral("The original data is preserved in the matter file.");
        m_decodeWarning = new TintedBanner(content, QString(), nullptr, this);
        m_decodeWarning->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space100), 0, 0);
        // The entry has nothing to run; it only registers the warning under its identifier.
        TestRegisteredModifier::attach(
            m_decodeWarning, QStringLiteral("matter.institutions.decode_warning"), TestControlKind::action, [] {},
            &m_screen.controls);
        m_banners->addWidget(m_decodeWarning);
    }
    m_main->setCurrentIndex(m_model->institutions().isEmpty() ? 0 : 1);
    m_addEmpty->setEnabled(m_model->canAdd());
    m_addEmpty->setToolTip(m_model->editingHelp().value_or(QString()));

    const std::optional<InstitutionsTabModel::EstateSummary> summary = m_model->estateSummary();
    // Without a summary the whole box goes, so the old figures left in its labels are not seen.
    m_summaryBox->setVisible(summary.has_value());
    if (summary) {
        m_valued->setText(summary->valued);
        m_assets->setText(QStringLiteral("Assets ") + summary->assets);
        // With no liabilities the label is emptied and not hidden. The grid places each figure by
        // row and column, so the net keeps its place on the second line.
        m_liabilities->setText(summary->liabilities ? QStringLiteral("Liabilities ") + *summary->liabilities
                                                    : QString());
        m_net->setText(QStringLiteral("Net ") + summary->net);
    }
    refreshGrantBanner();
    drawList();
    refreshToolbar();
    if (m_picker)
        m_picker->model()->setExistingInstitutions(m_model->institutions());
    // Comes last, when the new banners and rows are all in place to be chained.
    orderTabStops(before);
}

// Callers ask for this before they replace anything and pass it to orderTabStops() afterwards. A
// hidden section puts the ordering off anyway, so null is enough then.
QWidget *MatterInstitutionsSection::stopBeforeRedraw()
{
    return isVisible() ? FocusOrder::stopBeforeShown(this) : nullptr;
}

void MatterInstitutionsSection::orderTabStops(QWidget *before)
{
    // A hidden section only notes that the order is out of date, and showEvent() catches up.
    // Several redraws while hidden thus cost a single ordering.
    if (!isVisible()) {
        m_tabOrderStale = true;
        return;
    }
    // The order follows the layout: the banners from the top, then the empty page or the list's
    // toolbar and rows, then the detail. The first three can be null.
    FocusOrder::chain({before, m_decodeWarning, m_grantBanner, m_empty, m_listToolbar, m_list, m_detail});
}

// Redraws the list alone, for a new selection or palette. drawList() leaves the tab order to its
// callers, so that refresh() can set it once for banners and rows together.
void MatterInstitutionsSection::refreshList()
{
    QWidget *const before = stopBeforeRedraw();
    drawList();
    orderTabStops(before);
}

void MatterInstitutionsSection::drawList()
{
    // The row the keyboard is on (Space selects it, which draws the rows anew) keeps the focus.
    const FocusedField focused = FocusedField::on(m_list);
    // A row's own click can lead here: the old rows go once its signal has returned.
    for (QWidget *item : std::as_const(m_listItems)) {
        // Deletion waits for the event loop, so without hiding them the old rows would show
        // together with the new ones until then.
        item->hide();
        item->deleteLater();
    }
    // Both lists are emptied at once, so neither rows() of this redraw nor the next redraw meets a
    // widget already on its way out.
    m_listItems.clear();
    m_rows.clear();
    // The old items stay in the column until they are deleted, so new ones go in by index from the
    // top, ahead of those and of the closing stretch. With sections of two institutions and one,
    // the headers land at 0 and 3 and the rows at 1, 2 and 4.
    int at = 0;
    for (const InstitutionTriageSection &section : m_model->triageSections()) {
        auto *header = new SectionHeader(InstitutionTriage::title(section.group), QString(), m_list);
        header->setContentsMargins(
            DesignTokens::spacing(SpaceToken::space150), DesignTokens::spacing(SpaceToken::space100),
            DesignTokens::spacing(SpaceToken::space150), DesignTokens::spacing(SpaceToken::space050));
        m_listColumn->insertWidget(at++, header);
        m_listItems.append(header);
        header->show();
        for (const MatterInstitution &institution : section.members) {
            QWidget *row = makeRow(institution, section.group, m_list);
            m_listColumn->insertWidget(at++, row);
            m_listItems.append(row);
            // Shown at once, so that the focus restored at the end has a visible row to go to.
            row->show();
            // m_listItems holds headers and rows, for clearing; m_rows holds the rows alone, in
            // display order.
            m_rows.append(static_cast<QPushButton *>(row));
        }
    }
    focused.restoreOn(m_list);
}

void MatterInstitutionsSection::refreshToolbar()
{
    // When the model gives a reason why editing is off, that text replaces the tooltip of all four
    // buttons; otherwise each has its own.
    const std::optional<QString> readOnly = m_model->editingHelp();
    const bool toNotify = m_model->canActOnInstitutionsToNotify();
    m_add->setEnabled(m_model->canAdd());
    m_add->setToolTip(readOnly.value_or(QStringLiteral("Add institution")));
    // Removal concerns the selected institution, which is why this function also runs on
    // selectionChanged and not only from refresh().
    m_remove->setEnabled(m_model->canRemove());
    m_remove->setToolTip(readOnly.value_or(QStringLiteral("Remove selected institution")));
    m_generate->setEnabled(toNotify);
    m_generate->setToolTip(readOnly.value_or(QStringLiteral("Generate letters for institutions to notify")));
    m_markAll->setEnabled(toNotify);
    m_markAll->setToolTip(readOnly.value_or(QStringLiteral("Mark notices as sent for every institution to notify")));
}

void MatterInstitutionsSection::refreshGrantBanner()
{
    // The banner's own button may be what led here.
    if (m_grantBanner) {
        m_grantBanner->hide();
        m_grantBanner->deleteLater();
        // Cleared before the early return below, so that orderTabStops() gets null and not a
        // banner about to be deleted.
        m_grantBanner = nullptr;
    }
    const InstitutionsTabModel::GrantBanner kind = m_model->grantBanner();
    if (kind == InstitutionsTabModel::GrantBanner::none)
        return;
    // Past the `none` case the banner has two forms: a recorded grant, in green, and anything
    // else, shown as a warning with the offer to record it.
    const bool recorded = kind == InstitutionsTabModel::GrantBanner::recorded;
    InstitutionsTabModel *const model = m_model;
    TintedBannerContent content;
    content.severity = recorded ? BannerSeverity::info : BannerSeverity::warning;
    content.icon = recorded ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("clock.badge.exclamationmark");
    if (recorded)
        content.tintOverride =
            DesignTokens::color(ColorToken::systemGreen, DesignTokens::schemeOf(palette()), palette());
    content.message = m_model->grantBannerMessage();
    content.detail = m_model->grantBannerDetail();
    if (const std::optional<QString> title = m_model->grantBannerActionTitle()) {
        content.actionTitle = *title;
        // The icon follows what the button will do. A recorded grant with three institutions ready
        // shows the document, one with none ready shows the pencil, and a grant not yet recorded
        // shows the seal.
        const bool generates = recorded && m_model->readyForGrantCount() > 0;
        content.actionIcon = !recorded ? QStringLiteral("checkmark.seal")
                                       : (generates ? QStringLiteral("doc.text.fill") : QStringLiteral("pencil"));
        content.action = [model] { model->grantBannerAction(); };
    }
    auto *banner =
        new TintedBanner(content, QStringLiteral("matter.institutions.grant_banner"), &m_screen.controls, this);
    banner->setObjectName(QStringLiteral("matter.institutions.grant_banner"));
    // Its button records the grant or writes letters: off while another computer holds the matter.
    if (QPushButton *action = banner->actionButton()) {
        action->setEnabled(!m_model->isReadOnly());
        action->setToolTip(m_model->editingHelp().value_or(QString()));
    }
    banner->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space100), 0, 0);
    // The automation entries stand whether or not the matter can be changed.
    const auto entry = [&](const char *id, std::function<void()> invoke) {
        TestRegisteredModifier::attach(banner, QString::fromLatin1(id), TestControlKind::button, std::move(invoke),
                                       &m_screen.controls);
    };
    if (recorded) {
        // Registered for each recorded grant, even when the banner's button generates letters
        // instead of editing the date.
        entry("matter.institutions.edit_grant_date", [model] { model->editGrantDate(); });
        if (m_model->readyForGrantCount() > 0) {
            // A child without size carries this further entry. It takes up no room and goes with
            // the banner when that is replaced.
            QWidget *generateEntry = new QWidget(banner);
            generateEntry->setFixedSize(0, 0);
            TestRegisteredModifier::attach(
                generateEntry, QStringLiteral("matter.institutions.generate_all_grant_letters"),
                TestControlKind::button, [model] { model->generateAllGrantLetters(); }, &m_screen.controls);
            // Generating leaves the date reachable from the banner's menu.
            if (!m_model->isReadOnly()) {
                // With this policy Qt makes the context menu from the widget's own actions, so
                // adding the action below is enough. It is needed only in this branch: with none
                // ready, the button itself stands for the date.
                banner->setContextMenuPolicy(Qt::ActionsContextMenu);
                auto *change = new QAction(SymbolIcons::icon(QStringLiteral("pencil")),
                                           QStringLiteral("Change or Clear Grant Date…"), banner);
                connect(change, &QAction::triggered, m_model, [model] { model->editGrantDate(); });
                banner->addAction(change);
            }
        }
    } else {
        entry("matter.institutions.record_grant", [model] { model->recordGrantIssued(); });
    }
    m_grantBanner = banner;
    // Appended below the decode warning, which refresh() puts in the same layout before it calls
    // this function.
    m_banners->addWidget(banner);
}

void MatterInstitutionsSection::refreshSheet()
{
    if (m_model->openSheet() == InstitutionsTabModel::Sheet::none) {
        // Closing may start from a button in the sheet itself, so it is hidden now and deleted
        // once control is back in the event loop.
        if (m_sheet) {
            m_sheet->hide();
            m_sheet->deleteLater();
        }
        return;
    }
    // The sheet is given the model and not the kind of step, so one already open is kept when the
    // signal comes again.
    if (m_sheet)
        return;
    m_sheet = new InstitutionMilestoneSheet(*m_model, m_screen, this);
    m_screen.sheets.open(m_sheet);
}

void MatterInstitutionsSection::refreshPicker()
{
    // Nothing is closed here when the model's flag goes off. The picker closes by itself, and its
    // `finished` signal is what clears the flag. A picker already open is left alone.
    if (!m_model->showingPicker() || m_picker)
        return;
    // Created without a parent because the sheet takes ownership of it.
    auto *pickerModel = new InstitutionPickerModel({m_services.catalog, m_screen.clock});
    // Set before the sheet is built, since the sheet opens the model in its constructor and its
    // first rows should already know what is on the matter.
    pickerModel->setExistingInstitutions(m_model->institutions());
    // An entry picked in the sheet goes straight to the tab model. When that changes the content,
    // refresh() passes the new list back to the open picker.
    connect(pickerModel, &InstitutionPickerModel::entryAdded, m_model, &InstitutionsTabModel::addFromCatalog);
    m_picker =
        new InstitutionPickerSheet(pickerModel, {m_services.brandLogos, m_services.logos}, &m_screen.controls, this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    InstitutionsTabModel *const model = m_model;
    // Without this the model would go on holding that the picker is shown after it has closed.
    connect(m_picker, &QDialog::finished, m_model, [model] { model->setShowingPicker(false); });
    m_screen.sheets.open(m_picker);
}
