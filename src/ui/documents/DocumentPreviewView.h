#pragma once

#include <QHash>
#include <QSet>
#include <QWidget>

class DocumentPreviewCard;
class NewDocumentViewModel;
class QScrollArea;
class QVBoxLayout;
class ScreenContext;
class TintedLabel;

// The preview step of the New Document wizard: a header, a summary of documents, fields and issues,
// and one card per previewed document, the first one with issues open when the list comes on screen.
class DocumentPreviewView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentPreviewView)

public:
    DocumentPreviewView(NewDocumentViewModel &model, const ScreenContext &screen, QWidget *parent = nullptr);

    // Template names of the open cards.
    const QSet<QString> &expandedDocuments() const { return m_expanded; }
    QList<DocumentPreviewCard *> cards() const { return m_cards; }
    // The summary's items as shown, "<label>: <value>".
    QStringList summaryItems() const;
    bool showsEmptyState() const;
    // Opens or closes the cards of one template name.
    void toggle(const QString &templateName);

private:
    void rebuild();
    void refreshStates();

    NewDocumentViewModel &m_model;
    const ScreenContext &m_screen;
    QSet<QString> m_expanded;
    QWidget *m_summary = nullptr;
    QHash<QString, TintedLabel *> m_summaryValues;
    QWidget *m_issuesItem = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_empty = nullptr;
    QList<DocumentPreviewCard *> m_cards;
    bool m_listShown = false;
};
