/*
 * Lays out the sheet that asks for the matters folder and passes each answer to its model. The
 * buttons, their test controls, Escape and the close button all end in chooseFolder() or cancel()
 * on the model; no folder is kept here, and a button click does not close the dialog by itself.
 * reject() therefore calls the model first and then looks whether the dialog is still on screen.
 */
#include "ui/home/MattersFolderPrompt.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/home/model/MattersFolderPromptModel.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The tip's box: a rounded rectangle filled with the accent colour, faintly.
class TipBox final : public QFrame
{
public:
    explicit TipBox(QWidget *parent) : QFrame(parent) { }

protected:
    // Replaces QFrame's own painting, so neither a frame style nor a style sheet border would
    // show. The fill is mostly transparent and lets the dialog's background through.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal radius = DesignTokens::radius(RadiusToken::small);
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.1));
    }
};

// Plain text keeps Qt from reading the string as markup, and wrapping lets it fold inside the
// sheet's fixed width instead of being cut off.
QLabel *centredLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

MattersFolderPrompt::MattersFolderPrompt(MattersFolderPromptModel *model, TestControlRegistry *controls,
                                         QWidget *parent)
    : QDialog(parent), m_model(model), m_choose(new QPushButton(QStringLiteral("Choose Folder"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    // The dialog owns the model from here on. The test control closures below hold the bare
    // pointer and rely on the model living as long as the dialog does.
    model->setParent(this);
    setObjectName(QStringLiteral("new_matter.folder_prompt"));
    setWindowTitle(QLatin1String(MattersFolderPromptModel::kTitle));
    // As wide as its token, and as high, or as high as the tip needs in a large font.
    setFixedWidth(DesignTokens::sheetSize(SheetSizeToken::mattersFolderPrompt).width());
    // Only a minimum, unlike the width, so the layout can make the sheet taller.
    setMinimumHeight(DesignTokens::sheetSize(SheetSizeToken::mattersFolderPrompt).height());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space300));

    auto *symbol = new QLabel(this);
    symbol->setAlignment(Qt::AlignCenter);
    // The symbol is sized by the height of a font, so it grows with the user's font size as the
    // texts do.
    const int symbolSize = QFontMetrics(DesignTokens::font(TypeToken::displayLarge, font())).height();
    symbol->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("folder.badge.questionmark"), symbolSize,
                                                DesignTokens::color(ColorToken::secondary), devicePixelRatioF()));
    column->addWidget(symbol);

    auto *title = centredLabel(QLatin1String(MattersFolderPromptModel::kTitle), this);
    title->setFont(DesignTokens::font(TypeToken::title2, font(), QFont::DemiBold));
    column->addWidget(title);
    auto *explanation = centredLabel(QLatin1String(MattersFolderPromptModel::kExplanation), this);
    TextStyles::makeSecondarySubheadline(explanation);
    column->addWidget(explanation);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_choose->setIcon(SymbolIcons::icon(QStringLiteral("folder")));
    m_choose->setMinimumWidth(DesignTokens::size(SizeToken::promptButton));
    // Return chooses a folder. Buttons in a QDialog are auto-default, so a focused Cancel would
    // otherwise take Return over; with that off, Return still goes to this button.
    m_choose->setDefault(true);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_choose, 0, Qt::AlignHCenter);
    buttons->addWidget(m_cancel, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
    column->addWidget(horizontalDivider(this));

    auto *tip = new TipBox(this);
    // The fixed width applies at once, so tip->width() is already right when the text's height is
    // measured below, before any layout has run.
    tip->setFixedWidth(DesignTokens::size(SizeToken::noticeCard));
    auto *tipColumn = new QVBoxLayout(tip);
    tipColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    tipColumn->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *tipTitle = new QLabel(QLatin1String(MattersFolderPromptModel::kTipTitle), tip);
    tipTitle->setFont(DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold));
    tipColumn->addWidget(tipTitle);
    auto *tipText = new QLabel(QLatin1String(MattersFolderPromptModel::kTip), tip);
    tipText->setTextFormat(Qt::PlainText);
    tipText->setWordWrap(true);
    // The font, like the text and the wrapping, has to be set before heightForWidth() is asked, as
    // it counts lines with the label's present settings. In a box 300 wide with margins of 12 on
    // both sides, it would measure for 276.
    tipText->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(tipText, DesignTokens::color(ColorToken::secondary));
    tipColumn->addWidget(tipText);
    // The wrapped tip keeps all its lines: a fixed-width box does not ask its label for its height.
    tipText->setMinimumHeight(tipText->heightForWidth(tip->width() - tipColumn->contentsMargins().left()
                                                      - tipColumn->contentsMargins().right()));
    column->addWidget(tip, 0, Qt::AlignHCenter);

    connect(m_choose, &QPushButton::clicked, model, &MattersFolderPromptModel::chooseFolder);
    connect(m_cancel, &QPushButton::clicked, model, &MattersFolderPromptModel::cancel);
    // The test control calls the model directly and does not click the button, so it reaches the
    // same method without going through the clicked signal.
    TestRegisteredModifier::attach(
        m_choose, QStringLiteral("new_matter.choose_folder"), TestControlKind::button,
        [model] { model->chooseFolder(); }, controls);
    m_choose->setAccessibleName(QStringLiteral("Choose Folder"));
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("new_matter.folder_prompt.cancel"), TestControlKind::button,
        [model] { model->cancel(); }, controls);
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
}

MattersFolderPrompt::~MattersFolderPrompt() = default;

// QDialog sends both Escape and the closing of its window through this method, so overriding it is
// enough to let the model know of either.
void MattersFolderPrompt::reject()
{
    // Escape and the close button cancel, as the Cancel button does.
    m_model->cancel();
    // The model's cancel() may lead to the sheet being hidden before it returns, and
    // QDialog::reject() would then finish the dialog a second time. For the same reason a listener
    // must not delete the dialog directly during cancel(): it is still used here. Deleting it
    // later is fine.
    if (isVisible()) // the sheet host has not closed it already
        QDialog::reject();
}
