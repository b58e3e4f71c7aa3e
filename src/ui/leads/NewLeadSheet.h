#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class ApplicationQuitWatch;
class CompactErrorBanner;
class NewPNMViewModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
struct Lead;
struct ScreenContext;

// The window-modal sheet that records a new lead over its model: the inquiry, source, practitioner,
// linked client, caller and likely matter type, the hint that the caller has an open lead, and
// Save. Cancel asks before it drops entered details; while saving nothing closes the sheet, and a
// quit that comes meanwhile goes on once the save has finished. After a save `saved` is called once
// and the sheet closes. Deletes itself once closed.
class NewLeadSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewLeadSheet)

public:
    struct Seams
    {
        std::function<void()> saved; // may be empty
        // "Open it" on the hint: presents the lead over `sheet`, which stays as it was; may be empty.
        std::function<void(const Lead &lead, QWidget *sheet)> inspectLead;
        QStringList practitioners; // offered after "Unassign"
        // Quits the application again after "Discard" answered a quit or a save a quit waited for has
        // finished; empty: QCoreApplication::quit.
        std::function<void()> quitApplication;
    };

    // Takes `model` over; `initialInquiry` is what the inquiry held when the sheet opened.
    NewLeadSheet(NewPNMViewModel *model, QString initialInquiry, Seams seams, const ScreenContext &screens,
                 QWidget *parent = nullptr);
    ~NewLeadSheet() override;

    NewPNMViewModel &model() const { return *m_model; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QWidget *duplicateHint() const { return m_hint; }
    // Null while there is no error.
    CompactErrorBanner *errorBanner() const { return m_banner; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QLineEdit *textField(const QString &placeholder, const QString &id, const QString &text);
    QWidget *group(const QString &title, bool required, QWidget *control);
    QWidget *linkedClientRow();
    void refreshLinkedClient();
    void refreshSaving();
    void resumeHeldQuit();
    void refreshHint();
    void refreshError();
    void growToFit();
    void pickClient();
    void finishSaved();

    NewPNMViewModel *m_model;
    QString m_initialInquiry;
    Seams m_seams;
    const ScreenContext &m_screens;
    QVBoxLayout *m_column = nullptr;
    QLineEdit *m_inquiry = nullptr;
    QLabel *m_clientName = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_unlink = nullptr;
    QPushButton *m_link = nullptr;
    QWidget *m_hint = nullptr;
    QLabel *m_hintText = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    CompactErrorBanner *m_banner = nullptr;
    // The close a quit brings asks to discard; "Discard" lets the quit go on.
    ApplicationQuitWatch *m_quitWatch = nullptr;
    // A quit came while saving and waits for the save to finish.
    bool m_quitHeld = false;
};
