#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class NewDocumentViewModel;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct ScreenContext;

// The wizard's last step: how the run went (generated, generated but some need review, some
// failed), the documents written, what each incomplete one lacks, the failed templates, and the way
// on: retry the failed templates, open the first document, the Working Documents or matter folder,
// or start another run. It keeps no state and follows the model.
class DocumentCompleteStep final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentCompleteStep)

public:
    using Reveal = std::function<void(const QString &file)>;

    DocumentCompleteStep(NewDocumentViewModel &model, Reveal reveal, const ScreenContext &screen,
                         QWidget *parent = nullptr);

    QString headline() const;
    QString subtitle() const;
    // The bullet lines of the incomplete documents, in order.
    QStringList incompleteLines() const { return m_incompleteLines; }
    // The error messages listed, in order.
    QStringList errorLines() const { return m_errorLines; }
    QPushButton *retryButton() const { return m_retry; }
    QPushButton *openDocumentButton() const { return m_openDocument; }

private:
    void rebuild();
    void openFirstDocument();
    void openFolder(bool workingDocuments);

    NewDocumentViewModel &m_model;
    Reveal m_reveal;
    const ScreenContext &m_screen;
    QWidget *m_report = nullptr;
    QVBoxLayout *m_reportSlot = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_subtitle = nullptr;
    QStringList m_incompleteLines;
    QStringList m_errorLines;
    QPushButton *m_retry = nullptr;
    QPushButton *m_openDocument = nullptr;
};
