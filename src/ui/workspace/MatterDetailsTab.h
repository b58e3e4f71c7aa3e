#pragma once

#include "ui/design/SteppedBuild.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/forms/MatterFormView.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

class MatterNavigation;
class OpenMatter;
class QUndoStack;
class QVBoxLayout;
class StoredValuesList;
class UserDefaults;

// The matter's details: the staged form over the matter's form store, bound to the open matter, or,
// while the matter has no template or no store, a notice that lists the stored values as they are.
// The navigation chooses the stage (the sidebar sets it) and posts scroll requests; every edit, undo
// and person copy goes through the open matter, every jump through the navigation. Follows the
// matter: the form is built again when the store is replaced or the matter turns read-only or
// writable.
//
// Made in steps (SteppedBuild), the notice measures its stored values a part at a time.
//
// In test mode the form's editable fields register as "matter.field.<key>".
class MatterDetailsTab final
    : public QWidget
    , public SteppedBuild
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterDetailsTab)

public:
    static inline const QString kFieldPrefix = QStringLiteral("matter.field.");

    struct Models
    {
        OpenMatter &matter;
        MatterNavigation &navigation;
    };

    // Form edits register their undo on `undoStack` when given; the quick-entry filter is kept per
    // template in `defaults` when given.
    MatterDetailsTab(const Models &models, const ScreenContext &context, QUndoStack *undoStack,
                     UserDefaults *defaults = nullptr, QWidget *parent = nullptr);
    ~MatterDetailsTab() override;

    // The form, or null while the notice shows.
    MatterFormView *form() const { return m_form; }
    // The no-template notice, or null while the form shows.
    QWidget *notice() const { return m_notice; }

    // Brings the block holding the field `key` into view through the navigation: its stage is selected
    // and the block scrolled to. Nothing for a key no block holds.
    void jumpToField(const QString &key);

    bool buildStep() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void refreshNotice();
    QWidget *makeForm();
    QWidget *makeNotice();
    QWidget *makeRawDataList(QWidget *parent);
    void paintNoticeSymbol();
    void followSelectedStage();
    void followScrollRequest();

    OpenMatter &m_matter;
    MatterNavigation &m_navigation;
    const ScreenContext m_context;
    QUndoStack *m_undoStack;
    UserDefaults *m_defaults;
    QVBoxLayout *m_layout;
    QPointer<MatterFormView> m_form;
    QPointer<QWidget> m_notice;
    QPointer<QLabel> m_noticeSymbol;
    QPointer<StoredValuesList> m_rawValues;
};
