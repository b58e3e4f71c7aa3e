#pragma once

#include "matters/PersonPickerClient.h"

#include <QList>
#include <QWidget>

#include <functional>

class QPushButton;

// The quick-fill row at the top of a role's form block: "Populate from:" and one "Use <name>"
// button per person known to the matter. Pressing a button reports that person's index; the form
// does the copying. With nobody to offer the control takes no space at all.
class RolePersonPickerControl final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RolePersonPickerControl)

public:
    RolePersonPickerControl(const QList<PersonPickerClient> &clients, std::function<void(int index)> onPick,
                            QWidget *parent = nullptr);
    ~RolePersonPickerControl() override;

    QList<QPushButton *> buttons() const { return m_buttons; }

private:
    QList<QPushButton *> m_buttons;
};
