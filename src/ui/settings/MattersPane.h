#pragma once

#include <QWidget>

class BusySpinner;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class MattersPaneModel;
class SettingsForm;
class SettingsListView;
class SymbolLabel;
struct ScreenContext;

// The Matters pane: the number format, yearly restart and next number with its auto-detect; the
// folder-name template with placeholder chips and a live preview; the subfolders and starter files
// of new matters; the practitioners' colour labels. Confirmations and the counter's alert come
// through the window's dialogs. Controls register under "prefs.matters.".
class MattersPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MattersPane)

public:
    static constexpr auto kNextNumberId = "prefs.matters.next_number";
    static constexpr auto kAutoDetectId = "prefs.matters.autodetect_number";
    static constexpr auto kTemplateId = "prefs.matters.folder_template";
    static constexpr auto kPreviewId = "prefs.matters.folder_preview";
    static constexpr auto kScanResultId = "prefs.matters.scan_result";

    // Takes `model`.
    MattersPane(MattersPaneModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~MattersPane() override;

    MattersPaneModel &model() const { return *m_model; }
    QLineEdit *nextNumberField() const { return m_nextNumber; }
    QLineEdit *templateField() const { return m_template; }
    QWidget *chips() const { return m_chips; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildNumbering(SettingsForm &form, const ScreenContext &screen);
    void buildNaming(SettingsForm &form, const ScreenContext &screen);
    void showNumbering();
    void showNaming();

    MattersPaneModel *m_model;
    QButtonGroup *m_formats = nullptr;
    QLabel *m_example = nullptr;
    QWidget *m_restart = nullptr;
    QCheckBox *m_restartToggle = nullptr;
    QLabel *m_restartCaption = nullptr;
    QLabel *m_nextNumberTitle = nullptr;
    QLineEdit *m_nextNumber = nullptr;
    QPushButton *m_autoDetect = nullptr;
    BusySpinner *m_scanning = nullptr;
    QLabel *m_nextNumberCaption = nullptr;
    QWidget *m_scanResult = nullptr;
    SymbolLabel *m_scanSymbol = nullptr;
    QLabel *m_scanText = nullptr;
    QLineEdit *m_template = nullptr;
    QWidget *m_chips = nullptr;
    QLabel *m_preview = nullptr;
};
