#pragma once

#include <QDialog>

class MattersFolderPromptModel;
class QPushButton;
class TestControlRegistry;

// The sheet that asks for the folder a new matter is made in when none is configured: a symbol, the
// title, what is asked, "Choose Folder" and "Cancel", and a tip pointing to the settings.
class MattersFolderPrompt final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MattersFolderPrompt)

public:
    // Takes ownership of `model`.
    MattersFolderPrompt(MattersFolderPromptModel *model, TestControlRegistry *controls, QWidget *parent = nullptr);
    ~MattersFolderPrompt() override;

    MattersFolderPromptModel &model() const { return *m_model; }
    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *cancelButton() const { return m_cancel; }

    void reject() override;

private:
    MattersFolderPromptModel *m_model;
    QPushButton *m_choose;
    QPushButton *m_cancel;
};
