#pragma once

#include "ui/design/QuickLookReader.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QStackedWidget;

// The inline preview of one file: a PDF in a PDF view, an image scaled to fit, and any other file
// as its type's icon and name with an "Open" button that hands it to the desktop. Giving a new
// file replaces what is shown in the same views. Files are read off the main thread; until a file's
// reading arrives nothing is shown and its kind is none, and a reading a newer file overtook is dropped.
class QuickLookPreview final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickLookPreview)

public:
    using Kind = QuickLookFile::Kind;

    // `openExternally` opens a file in its desktop application (default: the desktop's opener).
    explicit QuickLookPreview(const QUrl &url = QUrl(), std::function<void(const QUrl &)> openExternally = {},
                              QWidget *parent = nullptr);
    ~QuickLookPreview() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    Kind kind() const { return m_kind; }

    QPdfView *pdfView() const { return m_pdfView; }
    QPdfDocument *pdfDocument() const { return m_pdf; }
    QLabel *imageView() const { return m_image; }
    QLabel *nameLabel() const { return m_name; }
    QPushButton *openButton() const { return m_open; }
    // True from a new file until what it shows is shown.
    bool isLoading() const { return m_loading; }

signals:
    void previewReady();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void display(const QuickLookFile &file);
    void showPdf(const QuickLookFile &file);
    void showOther(const QuickLookFile &file);
    void showImage(const QImage &image);
    void shown();
    void rescaleImage();

    QUrl m_url;
    Kind m_kind = Kind::none;
    std::function<void(const QUrl &)> m_openExternally;
    QStackedWidget *m_pages;
    QPdfDocument *m_pdf;
    QBuffer *m_pdfBytes = nullptr; // what m_pdf reads
    QPdfView *m_pdfView;
    QLabel *m_image;
    QImage m_loadedImage;
    QWidget *m_other;
    QLabel *m_icon;
    QLabel *m_name;
    QPushButton *m_open;
    bool m_loading = false;
    quint64 m_generation = 0; // counts the files given; a reading of an earlier one is dropped
    QuickLookReader m_reader; // last: its reads stop before the views go
};
