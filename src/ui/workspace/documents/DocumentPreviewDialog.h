#pragma once

#include <QDialog>
#include <QString>

class QuickLookPreview;
class TestControlRegistry;
class UrlOpener;

// The preview of one document over its window: the file's name and "Done" (also Escape) above the
// file's preview, at least 650 by 550.
class DocumentPreviewDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentPreviewDialog)

public:
    static constexpr auto kDoneId = "matter.docs.preview_done";

    DocumentPreviewDialog(const QString &path, UrlOpener &urls, TestControlRegistry &controls,
                          QWidget *parent = nullptr);
    ~DocumentPreviewDialog() override;

    QString path() const { return m_path; }
    QuickLookPreview *preview() const { return m_preview; }

private:
    QString m_path;
    QuickLookPreview *m_preview;
};
