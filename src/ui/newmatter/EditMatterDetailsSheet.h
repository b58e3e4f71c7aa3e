#pragma once

#include "ui/newmatter/model/EditMatterDetailsViewModel.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class StandaloneFormView;
struct ScreenContext;

// A matter's details edited outside its window: the matter's facts, its template's form over the
// record's values, and Save, which writes the metadata file (the sheet stays open only when the
// save fails, or when automation saved). Warns of another user's editing lock and of any failure;
// a matter whose type has no template shows its stored values read-only. Cancel asks first while
// there are unsaved changes; Discard Changes returns the form to the last saved values. Escape is
// Cancel, Return is Save.
class EditMatterDetailsSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditMatterDetailsSheet)

public:
    static constexpr auto kFieldPrefix = "edit_matter.field.";

    // Takes ownership of `model`.
    EditMatterDetailsSheet(EditMatterDetailsViewModel *model, QString matterFolder, const ScreenContext &screen,
                           QWidget *parent = nullptr);
    ~EditMatterDetailsSheet() override;

    EditMatterDetailsViewModel &model() const { return *m_model; }
    // The banners' texts, empty while each is hidden.
    QString lockBannerText() const;
    QString errorBannerText() const;
    QWidget *content() const;
    StandaloneFormView *form() const { return m_form; }
    // The stored values of a matter without a template, one "key: value" line each.
    QStringList rawDataLines() const { return m_rawLines; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *discardButton() const { return m_discard; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Cancel: closes at once without unsaved changes, else asks "Discard Changes?".
    void requestCancel();
    // Asks "Discard your changes?"; reverts the form on confirmation.
    void requestDiscardEdits();
    // Saves; closes when the save wrote the file and `closeOnSuccess` is set.
    void save(bool closeOnSuccess);
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void refreshBanners();
    void rebuildContent();
    QWidget *buildForm();
    QWidget *buildTemplateNotFound();
    QWidget *buildLoadFailure();

    QPointer<EditMatterDetailsViewModel> m_model;
    const QString m_folder;
    const ScreenContext &m_screen;
    QLabel *m_subtitle = nullptr;
    QWidget *m_unsaved = nullptr;
    QWidget *m_lockBanner = nullptr;
    QLabel *m_lockText = nullptr;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorText = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_body = nullptr;
    StandaloneFormView *m_form = nullptr;
    QStringList m_rawLines;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_discard = nullptr;
    QPushButton *m_save = nullptr;
    bool m_started = false;
    bool m_leaving = false;
};
