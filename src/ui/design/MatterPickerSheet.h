#pragma once

#include <QDialog>

class DialogService;
class MatterPickerModel;
class MatterTypeAppearance;
class MotionPreference;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SearchField;
class TestControlRegistry;

// The one chooser of a matter folder: a search field over the matter index, the pinned and recent
// matters while it is empty, a keyboard highlight (Up, Down, Return) and "Choose folder…" for any
// folder on disk. It never closes itself; its presenter closes it on the model's selected and cancelled
// signals.
class MatterPickerSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterPickerSheet)

public:
    // Takes ownership of `model`.
    MatterPickerSheet(MatterPickerModel *model, const MatterTypeAppearance &appearance, TestControlRegistry *registry,
                      const MotionPreference &motion, DialogService &dialogs, QWidget *parent = nullptr);
    ~MatterPickerSheet() override;

    MatterPickerModel *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *clearButton() const { return m_clear; }
    QPushButton *chooseFolderButton() const { return m_chooseFolder; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *openButton() const { return m_open; }
    // The matter rows in display order (row i has highlight position i).
    QList<QAbstractButton *> rows() const;
    // The texts of the section headings, no-match line and empty state shown.
    QStringList visibleTexts() const;

    void chooseFolderFromDisk();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void rebuild();
    void refreshHighlight();
    QAbstractButton *matterRow(const QModelIndex &index);

    MatterPickerModel *m_model;
    const MatterTypeAppearance &m_appearance;
    const MotionPreference &m_motion;
    DialogService &m_dialogs;
    SearchField *m_searchField;
    QLineEdit *m_search;
    QToolButton *m_clear;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QPushButton *m_chooseFolder;
    QPushButton *m_cancel;
    QPushButton *m_open;
    QList<QAbstractButton *> m_rows;
};
