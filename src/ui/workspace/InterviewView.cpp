/*
 * Shows the guided interview one template block at a time, or an empty page when the model has no
 * current block. The interview and matter models hold the state; their change callbacks all lead
 * to refresh(), which updates the texts and either rebuilds the field editors or only puts new
 * values in them. Edits travel the other way, from an editor through commit() to the matter. The
 * event filter on the editors tracks the focused field and the value it had on entry, which
 * commit() needs when text is refused.
 */
#include "ui/workspace/InterviewView.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "records/MatterSection.h"
#include "records/templates/FieldValueText.h"
#include "records/templates/TemplateBlock.h"
#include "templates/FormFieldModel.h"
#include "templates/MutationSource.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/workspace/InterviewSteps.h"
#include "ui/workspace/forms/DynamicFieldView.h"
#include "ui/workspace/forms/FieldDecorations.h"
#include "ui/workspace/forms/FormFieldRow.h"
#include "ui/workspace/forms/FormRules.h"
#include "ui/workspace/model/MatterInterview.h"
#include "ui/workspace/model/MatterNavigation.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The progress bar counts in thousandths.
constexpr int kProgressSteps = 1000;
constexpr double kCardOutlineOpacity = 0.06;
constexpr double kEmptySymbolOpacity = 0.5;
constexpr qreal kCounterLetterSpacing = 0.3;

QLabel *centredLabel(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

InterviewView::InterviewView(const Models &models, const ScreenContext &context, QWidget *parent)
    : QWidget(parent), m_matter(models.matter), m_navigation(models.navigation), m_interview(models.interview),
      m_context(context)
{
    setObjectName(QStringLiteral("matter.interview"));
    // paintBackground() only sets the Window colour in the palette; this fill is what draws it.
    setAutoFillBackground(true);
    m_pages = new QStackedLayout(this);
    m_stepPage = makeStepPage();
    m_emptyPage = makeEmptyPage();
    m_pages->addWidget(m_stepPage);
    m_pages->addWidget(m_emptyPage);
    paintBackground();

    auto *complete = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    complete->setContext(Qt::WidgetWithChildrenShortcut);
    connect(complete, &QShortcut::activated, this, [this] {
        // Next is hidden with its page while the empty page is up, so the shortcut does nothing
        // there.
        if (m_next->isVisible() && m_next->isEnabled())
            next();
    });

    // A changed step or template passes true, which rebuilds the card and moves the focus to the
    // first empty field. Changed data or read-only state passes false, so the user's place in the
    // card is not reset while typing.
    m_interview.onInterviewStepChanged(this, [this] { refresh(true); });
    m_matter.onChanged(OpenMatter::Change::formData, this, [this] { refresh(false); });
    m_matter.onChanged(OpenMatter::Change::matterTemplate, this, [this] { refresh(true); });
    m_matter.onChanged(OpenMatter::Change::readOnly, this, [this] { refresh(false); });
    // Runs last because it writes to the widgets of both pages, which must exist by now.
    refresh(true);
}

InterviewView::~InterviewView() = default;

QWidget *InterviewView::makeStepPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins({});
    layout->setSpacing(0);

    m_scroll = new QScrollArea(page);
    m_scroll->setObjectName(QStringLiteral("matter.interview.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields, which scroll into view
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    auto *content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space300));
    auto *column = new QWidget(content);
    column->setMaximumWidth(DesignTokens::size(SizeToken::interviewColumn));
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins({});
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    // The column takes the width first, up to its maximum; the stretches on both sides share what
    // is left and so keep it in the middle of a wide window.
    centring->addStretch();
    centring->addWidget(column, 1);
    centring->addStretch();

    auto *header = new QVBoxLayout();
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_intro = centredLabel(column, DesignTokens::font(TypeToken::caption, font()));
    FieldDecorations::tint(m_intro, ColorToken::secondary);
    QFont counterFont = DesignTokens::font(TypeToken::caption, font(), QFont::Medium);
    counterFont.setLetterSpacing(QFont::AbsoluteSpacing, kCounterLetterSpacing);
    m_counter = centredLabel(column, counterFont);
    m_counter->setObjectName(QStringLiteral("matter.interview.counter"));
    FieldDecorations::tint(m_counter, ColorToken::secondary);
    m_title = centredLabel(column, DesignTokens::font(TypeToken::title2, font(), QFont::Bold));
    m_title->setObjectName(QStringLiteral("matter.interview.title"));
    m_description = centredLabel(column, DesignTokens::font(TypeToken::subheadline, font()));
    FieldDecorations::tint(m_description, ColorToken::secondary);
    for (QLabel *label : {m_intro, m_counter, m_title, m_description})
        header->addWidget(label);
    stack->addLayout(header);

    m_progress = new QProgressBar(column);
    m_progress->setObjectName(QStringLiteral("matter.interview.progress"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(DesignTokens::spacing(SpaceToken::space075));
    stack->addWidget(m_progress);

    m_card = new RoundedPanel(
        {ColorToken::controlBackground, 1.0, ColorToken::primary, kCardOutlineOpacity, RadiusToken::medium}, column);
    m_card->setObjectName(QStringLiteral("matter.interview.card"));
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_cardLayout->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    stack->addWidget(m_card);
    stack->addStretch();

    // The content gets its layout before it is handed over: a scroll area does not show a widget
    // properly when the layout is added afterwards.
    m_scroll->setWidget(content);
    layout->addWidget(makeNavigationBar(page));
    return page;
}

QWidget *InterviewView::makeNavigationBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *outer = new QVBoxLayout(bar);
    outer->setContentsMargins({});
    outer->setSpacing(0);
    outer->addWidget(horizontalDivider(bar));
    auto *row = new QHBoxLayout();
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    outer->addLayout(row);

    m_skip = new QPushButton(QStringLiteral("Skip to full form"), bar);
    m_skip->setFlat(true);
    m_skip->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    FieldDecorations::tintRole(m_skip, QPalette::ButtonText, ColorToken::secondary);
    row->addWidget(m_skip);
    row->addStretch();

    const QFont buttonFont = DesignTokens::font(TypeToken::subheadline, font(), QFont::Medium);
    m_back = new QPushButton(SymbolIcons::icon(QStringLiteral("chevron.left")), QStringLiteral("Back"), bar);
    m_back->setFont(buttonFont);
    row->addWidget(m_back);
    m_next = new QPushButton(bar);
    m_next->setFont(buttonFont);
    m_next->setDefault(true);
    m_next->setLayoutDirection(Qt::RightToLeft); // the symbol after the words
    m_next->setToolTip(QStringLiteral("Ctrl+Return"));
    row->addWidget(m_next);

    connect(m_skip, &QPushButton::clicked, this, &InterviewView::leaveInterview);
    connect(m_back, &QPushButton::clicked, this, &InterviewView::back);
    connect(m_next, &QPushButton::clicked, this, &InterviewView::next);
    // The test controls call the same methods as the clicks, so a scripted press takes the same
    // path as a user's.
    TestRegisteredModifier::attach(
        m_skip, QStringLiteral("matter.interview.skip"), TestControlKind::button, [this] { leaveInterview(); },
        &m_context.controls);
    TestRegisteredModifier::attach(
        m_back, QStringLiteral("matter.interview.back"), TestControlKind::button, [this] { back(); },
        &m_context.controls);
    TestRegisteredModifier::attach(
        m_next, QStringLiteral("matter.interview.next"), TestControlKind::button, [this] { next(); },
        &m_context.controls);
    return bar;
}

QWidget *InterviewView::makeEmptyPage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    column->addStretch();
    m_emptySymbol = new QLabel(page);
    column->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    auto *message = new QLabel(QStringLiteral("No form blocks available"), page);
    message->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    FieldDecorations::tint(message, ColorToken::secondary);
    column->addWidget(message, 0, Qt::AlignHCenter);
    auto *leave = new QPushButton(QStringLiteral("Go to full form"), page);
    column->addWidget(leave, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(leave, &QPushButton::clicked, this, &InterviewView::leaveInterview);
    TestRegisteredModifier::attach(
        leave, QStringLiteral("matter.interview.skip_empty"), TestControlKind::button, [this] { leaveInterview(); },
        &m_context.controls);
    paintEmptySymbol();
    return page;
}

// Brings the whole view in line with the models. `stepChanged` forces a rebuild and a new choice
// of focus; without it the editors are kept as long as they still fit the step.
void InterviewView::refresh(bool stepChanged)
{
    const QList<TemplateBlock> blocks = m_interview.interviewBlocks();
    const int index = m_interview.interviewStepIndex();
    const std::optional<TemplateBlock> block = m_interview.currentInterviewBlock();
    if (!block) {
        m_pages->setCurrentWidget(m_emptyPage);
        // No step has the index -1, so the next block to appear counts as new and gets fresh
        // editors, even if it is the same block as before.
        m_shownIndex = -1;
        m_focusedKey.reset();
        return;
    }
    m_pages->setCurrentWidget(m_stepPage);
    const int count = int(blocks.size());

    const std::optional<QString> intro = InterviewSteps::introText(index);
    m_intro->setText(intro.value_or(QString()));
    m_intro->setVisible(intro.has_value());
    m_counter->setText(InterviewSteps::counterText(index, count));
    m_title->setText(block->name);
    m_description->setText(block->description.value_or(QString()));
    m_description->setVisible(block->description && !block->description->isEmpty());
    setProgress(InterviewSteps::progress(index, count));
    m_back->setEnabled(index > 0);
    const bool last = InterviewSteps::isLastStep(index, count);
    m_next->setText(InterviewSteps::nextTitle(index, count));
    m_next->setIcon(SymbolIcons::icon(last ? QStringLiteral("checkmark") : QStringLiteral("chevron.right")));

    // Conditions are tested against the current form data, so an edit can add or remove fields
    // within the same step.
    const QList<TemplateField> visible = InterviewSteps::visibleFields(*block, m_matter.formData());
    QStringList keys;
    for (const TemplateField &field : visible)
        keys << field.key;
    // The index and block are compared as well, in case a data change arrives with the model
    // already on another step, or another block has taken the same index.
    const bool newStep = stepChanged || index != m_shownIndex || block->id != m_cardBlockID;
    // Editors are rebuilt only when the set or order of fields, the step or the read-only state
    // differs. If an answer turns the keys a, b into a, b, c, the card is made anew; if only
    // values changed, the existing editors stay and take them.
    if (newStep || keys != m_cardKeys || m_matter.isReadOnly() != m_cardReadOnly) {
        rebuildFields(*block, visible);
    } else {
        for (const QPointer<DynamicFieldView> &view : std::as_const(m_fieldViews)) {
            // Refused text being typed stays in view while the value goes back under it.
            if (view && !holdsRefusedText(*view))
                view->setValue(storedValue(*view));
        }
    }
    // Recorded only now, since the comparison above needs the index shown before this refresh.
    m_shownIndex = index;
    if (newStep) {
        m_focusedKey.reset();
        focusFirstEmptyField();
    } else if (m_focusedKey && !keys.contains(*m_focusedKey)) {
        // The field that had the focus is no longer shown, so its key must not be used to move the
        // focus later.
        m_focusedKey.reset();
    } else if (m_focusedKey) {
        focusField(*m_focusedKey); // the card was rebuilt under the focus
    }
}

// Replaces every editor on the card and records the block, keys and read-only state it was built
// for, which refresh() compares next time.
void InterviewView::rebuildFields(const TemplateBlock &block, const QList<TemplateField> &visible)
{
    // The old editors go once control returns to the event loop: the edit or the Return that
    // changed the step may still be running in one of them.
    for (const QPointer<DynamicFieldView> &view : std::as_const(m_fieldViews)) {
        if (!view)
            continue;
        // Deletion comes later, so the old editor is taken out of the layout and hidden now;
        // otherwise it would share the card with its successor.
        m_cardLayout->removeWidget(view);
        view->hide();
        view->deleteLater();
    }
    // From here on lookups and the event filter no longer find the old editors, though they still
    // exist until the event loop deletes them.
    m_fieldViews.clear();
    m_cardBlockID = block.id;
    m_cardKeys.clear();
    m_cardReadOnly = m_matter.isReadOnly();

    for (const TemplateField &field : visible) {
        DynamicFieldView::Options options;
        options.isComputed = field.computedFrom.has_value();
        options.isReference = FormRules::isBoundReference(field);
        options.isReadOnly = m_cardReadOnly;
        // Values are read and committed under the edited key, while the card's key list, the focus
        // order and the test controls go by the field's own key.
        const QString key = FormRules::editedKey(field);
        auto *view = new DynamicFieldView(field, FieldValueText::valueOrEmpty(m_matter.formData(), key), std::nullopt,
                                          options, m_context.clock, m_card);
        m_cardLayout->addWidget(view);
        m_fieldViews.append(view);
        m_cardKeys << field.key;
        // Both connections capture their key by value: `field` refers to an item of the caller's
        // list, which is gone by the time the user types.
        connect(view, &DynamicFieldView::valueEdited, this, [this, key](const QString &value) { commit(key, value); });
        connect(view, &DynamicFieldView::submitted, this, [this, own = field.key] { advanceFocus(own); });
        // Lets eventFilter() see this entry gain and lose the focus. An editor may have no focus
        // target, and then there is nothing to watch.
        if (QWidget *entry = view->focusTarget())
            entry->installEventFilter(this);
        view->registerControls(kFieldPrefix + field.key, m_context.controls);
    }
    // Fields made now join the window's Tab order at its end, after Skip, Next and the inspector:
    // they are put back where the card is read, after the stop before the step and above its buttons
    // (the old fields are off the screen already).
    FocusOrder::chain({FocusOrder::stopBefore(m_skip), m_card, m_skip, m_back, m_next});
}

void InterviewView::setProgress(double share)
{
    // Rounds to the bar's thousandths: step 2 of 3 is a share of 0.6667 and becomes 667.
    const int value = int(std::lround(share * kProgressSteps));
    if (value == m_progress->value())
        return;
    // A hidden view takes the value at once, as in the first refresh from the constructor, where
    // nobody could see the bar glide.
    if (m_context.motion.reduceMotion() || !isVisible()) {
        m_progress->setValue(value);
        return;
    }
    // Without a start value the glide begins at what the bar shows now. The animation deletes
    // itself when it ends, or goes with the bar that owns it.
    auto *animation = new QPropertyAnimation(m_progress, "value", m_progress);
    animation->setDuration(int(kProgressGlide.count()));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Looks an editor up by the field's own key and skips those already deleted. Callers must expect
// null for a key that is not on the card.
DynamicFieldView *InterviewView::fieldView(const QString &key) const
{
    for (const QPointer<DynamicFieldView> &view : m_fieldViews) {
        if (view && view->field().key == key)
            return view;
    }
    return nullptr;
}

QStringList InterviewView::shownKeys() const
{
    // The key list outlives a switch to the empty page, because refresh() returns before touching
    // it, so the current page decides whether it counts.
    return m_pages->currentWidget() == m_stepPage ? m_cardKeys : QStringList();
}

bool InterviewView::showsStep() const
{
    return m_pages->currentWidget() == m_stepPage;
}

// Passes the fields of the live editors, in card order, to the form rules, which decide where the
// focus may go and in what order.
QStringList InterviewView::focusOrder() const
{
    QList<TemplateField> shown;
    for (const QPointer<DynamicFieldView> &view : m_fieldViews) {
        if (view)
            shown.append(view->field());
    }
    return FormRules::interviewFocusOrder(shown);
}

void InterviewView::focusField(const QString &key)
{
    m_focusedKey = key;
    DynamicFieldView *view = fieldView(key);
    // The key is remembered even if its editor is absent or can't take the focus; only the focus
    // and the scrolling are skipped.
    if (!view || !view->focusTarget())
        return;
    view->focusTarget()->setFocus(Qt::OtherFocusReason);
    m_scroll->ensureWidgetVisible(view);
}

// Judges emptiness by what the editors hold, keyed like the focus order, and not by the matter's
// data. If the rules find no empty field, no focus is set.
void InterviewView::focusFirstEmptyField()
{
    FieldValues values;
    for (const QPointer<DynamicFieldView> &view : std::as_const(m_fieldViews)) {
        if (view)
            values.insert(view->field().key, view->value());
    }
    if (const std::optional<QString> key = FormRules::firstEmptyInterviewField(focusOrder(), values))
        focusField(*key);
}

// Submitting a field moves to the one after it, and to the next step when the rules name none.
// With fields a and b, submitting a focuses b, and submitting b acts like a press on Next.
void InterviewView::advanceFocus(const QString &key)
{
    if (const std::optional<QString> following = FormRules::nextInterviewField(focusOrder(), key))
        focusField(*following);
    else
        next();
}

QString InterviewView::storedValue(const DynamicFieldView &view) const
{
    return FieldValueText::valueOrEmpty(m_matter.formData(), FormRules::editedKey(view.field()));
}

// Both conditions matter: refused text is spared only while its field has the focus, since
// leftField() puts the stored value back once the user leaves.
bool InterviewView::holdsRefusedText(const DynamicFieldView &view)
{
    return view.focusTarget() && view.focusTarget()->hasFocus()
        && FormFieldModel::refusal(view.field(), view.value()).has_value();
}

void InterviewView::leftField(DynamicFieldView &view)
{
    // Read before setValue() replaces it, because the message needs both the refused text and the
    // value kept instead. Accepted text returns early and is left as it is.
    const QString typed = view.value();
    if (!FormFieldModel::refusal(view.field(), typed))
        return;
    const QString kept = storedValue(view);
    view.setValue(kept);
    view.setValidationError(FormFieldRow::leftRefusalMessage(view.field(), typed, kept));
}

// Runs on each edit. A refusal first restores the value from when the field gained the focus, then
// the new text goes to the matter, and the check for unsaved changes is put off again. If a field
// held 5 and the user types "1e9", the "1" is stored on the way, and the first refused text after
// it brings back 5.
void InterviewView::commit(const QString &key, const QString &value)
{
    const DynamicFieldView *before = fieldView(key);
    const bool refused = before && FormFieldModel::refusal(before->field(), value).has_value();
    // Refused text stands for the value the field had when the user began, not for the part of it
    // taken on the way (the "1" of "1e9").
    if (refused && m_valueAtFocus && m_valueAtFocus->first == key
        && FieldValueText::valueOrEmpty(m_matter.formData(), key) != m_valueAtFocus->second)
        m_matter.updateField(key, m_valueAtFocus->second, MutationSource::userInput);
    // An update can lead to refresh() and a rebuilt card, so the editor found earlier is not used
    // past this point; the field is looked up again for its message.
    m_matter.updateField(key, value, MutationSource::userInput);
    // Refused text is not taken (the matter keeps its value): the field says why.
    if (DynamicFieldView *view = fieldView(key))
        view->setValidationError(FormFieldModel::refusal(view->field(), value));
    // Each edit replaces the pending check, so the comparison runs once typing has paused for the
    // whole delay and not on every key.
    if (m_changeCheckTask)
        m_changeCheckTask->cancel();
    // The matter may be gone when the delay ends. The guarded pointer to its lifetime object turns
    // null then, and the plain pointer is used only after that test.
    const QPointer<const QObject> alive(&m_matter.lifetime());
    OpenMatter *const matter = &m_matter;
    m_changeCheckTask = m_context.clock.callAfter(kChangeCheckDelay, this, [alive, matter] {
        if (alive)
            matter->recomputeUnsavedChanges();
    });
}

// Only asks the model to move; the view changes when the model reports the new step. back() works
// in the same way.
void InterviewView::next()
{
    m_interview.nextInterviewStep();
}

void InterviewView::back()
{
    m_interview.previousInterviewStep();
}

void InterviewView::leaveInterview()
{
    // Mode and section are set before the interview is dismissed, so the full form's section is
    // already chosen by then, and nothing here touches the view afterwards.
    m_interview.setShowInterviewMode(false);
    if (m_navigation.selectedSection() != MatterSection::details)
        m_navigation.setSelectedSection(MatterSection::details);
    m_interview.dismissInterview();
}

// Watches the editors' entries without consuming events: the base class result is returned, so
// each entry still handles its own focus change.
bool InterviewView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (const QPointer<DynamicFieldView> &view : std::as_const(m_fieldViews)) {
            if (!view || view->focusTarget() != watched)
                continue;
            if (event->type() == QEvent::FocusIn) {
                m_focusedKey = view->field().key;
                // Stored under the edited key, the one commit() receives, so the two can be
                // compared there.
                m_valueAtFocus = std::pair(FormRules::editedKey(view->field()), storedValue(*view));
            } else {
                m_valueAtFocus.reset();
                leftField(*view);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InterviewView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Both colours are worked out from the inherited palette and then stored, so they don't
        // follow a change of scheme unless computed again.
        paintBackground();
        paintEmptySymbol();
    }
}

void InterviewView::paintBackground()
{
    // Only the window role is set here: a palette change this makes is not taken for the desktop's.
    const QPalette inherited = DesignTokens::inheritedPalette(this);
    const QColor background =
        DesignTokens::color(ColorToken::canvasBackground, DesignTokens::schemeOf(inherited), inherited);
    // Setting the palette sends another palette change back to changeEvent(). This test ends that
    // round: the second pass finds the colour in place and returns.
    if (palette().color(QPalette::Window) == background)
        return;
    QPalette painted = palette();
    painted.setColor(QPalette::Window, background);
    setPalette(painted);
}

void InterviewView::paintEmptySymbol()
{
    if (!m_emptySymbol)
        return;
    const QPalette inherited = DesignTokens::inheritedPalette(this);
    const QColor tint = DesignTokens::withOpacity(
        DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(inherited), inherited), kEmptySymbolOpacity);
    // The symbol is as tall as a line of the large title font, so it scales with the text, and the
    // device pixel ratio keeps it sharp on dense screens.
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::largeTitle, font())).height();
    m_emptySymbol->setPixmap(
        SymbolIcons::tintedPixmap(QStringLiteral("doc.text.magnifyingglass"), extent, tint, devicePixelRatioF()));
}
