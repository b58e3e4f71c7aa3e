#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class NewDocumentViewModel;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct ScreenContext;

// The wizard's first step: a folder chooser, the loading state while the matter is read, or the
// loaded matter's summary with a way to edit its details first. It keeps no state: what it shows
// follows the model.
class LoadMatterStep final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadMatterStep)

public:
    enum class Content {
        chooser,
        loading,
        summary
    };

    struct Actions
    {
        // Edit Details: closes the wizard and opens the edit-details sheet for the folder.
        std::function<void(const QString &folder)> editDetails;
        // The automation's Edit Details: the edit-details sheet at once, the wizard left open.
        std::function<void(const QString &folder)> editDetailsNow;
    };

    LoadMatterStep(NewDocumentViewModel &model, Actions actions, const ScreenContext &screen,
                   QWidget *parent = nullptr);

    Content content() const { return m_content; }
    // The summary's rows, "<label>: <value>".
    QStringList summaryRows() const;
    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *editDetailsButton() const { return m_editDetails; }

    // Which content the model's state calls for.
    static Content contentFor(const NewDocumentViewModel &model);

private:
    void refresh();
    void fillSummary();

    NewDocumentViewModel &m_model;
    Actions m_actions;
    Content m_content = Content::chooser;
    QWidget *m_chooser = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_summary = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QStringList m_summaryRows;
    QPushButton *m_choose = nullptr;
    QPushButton *m_editDetails = nullptr;
};
