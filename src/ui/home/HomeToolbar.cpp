/*
 * Builds the home window's toolbar and keeps its quick actions matched to HomeWindowState. A
 * constant record describes each button, and quickActionButton makes it so that a click and the
 * registered test control run the same function on the state. Changes travel back through
 * followState, which shows, hides and enables the actions, while a palette change leads to
 * tintSymbols.
 */
#include "ui/home/HomeToolbar.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/ToolbarActionButton.h"
#include "ui/home/model/HomeWindowState.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QSize>
#include <QSizePolicy>

#include <functional>

namespace {

// Plain character pointers let the records be constexpr. They are read as Latin-1, so the texts
// must keep to that character set.
struct QuickAction
{
    const char *text;
    const char *symbol;
    const char *help;
    const char *accessibleName;
    const char *identifier;
};

constexpr QuickAction kNewMatter{"New Matter", "plus", "Create a new matter (Ctrl+N)", "Create new matter",
                                 "dashboard.new_matter"};
constexpr QuickAction kNewDocument{"New Document", "doc.badge.plus", "Generate documents (Ctrl+Shift+D)",
                                   "Generate documents", "dashboard.new_document"};
constexpr QuickAction kOpen{"Open", "folder", "Open a matter workspace (Ctrl+O)", "Open matter folder",
                            "dashboard.open"};

ToolbarActionButton *quickActionButton(const QuickAction &action, std::function<void()> run,
                                       TestControlRegistry *controls, QWidget *parent)
{
    auto *button = new ToolbarActionButton(QLatin1String(action.text), parent);
    // Kept on the button itself, so tintSymbols can redraw the icon later without the record.
    button->setProperty("symbol", QLatin1String(action.symbol));
    button->setToolTip(QLatin1String(action.help));
    // The button is also the connection's context object, so the connection ends with it.
    QObject::connect(button, &QAbstractButton::clicked, button, run);
    TestRegisteredModifier::attach(button, QLatin1String(action.identifier), TestControlKind::button, run, controls);
    button->setAccessibleName(QLatin1String(action.accessibleName));
    return button;
}

} // namespace

HomeToolbar::HomeToolbar(HomeWindowState &state, TestControlRegistry *controls, QWidget *parent)
    : QToolBar(parent), m_state(state), m_badgeSlot(new QWidget(this))
{
    setObjectName(QStringLiteral("vellox.main.toolbar"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_badgeSlot->setObjectName(QStringLiteral("vellox.main.update_badge"));
    addWidget(m_badgeSlot);

    // The expanding spacer takes the free width and pushes the quick actions to the far end.
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    auto *group = new QWidget(this);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // The callbacks hold the state and not the toolbar, so the state must outlive the buttons.
    HomeWindowState *home = &m_state;
    m_newMatter = quickActionButton(
        kNewMatter, [home] { home->newMatter(); }, controls, group);
    m_newDocument = quickActionButton(
        kNewDocument, [home] { home->newDocument(); }, controls, group);
    m_open = quickActionButton(
        kOpen, [home] { home->openMatter(); }, controls, group);
    row->addWidget(m_newMatter);
    row->addWidget(m_newDocument);
    row->addWidget(m_open);
    // QToolBar governs the visibility of an added widget through its action, so followState needs
    // this action and not the group widget.
    m_quickActions = addWidget(group);

    // Needs all three buttons to exist. followState is called once below because the signals
    // report only later changes.
    tintSymbols();
    connect(&m_state, &HomeWindowState::quickActionsShownChanged, this, &HomeToolbar::followState);
    connect(&m_state, &HomeWindowState::quickActionsEnabledChanged, this, &HomeToolbar::followState);
    followState();
}

HomeToolbar::~HomeToolbar() = default;

void HomeToolbar::changeEvent(QEvent *event)
{
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        tintSymbols();
}

void HomeToolbar::tintSymbols()
{
    // The colour is drawn into the pixmap, so the icons cannot follow a new palette by themselves
    // and are made again, at the height of the toolbar's font.
    const int extent = fontMetrics().height();
    for (ToolbarActionButton *button : {m_newMatter, m_newDocument, m_open}) {
        button->setIcon(
            QIcon(SymbolIcons::tintedPixmap(button->property("symbol").toString(), extent,
                                            DesignTokens::color(ColorToken::primary), devicePixelRatioF())));
        button->setIconSize(QSize(extent, extent));
    }
}

void HomeToolbar::followState()
{
    m_quickActions->setVisible(m_state.quickActionsShown());
    for (ToolbarActionButton *button : {m_newMatter, m_newDocument, m_open})
        button->setEnabled(m_state.quickActionsEnabled());
}
