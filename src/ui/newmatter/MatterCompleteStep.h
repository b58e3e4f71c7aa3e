#pragma once

#include "ui/screen/ScreenContext.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class NewMatterViewModel;
class QLabel;
class QPushButton;

// The wizard's last step: the matter is made. It names the new folder, repeats the matter's own
// Notion warning, and offers to show the folder in Files or to open the matter (handing on the
// documents held for intake); a tip says how to add details that were skipped. The rows fade in one
// after another unless motion is reduced.
class MatterCompleteStep final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterCompleteStep)

public:
    struct Actions
    {
        std::function<void(const QString &folder)> showInFiles;
        std::function<void(const QString &folder, const QStringList &intakeFiles)> openMatter;
        std::function<void()> dismiss; // closes the wizard
    };

    MatterCompleteStep(NewMatterViewModel &model, Actions actions, const ScreenContext &context,
                       QWidget *parent = nullptr);
    ~MatterCompleteStep() override;

    // None when the row is not shown.
    QLabel *warningLabel() const { return m_warning; }
    QLabel *intakeNote() const { return m_intakeNote; }
    QWidget *tipCard() const { return m_tip; }
    QPushButton *openMatterButton() const { return m_openMatter; }

    // Hands the held files on when the type reads them and opens the matter; `dismiss` closes the
    // wizard first.
    void openMatter(bool dismiss);

private:
    NewMatterViewModel &m_model;
    Actions m_actions;
    QLabel *m_warning = nullptr;
    QLabel *m_intakeNote = nullptr;
    QWidget *m_tip = nullptr;
    QPushButton *m_openMatter = nullptr;
};
