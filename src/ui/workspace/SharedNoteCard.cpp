#include "ui/workspace/SharedNoteCard.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/Motion.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/OverviewCardParts.h"
#include "ui/workspace/model/SharedNoteCardModel.h"
#include "ui/workspace/model/SharedNoteViewModel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <QWindow>
#include <algorithm>

namespace {

using Kind = SharedNoteViewModel::Phase::Kind;
using OverviewCardParts::cardSymbol;
using OverviewCardParts::textLabel;
using OverviewCardParts::tokenColor;

constexpr double kTitleSymbolOpacity = 0.8;
constexpr double kHoverFillOpacity = 0.04;
constexpr double kEditorFillOpacity = 0.3;
constexpr double kEditorEdgeOpacity = 0.35;
constexpr double kConflictTint = 0.10;
constexpr double kFailedTint = 0.08;

// The note in reading mode: the whole area takes the click, and shows a faint fill under the pointer.
class NoteButton final : public QAbstractButton
{
public:
    explicit NoteButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setAccessibleDescription(QStringLiteral("Edits the shared note"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout() ? layout()->totalHeightForWidth(width) : -1; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal radius = DesignTokens::radius(RadiusToken::medium);
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, DesignTokens::withOpacity(tokenColor(this, ColorToken::primary), kHoverFillOpacity));
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QAbstractButton::event(event);
    }
};

QFont noteFont(const QWidget *widget)
{
    return DesignTokens::font(TypeToken::body, widget->font());
}

// A tinted row over the note: the warning, the message and its buttons.
RoundedPanel *banner(ColorToken tint, double opacity, const QString &message, QWidget *parent)
{
    auto *panel = new RoundedPanel({tint, opacity, tint, 0, RadiusToken::medium}, parent);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    layout->addWidget(cardSymbol(QStringLiteral("exclamationmark.triangle.fill"), TypeToken::caption,
                                 tokenColor(parent, tint), panel),
                      0, Qt::AlignTop);
    QLabel *text = textLabel(message, TypeToken::caption, panel);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return panel;
}

QPushButton *smallButton(const QString &title, bool bordered, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(!bordered);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(DesignTokens::font(TypeToken::caption, parent->font()));
    return button;
}

} // namespace

SharedNoteCard::SharedNoteCard(SharedNoteViewModel &note, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_screen(screen), m_note(&note), m_model(new SharedNoteCardModel(note, this))
{
    setObjectName(QStringLiteral("matter.overview.shared_note"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    auto *frame = new RoundedPanel(RoundedPanel::Look::controlBackgroundCard(), this);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    layout->setAlignment(Qt::AlignTop);

    QHBoxLayout *header = OverviewCardParts::row(SpaceToken::space100);
    header->addWidget(cardSymbol(QStringLiteral("note.text"), TypeToken::callout,
                                 DesignTokens::withOpacity(tokenColor(frame, ColorToken::accent), kTitleSymbolOpacity),
                                 frame));
    header->addWidget(textLabel(QStringLiteral("Shared Note"), TypeToken::subheadline, frame, QFont::DemiBold));
    header->addStretch();
    header->addSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_statusRow = OverviewCardParts::row(SpaceToken::space050);
    header->addLayout(m_statusRow);
    m_done = new QToolButton(frame);
    m_done->setAutoRaise(true);
    m_done->setCursor(Qt::PointingHandCursor);
    const int caption = QFontInfo(DesignTokens::font(TypeToken::caption, frame->font())).pixelSize();
    m_done->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("checkmark"), caption,
                                                    tokenColor(frame, ColorToken::accent), devicePixelRatioF())));
    m_done->setIconSize({caption, caption});
    m_done->setToolTip(QStringLiteral("Done editing"));
    SharedNoteCardModel *model = m_model;
    connect(m_done, &QToolButton::clicked, this, [model] { model->finishEditing(); });
    TestRegisteredModifier::attach(
        m_done, QStringLiteral("matter.overview.shared_note.save"), TestControlKind::button,
        [model] { model->finishEditing(); }, &screen.controls);
    m_done->setAccessibleName(QStringLiteral("Done editing shared note"));
    header->addWidget(m_done);
    layout->addLayout(header);

    m_bannerSlot = new QVBoxLayout();
    m_bannerSlot->setContentsMargins({});
    layout->addLayout(m_bannerSlot);

    auto *reading = new NoteButton(frame);
    m_reading = reading;
    auto *readingLayout = new QVBoxLayout(reading);
    readingLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    m_readingText = new QLabel(reading);
    m_readingText->setObjectName(QStringLiteral("matter.overview.shared_note.text"));
    m_readingText->setWordWrap(true);
    m_readingText->setFont(noteFont(reading));
    m_readingText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_readingText->setAttribute(Qt::WA_TransparentForMouseEvents);
    readingLayout->addWidget(m_readingText);
    reading->setMinimumHeight(DesignTokens::size(SizeToken::noteReadingMinimum));
    connect(reading, &QAbstractButton::clicked, this, [model] { model->beginEditing(); });
    TestRegisteredModifier::attach(
        reading, QStringLiteral("matter.overview.shared_note.edit"), TestControlKind::button,
        [model] { model->beginEditing(); }, &screen.controls);
    layout->addWidget(reading);

    auto *editing = new RoundedPanel({ColorToken::controlBackground, kEditorFillOpacity, ColorToken::accent,
                                      kEditorEdgeOpacity, RadiusToken::medium},
                                     frame);
    m_editing = editing;
    editing->setObjectName(QStringLiteral("matter.overview.shared_note.editor_frame"));
    auto *editingLayout = new QVBoxLayout(editing);
    editingLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    m_editor = new QPlainTextEdit(editing);
    m_editor->setObjectName(QStringLiteral("matter.overview.shared_note.editor"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setTabChangesFocus(true);
    // No background of its own: the editor's panel shows through, in either appearance.
    m_editor->viewport()->setAutoFillBackground(false);
    QPalette clear;
    clear.setColor(QPalette::Base, Qt::transparent);
    m_editor->setPalette(clear.resolve(m_editor->palette()));
    m_editor->setFont(noteFont(editing));
    m_editor->setPlaceholderText(QStringLiteral("Write a note..."));
    m_editor->installEventFilter(this);
    editingLayout->addWidget(m_editor);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        fitEditor();
        if (m_editor->toPlainText() != m_model->note().devoz())
            m_model->edit(m_editor->toPlainText());
    });
    layout->addWidget(editing);

    SharedNoteViewModel &shown = m_model->note();
    connect(&shown, &SharedNoteViewModel::phaseChanged, this, [this] {
        showStatus();
        showBanner();
    });
    connect(&shown, &SharedNoteViewModel::readOnlyReasonChanged, this, [this] {
        showBanner();
        showNote();
        showMode();
    });
    connect(&shown, &SharedNoteViewModel::lastFetchedChanged, this, &SharedNoteCard::showStatus);
    connect(&shown, &SharedNoteViewModel::devozChanged, this, &SharedNoteCard::showNote);
    connect(&shown, &SharedNoteViewModel::segmentsChanged, this, &SharedNoteCard::showNote);
    connect(m_model, &SharedNoteCardModel::isEditingChanged, this, &SharedNoteCard::showMode);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [model](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            model->sceneActivated();
    });
    showStatus();
    showBanner();
    showNote();
    showMode();
}

SharedNoteCard::~SharedNoteCard()
{
    // A window may go after the matter's model; then there is nothing left to write to.
    if (!m_note)
        return;
    // The card draws nothing more; an edit in progress is written all the same.
    disconnect(m_note, nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
    m_model->leave();
}

void SharedNoteCard::showPage(const QString &matterPageId)
{
    m_model->showPage(matterPageId);
}

void SharedNoteCard::beginMove()
{
    m_hadFocus = m_editor->hasFocus();
    m_moving = true;
}

void SharedNoteCard::endMove()
{
    m_moving = false;
    if (m_hadFocus && m_model->isEditing())
        m_editor->setFocus(Qt::OtherFocusReason);
}

bool SharedNoteCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowActivate) {
        m_model->sceneActivated();
        return false;
    }
    if (watched != m_editor)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers().testFlag(Qt::ControlModifier)) {
            m_model->finishEditing();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_model->revert();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !m_moving && m_model->isEditing()
               && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Once the focus has settled: it may leave while its window goes, which the card outlives
        // only as long as the event loop has not come back.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_model->isEditing() && !m_editor->hasFocus())
                    m_model->finishEditing();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void SharedNoteCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window becoming active again reads the note when it may have changed meanwhile.
    if (QWidget *top = window(); top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
}

void SharedNoteCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        showStatus();
        showBanner();
        showNote();
    }
}

void SharedNoteCard::showStatus()
{
    while (QLayoutItem *item = m_statusRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::optional<SharedNoteCardModel::Status> status = m_model->status();
    if (!status)
        return;
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("matter.overview.shared_note.status"));
    QHBoxLayout *layout = OverviewCardParts::row(SpaceToken::space050);
    line->setLayout(layout);
    const QColor color = tokenColor(this, status->color);
    const int extent = QFontInfo(DesignTokens::font(TypeToken::caption, font())).pixelSize();
    if (status->busy)
        layout->addWidget(new BusySpinner(extent, line));
    else
        layout->addWidget(cardSymbol(status->symbol, TypeToken::caption, color, line));
    QLabel *text = textLabel(status->text, TypeToken::caption, line);
    text->setObjectName(QStringLiteral("text"));
    TextStyles::setForeground(text, color);
    layout->addWidget(text);
    line->setAccessibleName(status->text);
    m_statusRow->addWidget(line);
    line->show();
    fadeIn(line);
}

void SharedNoteCard::showBanner()
{
    while (QLayoutItem *item = m_bannerSlot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const SharedNoteViewModel::Phase &phase = m_model->note().phase();
    SharedNoteViewModel *note = &m_model->note();
    RoundedPanel *shown = nullptr;
    if (phase.kind == Kind::conflict) {
        shown = banner(ColorToken::systemOrange, kConflictTint,
                       QStringLiteral("This note changed in Notion while you were editing."), this);
        shown->setObjectName(QStringLiteral("matter.overview.shared_note.conflict"));
        QPushButton *useNotion = smallButton(QStringLiteral("Use Notion"), false, shown);
        connect(useNotion, &QPushButton::clicked, this, [note] { note->useNotionVersion(); });
        TestRegisteredModifier::attach(
            useNotion, QStringLiteral("matter.overview.shared_note.use_notion"), TestControlKind::button,
            [useNotion] { useNotion->click(); }, &m_screen.controls);
        QPushButton *keepMine = smallButton(QStringLiteral("Keep Mine"), true, shown);
        keepMine->setToolTip(QStringLiteral("Replace the Shared Note in Notion with this devoz"));
        connect(keepMine, &QPushButton::clicked, this, [note] { note->keepMine(); });
        TestRegisteredModifier::attach(
            keepMine, QStringLiteral("matter.overview.shared_note.keep_mine"), TestControlKind::button,
            [keepMine] { keepMine->click(); }, &m_screen.controls);
        shown->layout()->addWidget(useNotion);
        shown->layout()->addWidget(keepMine);
    } else if (phase.kind == Kind::failed) {
        shown = banner(ColorToken::systemRed, kFailedTint, phase.message, this);
        shown->setObjectName(QStringLiteral("matter.overview.shared_note.failed"));
        QPushButton *retry = smallButton(QStringLiteral("Retry"), false, shown);
        const int extent = QFontInfo(retry->font()).pixelSize();
        retry->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("arrow.clockwise"), extent,
                                                       tokenColor(this, ColorToken::accent), devicePixelRatioF())));
        TextStyles::setForeground(retry, tokenColor(this, ColorToken::accentText));
        connect(retry, &QPushButton::clicked, this, [note] { note->retry(); });
        TestRegisteredModifier::attach(
            retry, QStringLiteral("matter.overview.shared_note.retry"), TestControlKind::button,
            [note] { note->retry(); }, &m_screen.controls);
        shown->layout()->addWidget(retry);
    }
    if (const std::optional<QString> &reason = note->readOnlyReason(); reason && !shown) {
        shown = banner(ColorToken::secondary, kFailedTint, *reason, this);
        shown->setObjectName(QStringLiteral("matter.overview.shared_note.read_only"));
        shown->setAccessibleName(*reason);
    }
    if (shown) {
        m_bannerSlot->addWidget(shown);
        shown->show();
        fadeIn(shown);
        // Made after the rest of the window: Tab reaches its buttons where it stands, under the title.
        FocusOrder::chain({m_done, shown, m_reading, m_editing});
    }
}

void SharedNoteCard::showNote()
{
    const SharedNoteViewModel &note = m_model->note();
    if (note.devoz().isEmpty()) {
        m_readingText->setTextFormat(Qt::PlainText);
        m_readingText->setText(note.readOnlyReason() ? QStringLiteral("No shared note.")
                                                     : QStringLiteral("Write a note..."));
        QFont italic = noteFont(m_reading);
        italic.setItalic(true);
        m_readingText->setFont(italic);
        TextStyles::setForeground(m_readingText, OverviewCardParts::tertiaryColor(this));
    } else {
        m_readingText->setTextFormat(Qt::RichText);
        m_readingText->setFont(noteFont(m_reading));
        TextStyles::setForeground(m_readingText, tokenColor(this, ColorToken::primary));
        m_readingText->setText(
            SharedNoteCardModel::readingHtml(note.segments(), note.devoz(), tokenColor(this, ColorToken::accentText)));
    }
    m_reading->setAccessibleName(m_model->noteAccessibleName());
    if (m_editor->toPlainText() != note.devoz()) {
        const QSignalBlocker quiet(m_editor);
        m_editor->setPlainText(note.devoz());
        m_editor->moveCursor(QTextCursor::End);
    }
}

void SharedNoteCard::showMode()
{
    const bool editing = m_model->isEditing();
    const bool readOnly = m_model->note().readOnlyReason().has_value();
    m_reading->setEnabled(!readOnly);
    m_reading->setCursor(readOnly ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_done->setVisible(editing);
    m_reading->setVisible(!editing);
    m_editing->setVisible(editing);
    fadeIn(editing ? m_editing : m_reading);
    if (editing) {
        showNote();
        fitEditor();
        m_editor->setFocus(Qt::OtherFocusReason);
    } else if (m_editor->hasFocus()) {
        m_moving = true;
        m_editor->clearFocus();
        m_moving = false;
    }
}

void SharedNoteCard::fitEditor()
{
    // As tall as the text, from 80 to 220 pixels; longer text scrolls inside the editor.
    const QMargins margins = m_editing->layout()->contentsMargins();
    const int lines = int(m_editor->document()->size().height());
    const int text = lines * m_editor->fontMetrics().lineSpacing() + 2 * int(m_editor->document()->documentMargin());
    m_editing->setFixedHeight(std::clamp(text + margins.top() + margins.bottom(),
                                         DesignTokens::size(SizeToken::noteEditorMinimum),
                                         DesignTokens::size(SizeToken::noteEditorMaximum)));
}

void SharedNoteCard::fadeIn(QWidget *widget)
{
    if (m_screen.motion.reduceMotion() || !widget->isVisible())
        return;
    auto *effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", widget);
    const MotionPreset &quick = Motion::quick();
    fade->setDuration(int(quick.playTime().count()));
    fade->setEasingCurve(quick.easingCurve());
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect goes once the widget is fully shown, so that the text draws sharp.
    connect(fade, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
