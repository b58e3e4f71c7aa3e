#pragma once

#include <QDialog>

class IntakeDocumentPreview;
class IntakeFieldRow;
class IntakeReviewSheetModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ScreenContext;

// The sheet in which the user checks one document intake has read: the document on the left; on
// the right its kind, the name and folder it is filed under, the institution found in it and the
// values read from it, those that fill empty fields apart from those, in orange, that would replace
// a current value. The overwrite and re-classify confirmations go through the window's dialogs.
// Return applies and Escape cancels (or skips, in a batch). The sheet closes itself once it has
// given its answer; a kind change is closed by whoever presents it.
class IntakeReviewSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntakeReviewSheet)

public:
    // Takes ownership of `model`; `screen` outlives the sheet.
    IntakeReviewSheet(IntakeReviewSheetModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~IntakeReviewSheet() override;

    IntakeReviewSheetModel *model() const { return m_model; }
    IntakeDocumentPreview *preview() const { return m_preview; }
    QComboBox *kindPicker() const { return m_kind; }
    QLineEdit *filenameField() const { return m_filename; }
    QPushButton *folderButton() const { return m_folder; }
    // Null without an institution.
    QCheckBox *institutionBox() const { return m_institution; }
    // Null when the document is not part of a batch.
    QLabel *positionBadge() const { return m_badge; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Null when the document is not part of a batch.
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *applyButton() const { return m_apply; }
    QList<IntakeFieldRow *> rows() const { return m_rows; }
    // Null when the group is not shown.
    QWidget *safeGroup() const { return m_safeGroup; }
    QWidget *conflictGroup() const { return m_conflictGroup; }
    QLabel *noValuesNote() const { return m_noValues; }

    // Closes the sheet without an answer: the review it shows has gone.
    void closeUnanswered();

protected:
    void reject() override;

private:
    QWidget *makeHeader();
    QWidget *makeBody();
    QWidget *makeFooter();
    QWidget *makeFilingGroup(QWidget *parent);
    QWidget *makeInstitutionGroup(QWidget *parent);
    QWidget *makeValuesGroup(QWidget *parent, bool conflicting);
    void refreshApply();
    void refreshFolder();
    void confirmOverwrite();
    void confirmReclassify();
    void finish();

    IntakeReviewSheetModel *m_model;
    const ScreenContext &m_screen;
    IntakeDocumentPreview *m_preview = nullptr;
    QComboBox *m_kind = nullptr;
    QLabel *m_badge = nullptr;
    QLineEdit *m_filename = nullptr;
    QPushButton *m_folder = nullptr;
    QCheckBox *m_institution = nullptr;
    QWidget *m_safeGroup = nullptr;
    QWidget *m_conflictGroup = nullptr;
    QLabel *m_noValues = nullptr;
    QList<IntakeFieldRow *> m_rows;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_apply = nullptr;
    bool m_closing = false;
};
