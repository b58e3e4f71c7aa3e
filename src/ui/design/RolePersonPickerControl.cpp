/*
 * Builds a row of buttons, one for each client in list order, and calls back with the chosen
 * client's index. All the work happens in the constructor; the row is not rebuilt afterwards, so a
 * changed list needs a new control.
 */
#include "ui/design/RolePersonPickerControl.h"

#include "ui/design/DesignTokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

RolePersonPickerControl::RolePersonPickerControl(const QList<PersonPickerClient> &clients,
                                                 std::function<void(int)> onPick, QWidget *parent)
    : QWidget(parent)
{
    // Returning before the layout exists leaves no label, no buttons and a fixed size of 0 by 0.
    if (clients.isEmpty()) {
        setFixedSize(0, 0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return;
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(
        DesignTokens::margins(SpaceToken::space0, SpaceToken::space0, SpaceToken::space0, SpaceToken::space050));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    const QFont small = DesignTokens::font(TypeToken::subheadline, font());
    auto *label = new QLabel(QStringLiteral("Populate from:"), this);
    label->setFont(small);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesignTokens::color(ColorToken::secondary));
    label->setPalette(palette);
    row->addWidget(label, 0, Qt::AlignVCenter);

    QFont medium = small;
    medium.setWeight(QFont::Medium);
    for (const PersonPickerClient &client : clients) {
        auto *button = new QPushButton(QStringLiteral("Use ") + client.name, this);
        button->setFont(medium);
        // Inside a dialog a push button is auto-default, and Enter in a form field could then
        // press it and fill in a person unasked.
        button->setAutoDefault(false);
        button->setProperty("personIndex", client.index);
        // The index is the client's own, not its position in m_buttons. It is captured by value
        // because the click comes long after the loop has ended.
        const int index = client.index;
        connect(button, &QPushButton::clicked, this, [onPick, index] {
            // Calling an empty std::function throws, so a control made without a callback ignores
            // clicks.
            if (onPick)
                onPick(index);
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }
    row->addStretch();
}

RolePersonPickerControl::~RolePersonPickerControl() = default;
