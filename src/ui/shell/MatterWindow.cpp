#include "ui/shell/MatterWindow.h"

#include "appmodel/MatterWindowModel.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FileDropHighlightTarget.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/MatterFileDropTarget.h"
#include "ui/design/SteppedBuild.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/WindowFit.h"
#include "ui/home/DropFeedbackToast.h"
#include "ui/home/model/DropFilingFeedback.h"
#include "ui/home/model/DropRouting.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/shell/MatterCloseGuard.h"
#include "ui/workspace/MatterView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QList>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

// The folder-with-question-mark symbol, or the plain folder while the symbol table lacks it.
QPixmap unavailablePixmap(const QWidget &widget)
{
    const QColor secondary = widget.palette().color(QPalette::PlaceholderText);
    for (const QString &symbol : {QStringLiteral("folder.badge.questionmark"), QStringLiteral("folder")}) {
        if (SymbolIcons::isKnown(symbol))
            return SymbolIcons::tintedPixmap(symbol, 48, secondary, widget.devicePixelRatioF());
    }
    return widget.style()->standardIcon(QStyle::SP_DirIcon).pixmap(48, 48);
}

} // namespace

MatterWindow::MatterWindow(MatterWindowModel *model, std::unique_ptr<WindowScreenContext> screens,
                           MatterViewFactory makeView, QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(model), m_screens(std::move(screens)), m_makeView(std::move(makeView)),
      m_closeGuard(new MatterCloseGuard(*this, [this] { return m_view.data(); }))
{
    m_screens->attach(this);
    m_model->setParent(this);
    setObjectName(QLatin1String(MatterWindowModel::kWindowIdentifier));
    setAttribute(Qt::WA_DeleteOnClose);
    WindowFit::resizeWithinScreen(*this, DesignTokens::sheetSize(SheetSizeToken::matterWindowOpening));

    // The window is never narrower than what it shows needs: the matter view's minimum (wider with the
    // critical dates inspector open) becomes the window's, so neither a drag nor a restored size cuts
    // the view off; the indicator's page carries the window's own smallest size.
    m_stack = new QStackedLayout(this);
    m_stack->setSizeConstraint(QLayout::SetMinimumSize);

    m_loading = new QWidget(this);
    m_loading->setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::matterWindow));
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new BusySpinner(24, m_loading), 0, Qt::AlignCenter);
    loadingLayout->addStretch();

    // The matter's frame; the workspace view fills it.
    m_matter = new QWidget(this);
    m_matter->setObjectName(QStringLiteral("vellox.matter.content"));
    auto *matterLayout = new QVBoxLayout(m_matter);
    matterLayout->setContentsMargins({});

    m_unavailable = new QWidget(this);
    auto *unavailableLayout = new QVBoxLayout(m_unavailable);
    unavailableLayout->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    unavailableLayout->addStretch();
    auto *symbol = new QLabel(m_unavailable);
    symbol->setPixmap(unavailablePixmap(*this));
    symbol->setAlignment(Qt::AlignCenter);
    unavailableLayout->addWidget(symbol, 0, Qt::AlignCenter);
    m_message = new QLabel(m_unavailable);
    m_message->setObjectName(QStringLiteral("vellox.matter.unavailable_message"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    QPalette secondary = m_message->palette();
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    m_message->setPalette(secondary);
    unavailableLayout->addWidget(m_message, 0, Qt::AlignCenter);
    unavailableLayout->addStretch();

    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_matter);
    m_stack->addWidget(m_unavailable);

    connect(m_model, &MatterWindowModel::contentChanged, this, &MatterWindow::showContent);
    connect(m_model, &MatterWindowModel::titleChanged, this, [this] { setWindowTitle(m_model->title()); });
    setWindowTitle(m_model->title());
    showContent();
    // Its smallest size stands from the start, not from its first layout on screen.
    m_stack->activate();
}

MatterWindow::~MatterWindow()
{
    // The view goes before the screen context it was given.
    delete m_view.data();
}

bool MatterWindow::isReady() const
{
    const bool makesView = m_makeView && m_model->content() == MatterWindowModel::Content::Matter;
    return !makesView || m_stack->currentWidget() == m_matter;
}

void MatterWindow::showContent()
{
    // Once made, the matter stays: its folder may be renamed under the index's feet.
    if (m_view)
        return;
    switch (m_model->content()) {
    case MatterWindowModel::Content::Loading:
        m_stack->setCurrentWidget(m_loading);
        break;
    case MatterWindowModel::Content::Matter:
        if (!m_makeView) {
            m_stack->setCurrentWidget(m_matter);
            break;
        }
        // The progress indicator stays until the view is whole; the view is made once the window
        // is on screen.
        m_stack->setCurrentWidget(m_loading);
        if (isVisible())
            stepViewLater(ViewStep::make);
        break;
    case MatterWindowModel::Content::NoMatter:
    case MatterWindowModel::Content::Duplicate:
    case MatterWindowModel::Content::NotFound:
        m_message->setText(m_model->message());
        // A wrapped label in a centred layout keeps the height its text needs at this width.
        m_message->setFixedSize(DesignTokens::size(SizeToken::windowMessage),
                                m_message->heightForWidth(DesignTokens::size(SizeToken::windowMessage)));
        m_stack->setCurrentWidget(m_unavailable);
        break;
    }
}

void MatterWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_view && m_makeView && m_model->content() == MatterWindowModel::Content::Matter)
        stepViewLater(ViewStep::make);
}

void MatterWindow::stepViewLater(ViewStep step)
{
    // Each step on a turn of the event loop of its own, the window painting between them: the view
    // is made behind the progress indicator, then laid out out of sight at the window's size, then
    // it takes the indicator's place and its first paint follows. A timer rather than a queued
    // call: the loop paints the window and runs its due timers before it comes to each step.
    if (std::exchange(m_viewStepPending, true))
        return;
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, step] {
        m_viewStepPending = false;
        switch (step) {
        case ViewStep::make:
            // Closed meanwhile (or never shown): no view is made for a window that has gone.
            if (m_view || !isVisible() || m_model->content() != MatterWindowModel::Content::Matter)
                return;
            makeView();
            if (!m_view) {
                m_stack->setCurrentWidget(m_matter);
                return;
            }
            emit matterViewMade();
            stepViewLater(ViewStep::layout);
            return;
        case ViewStep::layout:
            // Where the stack puts it: taking the indicator's place then lays nothing out again.
            m_matter->setGeometry(m_loading->geometry());
            SteppedBuild::layOutOutOfSight(*m_matter);
            stepViewLater(ViewStep::show);
            return;
        case ViewStep::show:
            showView();
            return;
        }
    });
}

void MatterWindow::makeView()
{
    m_view = m_makeView(
        m_screens->context(), m_model->matterFolder(), [this] { close(); }, {}, m_matter);
    if (!m_view)
        return;
    // What intake does not take is filed into the matter, as on the main window's workspace.
    m_dropFeedback = new DropFilingFeedback({m_screens->context().clock}, this);
    new DropFeedbackToast(*m_dropFeedback, m_screens->context().motion, &m_screens->context().controls, this);
    connect(&m_view->session(), &MatterSession::filingRequested, this,
            [feedback = m_dropFeedback, view = m_view](const QStringList &files) {
                if (!view)
                    return;
                const QString folder = view->matterFolder();
                switch (DropRouting::route(files, folder, std::nullopt)) {
                case DropRouting::Route::folderMissing:
                    feedback->reportMissingFolder();
                    return;
                case DropRouting::Route::notMatterFolder:
                    feedback->reportNotMatterFolder(folder);
                    return;
                case DropRouting::Route::intake:
                case DropRouting::Route::filing:
                    (void)feedback->fileDroppedItems(files, folder);
                    return;
                }
            });
    // Files dropped on the matter go to its intake.
    m_matter->layout()->addWidget(new FileDropHighlightTarget(
        0,
        [view = m_view](const QList<QUrl> &urls) {
            if (view)
                view->session().dropFiles(MatterFileDropTarget::localFiles(urls));
        },
        m_view, m_screens->context().clock, {}, m_matter));
}

void MatterWindow::showView()
{
    m_stack->setCurrentWidget(m_matter);
    // The window had nothing to focus while it showed the indicator: the matter's first control
    // takes the focus, as it would have on the window's activation.
    if (!focusWidget()) {
        if (m_view)
            (void)m_view->focusFirstControl();
        else
            FocusOrder::focusFirst(m_matter);
    }
    emit ready();
}

void MatterWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closeGuard->allowsClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}
