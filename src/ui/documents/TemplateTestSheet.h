#pragma once

#include "ui/documents/model/TemplateTestModel.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class StandaloneFormView;
struct ScreenContext;

// The template tester: the library's templates on the left (with the loading, error and empty
// states over them) and, on the right, the chosen template's Info, Form Preview and Precedents
// pages behind a segmented picker. The form is a sandbox: its values are listed, sorted, and never
// written. Loads the library each time it comes on screen. Escape is Done.
class TemplateTestSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateTestSheet)

public:
    // The template list's width when the sheet opens.
    static constexpr int kListWidth = 280;
    // The automation identifiers of the template rows: this prefix and the template's id.
    static constexpr auto kRowPrefix = "template_test.template.";
    static constexpr auto kFieldPrefix = "template_test.field.";

    // Takes ownership of `model`; `openSettings` opens the settings window.
    TemplateTestSheet(TemplateTestModel *model, std::function<void()> openSettings, const ScreenContext &screen,
                      QWidget *parent = nullptr);
    ~TemplateTestSheet() override;

    TemplateTestModel &model() const { return *m_model; }
    QListWidget *list() const { return m_list; }
    // The panel over the list: its title ("Loading...", "Can't load templates", "No templates
    // found"), empty while none shows.
    QString statusTitle() const;
    QString statusDescription() const;
    QWidget *detail() const { return m_detail; }
    QAbstractButton *pageButton(TemplateTestModel::Page page) const;
    StandaloneFormView *form() const { return m_form; }
    QPushButton *clearFormButton() const { return m_clearForm; }
    // The texts of the header and Info page shown for the chosen template (for tests and the tour).
    QStringList shownTexts() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The chosen row on a light tint of the accent, on which the rows' words keep their colours.
    void tintSelection();
    void rebuildList();
    void refreshStatus();
    void rebuildDetail();
    void refreshPrecedents();
    void refreshCollected();
    QWidget *buildInfoPage(const MatterTemplate &matterTemplate);
    QWidget *buildFormPage(const MatterTemplate &matterTemplate);

    QPointer<TemplateTestModel> m_model;
    std::function<void()> m_openSettings;
    const ScreenContext &m_screen;
    QListWidget *m_list = nullptr;
    QWidget *m_status = nullptr;
    QVBoxLayout *m_statusLayout = nullptr;
    QString m_statusTitle;
    QString m_statusDescription;
    QStackedWidget *m_detailStack = nullptr;
    QWidget *m_detail = nullptr;
    QButtonGroup *m_pages = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    QVBoxLayout *m_precedentsLayout = nullptr;
    StandaloneFormView *m_form = nullptr;
    QPushButton *m_clearForm = nullptr;
    QWidget *m_collected = nullptr;
    QVBoxLayout *m_collectedLayout = nullptr;
};
