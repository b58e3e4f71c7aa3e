#pragma once

#include "ui/workspace/forms/FormEditing.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class Clock;
class FormFieldRow;
class FormSectionModel;
class FormStore;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class RoundedPanel;
class StatusCircle;

// One template block of the matter form as a card that folds: a header (chevron, block name,
// completion circle), the person picker of a role block, the block's description and its visible
// fields in rows by their declared widths. A section with no field to show draws nothing.
class FormSectionView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormSectionView)

public:
    struct Options
    {
        bool showQuickEntryOnly = false;
        bool isReadOnly = false;
        // Given: role blocks offer to copy a client into the role (client index, role stem, role prefix).
        std::function<void(int clientIndex, const QString &stem, const QString &rolePrefix)> onCopyPersonToRole;
        // Reference fields offer to go to the field they mirror.
        bool offersReferenceNavigation = false;
    };

    FormSectionView(FormSectionModel &section, FormStore &store, const Options &options, const FormEditing &editing,
                    Clock &clock, QWidget *parent = nullptr);
    ~FormSectionView() override;

    FormSectionModel &section() const { return *m_section; }
    // The rows of fields as laid out, each the rows' field views.
    const QList<QList<FormFieldRow *>> &rows() const { return m_rows; }
    FormFieldRow *row(const QString &key) const;
    QToolButton *header() const { return m_header; }

signals:
    void focused(const QString &key);
    void advanceRequested(const QString &key);
    void navigateToFieldRequested(const QString &key);
    void navigateToSourceRequested(const QString &key);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void remeasure();
    void refreshHeader();
    QWidget *makeBody();

    FormSectionModel *m_section;
    FormStore &m_store;
    const Options m_options;
    const FormEditing m_editing;
    Clock &m_clock;
    RoundedPanel *m_card = nullptr;
    QHBoxLayout *m_headerRow = nullptr;
    QToolButton *m_header = nullptr;
    StatusCircle *m_circle = nullptr;
    QWidget *m_body = nullptr;
    QList<QList<FormFieldRow *>> m_rows;
};
