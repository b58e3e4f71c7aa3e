#pragma once

#include "ui/settings/PassphraseSheet.h"
#include "ui/settings/model/PassphraseSheetModel.h"

#include <QPointer>
#include <QWidget>

class FirmSetupPaneModel;
class QLabel;
class QPushButton;
class SettingsErrorText;
class StatusBadge;
struct ScreenContext;

// The Firm Setup pane: the Setup Pack's export and import with their progress, results and errors,
// the onboarding reset and the danger zone's factory reset with its quit button. The passphrase
// sheet opens over the window when the model asks for a passphrase.
class FirmSetupPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirmSetupPane)

public:
    // Takes ownership of `model`.
    FirmSetupPane(FirmSetupPaneModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~FirmSetupPane() override;

    FirmSetupPaneModel &model() const { return *m_model; }
    // The passphrase sheet while it is open.
    PassphraseSheet *passphraseSheet() const { return m_sheet.data(); }

private:
    void refresh();
    void askForPassphrase(PassphraseSheetModel::Mode mode);

    FirmSetupPaneModel *m_model;
    const ScreenContext &m_screen;
    QWidget *m_reading;
    StatusBadge *m_exported;
    QWidget *m_imported;
    QLabel *m_importSummary;
    SettingsErrorText *m_importError;
    SettingsErrorText *m_resetError;
    QWidget *m_resetDone;
    StatusBadge *m_resetMessage;
    QPushButton *m_quit;
    QPointer<PassphraseSheet> m_sheet;
};
