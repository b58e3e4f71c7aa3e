#include "ui/design/RolePersonPickerControl.h"

#include "ui/design/DesignTokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

RolePersonPickerControl::RolePersonPickerControl(const QList<PersonPickerClient> &clients,
                                                 std::function<void(int)> onPick, QWidget *parent)
    : QWidget(parent)
{
    if (clients.isEmpty()) {
        setFixedSize(0, 0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return;
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(8);

    QFont small = font();
    small.setPixelSize(11);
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
        button->setAutoDefault(false);
        button->setProperty("personIndex", client.index);
        const int index = client.index;
        connect(button, &QPushButton::clicked, this, [onPick, index] {
            if (onPick)
                onPick(index);
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }
    row->addStretch();
}

RolePersonPickerControl::~RolePersonPickerControl() = default;
