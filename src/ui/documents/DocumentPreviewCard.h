#pragma once

#include "ui/documents/model/DocumentPreview.h"

#include <QWidget>

#include <functional>

class NewDocumentViewModel;
class QAbstractButton;
class QLabel;
class ScreenContext;
class SymbolLabel;
class TintedLabel;

// One document of the preview: a header that opens and closes the card, with the document's
// icon, name, readiness badge and counts, and when open one placeholder row per placeholder.
class DocumentPreviewCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentPreviewCard)

public:
    DocumentPreviewCard(const DocumentPreview &preview, NewDocumentViewModel &model, const ScreenContext &screen,
                        std::function<void()> onToggle, QWidget *parent = nullptr);

    const DocumentPreview &preview() const { return m_preview; }
    // The issue count and readiness shown, and whether the card is open.
    void setState(int issueCount, ReadinessStatus readiness, bool expanded);
    bool isExpanded() const { return m_expanded; }
    int issueCount() const { return m_issueCount; }
    QAbstractButton *header() const { return m_header; }
    // The symbol of the document's kind: by the end of its name, letter case counting.
    static QString fileSymbol(const QString &templateName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildRows();
    void tintBadge();

    DocumentPreview m_preview;
    NewDocumentViewModel &m_model;
    const ScreenContext &m_screen;
    QAbstractButton *m_header = nullptr;
    SymbolLabel *m_badgeSymbol = nullptr;
    TintedLabel *m_badgeText = nullptr;
    QWidget *m_badge = nullptr;
    QWidget *m_issues = nullptr;
    TintedLabel *m_issuesText = nullptr;
    SymbolLabel *m_chevron = nullptr;
    QWidget *m_body = nullptr;
    int m_issueCount = 0;
    ReadinessStatus m_readiness = ReadinessStatus::ready;
    bool m_expanded = false;
};
