#include "ui/workspace/forms/MatterFormView.h"

#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/time/Clock.h"
#include "records/templates/MatterTemplate.h"
#include "templates/FormFieldModel.h"
#include "templates/FormSectionModel.h"
#include "templates/FormStageModel.h"
#include "templates/FormStore.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolIcons.h"
#include "ui/workspace/forms/DynamicFieldView.h"
#include "ui/workspace/forms/FieldDecorations.h"
#include "ui/workspace/forms/FormFieldRow.h"
#include "ui/workspace/forms/FormRules.h"
#include "ui/workspace/forms/FormSectionView.h"
#include "ui/workspace/forms/WorkflowTabButton.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The fields made at once when a stage is shown: more than a screenful holds.
constexpr int kFirstStepFields = 12;
// The fields made on each later turn of the event loop: well within a frame.
constexpr int kStepFields = 8;

// What a section costs to make, in fields: a folded one only its header.
int buildCost(const FormSectionModel &section)
{
    return section.isCollapsed() ? 1 : std::max<int>(1, int(section.fields().size()));
}

} // namespace

MatterFormView::MatterFormView(FormStore &store, const Options &options, const FormEditing &editing, Clock &clock,
                               QWidget *parent)
    : QWidget(parent), m_store(store), m_options(options), m_editing(editing), m_clock(clock)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    if (!m_store.matterTemplate().quickEntryFields().isEmpty())
        buildQuickEntryBar(layout);
    if (isStaged() && m_options.showTabBar)
        buildTabBar(layout);

    if (m_options.hostScroll) {
        m_scroll = m_options.hostScroll;
        m_contentSlot = new QVBoxLayout;
        m_contentSlot->setContentsMargins({});
        layout->addLayout(m_contentSlot, 1);
    } else {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("matter.form.scroll"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields, which scroll into view
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(m_scroll, 1);
    }

    for (FormSectionModel *section : m_store.sections())
        connect(section, &FormSectionModel::isVisibleChanged, this, &MatterFormView::rebuildSections);
    rebuildSections();
}

MatterFormView::~MatterFormView() = default;

bool MatterFormView::isStaged() const
{
    return FormRules::firstStage(m_store.matterTemplate()).has_value();
}

std::optional<QString> MatterFormView::stageForSections() const
{
    return isStaged() ? std::optional<QString>(m_selectedStage) : std::nullopt;
}

QString MatterFormView::quickEntryDefaultsKey() const
{
    return UserDefaultKeys::quickEntryOnly.key(m_store.matterTemplate().id);
}

void MatterFormView::buildQuickEntryBar(QVBoxLayout *layout)
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    row->addStretch();
    m_quickEntryCount = new QLabel(bar);
    m_quickEntryCount->setFont(DesignTokens::font(TypeToken::caption, font()));
    FieldDecorations::tint(m_quickEntryCount, ColorToken::secondary);
    row->addWidget(m_quickEntryCount);
    m_quickEntryButton =
        new QPushButton(SymbolIcons::icon(QStringLiteral("bolt.fill")), QStringLiteral("Quick Entry"), bar);
    m_quickEntryButton->setObjectName(QStringLiteral("matter.form.quick_entry"));
    m_quickEntryButton->setCheckable(true);
    m_quickEntryButton->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    m_quickEntryButton->setToolTip(QStringLiteral("Show only the quick-entry fields (Ctrl+Shift+E)"));
    row->addWidget(m_quickEntryButton);
    layout->addWidget(bar);

    if (m_options.defaults)
        m_quickEntryOnly = m_options.defaults->boolValue(quickEntryDefaultsKey()).value_or(false);
    m_quickEntryButton->setChecked(m_quickEntryOnly);
    m_quickEntryCount->setText(quickEntryCountText());
    m_quickEntryCount->setVisible(m_quickEntryOnly);
    connect(m_quickEntryButton, &QPushButton::toggled, this, &MatterFormView::setQuickEntryOnly);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, m_quickEntryButton, &QPushButton::toggle);
}

void MatterFormView::buildTabBar(QVBoxLayout *layout)
{
    auto *strip = new QScrollArea(this);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFocusPolicy(Qt::NoFocus); // Tab goes to the stages' tabs
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    auto *tabsWidget = new QWidget(strip);
    auto *row = new QHBoxLayout(tabsWidget);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    row->addStretch();
    for (FormStageModel *stage : m_store.stages().value_or(QList<FormStageModel *>())) {
        auto *tab = new WorkflowTabButton(stage->name(), false, stage->completion(), tabsWidget);
        tab->setObjectName(QStringLiteral("matter.form.stage.") + stage->id());
        connect(tab, &WorkflowTabButton::clicked, this, [this, id = stage->id()] { setSelectedStage(id); });
        connect(stage, &FormStageModel::completionChanged, tab,
                [tab, stage] { tab->setCompletion(stage->completion()); });
        row->addWidget(tab);
        m_tabs.append(tab);
    }
    row->addStretch();
    strip->setWidget(tabsWidget);
    strip->setFixedHeight(tabsWidget->sizeHint().height());
    layout->addWidget(strip);
    layout->addWidget(horizontalDivider(this));

    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left), this);
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right), this);
    for (QShortcut *shortcut : {previous, next})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previous, &QShortcut::activated, this, [this] { cycleStage(-1); });
    connect(next, &QShortcut::activated, this, [this] { cycleStage(1); });
}

void MatterFormView::remeasure()
{
    // Sections measure their rows once built; every layout of the column measures again.
    for (QLayout *inner : m_content->findChildren<QLayout *>())
        inner->invalidate();
    m_content->layout()->invalidate();
}

void MatterFormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    remeasure();
    if (const std::optional<QString> first = FormRules::firstStage(m_store.matterTemplate())) {
        if (m_options.showTabBar || m_selectedStage.isEmpty())
            setSelectedStage(*first);
        focusFirstEmptyField();
    }
}

void MatterFormView::setSelectedStage(const QString &stage)
{
    if (stage == m_selectedStage)
        return;
    m_selectedStage = stage;
    refreshTabs();
    rebuildSections();
    if (!m_options.showTabBar)
        emit selectedStageChanged(stage);
    // The new stage's sections are laid out before it scrolls to the top and takes the focus, unless
    // the user has gone to one of its fields meanwhile.
    m_clock.callAfter(kStageChangeDelay, this, [this, focusMoves = m_focusMoves] {
        if (focusMoves != m_focusMoves)
            return;
        scrollTo(0, kStageScrollGlide);
        clearFocusedField();
        focusFirstEmptyField();
    });
}

void MatterFormView::cycleStage(int step)
{
    QStringList ids;
    for (const FormStageModel *stage : m_store.stages().value_or(QList<FormStageModel *>()))
        ids << stage->id();
    if (const std::optional<QString> stage = FormRules::cycledStage(ids, m_selectedStage, step))
        setSelectedStage(*stage);
}

void MatterFormView::refreshTabs()
{
    for (WorkflowTabButton *tab : std::as_const(m_tabs))
        tab->setSelected(tab->stage() == m_selectedStage);
}

QString MatterFormView::quickEntryCountText() const
{
    return QStringLiteral("%1 of %2 fields")
        .arg(m_store.matterTemplate().quickEntryFields().size())
        .arg(FormRules::editableFieldCount(m_store.matterTemplate()));
}

void MatterFormView::setQuickEntryOnly(bool on)
{
    if (!m_quickEntryButton || on == m_quickEntryOnly)
        return;
    m_quickEntryOnly = on;
    m_quickEntryButton->setChecked(on);
    m_quickEntryCount->setVisible(on);
    if (m_options.defaults)
        m_options.defaults->setBool(quickEntryDefaultsKey(), on);
    rebuildSections();
    clearFocusedField();
    focusFirstEmptyField();
}

void MatterFormView::rebuildSections()
{
    const int scrolled = m_scroll->verticalScrollBar()->value();
    delete m_content;
    m_sectionViews.clear();

    m_content = new QWidget(m_contentSlot ? static_cast<QWidget *>(this) : m_scroll);
    auto *centring = new QHBoxLayout(m_content);
    centring->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_column = new QWidget(m_content);
    m_column->setMaximumWidth(DesignTokens::size(SizeToken::formColumn));
    m_sectionsLayout = new QVBoxLayout(m_column);
    m_sectionsLayout->setContentsMargins({});
    m_sectionsLayout->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    m_sectionsLayout->addStretch();
    // The column grows to its widest, and the space beyond is shared either side of it.
    centring->addStretch();
    centring->addWidget(m_column, 1);
    centring->addStretch();

    m_unbuiltSections = FormRules::sectionsForStage(m_store, stageForSections());
    // A position scrolled to is kept only over the whole stage.
    const bool inSteps = m_options.buildsInSteps && scrolled == 0;
    buildSections(inSteps ? kFirstStepFields : std::numeric_limits<int>::max());
    if (m_contentSlot)
        m_contentSlot->addWidget(m_content);
    else
        m_scroll->setWidget(m_content);
    m_content->show(); // a widget given to a shown scroll area is not shown with it
    remeasure();
    m_scroll->verticalScrollBar()->setValue(scrolled);
    buildSectionsLater();
}

void MatterFormView::buildSections(int fieldBudget)
{
    FormSectionView::Options options;
    options.showQuickEntryOnly = m_quickEntryOnly;
    options.isReadOnly = m_options.isReadOnly;
    options.onCopyPersonToRole = m_options.onCopyPersonToRole;
    options.offersReferenceNavigation = m_options.offersFieldNavigation;
    int cost = 0;
    while (!m_unbuiltSections.isEmpty() && cost < fieldBudget) {
        FormSectionModel *section = m_unbuiltSections.takeFirst();
        cost += buildCost(*section);
        auto *view = new FormSectionView(*section, m_store, options, m_editing, m_clock, m_column);
        view->setObjectName(QStringLiteral("matter.form.section.") + section->id());
        connect(view, &FormSectionView::focused, this, [this](const QString &key) {
            m_focusedKey = key;
            ++m_focusMoves;
        });
        connect(view, &FormSectionView::advanceRequested, this, &MatterFormView::advanceFocus);
        connect(view, &FormSectionView::navigateToFieldRequested, this, &MatterFormView::navigateToFieldRequested);
        connect(view, &FormSectionView::navigateToSourceRequested, this, &MatterFormView::navigateToSource);
        m_sectionsLayout->insertWidget(int(m_sectionViews.size()), view); // before the closing stretch
        m_sectionViews.append(view);
    }
}

void MatterFormView::buildSectionsLater()
{
    // A timer rather than a queued call: the event loop lays out and paints what was made before it
    // comes to the next step.
    if (m_buildStepPending || m_unbuiltSections.isEmpty())
        return;
    m_buildStepPending = true;
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this] {
        m_buildStepPending = false;
        if (m_unbuiltSections.isEmpty())
            return;
        buildSections(kStepFields);
        if (m_focusWhenBuilt)
            applyFocus();
        buildSectionsLater();
    });
}

void MatterFormView::finishBuilding() const
{
    if (m_unbuiltSections.isEmpty())
        return;
    // Only when the rest is made changes: what it shows once made is the same.
    auto *self = const_cast<MatterFormView *>(this);
    self->buildSections(std::numeric_limits<int>::max());
    if (m_focusWhenBuilt)
        self->applyFocus();
}

QList<FormSectionView *> MatterFormView::sectionViews() const
{
    finishBuilding();
    return m_sectionViews;
}

FormFieldRow *MatterFormView::builtRow(const QString &key) const
{
    for (const FormSectionView *view : m_sectionViews) {
        if (FormFieldRow *row = view->row(key))
            return row;
    }
    return nullptr;
}

FormFieldRow *MatterFormView::fieldRow(const QString &key) const
{
    if (FormFieldRow *row = builtRow(key))
        return row;
    finishBuilding();
    return builtRow(key);
}

void MatterFormView::clearFocusedField()
{
    if (m_focusedKey) {
        if (FormFieldRow *row = builtRow(*m_focusedKey)) {
            if (QWidget *entry = row->editor()->focusTarget())
                entry->clearFocus();
        }
    }
    m_focusedKey.reset();
}

void MatterFormView::applyFocus()
{
    m_focusWhenBuilt = false;
    if (!m_focusedKey)
        return;
    FormFieldRow *row = builtRow(*m_focusedKey);
    if (!row) {
        m_focusWhenBuilt = !m_unbuiltSections.isEmpty(); // taken once its section is made
        return;
    }
    row->takeFocus();
    if (QWidget *entry = row->editor()->focusTarget())
        m_scroll->ensureWidgetVisible(entry);
}

void MatterFormView::expandSectionHolding(const QString &key, bool *wasCollapsed)
{
    *wasCollapsed = false;
    for (FormSectionModel *section : m_store.sections()) {
        for (const FormFieldModel *field : section->fields()) {
            if (field->key() != key)
                continue;
            if (section->isCollapsed()) {
                section->setCollapsed(false);
                *wasCollapsed = true;
            }
            return;
        }
    }
}

void MatterFormView::focusField(const QString &key)
{
    bool wasCollapsed = false;
    expandSectionHolding(key, &wasCollapsed);
    if (!wasCollapsed) {
        m_focusedKey = key;
        applyFocus();
        return;
    }
    // The expanded section lays its rows out first.
    m_clock.callAfter(kExpandDelay, this, [this, key] {
        m_focusedKey = key;
        applyFocus();
    });
}

void MatterFormView::focusFirstEmptyField()
{
    if (m_focusedKey)
        return;
    const QList<FormFieldModel *> fields = FormRules::focusableFields(m_store, stageForSections(), m_quickEntryOnly);
    if (fields.isEmpty())
        return;
    FormFieldModel *target = fields.first();
    for (FormFieldModel *field : fields) {
        if (field->value().trimmed().isEmpty()) {
            target = field;
            break;
        }
    }
    focusField(target->key());
}

void MatterFormView::advanceFocus(const QString &key)
{
    const QList<FormFieldModel *> fields = FormRules::focusableFields(m_store, stageForSections(), m_quickEntryOnly);
    qsizetype index = -1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i)->key() == key)
            index = i;
    }
    if (index >= 0 && index + 1 < fields.size())
        focusField(fields.at(index + 1)->key());
    else
        clearFocusedField();
}

void MatterFormView::scrollTo(int position, std::chrono::milliseconds glide)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (!m_options.motion || m_options.motion->reduceMotion()) {
        bar->setValue(position);
        return;
    }
    auto *animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(int(glide.count()));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(std::min(position, bar->maximum()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MatterFormView::scrollToBlock(const QString &blockID, std::chrono::milliseconds glide)
{
    finishBuilding();
    for (FormSectionView *view : std::as_const(m_sectionViews)) {
        if (view->section().id() == blockID) {
            scrollTo(view->mapTo(m_scroll->widget(), QPoint(0, 0)).y(), glide);
            return;
        }
    }
}

void MatterFormView::requestScroll(const BlockScrollRequest &request)
{
    for (FormSectionModel *section : m_store.sections()) {
        if (section->id() == request.blockID && section->isCollapsed())
            section->setCollapsed(false);
    }
    m_clock.callAfter(kScrollRequestDelay, this, [this, request, focusMoves = m_focusMoves] {
        scrollToBlock(request.blockID, kBlockScrollGlide);
        emit scrollRequestServed();
        // A field the user went to meanwhile keeps the focus.
        if (request.focusFirstEmptyRequired && focusMoves == m_focusMoves)
            focusFirstEmptyRequiredField(request.blockID);
    });
}

void MatterFormView::focusFirstEmptyRequiredField(const QString &blockID)
{
    for (const FormSectionModel *section : m_store.sections()) {
        if (section->id() != blockID)
            continue;
        const FormFieldModel *target = FormRules::firstEmptyRequiredField(*section, m_quickEntryOnly);
        if (!target)
            return;
        focusField(target->key());
        // Read out on focus by assistive technology.
        const QString note = target->field().label + QStringLiteral(", next empty field");
        if (FormFieldRow *row = fieldRow(target->key()); row && row->editor()->focusTarget())
            row->editor()->focusTarget()->setAccessibleDescription(note);
        return;
    }
}

void MatterFormView::navigateToSource(const QString &key)
{
    const MatterTemplate &matterTemplate = m_store.matterTemplate();
    for (const TemplateBlock &block : matterTemplate.blocks) {
        const bool holds = std::any_of(block.fields.cbegin(), block.fields.cend(),
                                       [&key](const TemplateField &field) { return field.key == key; });
        if (!holds)
            continue;
        if (isStaged()) {
            // A block without a stage shows under the first one.
            const QString stage = block.workflowStage && !block.workflowStage->isEmpty()
                ? *block.workflowStage
                : *FormRules::firstStage(matterTemplate);
            if (stage != m_selectedStage)
                setSelectedStage(stage);
        }
        for (FormSectionModel *section : m_store.sections()) {
            if (section->id() == block.id && section->isCollapsed())
                section->setCollapsed(false);
        }
        m_clock.callAfter(kExpandDelay, this, [this, blockID = block.id, key] {
            scrollToBlock(blockID, kBlockScrollGlide);
            m_clock.callAfter(kNavigateFocusDelay, this, [this, key] {
                m_focusedKey = key;
                applyFocus();
            });
        });
        return;
    }
}
