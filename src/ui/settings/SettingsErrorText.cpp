/*
 * Shows an optional error as two stacked labels and takes up no room when there is none. The
 * constructor styles the labels once, and setError() then does all later changes of text and
 * visibility, so callers pass the current error or nothing and needn't hide the block themselves.
 */
#include "ui/settings/SettingsErrorText.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsErrorText::SettingsErrorText(QWidget *parent)
    : QWidget(parent), m_headline(new QLabel(this)), m_detail(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    for (QLabel *label : {m_headline, m_detail}) {
        // Error text may contain characters such as "<"; plain text shows them literally instead
        // of reading them as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    m_headline->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(m_headline, DesignTokens::color(ColorToken::systemRed));
    m_detail->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(m_detail, DesignTokens::color(ColorToken::secondary));
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Starts the block hidden, by the same route used to clear an error later.
    setError(std::nullopt);
}

SettingsErrorText::~SettingsErrorText() = default;

// Passing std::nullopt empties both labels, so no old message lingers, and hides the block. An
// error with an empty detail shows the headline alone; the block's visibility depends on there
// being an error, not on its text.
void SettingsErrorText::setError(const std::optional<SettingsFriendlyError> &error)
{
    m_headline->setText(error ? error->headline : QString());
    m_detail->setText(error ? error->detail : QString());
    m_detail->setVisible(error && !error->detail.isEmpty());
    setVisible(error.has_value());
}
