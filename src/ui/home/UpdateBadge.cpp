/*
 * Shows how far a software update has come as a toolbar capsule, and fills the popup that a click
 * on it opens. Badge and popup read the same UpdateBadgeModel, but only the badge listens to it:
 * the model's changed signal runs follow(), which sets up the badge and then hides the popup or,
 * if it is open, has it refresh. The popup's buttons call back into the model, so a user's choice
 * returns to both as a new state. Icons are pixmaps with their colour baked in, so a palette
 * change has to paint them again.
 */
#include "ui/home/UpdateBadge.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QVariantAnimation>

using State = UpdateBadgeModel::DisplayState;

namespace {

// The length of one pulse, not of the whole run: three repeats of 1500 ms keep the badge moving
// for 4.5 seconds.
constexpr int kPulseMilliseconds = 1500;
constexpr int kPulseRepeats = 3;

// HTML notes as plain text with their line breaks: nothing of the notes is rendered as markup.
QString plainNotes(const QString &html)
{
    // Trimming matters to refresh(): notes made only of markup and white space come out empty, and
    // an empty text hides the summary area.
    return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
}

} // namespace

// ---- Popover ----

UpdateBadgePopover::UpdateBadgePopover(UpdateBadgeModel &model, const ScreenContext &context, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_model(model), m_titleIcon(new QLabel(this)), m_title(new QLabel(this)),
      m_detail(new QLabel(this)), m_summaryScroll(new QScrollArea(this)), m_summary(new QLabel),
      m_buttons(new QWidget(this))
{
    // Builds every widget that some state needs, once; from then on refresh() only shows, hides
    // and fills them.
    setObjectName(QStringLiteral("toolbar.update_badge.popover"));
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    titleRow->addWidget(m_titleIcon);
    titleRow->addWidget(m_title, 1);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(DesignTokens::font(TypeToken::headline, font(), QFont::DemiBold));
    column->addLayout(titleRow);

    // Plain text is set explicitly because a QLabel by default guesses the format, and would
    // render a text that looks like HTML as markup.
    for (QLabel *label : {m_detail, m_summary}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(DesignTokens::font(TypeToken::callout, font()));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    }
    m_detail->setObjectName(QStringLiteral("toolbar.update_badge.detail"));
    column->addWidget(m_detail);
    m_summary->setObjectName(QStringLiteral("toolbar.update_badge.summary"));
    // The summary label was made without a parent; the scroll area takes ownership of it here.
    m_summaryScroll->setWidget(m_summary);
    m_summaryScroll->setWidgetResizable(true);
    m_summaryScroll->setFrameShape(QFrame::NoFrame);
    m_summaryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only a maximum: short notes take less room, and longer ones scroll inside this height.
    m_summaryScroll->setMaximumHeight(DesignTokens::size(SizeToken::updateSummary));
    column->addWidget(m_summaryScroll);

    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // The button actions copy this pointer, so the model has to outlive the popup and its buttons.
    UpdateBadgeModel *badge = &m_model;
    // The popup hides before the model acts, so if later() changes the state, follow() finds the
    // popup closed and does not refresh it. Restart and Retry keep the same order.
    m_later = button(
        QStringLiteral("Later"), {}, QStringLiteral("toolbar.update_badge.defer"),
        [this, badge] {
            hide();
            badge->later();
        },
        context);
    m_later->setFlat(true);
    // Neither this action nor Copy Error hides the popup, so the error text and the other choices
    // stay in view.
    m_openDiagnostics = button(
        QStringLiteral("Open Diagnostics"), QStringLiteral("stethoscope"),
        QStringLiteral("toolbar.update_badge.open_diagnostics"), [badge] { badge->openDiagnostics(); }, context);
    m_copyError = button(
        QStringLiteral("Copy Error"), QStringLiteral("doc.on.doc"), QStringLiteral("toolbar.update_badge.copy_error"),
        [badge] { badge->copyError(); }, context);
    m_restart = button(
        QStringLiteral("Restart to Update"), QStringLiteral("arrow.clockwise"),
        QStringLiteral("toolbar.update_badge.install"),
        [this, badge] {
            hide();
            badge->restartToUpdate();
        },
        context);
    m_retry = button(
        QStringLiteral("Retry"), QStringLiteral("arrow.clockwise"), QStringLiteral("toolbar.update_badge.retry"),
        [this, badge] {
            hide();
            badge->retry();
        },
        context);
    // Here the model is told first. If done() has already led follow() to hide the popup, the
    // second hide() changes nothing.
    m_done = button(
        QStringLiteral("Done"), {}, QStringLiteral("toolbar.update_badge.done"),
        [this, badge] {
            badge->done();
            hide();
        },
        context);
    row->addWidget(m_later);
    row->addWidget(m_openDiagnostics);
    row->addWidget(m_copyError);
    row->addStretch();
    row->addWidget(m_restart);
    row->addWidget(m_retry);
    row->addWidget(m_done);
    // Three defaults do not compete, since each button belongs to a different state and refresh()
    // shows at most one of them. The flag marks the button as the main one; a QFrame lacks a
    // dialog's handling of Enter, which keyPressEvent() supplies.
    for (QPushButton *prominent : {m_restart, m_retry, m_done})
        prominent->setDefault(true);
    column->addWidget(m_buttons);
    // Has to come last: refresh() and tint() reach for every button and label made above.
    refresh();
}

// Makes a button whose click and whose test control run copies of the same action, so the two
// cannot drift apart. The symbol name is stored as a property because tint() needs it each time it
// paints the icon in a new colour. An empty name, as for Later and Done, suits only buttons that
// tint() leaves out of its list.
QPushButton *UpdateBadgePopover::button(const QString &text, const QString &symbol, const QString &id,
                                        std::function<void()> action, const ScreenContext &context)
{
    auto *made = new QPushButton(text, m_buttons);
    made->setProperty("symbol", symbol);
    made->setAutoDefault(false);
    connect(made, &QPushButton::clicked, this, action);
    TestRegisteredModifier::attach(made, id, TestControlKind::button, action, &context.controls);
    made->setAccessibleName(text);
    return made;
}

// Applies the colours of the current palette to icons and texts without touching the content, so
// it can run alone after a palette change. It relies on the title symbol and colour that refresh()
// left in the members; an invalid title colour means the normal window text colour.
void UpdateBadgePopover::tint()
{
    const int extent = fontMetrics().height();
    for (QPushButton *each : {m_openDiagnostics, m_copyError, m_restart, m_retry}) {
        const QString symbol = each->property("symbol").toString();
        each->setIcon(QIcon(
            SymbolIcons::tintedPixmap(symbol, extent, palette().color(QPalette::ButtonText), devicePixelRatioF())));
    }
    // A state without a symbol hides the icon label, so the title starts at the left edge.
    if (m_titleSymbol.isEmpty()) {
        m_titleIcon->hide();
    } else {
        m_titleIcon->setPixmap(SymbolIcons::tintedPixmap(
            m_titleSymbol, extent, m_titleColor.isValid() ? m_titleColor : palette().color(QPalette::WindowText),
            devicePixelRatioF()));
        m_titleIcon->show();
    }
    TextStyles::setForeground(m_title, m_titleColor.isValid() ? m_titleColor : palette().color(QPalette::WindowText));
    TextStyles::setForeground(m_detail,
                              DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette()), palette()));
    TextStyles::setForeground(m_summary,
                              DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette()), palette()));
}

// Works in two steps: the switch collects what the state needs in local values, then the code
// below applies them to all widgets alike. A new state therefore only has to fill in values, and
// nothing of the previous state stays behind.
void UpdateBadgePopover::refresh()
{
    const State state = m_model.displayState();
    const ColorScheme scheme = DesignTokens::schemeOf(palette());
    // These two are members because tint() reads them later. Without the reset, a download that
    // follows an error would keep the orange triangle.
    m_titleSymbol.clear();
    m_titleColor = QColor();
    QString title;
    QString detail;
    std::optional<QString> notes;
    int faceWidth = DesignTokens::size(SizeToken::updateProgress);
    bool progress = false;
    switch (state) {
    case State::hidden:
        break;
    case State::downloading:
    case State::preparing:
    case State::saving:
    case State::installing:
        progress = true;
        title = m_model.progressTitle();
        detail = m_model.progressDetail();
        notes = m_model.summary();
        break;
    case State::ready:
        faceWidth = DesignTokens::size(SizeToken::updateReady);
        title = m_model.readyTitle();
        // A critical update gets the shield here and also loses its Later button below.
        // UpdateBadge::symbol() makes the same choice for the capsule, so the two should change
        // together.
        m_titleSymbol = m_model.isCritical() ? QStringLiteral("exclamationmark.shield.fill")
                                             : QStringLiteral("arrow.down.circle.fill");
        notes = m_model.summary();
        break;
    case State::error:
        faceWidth = DesignTokens::size(SizeToken::updateWide);
        title = QStringLiteral("Update couldn't finish");
        m_titleSymbol = QStringLiteral("exclamationmark.triangle.fill");
        m_titleColor = DesignTokens::color(ColorToken::systemOrange, scheme, palette());
        detail = m_model.errorText();
        break;
    case State::updated:
        faceWidth = DesignTokens::size(SizeToken::updateWide);
        title = m_model.badgeTitle();
        m_titleSymbol = QStringLiteral("checkmark.circle.fill");
        m_titleColor = DesignTokens::color(ColorToken::systemGreen, scheme, palette());
        // With a matching note its text fills the summary and the detail line stays empty; without
        // one, the fixed sentence takes the detail line and the summary is hidden.
        if (const auto note = m_model.matchingNote())
            notes = plainNotes(note->notesHTML);
        else
            detail = QStringLiteral("The update was installed successfully.");
        break;
    }
    setFixedWidth(faceWidth);
    layout()->setSpacing(DesignTokens::spacing(progress ? SpaceToken::space100 : SpaceToken::space150));
    m_title->setText(title);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    m_summary->setText(notes.value_or(QString()));
    // Missing notes and empty notes are treated alike, so no blank scroll area is left in the
    // column.
    m_summaryScroll->setVisible(notes.has_value() && !notes->isEmpty());
    // The notes of an installed version read as body text, not as a secondary summary.
    const bool ready = state == State::ready;
    m_later->setVisible(ready && !m_model.isCritical());
    m_restart->setVisible(ready);
    m_openDiagnostics->setVisible(state == State::error);
    m_copyError->setVisible(state == State::error);
    m_retry->setVisible(state == State::error);
    m_done->setVisible(state == State::updated);
    // The whole row goes while there is progress, because none of its buttons is shown then and an
    // empty row would still take up spacing.
    m_buttons->setVisible(!progress && state != State::hidden);
    // Runs before the override below, since it sets the summary to the secondary colour in every
    // state.
    tint();
    if (state == State::updated && notes)
        TextStyles::setForeground(m_summary, palette().color(QPalette::WindowText));
    // The width is fixed by state, so this fits the height to the texts and buttons now shown.
    adjustSize();
}

// Refreshes first because follow() updates the popup only while it is visible; after state changes
// with the popup closed, its content is out of date. The popup's top left corner goes to the
// anchor's bottom left corner.
void UpdateBadgePopover::showUnder(QWidget *anchor)
{
    refresh();
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    activateWindow();
}

// Enter triggers the main button of the current state through click(), so it takes the same path
// as the mouse. In the error state, for example, Restart is hidden and skipped, and Retry is
// clicked. If none of the three is visible, as during a download, the key goes on to QFrame.
void UpdateBadgePopover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        for (QPushButton *action : {m_restart, m_retry, m_done}) {
            if (action->isVisible()) {
                action->click();
                return;
            }
        }
    }
    QFrame::keyPressEvent(event);
}

void UpdateBadgePopover::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        tint();
}

// ---- Badge ----

UpdateBadge::UpdateBadge(UpdateBadgeModel &model, const ScreenContext &context, QWidget *parent)
    : QToolButton(parent), m_model(model), m_context(context), m_popover(new UpdateBadgePopover(model, context, this)),
      m_spinner(new BusySpinner(fontMetrics().height(), this)), m_pulse(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    m_pulse->setDuration(kPulseMilliseconds);
    m_pulse->setStartValue(1.0);
    // The scale rises from 1.0 to the peak at 750 ms and is back at 1.0 by 1500 ms, so one repeat
    // joins the next without a jump.
    m_pulse->setKeyValueAt(0.5, kPulseScale);
    m_pulse->setEndValue(1.0);
    m_pulse->setEasingCurve(QEasingCurve::InOutSine);
    m_pulse->setLoopCount(kPulseRepeats);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        update();
    });
    QPalette spinnerColours = m_spinner->palette();
    // White, like the symbol and title that paintEvent() draws on the coloured capsule.
    spinnerColours.setColor(QPalette::WindowText, Qt::white);
    m_spinner->setPalette(spinnerColours);
    // Without this the spinner would take the clicks that land on it, and that part of the badge
    // would not open the popup.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);

    UpdateBadge *self = this;
    const auto open = [self] { self->m_popover->showUnder(self); };
    connect(this, &QToolButton::clicked, this, open);
    TestRegisteredModifier::attach(this, QStringLiteral("toolbar.update_badge"), TestControlKind::button, open,
                                   &context.controls);
    connect(&m_model, &UpdateBadgeModel::changed, this, &UpdateBadge::follow);
    connect(&context.motion, &MotionPreference::reduceMotionChanged, this, &UpdateBadge::follow);
    // Brings the badge to the model's present state, since changed reports only what happens
    // later.
    follow();
}

UpdateBadge::~UpdateBadge() = default;

UpdateBadge *UpdateBadge::install(QWidget &slot, const UpdateBadgeModel::Services &services,
                                  const ScreenContext &context)
{
    // The model comes first because the badge's constructor keeps a reference to it and reads it
    // at once through follow().
    auto *model = new UpdateBadgeModel(services);
    auto *badge = new UpdateBadge(*model, context, &slot);
    // The badge's last child, the model goes after the popover that reads it.
    model->setParent(badge);
    auto *row = new QHBoxLayout(&slot);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(badge);
    return badge;
}

bool UpdateBadge::isPulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

QFont UpdateBadge::titleFont() const
{
    return DesignTokens::font(TypeToken::caption, font(), QFont::Bold);
}

// Saving, installing and ready share the accent colour through the default branch; only
// downloading and preparing are drawn in the muted one.
QColor UpdateBadge::capsuleColor() const
{
    const ColorScheme scheme = DesignTokens::schemeOf(palette());
    switch (m_model.displayState()) {
    case State::downloading:
    case State::preparing:
        return DesignTokens::color(ColorToken::secondary, scheme, palette());
    case State::error:
        return DesignTokens::color(ColorToken::systemOrange, scheme, palette());
    case State::updated:
        return DesignTokens::color(ColorToken::systemGreen, scheme, palette());
    default:
        return DesignTokens::color(ColorToken::accent, scheme, palette());
    }
}

// An empty name means that no symbol is drawn. The four progress states need none, as the spinner
// sits in the same place.
QString UpdateBadge::symbol() const
{
    switch (m_model.displayState()) {
    case State::ready:
        return m_model.isCritical() ? QStringLiteral("exclamationmark.shield.fill")
                                    : QStringLiteral("arrow.down.circle.fill");
    case State::error:
        return QStringLiteral("exclamationmark.triangle.fill");
    case State::updated:
        return QStringLiteral("checkmark.circle.fill");
    default:
        return {};
    }
}

// These are the states that refresh() treats as progress; a new one has to be added in both
// places.
bool UpdateBadge::showsSpinner() const
{
    const State state = m_model.displayState();
    return state == State::downloading || state == State::preparing || state == State::saving
        || state == State::installing;
}

// Adds up, from left to right, what paintEvent() draws: margin, icon, gap, title, margin. The two
// have to agree or the title is cut off. The height takes the taller of icon and text: an icon of
// 16 beside text of 13 gives 16 plus the margins.
QSize UpdateBadge::sizeHint() const
{
    if (m_model.displayState() == State::hidden)
        return {0, 0};
    const QFontMetrics metrics(titleFont());
    const int icon = fontMetrics().height();
    const int gap = DesignTokens::spacing(SpaceToken::space050);
    const QMargins margins = DesignTokens::margins(SpaceToken::space150, SpaceToken::space050);
    return {margins.left() + icon + gap + metrics.horizontalAdvance(m_model.badgeTitle()) + margins.right(),
            margins.top() + std::max(icon, metrics.height()) + margins.bottom()};
}

// Brings everything about the badge in line with the model. It also runs when the palette, the
// font or the motion preference changes, so it must be harmless to repeat in an unchanged state.
void UpdateBadge::follow()
{
    const State state = m_model.displayState();
    setVisible(state != State::hidden);
    // Drawn by paintEvent(); kept as the button's text for those who read it (the control socket).
    setText(m_model.badgeTitle());
    setToolTip(m_model.helpText());
    setAccessibleName(m_model.accessibilityText());
    setAccessibleDescription(QStringLiteral("Update"));
    if (state == State::hidden || state == State::installing)
        m_popover->hide();
    else if (m_popover->isVisible())
        m_popover->refresh();
    // Only a real change of state restarts the pulse; a repeated call while ready leaves it
    // running. The member starts empty, which differs from every state, so a badge that is ready
    // from the start pulses too.
    if (m_shownState != state) {
        m_shownState = state;
        m_pulse->stop();
        // Stopping leaves the last animated value in place, so a badge stopped at 1.02 would stay
        // enlarged without this.
        m_scale = 1;
        if (state == State::ready && !m_context.motion.reduceMotion())
            m_pulse->start();
    }
    // Covers motion being reduced in the middle of a pulse, when the state is unchanged and the
    // block above is skipped.
    if (m_context.motion.reduceMotion() && isPulsing()) {
        m_pulse->stop();
        m_scale = 1;
    }
    const int icon = fontMetrics().height();
    const QMargins margins = DesignTokens::margins(SpaceToken::space150, SpaceToken::space050);
    m_spinner->setGeometry(margins.left(), (sizeHint().height() - icon) / 2, icon, icon);
    m_spinner->setVisible(showsSpinner());
    // Has the layout ask for sizeHint() again, as the title and its width may have changed.
    updateGeometry();
    update();
}

void UpdateBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    // Moves the origin to the centre for the scaling and back again, so the capsule grows evenly
    // instead of away from its top left corner. At 1.03 a point 50 from the centre is drawn 51.5
    // from it.
    painter.translate(bounds.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-bounds.center());
    QPainterPath capsule;
    capsule.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, capsuleColor());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(capsule);
    }
    const QMargins margins = DesignTokens::margins(SpaceToken::space150, SpaceToken::space050);
    const int icon = fontMetrics().height();
    const QRect iconRect(margins.left(), (height() - icon) / 2, icon, icon);
    if (const QString name = symbol(); !name.isEmpty())
        painter.drawPixmap(iconRect, SymbolIcons::tintedPixmap(name, icon, Qt::white, devicePixelRatioF()));
    painter.setPen(Qt::white);
    painter.setFont(titleFont());
    // QRect::right() is the last pixel inside the rectangle, hence the 1: an icon at 12 with width
    // 16 has right() 27, and the gap begins at 28.
    const int textLeft = iconRect.right() + 1 + DesignTokens::spacing(SpaceToken::space050);
    painter.drawText(QRect(textLeft, 0, width() - textLeft - margins.right(), height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, m_model.badgeTitle());
}

void UpdateBadge::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // The font decides the icon extent, the size hint and the spinner's place, and follow() works
    // out all of them again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        follow();
}
