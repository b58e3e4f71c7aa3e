/*
 * Lays out a list of tools beside a scrolling pane and keeps one tool's widget in that pane. A
 * choice from the list and a call to select() both end in select(), which records m_selection and
 * has showTool() replace the content with what makeTool() builds. List rows are matched to tools
 * by position in allReferenceTools(), so the list must keep that order. Apart from this, the page
 * registers one test control per tool while it is shown and withdraws them when it is hidden or
 * destroyed.
 */
#include "ui/estate/reference/ReferenceView.h"

#include "estate/InvoiceScreedEditorViewModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/estate/intestacy/IntestacyCalculatorView.h"
#include "ui/estate/invoicing/InvoiceScreedsEditorView.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/ProbateCostsViewModel.h"
#include "ui/estate/model/ReferenceToolState.h"
#include "ui/estate/reference/ProbateCostsView.h"
#include "ui/estate/reference/ReferenceDateCalculatorCard.h"
#include "ui/estate/reference/ReferenceFirmDataCard.h"
#include "ui/estate/reference/ReferenceLegacyInterestCard.h"
#include "ui/estate/reference/ReferenceParts.h"
#include "ui/screen/ScreenContext.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;
using namespace ReferenceParts;

namespace {

// Used both to register and to unregister the rows, so the two always build the same names.
constexpr auto kRowPrefix = "reference.tool.";

// The page a tool shows when its kept model could not be made.
QWidget *unavailable(const QString &title, const QString &description, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(u"reference.unavailable"_s);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    column->addWidget(new SymbolLabel(u"exclamationmark.triangle"_s, TypeToken::display, ColorToken::secondary, page),
                      0, Qt::AlignHCenter);
    QLabel *heading = text(title, TypeToken::title2, ColorToken::primary, page, QFont::DemiBold);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    QLabel *detail = text(description, TypeToken::body, ColorToken::secondary, page);
    detail->setAlignment(Qt::AlignHCenter);
    detail->setWordWrap(true);
    column->addWidget(detail);
    return page;
}

} // namespace

// The services are copied, but the copy holds references, and the screen context is kept by
// reference too. Whatever they refer to must outlive the page.
ReferenceView::ReferenceView(const Services &services, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_services(services), m_screen(screen), m_list(new QListWidget(this)),
      m_scroll(new QScrollArea(this))
{
    setObjectName(u"reference.page"_s);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(QMargins());
    page->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space300));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    header->addWidget(new SymbolLabel(u"books.vertical"_s, TypeToken::title1, ColorToken::accent, this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    titles->addWidget(text(u"Reference"_s, TypeToken::title2, ColorToken::primary, this, QFont::Bold));
    titles->addWidget(
        text(u"Processing times, lookups and calculators."_s, TypeToken::subheadline, ColorToken::secondary, this));
    header->addLayout(titles);
    header->addStretch(1);
    page->addLayout(header);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_list->setObjectName(u"reference.tools"_s);
    m_list->setFixedWidth(DesignTokens::size(SizeToken::referenceList));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(fontMetrics().height(), fontMetrics().height()));
    m_list->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    for (const ReferenceTool tool : allReferenceTools()) {
        auto *item =
            new QListWidgetItem(SymbolIcons::icon(referenceToolSymbol(tool)), referenceToolTitle(tool), m_list);
        item->setData(Qt::UserRole, int(tool));
    }
    // Done before the signal is connected, because select() could otherwise reach showTool() while
    // m_column is still unset. The first row has to be the tool m_selection starts with, since the
    // first content is built from m_selection and not from the row.
    m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 means the list has lost its current item. Putting the row back emits the
        // signal again, this time with a valid row, and select() then returns early because the
        // tool has not changed.
        if (row < 0) {
            // One tool is always chosen.
            m_list->setCurrentRow(int(allReferenceTools().indexOf(m_selection)));
            return;
        }
        select(allReferenceTools().value(row));
    });
    body->addWidget(m_list);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Plain);
    // A quiet rule in either appearance, not the text colour.
    rule->setForegroundRole(QPalette::Mid);
    body->addWidget(rule);

    m_scroll->setObjectName(u"reference.detail"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the tool's controls
    auto *holder = new QWidget(m_scroll);
    auto *centring = new QHBoxLayout(holder);
    centring->setContentsMargins(DesignTokens::margins(SpaceToken::space300));
    auto *columnHolder = new QWidget(holder);
    columnHolder->setMaximumWidth(DesignTokens::size(SizeToken::pageColumn));
    m_column = new QVBoxLayout(columnHolder);
    m_column->setContentsMargins(QMargins());
    m_column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    // Centred between stretches at the width it asks for, rather than by its alignment: an aligned column is
    // measured for its height at the whole pane's width but laid out narrower, so that a column whose text
    // wraps onto more lines when narrower came out short of its height.
    centring->addStretch(1);
    centring->addWidget(columnHolder, 0, Qt::AlignTop);
    centring->addStretch(1);
    m_scroll->setWidget(holder);
    body->addWidget(m_scroll, 1);
    page->addLayout(body, 1);

    // Called directly, as select() would return early for the tool that is already selected. It
    // needs m_column, so it comes last.
    showTool();
}

ReferenceView::~ReferenceView()
{
    // A page destroyed while visible may still have its rows registered, and by the time the base
    // destructor runs this class's hideEvent() can no longer be called.
    unregisterRows();
}

void ReferenceView::select(ReferenceTool tool)
{
    // Moving the row emits currentRowChanged, which calls select() again from inside this call.
    // That inner call finds the row in place, sets m_selection and shows the tool; back out here,
    // the next check sees the tool already selected and returns. The content is thus built once,
    // whether the change began in the list or in code.
    if (m_list->currentRow() != allReferenceTools().indexOf(tool))
        m_list->setCurrentRow(int(allReferenceTools().indexOf(tool)));
    if (m_selection == tool)
        return;
    m_selection = tool;
    showTool();
}

void ReferenceView::showTool()
{
    // The old content is deleted later and not at once, since the change may have been started by
    // one of its own controls. Until then it is still in the column, so it is hidden to leave the
    // space to its successor. On the first call there is none.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    QWidget *parent = m_column->parentWidget();
    m_content = makeTool(m_selection, parent);
    m_content->setObjectName(u"reference.content."_s + referenceToolName(m_selection));
    m_column->addWidget(m_content);
    // A child created under a parent that is already on screen is not visible until it is shown.
    m_content->show();
}

QWidget *ReferenceView::makeTool(ReferenceTool tool, QWidget *parent)
{
    ReferenceToolState &tools = m_services.tools;
    switch (tool) {
    case ReferenceTool::processingTimes:
        // An empty function falls through to the blank widget at the end, so showTool() still has
        // something to name and place.
        if (m_services.processingTimes)
            return m_services.processingTimes(parent);
        break;
    case ReferenceTool::probateCosts:
        // The view model is asked for on every visit and may still be null afterwards. The page
        // then shows the reason kept by the tool state, with no detail text if there is none.
        tools.makeCostsViewModel();
        if (ProbateCostsViewModel *costs = tools.costsViewModel())
            return new ProbateCostsView(*costs, m_services.clipboard, m_screen, parent);
        return unavailable(u"Fee tables unavailable"_s, tools.costsInitError().value_or(QString()), parent);
    case ReferenceTool::intestacyDistribution:
        // The make call has to come before the getter, whose result is dereferenced straight away.
        // The invoice wording tool below follows the same order.
        tools.makeIntestacyViewModel();
        return new IntestacyCalculatorView(*tools.intestacyViewModel(), m_screen, parent);
    case ReferenceTool::dateCalculator:
        // This card and the two after it get no kept model, so whatever was entered in the
        // calculators goes when another tool is chosen.
        return new ReferenceDateCalculatorCard(m_services.clipboard, m_screen, parent);
    case ReferenceTool::legacyInterest:
        return new ReferenceLegacyInterestCard(m_services.clipboard, m_screen, parent);
    case ReferenceTool::firmDetails:
        return new ReferenceFirmDataCard(m_services.matterSearch, parent);
    case ReferenceTool::invoiceScreeds:
        tools.makeScreedEditorViewModel();
        return new InvoiceScreedsEditorView(*tools.screedEditorViewModel(), m_services.folders, m_screen, parent);
    }
    return new QWidget(parent);
}

void ReferenceView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Tied to being shown, so that the rows are registered only while the page is up. A further
    // show event does no harm, as registerRows() returns if they are registered already.
    registerRows();
}

void ReferenceView::hideEvent(QHideEvent *event)
{
    unregisterRows();
    QWidget::hideEvent(event);
}

void ReferenceView::registerRows()
{
    if (!m_screen.controls.enabled() || m_rowsRegistered)
        return;
    // The callbacks are held by the registry and not by the page, so they watch it through a
    // guarded pointer. Once the page is gone, a reading reports the row as unchecked and invoking
    // it does nothing.
    QPointer<ReferenceView> view(this);
    for (const ReferenceTool tool : allReferenceTools()) {
        TestControlAccess access;
        const QString title = referenceToolTitle(tool);
        access.read = [view, title, tool] {
            // Checked follows m_selection at the time of reading, so a later change of tool needs
            // no new registration.
            return TestControlReading{.text = title, .checked = view && view->selection() == tool, .isVisible = true};
        };
        m_screen.controls.registerControl(
            QLatin1String(kRowPrefix) + referenceToolName(tool), TestControlKind::button, m_owner, true,
            [view, tool] {
                if (view)
                    view->select(tool);
            },
            access);
    }
    m_rowsRegistered = true;
}

void ReferenceView::unregisterRows()
{
    // Makes a second call harmless: a page that is hidden and then destroyed comes here twice. The
    // rows are withdrawn under the same m_owner they were registered with.
    if (!m_rowsRegistered)
        return;
    m_rowsRegistered = false;
    for (const ReferenceTool tool : allReferenceTools())
        m_screen.controls.unregister(QLatin1String(kRowPrefix) + referenceToolName(tool), m_owner);
}
