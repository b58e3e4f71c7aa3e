#pragma once

#include "records/templates/MatterTemplate.h"
#include "ui/screen/ScreenContext.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class NewMatterViewModel;
class QGridLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class TemplateManager;

// The wizard's matter-type step: the loaded types as a grid of cards (a card chooses its type and
// goes on to the details), a filter by name from six types on, and in place of the grid the
// placeholder cards while the library loads, its error with Retry, or the way to Preferences when
// there is no type at all.
class MatterTypeStep final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterTypeStep)

public:
    enum class Content {
        loading,
        error,
        empty,
        grid
    };

    MatterTypeStep(NewMatterViewModel &model, TemplateManager &templates, std::function<void()> openPreferences,
                   const ScreenContext &context, QWidget *parent = nullptr);
    ~MatterTypeStep() override;

    Content content() const { return m_content; }
    // Null while the filter is not offered.
    QLineEdit *filterField() const { return m_filter; }
    // The templates whose name holds the filter text, ignoring letter case, in the library's order.
    static QList<MatterTemplate> filtered(const QList<MatterTemplate> &templates, const QString &filter);
    // The templates the grid shows now.
    QList<MatterTemplate> shownTemplates() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void layOutCards();
    int columnCount() const;

    NewMatterViewModel &m_model;
    TemplateManager &m_templates;
    std::function<void()> m_openPreferences;
    const ScreenContext &m_context;
    Content m_content = Content::loading;
    QWidget *m_spinner;
    QWidget *m_refresh;
    QVBoxLayout *m_contentSlot;
    QWidget *m_body = nullptr;
    QLineEdit *m_filter = nullptr;
    QString m_filterText;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    QList<QWidget *> m_cards;
    int m_columns = 0;
};
