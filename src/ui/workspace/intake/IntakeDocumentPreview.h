#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

class IntakeFittedImage;
class QBuffer;
class QPdfDocument;
class QPdfView;
class QScrollArea;
class QStackedWidget;
class TestControlRegistry;

// The document under review, beside its values: a PDF in a PDF view fitted to its width, a picture
// upright (as its camera's orientation tag says) and fitted whole into a scroll area, a spinner while
// the file is read, and a placeholder when it cannot be shown (which stops nothing else of the
// review). The kind is chosen by the file name's extension alone: "pdf" in any case is read as a PDF,
// anything else as a picture. The file is read, and a picture decoded, off the main thread; a
// reading that finishes after the preview has moved on to another file is dropped, so that one
// document is never shown beside another one's values. What it shows is entered in the test
// controls as "intake.review.preview.pdf", ".image" or ".failed" while it is shown.
class IntakeDocumentPreview final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntakeDocumentPreview)

public:
    enum class State {
        loading,
        pdf,
        image,
        failed,
    };
    Q_ENUM(State)

    static constexpr auto kFailedTitle = "Couldn't preview this document";
    static constexpr auto kFailedDescription =
        "Filing and field extraction still work \u2014 review the values on the right against the original file.";

    // Starts reading `url` at once.
    explicit IntakeDocumentPreview(const QUrl &url, TestControlRegistry *controls = nullptr, QWidget *parent = nullptr);
    ~IntakeDocumentPreview() override;

    const QUrl &url() const { return m_url; }
    // Shows `url` instead, from its loading state.
    void setUrl(const QUrl &url);
    State state() const { return m_state; }

    QPdfDocument *pdfDocument() const { return m_pdf; }
    QPdfView *pdfView() const { return m_pdfView; }
    QScrollArea *imageArea() const { return m_imageArea; }
    const QImage &image() const { return m_image; }
    // Where the picture is drawn, in the scroll area's viewport.
    QRect imageRect() const;

signals:
    void stateChanged(IntakeDocumentPreview::State state);

private:
    void load();
    void displayPdf(const QUrl &url, const QByteArray &bytes);
    void displayImage(const QImage &image);
    void setState(State state);
    QWidget *makePlaceholder();

    QUrl m_url;
    State m_state = State::loading;
    QStackedWidget *m_pages;
    QWidget *m_loading;
    QPdfDocument *m_pdf;
    QBuffer *m_pdfBytes = nullptr;
    QPdfView *m_pdfView;
    QScrollArea *m_imageArea;
    IntakeFittedImage *m_imageView;
    QImage m_image;
    QWidget *m_failed;
    FutureSynchronizer m_reads; // last: a reading stops before the views go
};
