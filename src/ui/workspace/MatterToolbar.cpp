#include "ui/workspace/MatterToolbar.h"

#include "foundation/json/EnumCoding.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/RecentMattersService.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/MatterSession.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterNavigation.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QToolButton>

namespace {

const QString kPrefix = QStringLiteral("matter.header.");

QString actionId(MatterAction action)
{
    return rawValue(action);
}

QToolButton *buttonFor(QToolBar &bar, QAction *action)
{
    return qobject_cast<QToolButton *>(bar.widgetForAction(action));
}

// A tool bar makes its buttons no Tab stops; the matter's actions are reached by the keyboard too
// (a click still leaves the focus where it was).
void takeTab(QWidget *button)
{
    if (button)
        button->setFocusPolicy(Qt::TabFocus);
}

void apply(QAction *action, const MatterToolbarState::Control &control)
{
    action->setVisible(control.shown);
    action->setEnabled(control.enabled);
    if (!control.toolTip.isEmpty())
        action->setToolTip(control.toolTip);
}

} // namespace

MatterToolbar::MatterToolbar(const Models &models, MatterSession &session, RecentMattersService &recentMatters,
                             const ScreenContext &screen, Actions actions, QWidget *parent)
    : QToolBar(parent), m_models(models), m_session(session), m_recentMatters(recentMatters), m_screen(screen),
      m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("matter.toolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const int iconExtent = QFontMetrics(font()).height();
    setIconSize(QSize(iconExtent, iconExtent));

    MatterSession *closing = &m_session;
    QAction *back = addButton(QStringLiteral("back"), QStringLiteral("Back"), QStringLiteral("chevron.left"),
                              [closing] { closing->requestClose(); });
    back->setToolTip(session.isOwnWindow() ? QStringLiteral("Close this matter window")
                                           : QStringLiteral("Back to dashboard"));
    // The main window shows the update badge in its own toolbar.
    if (m_actions.updateBadge && session.isOwnWindow())
        addWidget(m_actions.updateBadge(this));
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    for (MatterAction each : {MatterAction::emailClient, MatterAction::copySubject, MatterAction::openFolder}) {
        m_quick.insert(each, addButton(actionId(each), title(each), symbolName(each), [this, each] { run(each); }));
        iconOnly(m_quick.value(each));
    }
    m_institutions =
        addButton(QStringLiteral("institutions"), QStringLiteral("Institutions"), QStringLiteral("building.2"), [this] {
            if (m_models.navigation.selectedSection() != MatterSection::institutions)
                m_models.navigation.setSelectedSection(MatterSection::institutions);
        });
    iconOnly(m_institutions);

    QMenu *compliance =
        addMenu(QStringLiteral("compliance_menu"), QStringLiteral("Compliance"), QStringLiteral("shield.checkered"));
    m_compliance = compliance->menuAction();
    m_goToCompliance = addMenuItem(compliance, QStringLiteral("compliance.go_to"), QStringLiteral("Go to Compliance"),
                                   QStringLiteral("shield.checkered"),
                                   [this] { m_models.navigation.selectStage(QStringLiteral("Compliance")); });
    m_generateCddReport =
        addMenuItem(compliance, QStringLiteral("compliance.generate_cdd"), QStringLiteral("Generate CDD Report"),
                    QStringLiteral("doc.text"), [this] { run(MatterAction::generateCDDReport); });
    m_runScreening =
        addMenuItem(compliance, QStringLiteral("compliance.run_screening"), title(MatterAction::runScreening),
                    symbolName(MatterAction::runScreening), [this] { run(MatterAction::runScreening); });

    m_pin = addButton(QStringLiteral("pin"), QStringLiteral("Pin"), QStringLiteral("pin"), [this] { togglePin(); });
    iconOnly(m_pin);
    m_newDocument = addButton(QStringLiteral("new_document"), QStringLiteral("New Document"),
                              QStringLiteral("doc.badge.plus"), [this] {
                                  if (m_actions.newDocument)
                                      m_actions.newDocument();
                              });
    m_newDocument->setObjectName(QStringLiteral("matter.header.new_document"));
    widgetForAction(m_newDocument)->setAccessibleName(QStringLiteral("Generate new document"));

    QMenu *more = addMenu(QStringLiteral("more_actions"), QStringLiteral("More"), QStringLiteral("ellipsis.circle"));
    more->menuAction()->setToolTip(QStringLiteral("More actions"));
    for (MatterAction each : menuMatterActions()) {
        m_more.insert(each,
                      addMenuItem(more, QStringLiteral("more_actions.") + actionId(each), title(each), symbolName(each),
                                  [this, each] { run(each); }));
    }
    more->addSeparator();
    m_readDocument = addMenuItem(more, QStringLiteral("read_death_cert"), QStringLiteral("Read Document…"),
                                 QStringLiteral("doc.text.viewfinder"), [this] {
                                     if (m_actions.readDocument)
                                         m_actions.readDocument();
                                 });

    m_criticalDates =
        addButton(QStringLiteral("critical_dates"), QStringLiteral("Critical Dates"),
                  QStringLiteral("calendar.badge.clock"), [this] { m_session.toggleCriticalDatesInspector(); });
    m_criticalDates->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    m_criticalDates->setShortcutContext(Qt::WindowShortcut);
    widgetForAction(m_criticalDates)->setAccessibleName(QStringLiteral("Toggle critical dates inspector"));

    for (const auto change : {OpenMatter::Change::matterTemplate, OpenMatter::Change::metadata,
                              OpenMatter::Change::readOnly, OpenMatter::Change::matterFolder})
        m_models.matter.onChanged(change, this, [this] { refresh(); });
    connect(&m_models.estate, &MatterEstateModel::institutionsChanged, this, &MatterToolbar::refresh);
    connect(&m_models.actions, &MatterActionsModel::isExecutingActionChanged, this, &MatterToolbar::refresh);
    connect(&m_session, &MatterSession::inspectorChanged, this, &MatterToolbar::refresh);
    connect(&m_session, &MatterSession::lockStateChanged, this, &MatterToolbar::refresh);
    connect(&m_recentMatters, &RecentMattersService::pinnedMattersChanged, this, &MatterToolbar::refresh);
    refresh();
}

MatterToolbar::~MatterToolbar()
{
    for (const auto &[id, action] : std::as_const(m_menuItems))
        m_screen.controls.unregister(id, m_owner);
}

void MatterToolbar::iconOnly(QAction *action)
{
    // Its tooltip names it; the title, its hidden text, stays its accessible name.
    if (QToolButton *button = buttonFor(*this, action))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction *MatterToolbar::addButton(const QString &id, const QString &title, const QString &symbol,
                                  std::function<void()> act)
{
    QAction *action = addAction(SymbolIcons::icon(symbol), title);
    action->setObjectName(kPrefix + id);
    connect(action, &QAction::triggered, this, [act] { act(); });
    // Read out by its text, as the action names it ("Pin", then "Unpin").
    QWidget *button = widgetForAction(action);
    takeTab(button);
    TestRegisteredModifier::attach(
        button, kPrefix + id, TestControlKind::button,
        [action] {
            if (action->isEnabled())
                action->trigger();
        },
        &m_screen.controls);
    return action;
}

QMenu *MatterToolbar::addMenu(const QString &id, const QString &title, const QString &symbol)
{
    auto *menu = new QMenu(title, this);
    // Named apart from its button, which the keyboard goes back to when it closes.
    menu->setObjectName(kPrefix + id + QStringLiteral(".menu"));
    menu->menuAction()->setIcon(SymbolIcons::icon(symbol));
    addAction(menu->menuAction());
    QToolButton *button = buttonFor(*this, menu->menuAction());
    if (button) {
        takeTab(button);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAccessibleName(title);
        TestRegisteredModifier::attach(
            button, kPrefix + id, TestControlKind::button,
            [button, menu] {
                // Opened without waiting for it to close, as a click leaves it open.
                if (!button->isEnabled())
                    return;
                if (menu->isVisible())
                    menu->hide();
                else
                    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            },
            &m_screen.controls);
    }
    return menu;
}

QAction *MatterToolbar::addMenuItem(QMenu *menu, const QString &id, const QString &title, const QString &symbol,
                                    std::function<void()> act)
{
    QAction *action = menu->addAction(SymbolIcons::icon(symbol), title);
    action->setObjectName(kPrefix + id);
    connect(action, &QAction::triggered, this, [act] { act(); });
    m_menuItems.append({kPrefix + id, action});
    return action;
}

void MatterToolbar::run(MatterAction action)
{
    (void)m_models.actions.executeAction(action);
}

void MatterToolbar::togglePin()
{
    const QString folder = m_models.matter.matterFolder();
    if (folder.isEmpty() || !m_models.matter.metadata())
        return;
    if (m_recentMatters.isPinned(folder))
        m_recentMatters.unpin(folder);
    else
        m_recentMatters.pin(folder, RecentMattersService::MatterSummary::from(*m_models.matter.metadata()));
}

void MatterToolbar::refresh()
{
    const QString folder = m_models.matter.matterFolder();
    m_state = MatterToolbarState::evaluate(
        {m_models.matter, m_models.estate, m_models.actions, m_session.supportsIntake(), bool(m_actions.readDocument),
         m_session.hasCalendar(), m_session.showsCriticalDatesInspector(),
         !folder.isEmpty() && m_recentMatters.isPinned(folder), int(m_recentMatters.pinnedMatters().size())});
    for (const auto &[action, control] : std::as_const(m_state.quickActions))
        apply(m_quick.value(action), control);
    apply(m_institutions, m_state.institutions);
    apply(m_compliance, m_state.compliance);
    apply(m_goToCompliance, m_state.goToCompliance);
    apply(m_generateCddReport, m_state.generateCddReport);
    apply(m_runScreening, m_state.runScreening);
    apply(m_pin, m_state.pin);
    m_pin->setText(m_state.pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
    m_pin->setIcon(SymbolIcons::icon(m_state.pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin")));
    apply(m_newDocument, m_state.newDocument);
    for (const auto &[action, control] : std::as_const(m_state.moreActions))
        apply(m_more.value(action), control);
    apply(m_readDocument, m_state.readDocument);
    apply(m_criticalDates, m_state.criticalDates);
    registerMenuItems();
}

void MatterToolbar::registerMenuItems()
{
    for (const auto &[id, action] : std::as_const(m_menuItems)) {
        if (!action->isVisible()) {
            m_screen.controls.unregister(id, m_owner);
            continue;
        }
        m_screen.controls.registerControl(id, TestControlKind::menuItem, m_owner, action->isEnabled(),
                                          [action = QPointer<QAction>(action)] {
                                              if (action && action->isEnabled())
                                                  action->trigger();
                                          });
    }
}
