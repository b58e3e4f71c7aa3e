#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QStackedWidget;

// The inline preview of one file: a PDF in a PDF view, an image scaled to fit, and any other file
// as its type's icon and name with an "Open" button that hands it to the desktop. Giving a new
// file replaces what is shown in the same views. Images are read off the main thread.
class QuickLookPreview final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickLookPreview)

public:
    enum class Kind {
        none,
        pdf,
        image,
        other
    };

    // `openExternally` opens a file in its desktop application (default: the desktop's opener).
    explicit QuickLookPreview(const QUrl &url = QUrl(), std::function<void(const QUrl &)> openExternally = {},
                              QWidget *parent = nullptr);
    ~QuickLookPreview() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    Kind kind() const { return m_kind; }

    // How a file is previewed, from its content type.
    static Kind kindOf(const QString &path);

    QPdfView *pdfView() const { return m_pdfView; }
    QPdfDocument *pdfDocument() const { return m_pdf; }
    QLabel *imageView() const { return m_image; }
    QLabel *nameLabel() const { return m_name; }
    QPushButton *openButton() const { return m_open; }
    // True while an image is being read.
    bool isLoading() const { return m_reader.isRunning(); }

signals:
    void previewReady();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showOther(const QString &path);
    void showImage(const QImage &image);
    void rescaleImage();

    QUrl m_url;
    Kind m_kind = Kind::none;
    std::function<void(const QUrl &)> m_openExternally;
    QStackedWidget *m_pages;
    QPdfDocument *m_pdf;
    QPdfView *m_pdfView;
    QLabel *m_image;
    QImage m_loadedImage;
    QWidget *m_other;
    QLabel *m_icon;
    QLabel *m_name;
    QPushButton *m_open;
    QFutureWatcher<QImage> m_reader;
    quint64 m_generation = 0;
};
