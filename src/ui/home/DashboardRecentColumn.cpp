/*
 * Builds the dashboard's column of pinned and recent matters and keeps it in step with the
 * services it reads. Service signals queue a rebuild, which reads the pinned matters, merges the
 * other recents with the register rows and fills a new content widget, taking over row widgets
 * whose inputs have not changed. Rows report the pointer to the column; it holds the hovered paths
 * and tells the rows through hoverChanged, so a row made again under the pointer picks the hover
 * up. Clicks go out through the column's callbacks, which are looked up when the click happens.
 */
#include "ui/home/DashboardRecentColumn.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/text/MatterFolderName.h"
#include "foundation/text/UuidText.h"
#include "matters/FolderRevealer.h"
#include "matters/MatterSearchService.h"
#include "matters/RecentMattersService.h"
#include "notion/RecentNotionMattersService.h"
#include "platform/Clipboard.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FileDropHighlightTarget.h"
#include "ui/design/MatterFileDropTarget.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardParts.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// A chip of the stage: accent text on a faint accent fill.
class StageChip final : public QLabel
{
public:
    StageChip(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(DesignTokens::font(TypeToken::caption, parent->font(), QFont::Medium));
        setContentsMargins(DesignTokens::margins(SpaceToken::space050, SpaceToken::space025));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The text colour is fixed here while the fill is read at each paint, so a change of
        // appearance needs the chip made again; the column does that by remaking its rows.
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.9));
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before QLabel opens its own, since a widget can
            // have only one active painter at a time. The fill goes first so that the text lands
            // on top of it.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), DesignTokens::radius(RadiusToken::extraSmall),
                                 DesignTokens::radius(RadiusToken::extraSmall));
            painter.fillPath(shape, DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.08));
        }
        QLabel::paintEvent(event);
    }
};

// A small flat symbol button in an 18-point square, its symbol drawn at 12 (setButtonSymbol).
QToolButton *rowSymbolButton(const QString &help, QWidget *parent)
{
    // Made without a symbol: the caller sets one with setButtonSymbol, because its colour depends
    // on the button's role or on the pointer.
    QToolButton *button = symbolButton(QString(), help, help, parent);
    button->setFixedSize(DesignTokens::size(SizeToken::rowSymbolButton),
                         DesignTokens::size(SizeToken::rowSymbolButton));
    button->setIconSize(QSize(12, 12));
    button->setCursor(Qt::PointingHandCursor);
    // Keyboard focus passes over these small buttons.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = DashboardParts::label(text, font, color, parent);
    // The pointer counts as being on the button around the label, so clicks, cursor and tooltip
    // are the button's own.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Takes the whole row's width and cuts its text in the middle when it does not fit.
class RecentColumnLabel final : public QLabel
{
public:
    RecentColumnLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
        : QLabel(parent), m_full(text)
    {
        setTextFormat(Qt::PlainText);
        setFont(font);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, color);
        setPalette(colours);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Calls the base version because the shown text may be a shortened form; m_full keeps the
        // whole and is never changed after this.
        QLabel::setText(m_full);
    }
    QString fullText() const { return m_full; }
    QSize sizeHint() const override
    {
        // Measured from the full text, not from what is shown. A name 200 wide that is cut to 120
        // still asks for 200, so it grows back when the row widens; asking for the shown width
        // would leave it cut.
        return QSize(fontMetrics().horizontalAdvance(m_full), QLabel::sizeHint().height());
    }
    // It gives way first when the row is narrow, down to nothing.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Whole at the width it asks for: the elision measures more finely than the width does.
        const QFontMetrics metrics = fontMetrics();
        // Starts from m_full at each resize, so cuts do not add up. For a text 200 wide, a width
        // of 200 shows it whole and a width of 120 shows it with its middle elided.
        QLabel::setText(metrics.horizontalAdvance(m_full) <= width()
                            ? m_full
                            : metrics.elidedText(m_full, Qt::ElideMiddle, width()));
    }

private:
    QString m_full;
};

} // namespace

// ---- The column ----

DashboardRecentColumn::DashboardRecentColumn(const Services &services, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_services(services), m_callbacks(std::move(callbacks)), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("dashboard.recentMatters"));
    setAccessibleName(QLatin1String(kTitle));
    m_column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_column->setSpacing(0);
    // Gathers bursts of signals: the first sets the flag and queues the call, further ones return
    // at once, so three signals in a row cost one rebuild. Queuing also lets the emitting service
    // finish before the column reads it. The flag is cleared before rebuild() so that a change
    // arriving during the rebuild queues another. With `this` as context, Qt drops the call if the
    // column has been destroyed meanwhile.
    const auto queue = [this] {
        if (m_rebuildQueued)
            return;
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_rebuildQueued = false;
                rebuild();
            },
            Qt::QueuedConnection);
    };
    connect(&services.recents, &RecentMattersService::recentMattersChanged, this, queue);
    connect(&services.recents, &RecentMattersService::pinnedMattersChanged, this, queue);
    connect(&services.search, &MatterSearchService::hasFinishedInitialIndexChanged, this, queue);
    connect(&services.search, &MatterSearchService::indexedMattersChanged, this, queue);
    connect(&services.search, &MatterSearchService::mattersRootUnreachableChanged, this, queue);
    // The register service is optional; without it the register rows can come only from
    // setRegisterRows.
    if (services.registerRows) {
        connect(services.registerRows, &RecentNotionMattersService::recentMattersChanged, this, queue);
        connect(services.registerRows, &RecentNotionMattersService::lastFetchFailedChanged, this, queue);
    }
    // The first build runs directly, so the column has its content and size before it is first
    // shown.
    rebuild();
}

DashboardRecentColumn::~DashboardRecentColumn() = default;

void DashboardRecentColumn::setRegisterRows(const QList<NotionMatterSummary> &rows, bool refreshFailed)
{
    // From here on these rows take the place of the service's, even when the list is empty,
    // because the readers below test whether a list was set and not whether it has entries. The
    // service's signals still cause rebuilds, but its rows are no longer read.
    m_manualRows = rows;
    m_manualRefreshFailed = refreshFailed;
    rebuild();
}

QList<NotionMatterSummary> DashboardRecentColumn::registerRows() const
{
    if (m_manualRows)
        return *m_manualRows;
    return m_services.registerRows ? m_services.registerRows->recentMatters() : QList<NotionMatterSummary>();
}

bool DashboardRecentColumn::registerRefreshFailed() const
{
    // Taken from the same source as registerRows(), so the warning speaks of the rows on display.
    if (m_manualRows)
        return m_manualRefreshFailed;
    return m_services.registerRows && m_services.registerRows->lastFetchFailed();
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored, and do not trigger the check of the pinned folders.
void DashboardRecentColumn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Pinned matters whose folders have gone leave the list each time the column comes on screen.
    if (!event->spontaneous())
        m_services.recents.normalizePinned();
}

// The rows must be remade here, not reused: their labels and pixmaps hold colours resolved when
// they were made. A palette change that comes before there is any content needs nothing, as the
// first build reads the current colours.
void DashboardRecentColumn::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The rows' colours and symbols follow the appearance.
    if (event->type() == QEvent::PaletteChange && m_content)
        rebuild(true);
}

void DashboardRecentColumn::rowEntered(const QString &folderPath)
{
    m_hoveredRowPath = folderPath;
    emit hoverChanged();
}

void DashboardRecentColumn::rowLeft(const QString &folderPath)
{
    // Only the row that holds the hover may clear it. If the pointer goes from row A to row B and
    // B's enter is handled first, the late leave from A finds B's path here and must not wipe it.
    if (m_hoveredRowPath != folderPath)
        return;
    m_hoveredRowPath.reset();
    emit hoverChanged();
}

void DashboardRecentColumn::pinEntered(const QString &folderPath)
{
    // Kept apart from the row's path, because a pointer on the pin is also within the row and both
    // hovers hold at once.
    m_hoveredPinPath = folderPath;
    emit hoverChanged();
}

void DashboardRecentColumn::pinLeft(const QString &folderPath)
{
    // The same guard as in rowLeft, for pins.
    if (m_hoveredPinPath != folderPath)
        return;
    m_hoveredPinPath.reset();
    emit hoverChanged();
}

QList<RecentMatterRow *> DashboardRecentColumn::rows() const
{
    QList<RecentMatterRow *> shown;
    // In the order shown, pinned rows before recent ones. Rows deleted in the meantime read as
    // null and are left out; register-only rows are not listed here.
    for (const QPointer<RecentMatterRow> &row : m_rows) {
        if (row)
            shown.append(row);
    }
    return shown;
}

QStringList DashboardRecentColumn::registerOnlyTitles() const
{
    return m_registerOnlyTitles;
}

QString DashboardRecentColumn::emptyText() const
{
    return m_emptyText;
}

bool DashboardRecentColumn::showsRefreshWarning() const
{
    return m_refreshWarning;
}

QString DashboardRecentColumn::matterLink(const RecentMatter &matter)
{
    return QLatin1String(kMatterLinkPrefix) + matter.matterNumber;
}

// Replaces the whole content in one pass. The order matters: the old rows go into m_reusable, the
// old content is retired, makeRow takes matching rows out of the pool while filling the new
// content, and the pool is emptied last. The old content is deleted only later, from the event
// loop, so the pooled widgets stay alive while rows are being claimed. With `remakeRows` the pool
// starts empty and each row is built afresh.
void DashboardRecentColumn::rebuild(bool remakeRows)
{
    // Opening a matter moves one entry to the top: the rows that stay as they were are moved into
    // the new content instead of being made again.
    m_reusable = remakeRows ? QList<MadeRow>() : std::exchange(m_madeRows, {});
    // Needed when rows are remade, as the list was not moved out in that case.
    m_madeRows.clear();
    m_rows.clear();
    m_registerOnlyTitles.clear();
    m_emptyText.clear();
    m_refreshWarning = false;
    if (m_content) {
        m_column->removeWidget(m_content);
        // Deletion waits for the event loop, so without hiding it the old content would stay
        // visible along with the new.
        m_content->hide();
        m_content->deleteLater(); // the button clicked may be the one asking for this
    }
    m_content = new QWidget(this);
    auto *sections = new QVBoxLayout(m_content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    const int rowGap = DesignTokens::spacing(SpaceToken::space075);

    const QList<RecentMatter> pinned = m_services.recents.pinnedMatters();
    // The trailing underscore is there because `register` is a reserved word in C++.
    const QList<NotionMatterSummary> register_ = registerRows();
    if (!pinned.isEmpty()) {
        auto *section = new QWidget(m_content);
        auto *list = new QVBoxLayout(section);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(rowGap);
        auto *header = new QWidget(section);
        auto *line = new QHBoxLayout(header);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(rowGap);
        line->addWidget(new SectionHeader(QStringLiteral("Pinned (%1)").arg(pinned.size()), QString(), header));
        line->addStretch(1);
        list->addWidget(header);
        // Pinned rows pass false for `firstLocal`, so the bare test names stay with the recent
        // list. The page id is looked up by matter number, which gives a pinned matter its
        // register link when the register has it.
        for (const RecentMatter &matter : pinned)
            list->addWidget(makeRow(matter, true, false,
                                    RecentMattersMerge::registerPageId(register_, matter.matterNumber), section));
        sections->addWidget(section);
    }

    auto *section = new QWidget(m_content);
    auto *list = new QVBoxLayout(section);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(rowGap);
    auto *header = new QWidget(section);
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(rowGap);
    line->addWidget(new SectionHeader(QStringLiteral("Recent"), QStringLiteral("clock.arrow.circlepath"), header));
    // The warning is about register rows that may be out of date. If the refresh failed and there
    // are no such rows, nothing shown can be stale and the header stays plain.
    if (registerRefreshFailed() && !register_.isEmpty()) {
        auto *warning = new QWidget(header);
        warning->setObjectName(QStringLiteral("dashboard.recentMatters.refreshFailed"));
        auto *parts = new QHBoxLayout(warning);
        parts->setContentsMargins(0, 0, 0, 0);
        parts->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        parts->addWidget(
            DashboardParts::symbol(QStringLiteral("exclamationmark.triangle"), ColorToken::systemOrange, warning));
        parts->addWidget(DashboardParts::label(QLatin1String(kCouldNotRefresh),
                                               DesignTokens::font(TypeToken::caption, font(), QFont::Medium),
                                               DesignTokens::color(ColorToken::systemOrange), warning));
        warning->setToolTip(QString::fromUtf8(kCouldNotRefreshHelp));
        line->addWidget(warning);
        m_refreshWarning = true;
    }
    line->addStretch(1);
    list->addWidget(header);

    MatterSearchService &search = m_services.search;
    // The merge gets the index as two lookup functions, so it can ask for folders and client names
    // by matter number without depending on the search service itself.
    const QList<RecentMattersMerge::MergedRecent> merged = RecentMattersMerge::mergedRecents(
        m_services.recents.unpinnedRecentMatters(), pinned, register_,
        RecentMattersMerge::IndexLookups{
            .folder = [&search](const QString &number) { return search.indexedFolderURL(number); },
            .clientNames = [&search](const QString &number) { return search.clientNames(number); }});
    // Picks the one row that gets the test names without a suffix. If the result is 1, the row at
    // offset 1 gets them and the local row at offset 2 gets names with its id. An empty result
    // equals no offset, so then no row has the bare names.
    const std::optional<qsizetype> firstLocal = RecentMattersMerge::firstLocalOffset(merged);
    for (qsizetype offset = 0; offset < merged.size(); ++offset) {
        const RecentMattersMerge::MergedRecent &row = merged.at(offset);
        if (row.local)
            list->addWidget(makeRow(*row.local, false, firstLocal == offset, row.registerPageId, section));
        else if (row.registerOnly)
            list->addWidget(makeRegisterOnlyRow(*row.registerOnly, section));
    }
    // Looks at the merged list alone, so the empty state can appear below a filled pinned section.
    if (merged.isEmpty())
        list->addWidget(makeEmptyState(section));
    sections->addWidget(section);
    m_column->addWidget(m_content);
    // A child added to a parent already on screen starts out hidden, so it is shown explicitly.
    m_content->show();
    m_reusable.clear(); // those not taken go with the replaced content
}

QWidget *DashboardRecentColumn::makeRow(const RecentMatter &matter, bool pinned, bool firstLocal,
                                        const std::optional<QString> &registerPageId, QWidget *parent)
{
    // Records the inputs that shape a row, to be compared with those of the old rows. `offersPin`
    // belongs among them because it can change while the matter does not: when the last free pin
    // place is taken, the unpinned rows must lose their pin button. Its condition repeats the one
    // in RecentMatterRow's constructor, and the two have to stay the same.
    MadeRow made{.matter = matter,
                 .pinned = pinned,
                 .firstLocal = firstLocal,
                 .registerPageId = registerPageId,
                 .offersPin = pinned || m_services.recents.pinnedMatters().size() < RecentMattersService::maxPinned};
    const auto same = std::find_if(m_reusable.begin(), m_reusable.end(),
                                   [&made](const MadeRow &old) { return old.widget && old.row && old.sameAs(made); });
    if (same != m_reusable.end()) {
        // Both pointers are copied before the erase, which invalidates `same`. Taking the entry
        // out of the pool keeps one widget from being placed twice when two rows have equal
        // inputs.
        made.widget = same->widget;
        made.row = same->row;
        m_reusable.erase(same);
        // Moves the widget out of the retired content, whose pending deletion would otherwise
        // destroy it.
        made.widget->setParent(parent);
        made.widget->show(); // a widget moved to another parent is hidden until shown
    } else {
        auto *row = new RecentMatterRow(*this, matter, pinned, firstLocal, registerPageId);
        made.row = row;
        // Without a drop callback the row itself goes into the layout; with one it is wrapped in a
        // drop target. That is why both pointers are kept: `widget` is what gets laid out and
        // moved, `row` is what rows() reports.
        if (!m_callbacks.fileDropped) {
            row->setParent(parent);
            made.widget = row;
        } else {
            // Holds the column weakly and the matter by copy, so a drop handled after the column
            // has gone does nothing. A drop from which localFiles gets no files does not reach the
            // callback either.
            const auto dropped = [column = QPointer<DashboardRecentColumn>(this), matter](const QList<QUrl> &urls) {
                const QStringList files = MatterFileDropTarget::localFiles(urls);
                if (column && column->m_callbacks.fileDropped && !files.isEmpty())
                    column->m_callbacks.fileDropped(matter, files);
            };
            made.widget = new FileDropHighlightTarget(kRowDropRadius, dropped, row, m_services.clock, {}, parent);
        }
    }
    // Appended in the order the rows are made, which is the order of display; m_madeRows becomes
    // the pool of the next rebuild.
    m_rows.append(made.row);
    m_madeRows.append(made);
    return made.widget;
}

QWidget *DashboardRecentColumn::makeRegisterOnlyRow(const NotionMatterSummary &summary, QWidget *parent)
{
    // These rows are not entered in m_madeRows, so each rebuild makes them again.
    auto *row = new DashboardRowButton(parent);
    row->setObjectName(QStringLiteral("registerOnlyRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    const QColor secondary = DesignTokens::color(ColorToken::secondary);
    line->addWidget(plainLabel(summary.matterNumber, DashboardParts::monospacedFont(TypeToken::caption, font()),
                               DesignTokens::color(ColorToken::accentText), row));
    // The number has its own label to the left, so it is taken off the title; the tooltip keeps
    // the description whole.
    const QString title = stripMatterNumberPrefix(summary.description, summary.matterNumber);
    auto *titleLabel = new RecentColumnLabel(title, DesignTokens::font(TypeToken::caption, font(), QFont::Medium),
                                             DesignTokens::color(ColorToken::primary), row);
    line->addWidget(titleLabel);
    line->addWidget(plainLabel(summary.matterType, DesignTokens::font(TypeToken::caption, font()), secondary, row));
    line->addSpacing(DesignTokens::spacing(SpaceToken::space050));
    // Takes up the spare width, which puts the link symbol at the right edge.
    line->addStretch(1);
    QLabel *link = symbolLabel(QStringLiteral("arrow.up.forward.app"), 12, DesignTokens::withOpacity(secondary, 0.5),
                               row, SymbolBox::natural);
    link->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(link);
    row->setToolTip(summary.description + QStringLiteral(" — opens the register page (no local folder)"));
    row->setAccessibleName(title);
    // The page id is copied because `summary` refers to a list that does not outlive the rebuild.
    connect(row, &QAbstractButton::clicked, this, [this, pageId = summary.pageId] {
        if (m_callbacks.openRegisterPage)
            m_callbacks.openRegisterPage(pageId);
    });
    m_registerOnlyTitles.append(title);
    return row;
}

QWidget *DashboardRecentColumn::makeEmptyState(QWidget *parent)
{
    const MatterSearchService &search = m_services.search;
    // Offers creating a first matter only when it is known that there are none: an index still
    // being built, or a folder root that cannot be reached, also looks empty. The column rebuilds
    // when any of the three index states changes, so the hint gives way to the button, or the
    // reverse, without further work. Without a callback the button would lead nowhere, so the hint
    // is shown then too.
    const bool offersCreate = search.hasFinishedInitialIndex() && search.indexedMatters().isEmpty()
        && !search.mattersRootUnreachable() && m_callbacks.createMatter;
    if (!offersCreate) {
        QFont italic = DesignTokens::font(TypeToken::caption, font());
        italic.setItalic(true);
        QLabel *hint = DashboardParts::label(QLatin1String(kEmptyHint), italic,
                                             DesignTokens::color(ColorToken::secondary), parent);
        hint->setObjectName(QStringLiteral("dashboard.recentMatters.emptyHint"));
        hint->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space075));
        // Both branches record the text they show, for emptyText().
        m_emptyText = hint->text();
        return hint;
    }
    auto *button = new DashboardRowButton(parent);
    button->setObjectName(QStringLiteral("dashboard.recentMatters.createFirst"));
    auto *line = new QHBoxLayout(button);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space075));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    line->addWidget(DashboardParts::symbol(QStringLiteral("plus.circle.fill"), ColorToken::accent, button));
    line->addWidget(plainLabel(QString::fromUtf8(kCreateFirst),
                               DesignTokens::font(TypeToken::caption, font(), QFont::Medium),
                               DesignTokens::color(ColorToken::accentText), button));
    line->addStretch(1);
    button->setToolTip(QStringLiteral("Open the New Matter wizard"));
    button->setAccessibleName(QStringLiteral("Create your first matter"));
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.createMatter)
            m_callbacks.createMatter();
    });
    m_emptyText = QString::fromUtf8(kCreateFirst);
    return button;
}

void DashboardRecentColumn::paintEvent(QPaintEvent *)
{
    DashboardParts::paintCard(*this);
}

// ---- A row ----

RecentMatterRow::RecentMatterRow(DashboardRecentColumn &column, const RecentMatter &matter, bool pinned,
                                 bool firstLocal, std::optional<QString> registerPageId, QWidget *parent)
    : QWidget(parent), m_column(column), m_matter(matter), m_pinned(pinned), m_registerPageId(std::move(registerPageId))
{
    setObjectName(QStringLiteral("recentMatterRow"));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    const QColor secondary = DesignTokens::color(ColorToken::secondary);
    const DashboardRecentColumn::Callbacks &callbacks = column.callbacks();
    TestControlRegistry *controls = column.services().controls;

    // The open button: number, client, type and stage.
    auto *open = new DashboardRowButton(this);
    // The layout belongs to the inner button and not to the row, so a click on any of its labels
    // opens the matter, while the small buttons beside it keep their own clicks.
    auto *label = new QHBoxLayout(open);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    label->addWidget(plainLabel(matter.matterNumber, DashboardParts::monospacedFont(TypeToken::caption, font()),
                                DesignTokens::color(ColorToken::accentText), open));
    // With no client name there is neither label nor tooltip, and clientText() stays empty.
    if (!matter.clientName.isEmpty()) {
        auto *client =
            new RecentColumnLabel(matter.clientName, DesignTokens::font(TypeToken::caption, font(), QFont::Medium),
                                  DesignTokens::color(ColorToken::primary), open);
        client->setObjectName(QStringLiteral("client"));
        open->setToolTip(matter.clientName);
        label->addWidget(client);
        m_client = matter.clientName;
    }
    QLabel *type = plainLabel(matter.matterType, DesignTokens::font(TypeToken::caption, font()), secondary, open);
    type->setObjectName(QStringLiteral("type"));
    label->addWidget(type);
    // A matter without a stage gets no chip, not an empty one.
    if (matter.currentStage) {
        auto *stage = new StageChip(*matter.currentStage, open);
        stage->setObjectName(QStringLiteral("stage"));
        stage->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->addWidget(stage);
        m_stage = *matter.currentStage;
    }
    label->addStretch(1);
    open->setAccessibleName(matter.matterNumber + QLatin1Char(' ') + matter.clientName);
    // Captures the column and a copy of the matter instead of the row, so the action does not
    // depend on the row's members. The callback is called without a check: `openMatter` has to be
    // supplied, whereas the other callbacks are optional.
    const auto openMatter = [column = &m_column, matter] { column->callbacks().openMatter(matter); };
    // Nothing the user can click in the row runs this; it serves the test registration below, and
    // the context menu has its own entry for the same action.
    const auto openInWindow = [column = &m_column, matter] {
        if (column->callbacks().openInNewWindow)
            column->callbacks().openInNewWindow(matter);
    };
    connect(open, &QAbstractButton::clicked, this, openMatter);
    // The matter's id keeps the registered names of different rows apart. The first local row
    // leaves it off for the two open actions, so a test can open "dashboard.open_recent_matter"
    // without knowing an id.
    const QString suffix = QLatin1Char('.') + uuidText(matter.id);
    TestRegisteredModifier::attach(open,
                                   firstLocal ? QStringLiteral("dashboard.open_recent_matter")
                                              : QStringLiteral("dashboard.open_recent_matter") + suffix,
                                   TestControlKind::button, openMatter, controls);
    // The second registration of the open button sits on a mark of no size inside it.
    auto *windowMark = new QWidget(open);
    windowMark->setFixedSize(0, 0);
    TestRegisteredModifier::attach(windowMark,
                                   firstLocal ? QStringLiteral("dashboard.open_recent_in_window")
                                              : QStringLiteral("dashboard.open_recent_in_window") + suffix,
                                   TestControlKind::button, openInWindow, controls);
    // The stretch gives the open button all the width that the small buttons leave over.
    line->addWidget(open, 1);
    m_open = open;

    // The link needs both a known page and something to open it with. These conditions are tested
    // once, when the row is made; a changed page id reaches the column as a new row.
    if (m_registerPageId && callbacks.openRegisterPage) {
        QToolButton *link = rowSymbolButton(QStringLiteral("Open the register page"), this);
        link->setObjectName(QStringLiteral("registerLink"));
        // This colour does not depend on the pointer, so it is set once here, and followHover
        // leaves the link alone.
        setButtonSymbol(link, QStringLiteral("arrow.up.forward.app"), 12, DesignTokens::withOpacity(secondary, 0.5));
        connect(link, &QToolButton::clicked, this, [column = &m_column, pageId = *m_registerPageId] {
            if (column->callbacks().openRegisterPage)
                column->callbacks().openRegisterPage(pageId);
        });
        line->addWidget(link);
        m_registerLink = link;
    }

    // Present in every row, also when its symbol is not shown: followHover draws it transparent,
    // so the button keeps its place and the row does not shift as the pointer comes and goes.
    QToolButton *reveal = rowSymbolButton(QStringLiteral("Show the matter folder in Files"), this);
    reveal->setObjectName(QStringLiteral("reveal"));
    connect(reveal, &QToolButton::clicked, this, &RecentMatterRow::reveal);
    line->addWidget(reveal);
    m_reveal = reveal;

    // A pinned row must always offer to unpin, or a full set of pins could not be reduced from
    // here. An unpinned row offers its pin only while a place is free.
    if (m_pinned || m_column.services().recents.pinnedMatters().size() < RecentMattersService::maxPinned) {
        QToolButton *pin = rowSymbolButton(
            m_pinned ? QStringLiteral("Unpin from dashboard") : QStringLiteral("Pin to dashboard"), this);
        pin->setObjectName(QStringLiteral("pin"));
        // A tool button has no signals for the pointer entering or leaving, so the row watches its
        // events in eventFilter.
        pin->installEventFilter(this);
        connect(pin, &QToolButton::clicked, this, &RecentMatterRow::togglePin);
        // Registered on every row that shows a pin, also the first.
        TestRegisteredModifier::attach(
            pin, QStringLiteral("dashboard.toggle_pin") + suffix, TestControlKind::button,
            [row = QPointer<RecentMatterRow>(this)] {
                if (row)
                    row->togglePin();
            },
            controls);
        line->addWidget(pin);
        m_pin = pin;
    }

    connect(&m_column, &DashboardRecentColumn::hoverChanged, this, &RecentMatterRow::followHover);
    // Sets the first symbols of the reveal and pin buttons, so it has to come after both members
    // are assigned. It also gives a row made under a resting pointer the hover the column already
    // holds.
    followHover();
}

RecentMatterRow::~RecentMatterRow() = default;

bool RecentMatterRow::revealShown() const
{
    return m_column.hoveredRowPath() == m_matter.folderPath;
}

QString RecentMatterRow::clientText() const
{
    return m_client;
}

QString RecentMatterRow::stageText() const
{
    return m_stage;
}

QColor RecentMatterRow::pinColor() const
{
    // The pointer on the pin comes before the pinned state: a pinned matter shows the accent at
    // 0.7 and goes to the full accent when its pin is hovered. Other pins use the secondary
    // colour.
    const QColor accent = DesignTokens::color(ColorToken::accent);
    if (m_column.hoveredPinPath() == m_matter.folderPath)
        return accent;
    if (m_pinned)
        return DesignTokens::withOpacity(accent, 0.7);
    return DesignTokens::color(ColorToken::secondary);
}

void RecentMatterRow::followHover()
{
    // Runs in each row whenever the hover changes, as the column does not say which row was
    // affected. The casts rely on both members being set only from rowSymbolButton. m_reveal is
    // always set, while m_pin is null in a row that offers no pin.
    auto *reveal = static_cast<QToolButton *>(m_reveal);
    setButtonSymbol(reveal, QStringLiteral("folder"), 12,
                    revealShown() ? DesignTokens::color(ColorToken::secondary) : QColor(Qt::transparent));
    if (auto *pin = static_cast<QToolButton *>(m_pin))
        setButtonSymbol(pin, m_pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"), 12, pinColor());
}

void RecentMatterRow::togglePin()
{
    // Goes by the state the row was made with and does not change it. The column listens for
    // pinnedMattersChanged and makes a row for the new state in the rebuild that follows.
    RecentMattersService &recents = m_column.services().recents;
    if (m_pinned)
        recents.unpin(m_matter);
    else
        recents.pin(m_matter);
}

void RecentMatterRow::reveal()
{
    m_column.services().revealer.revealItems({m_matter.folderPath});
}

void RecentMatterRow::copyNumber()
{
    m_column.services().clipboard.setText(m_matter.matterNumber);
}

void RecentMatterRow::copyLink()
{
    m_column.services().clipboard.setText(DashboardRecentColumn::matterLink(m_matter));
}

QMenu *RecentMatterRow::makeContextMenu(QWidget *parent)
{
    // Builds the menu without showing it; the caller decides how it is opened and deleted. The
    // entries depend on the callbacks and the pin count at this moment, so the menu is to be made
    // anew each time. The row is the context of each connection, so a row that is deleted takes
    // its actions with it.
    auto *menu = new QMenu(parent);
    RecentMatterRow *self = this;
    const DashboardRecentColumn::Callbacks &callbacks = m_column.callbacks();
    QObject::connect(menu->addAction(QStringLiteral("Open Matter")), &QAction::triggered, self,
                     [column = &m_column, matter = m_matter] { column->callbacks().openMatter(matter); });
    // A matter without a number gets no entry for a new window, even when the callback is there.
    if (callbacks.openInNewWindow && !m_matter.matterNumber.isEmpty())
        QObject::connect(menu->addAction(QStringLiteral("Open in New Window")), &QAction::triggered, self,
                         [column = &m_column, matter = m_matter] {
                             if (column->callbacks().openInNewWindow)
                                 column->callbacks().openInNewWindow(matter);
                         });
    menu->addSeparator();
    // When the matter is not pinned and no place is free, neither entry is added. The two
    // separators then meet, and QMenu by default shows adjacent ones as one.
    if (m_pinned)
        QObject::connect(menu->addAction(QStringLiteral("Unpin from dashboard")), &QAction::triggered, self,
                         &RecentMatterRow::togglePin);
    else if (m_column.services().recents.pinnedMatters().size() < RecentMattersService::maxPinned)
        QObject::connect(menu->addAction(QStringLiteral("Pin to dashboard")), &QAction::triggered, self,
                         &RecentMatterRow::togglePin);
    menu->addSeparator();
    QObject::connect(menu->addAction(QStringLiteral("Copy Matter Number")), &QAction::triggered, self,
                     &RecentMatterRow::copyNumber);
    QObject::connect(menu->addAction(QStringLiteral("Copy Link")), &QAction::triggered, self,
                     &RecentMatterRow::copyLink);
    return menu;
}

void RecentMatterRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Moving on to one of the row's own buttons sends the row no leave event, so the reveal symbol
    // stays visible while the pointer travels to it.
    m_column.rowEntered(m_matter.folderPath);
}

void RecentMatterRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_column.rowLeft(m_matter.folderPath);
}

void RecentMatterRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeContextMenu(this);
    // popup() returns at once, unlike exec(), so the menu cannot be deleted after the call and has
    // to delete itself on closing. Being a child of the row, it also goes if the row is deleted
    // first.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool RecentMatterRow::eventFilter(QObject *watched, QEvent *event)
{
    // Only observes: the base class's result is returned, so the pin still handles its own events.
    // Events that arrive before m_pin is assigned in the constructor do not match and pass
    // through.
    if (watched == m_pin) {
        if (event->type() == QEvent::Enter)
            m_column.pinEntered(m_matter.folderPath);
        else if (event->type() == QEvent::Leave)
            m_column.pinLeft(m_matter.folderPath);
    }
    return QWidget::eventFilter(watched, event);
}
