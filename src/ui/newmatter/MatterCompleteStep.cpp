#include "ui/newmatter/MatterCompleteStep.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/newmatter/NewMatterLook.h"
#include "ui/newmatter/model/NewMatterViewModel.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

using NewMatterLook::label;

namespace {

constexpr int kFadeMilliseconds = 350;

// Fades `widget` in after `delay` milliseconds; shows it at once under reduced motion.
void fadeIn(QWidget *widget, int delay, const MotionPreference &motion)
{
    if (motion.reduceMotion())
        return;
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto *sequence = new QSequentialAnimationGroup(widget);
    sequence->addPause(delay);
    auto *fade = new QPropertyAnimation(effect, "opacity", sequence);
    fade->setDuration(kFadeMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    sequence->addAnimation(fade);
    // Once opaque the effect goes, so the row draws as any other.
    QObject::connect(sequence, &QAbstractAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    sequence->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

MatterCompleteStep::MatterCompleteStep(NewMatterViewModel &model, Actions actions, const ScreenContext &context,
                                       QWidget *parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    const MotionPreference &motion = context.motion;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space250));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space300));
    column->addStretch(1);

    auto *mark = NewMatterLook::symbol(QStringLiteral("checkmark.circle.fill"), 40,
                                       DesignTokens::color(ColorToken::systemGreen), this);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    fadeIn(mark, 100, motion);

    auto *titleBlock = new QWidget(this);
    auto *titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins({});
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *title = label(QStringLiteral("Matter Created!"), TypeToken::title1, ColorToken::primary, titleBlock);
    title->setFont(DesignTokens::font(TypeToken::title1, font(), QFont::Bold));
    titles->addWidget(title, 0, Qt::AlignHCenter);
    const std::optional<QString> &folder = model.createdMatterFolder();
    if (folder) {
        auto *name = label(QFileInfo(*folder).fileName(), TypeToken::headline, ColorToken::secondary, titleBlock, true);
        name->setObjectName(QStringLiteral("newmatter.folder_name"));
        name->setAlignment(Qt::AlignHCenter);
        titles->addWidget(name);
    }
    column->addWidget(titleBlock);
    fadeIn(titleBlock, 300, motion);

    // Only the matter's own warning: a client kept locally was told on the client step.
    if (const std::optional<QString> &warning = model.matterNotionWarning()) {
        auto *row = new NewMatterCard(this, RadiusToken::small);
        row->setFixedWidth(DesignTokens::size(SizeToken::warningCard));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        line->addWidget(NewMatterLook::symbol(QStringLiteral("exclamationmark.triangle.fill"), 14,
                                              DesignTokens::color(ColorToken::systemOrange), row));
        m_warning = label(*warning, TypeToken::callout, ColorToken::secondary, row, true);
        line->addWidget(m_warning, 1);
        column->addWidget(row, 0, Qt::AlignHCenter);
        fadeIn(row, 400, motion);
    }

    if (folder) {
        auto *buttons = new QWidget(this);
        auto *row = new QHBoxLayout(buttons);
        row->setContentsMargins({});
        row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        const QColor primary = DesignTokens::color(ColorToken::primary);
        QPushButton *show =
            symbolPushButton(QStringLiteral("Open in Files"), QStringLiteral("folder"), 14, primary, buttons);
        m_openMatter = symbolPushButton(QStringLiteral("Open Matter"),
                                        QStringLiteral("rectangle.and.pencil.and.ellipsis"), 14, primary, buttons);
        row->addWidget(show);
        row->addWidget(m_openMatter);
        const QString created = *folder;
        const auto showInFiles = [this, created] {
            if (m_actions.showInFiles)
                m_actions.showInFiles(created);
        };
        connect(show, &QPushButton::clicked, this, showInFiles);
        connect(m_openMatter, &QPushButton::clicked, this, [this] { openMatter(true); });
        TestRegisteredModifier::attach(show, QStringLiteral("newmatter.open_in_finder"), TestControlKind::button,
                                       showInFiles, &context.controls);
        TestRegisteredModifier::attach(
            m_openMatter, QStringLiteral("newmatter.open_matter"), TestControlKind::button,
            [this] { openMatter(false); }, &context.controls);
        column->addWidget(buttons, 0, Qt::AlignHCenter);
        fadeIn(buttons, 500, motion);

        if (model.handsOnIntakeFiles()) {
            m_intakeNote = label(NewMatterViewModel::readyDocumentsNote(model.heldIntakeFiles().size()),
                                 TypeToken::caption, ColorToken::secondary, this);
            m_intakeNote->setObjectName(QStringLiteral("newmatter.intake_note"));
            column->addWidget(m_intakeNote, 0, Qt::AlignHCenter);
            fadeIn(m_intakeNote, 500, motion);
        }
        if (!model.fillDetailsNow()) {
            auto *tip = new NewMatterCard(this, RadiusToken::small);
            tip->setFixedWidth(DesignTokens::size(SizeToken::noticeCard));
            auto *tipRow = new QHBoxLayout(tip);
            tipRow->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
            tipRow->setSpacing(DesignTokens::spacing(SpaceToken::space200));
            tipRow->addWidget(NewMatterLook::symbol(QStringLiteral("lightbulb.fill"), 20,
                                                    DesignTokens::color(ColorToken::accent), tip),
                              0, Qt::AlignTop);
            auto *tipText = new QVBoxLayout;
            tipText->setSpacing(DesignTokens::spacing(SpaceToken::space050));
            tipText->addWidget(NewMatterLook::heading(QStringLiteral("Tip"), TypeToken::subheadline, tip));
            tipText->addWidget(
                label(QStringLiteral("You skipped filling in details — use Edit Details to add them now"),
                      TypeToken::caption, ColorToken::secondary, tip, true));
            tipRow->addLayout(tipText, 1);
            m_tip = tip;
            column->addWidget(tip, 0, Qt::AlignHCenter);
            fadeIn(tip, 600, motion);
        }
    }
    column->addStretch(1);
}

MatterCompleteStep::~MatterCompleteStep() = default;

void MatterCompleteStep::openMatter(bool dismiss)
{
    const std::optional<QString> folder = m_model.createdMatterFolder();
    if (!folder)
        return;
    const QStringList handed = m_model.handsOnIntakeFiles() ? m_model.heldIntakeFiles() : QStringList{};
    // The callbacks may close the wizard and with it this step: copy what is needed first.
    const Actions actions = m_actions;
    if (dismiss && actions.dismiss)
        actions.dismiss();
    if (actions.openMatter)
        actions.openMatter(*folder, handed);
}
