#pragma once

#include "engine/TemplateValidationResult.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TestControlRegistry;

// The results of the last template validation: one card per template pack with its status and
// summary, opened to list its issues with their suggestions; a way to each pack's folder; and
// Validate Again, which turns into "Validating…" while a run goes on. Escape dismisses. The presenter
// hands it the results as they change and whether a run is going on.
class TemplateValidationSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateValidationSheet)

public:
    struct Actions
    {
        std::function<void()> validateAgain;
        std::function<void(const MatterTemplate &pack)> openFolder;
    };

    TemplateValidationSheet(Actions actions, TestControlRegistry &controls, QWidget *parent = nullptr);

    void setResults(const QList<TemplateValidationResult> &results);
    void setValidating(bool validating);

    // "3 templates, 1 valid, 1 with warnings, 1 with errors".
    static QString summaryLine(const QList<TemplateValidationResult> &results);

    QString summary() const;
    // Whether "Fix errors before using templates" shows.
    bool warnsOfErrors() const;
    QPushButton *validateAgainButton() const { return m_validateAgain; }
    QPushButton *dismissButton() const { return m_dismiss; }
    // Opens or closes a pack's issues.
    void toggle(const QString &templateId);
    bool isExpanded(const QString &templateId) const { return m_expanded.contains(templateId); }
    // The issue lines shown, in order.
    QStringList shownIssues() const { return m_shownIssues; }

private:
    void rebuild();

    Actions m_actions;
    QList<TemplateValidationResult> m_results;
    QSet<QString> m_expanded;
    QLabel *m_summary = nullptr;
    QLabel *m_errorsWarning = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QWidget *m_list = nullptr;
    QPushButton *m_validateAgain = nullptr;
    QPushButton *m_dismiss = nullptr;
    QStringList m_shownIssues;
};
