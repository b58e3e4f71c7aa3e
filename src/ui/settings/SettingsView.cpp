/*
 * Sets a sidebar of sections beside a card that shows one pane at a time. The window model holds
 * the selection: a change of sidebar row only calls its select(), and its signal leads to
 * showSection(), which moves the sidebar, builds the pane on the first visit and brings its page
 * to the front. Built panes are kept by section and reused. The sidebar rows are registered as
 * automation controls when the view is shown and taken out when it is hidden or destroyed.
 */
#include "ui/settings/SettingsView.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/DiagnosticsPane.h"
#include "ui/settings/FirmSetupPane.h"
#include "ui/settings/GeneralPane.h"
#include "ui/settings/LegalPane.h"
#include "ui/settings/MattersPane.h"
#include "ui/settings/NotionPane.h"
#include "ui/settings/PathsPane.h"
#include "ui/settings/RemindersSection.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsToast.h"
#include "ui/settings/UpdatesPane.h"
#include "ui/settings/model/DiagnosticsPaneModel.h"
#include "ui/settings/model/FirmSetupPaneModel.h"
#include "ui/settings/model/GeneralPaneModel.h"
#include "ui/settings/model/MattersPaneModel.h"
#include "ui/settings/model/NotionPaneModel.h"
#include "ui/settings/model/PathsPaneModel.h"
#include "ui/settings/model/RemindersSectionModel.h"
#include "ui/settings/model/SettingsWindowModel.h"
#include "ui/settings/model/UpdatesPaneModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QUuid>

// The toast starts as null because its parent, the card, is only made further down. The new
// identifier in m_rowsOwner goes with each registration of a sidebar row and again with its
// removal.
SettingsView::SettingsView(const Services &services, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_services(services), m_screen(screen), m_sidebar(new QListWidget(this)),
      m_stack(new QStackedWidget(this)), m_toast(nullptr), m_rowsOwner(QUuid::createUuid())
{
    setObjectName(QStringLiteral("prefs.view"));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space150));

    m_sidebar->setObjectName(QStringLiteral("prefs.sidebar"));
    m_sidebar->setAccessibleName(QStringLiteral("Settings navigation"));
    // Follows the font: an average character 7 wide gives a sidebar of 210.
    m_sidebar->setFixedWidth(fontMetrics().averageCharWidth() * 30);
    m_sidebar->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    m_sidebar->setIconSize(QSize(fontMetrics().height(), fontMetrics().height()));
    // Row n stands for the nth section of all(). The row handler, showSection() and
    // paintSidebarSymbols() turn rows into sections and back by that order alone, so nothing else
    // may be inserted or sorted here.
    for (PreferenceSection section : PreferenceSections::all()) {
        auto *item = new QListWidgetItem(PreferenceSections::title(section), m_sidebar);
        item->setData(Qt::AccessibleTextRole,
                      QString(PreferenceSections::title(section) + QStringLiteral(" settings")));
    }
    // Needs the items made above, as it sets an icon on each existing row.
    paintSidebarSymbols();
    line->addWidget(m_sidebar);

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("prefs.detail"));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(m_stack);
    line->addWidget(card, 1);
    // A child of the card but not in its layout: the toast places itself, and the layout only
    // leaves room for it.
    m_toast = new SettingsToast(services.model.feedback(), &screen.controls, card);
    // The toast has a strip of its own below the panes, so that it never covers the field it answers.
    QMargins strip = DesignTokens::margins(SpaceToken::space0);
    // The toast sits one spacing above the card's edge, and the second spacing separates it from
    // the pane. A hint of 28 and a spacing of 12 reserve 52.
    strip.setBottom(m_toast->sizeHint().height() + 2 * DesignTokens::spacing(SpaceToken::space150));
    cardColumn->setContentsMargins(strip);

    SettingsWindowModel &model = services.model;
    // The list reports -1 when no row is current, which the range check drops. The model is the
    // connection's context, so the captured reference is not used after the model is gone.
    connect(m_sidebar, &QListWidget::currentRowChanged, &model, [&model](int row) {
        if (row >= 0 && row < PreferenceSections::all().size())
            model.select(PreferenceSections::all().at(row));
    });
    connect(&model, &SettingsWindowModel::selectedSectionChanged, this, &SettingsView::showSection);
    // Shows the section the model already holds, for which no signal will come.
    showSection();
}

SettingsView::~SettingsView()
{
    // The base class's destructor cannot reach the hideEvent() of this class any more, so a view
    // destroyed while shown has to take its rows out here.
    unregisterRows();
}

QWidget *SettingsView::currentPane() const
{
    // Null when the selected section has no pane built yet.
    return m_panes.value(m_services.model.selectedSection());
}

void SettingsView::showRemindersSection()
{
    // If this changes the section, showSection() builds the pane before the timer below is set,
    // provided the signal is delivered directly.
    m_services.model.select(PreferenceSection::general);
    // Where the section lies is known only once the pane has been laid out in the window.
    QTimer::singleShot(0, this, [this] {
        // Looked up when the timer fires, not captured before. Without a general pane or a
        // reminders header the view stays where it is; the timer is dropped if the view is
        // destroyed first.
        auto *scroll = qobject_cast<QScrollArea *>(m_pages.value(PreferenceSection::general));
        auto *pane = qobject_cast<GeneralPane *>(m_panes.value(PreferenceSection::general));
        if (!scroll || !pane || !pane->remindersHeader())
            return;
        // The pane is the widget being scrolled, so the header's height within it is the scroll
        // value that brings it to the top. The scroll bar limits the value: a header at 900 with a
        // maximum of 600 scrolls to 600.
        scroll->verticalScrollBar()->setValue(pane->remindersHeader()->mapTo(pane, QPoint(0, 0)).y());
    });
}

void SettingsView::paintSidebarSymbols()
{
    const int extent = fontMetrics().height();
    const QList<PreferenceSection> sections = PreferenceSections::all();
    // Bounded by both counts, so a row without a section, or a section without a row, is left
    // alone.
    for (int row = 0; row < m_sidebar->count() && row < sections.size(); ++row) {
        // The symbol in the secondary colour, white on the selected row's accent.
        const QString symbol = PreferenceSections::symbolName(sections.at(row));
        QIcon icon(
            SymbolIcons::tintedPixmap(symbol, extent, DesignTokens::color(ColorToken::secondary), devicePixelRatioF()));
        // The list's delegate picks this pixmap by itself for the selected row, so a change of
        // selection needs no repainting here.
        icon.addPixmap(
            SymbolIcons::tintedPixmap(symbol, extent, DesignTokens::color(ColorToken::white), devicePixelRatioF()),
            QIcon::Selected);
        m_sidebar->item(row)->setIcon(icon);
    }
}

void SettingsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The symbols are pixmaps tinted when they were made, so they keep the old colours until they
    // are made again.
    if (event->type() == QEvent::PaletteChange)
        paintSidebarSymbols();
}

void SettingsView::showSection()
{
    const PreferenceSection section = m_services.model.selectedSection();
    // When this changes the row, the row handler calls select() with the section the model already
    // has. A section missing from all() gives -1, which clears the current row and is ignored by
    // that handler.
    m_sidebar->setCurrentRow(int(PreferenceSections::all().indexOf(section)));
    QWidget *pane = m_panes.value(section);
    // Panes are made on the first visit, so opening the window costs one pane and a pane returned
    // to keeps its state.
    if (!pane) {
        auto *scroll = new QScrollArea(m_stack);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the pane's controls
        // Panes wrap their text to the card's width; they never scroll sideways.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll area takes ownership of the pane, and the stack owns the scroll area.
        scroll->setWidget(buildPane(section));
        pane = scroll->widget();
        // Two maps are kept because callers want the pane itself while the stack can only switch
        // to the scroll area around it. Both have to be filled together: a pane without its page
        // would give the stack null on the next visit.
        m_panes.insert(section, pane);
        m_pages.insert(section, scroll);
        m_stack->addWidget(scroll);
    }
    m_stack->setCurrentWidget(m_pages.value(section));
}

// Makes the pane of a section along with its model. A case whose optional services are absent
// breaks out of the switch and ends in the form with only a title, so each section gets a widget
// and the result is not null.
QWidget *SettingsView::buildPane(PreferenceSection section)
{
    SettingsWindowModel &model = m_services.model;
    // Two sets of services are in use: this one belongs to the window model, while m_services is
    // the view's own and also holds the installer and the Python versions.
    const SettingsWindowModel::Services &services = model.services();
    switch (section) {
    case PreferenceSection::general: {
        const SettingField::Services fields{services.configuration, services.defaults, model.saver()};
        // Stays null without reminders services; the general pane is still built and is handed the
        // null.
        RemindersSectionModel *reminders = nullptr;
        if (const std::optional<SettingsWindowModel::Services::Reminders> &remindersServices = services.reminders)
            reminders =
                new RemindersSectionModel({.fields = fields,
                                           .scheduler = remindersServices->scheduler,
                                           .state = remindersServices->state,
                                           .openNotificationSettings = remindersServices->openNotificationSettings});
        return new GeneralPane(new GeneralPaneModel(fields), m_screen, reminders);
    }
    case PreferenceSection::matters:
        return new MattersPane(new MattersPaneModel({.configuration = services.configuration,
                                                     .locks = services.locks,
                                                     .saver = model.saver(),
                                                     .dialogs = m_screen.dialogs,
                                                     .clock = services.clock}),
                               m_screen);
    case PreferenceSection::firmSetup: {
        auto *firmSetup = new FirmSetupPaneModel({.configuration = services.configuration,
                                                  .defaults = services.defaults,
                                                  .installer = m_services.installer,
                                                  .dialogs = m_screen.dialogs,
                                                  .clock = services.clock});
        // The pane's model only asks to quit; the window model carries it out. Connected before
        // the pane is made, so a request made during its construction is not lost.
        connect(firmSetup, &FirmSetupPaneModel::quitRequested, &model, &SettingsWindowModel::quitApplication);
        return new FirmSetupPane(firmSetup, m_screen);
    }
    case PreferenceSection::legal:
        return new LegalPane(new LicenceNoticesModel(m_services.pythonVersions), m_screen);
    case PreferenceSection::notion:
        if (const std::optional<SettingsWindowModel::Services::Notion> &notion = services.notion)
            return new NotionPane(new NotionPaneModel({.configuration = services.configuration,
                                                       .keychain = notion->keychain,
                                                       .transport = notion->transport,
                                                       .schemaCache = notion->schemaCache,
                                                       .probe = notion->probe,
                                                       .saver = model.saver(),
                                                       .token = model.notionToken(),
                                                       .dialogs = m_screen.dialogs,
                                                       .clock = services.clock}),
                                  m_screen);
        break;
    case PreferenceSection::paths:
        // The fields take the same configuration, defaults and saver as those of the general pane.
        if (const std::optional<SettingsWindowModel::Services::Paths> &paths = services.paths)
            return new PathsPane(
                new PathsPaneModel({.fields = {services.configuration, services.defaults, model.saver()},
                                    .dialogs = m_screen.dialogs,
                                    .search = paths->search,
                                    .revealer = paths->revealer}),
                m_screen);
        break;
    case PreferenceSection::diagnostics:
        if (const std::optional<SettingsWindowModel::Services::Diagnostics> &diagnostics = services.diagnostics)
            return new DiagnosticsPane(new DiagnosticsPaneModel({.bundle = diagnostics->bundle,
                                                                 .updater = diagnostics->updater,
                                                                 .dialogs = m_screen.dialogs,
                                                                 .revealer = diagnostics->revealer,
                                                                 .clock = services.clock}),
                                       m_screen);
        break;
    case PreferenceSection::updates:
        // Version and build come from static functions, so they are there even if the general pane
        // was never opened.
        if (const std::optional<SettingsWindowModel::Services::Updates> &updates = services.updates)
            return new UpdatesPane(new UpdatesPaneModel({.updater = updates->updater,
                                                         .version = GeneralPaneModel::appVersionString(),
                                                         .build = GeneralPaneModel::appBuildString(),
                                                         .packageManaged = updates->packageManaged,
                                                         .packaged = updates->packaged}),
                                   m_screen);
        break;
    default:
        break;
    }
    auto *form = new SettingsForm(m_screen);
    // The title in lower case ends the name: a title "Paths" gives "prefs.pane.paths".
    form->setObjectName(QStringLiteral("prefs.pane.") + PreferenceSections::title(section).toLower());
    form->addTitle(PreferenceSections::title(section));
    form->finish();
    return form;
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on each showing, since hideEvent() has taken the rows out in between.
    registerRows();
}

void SettingsView::hideEvent(QHideEvent *event)
{
    unregisterRows();
    QWidget::hideEvent(event);
}

void SettingsView::registerRows()
{
    for (PreferenceSection section : PreferenceSections::all()) {
        // The registry keeps the handler, which could outlive the model; the guarded pointer then
        // turns null and the call does nothing. Otherwise it selects through the model, just as a
        // click in the sidebar does.
        const QPointer<SettingsWindowModel> model(&m_services.model);
        m_screen.controls.registerControl(PreferenceSections::controlId(section), TestControlKind::button, m_rowsOwner,
                                          true, [model, section] {
                                              if (model)
                                                  model->select(section);
                                          });
    }
}

void SettingsView::unregisterRows()
{
    // Uses the same identifiers and owner as registerRows(). It runs from hideEvent() and again
    // from the destructor, so it can ask for rows that are already out.
    for (PreferenceSection section : PreferenceSections::all())
        m_screen.controls.unregister(PreferenceSections::controlId(section), m_rowsOwner);
}
