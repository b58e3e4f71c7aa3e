/*
 * Reads one document in the background and turns a stack of four pages to match: spinner, PDF
 * view, fitted picture or failure placeholder. load() goes back to the spinner, empties both
 * viewers and starts the read; its continuation passes PDF bytes to displayPdf() or a picture to
 * displayImage(), and both end in setState(), which turns the page and reports the change. Results
 * arrive later, so the continuation and the wait for the PDF's status compare the url they began
 * with against m_url. That is why m_url has to be set before load() runs.
 */
#include "ui/workspace/intake/IntakeDocumentPreview.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "intake/IntakePreviewFile.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

// A picture scaled to fit the space it is given, its aspect ratio kept, centred; the scaled copy is
// made again only when the space changes.
class IntakeFittedImage final : public QWidget
{
public:
    explicit IntakeFittedImage(QWidget *parent) : QWidget(parent) { }

    // Dropping the scaled copy forces paintEvent() to make a new one. Its test compares sizes
    // alone, so a second picture with the same fitted size would otherwise leave the first on
    // screen.
    void setImage(const QImage &image)
    {
        m_image = image;
        m_scaled = QPixmap();
        update();
    }

    // In this widget's coordinates, and enlarging small pictures as well as shrinking large ones:
    // a 400x200 picture in a 300x300 widget is placed at (0, 75) with size 300x150. Without a
    // picture the rectangle is empty, which paintEvent() takes as nothing to draw.
    QRect placed() const
    {
        if (m_image.isNull())
            return {};
        const QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
        return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRect target = placed();
        if (target.isEmpty())
            return;
        const qreal ratio = devicePixelRatioF();
        // Scaled in device pixels to stay sharp: a 300x150 target at ratio 2 needs a 600x300 copy.
        // QPixmap::size() counts device pixels too, so the two compare directly, and a move to a
        // screen of another ratio also renews the copy.
        const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
        if (m_scaled.size() != pixels) {
            // The target already has the picture's proportions. Keeping them a second time could
            // round to a size one pixel off `pixels`, and the copy would then be made again at
            // each paint.
            m_scaled = QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(ratio);
        }
        QPainter(this).drawPixmap(target.topLeft(), m_scaled);
    }

private:
    QImage m_image;
    QPixmap m_scaled;
};

IntakeDocumentPreview::IntakeDocumentPreview(const QUrl &url, TestControlRegistry *controls, QWidget *parent)
    : QWidget(parent), m_url(url), m_pages(new QStackedWidget(this)), m_loading(new QWidget(m_pages)),
      m_pdf(new QPdfDocument(this)), m_pdfView(new QPdfView(m_pages)), m_imageArea(new QScrollArea(m_pages)),
      m_imageView(new IntakeFittedImage(m_imageArea))
{
    setObjectName(u"intake.review.preview"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(24, m_loading), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);

    m_pdfView->setDocument(m_pdf);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    // Fitted to the width, a page is shorter with the scroll bar than without it: at some heights a
    // bar shown as needed would make itself unneeded and come back, without end, on the event loop.
    m_pdfView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The scroll area gives the picture's widget the size of its viewport, and the widget fits the
    // picture into that.
    m_imageArea->setWidgetResizable(true);
    m_imageArea->setAlignment(Qt::AlignCenter);
    m_imageArea->setFrameShape(QFrame::NoFrame);
    m_imageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_imageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_imageArea->setBackgroundRole(QPalette::Window);
    m_imageArea->viewport()->setBackgroundRole(QPalette::Window);
    m_imageArea->viewport()->setAutoFillBackground(true);
    m_imageView->setBackgroundRole(QPalette::Window);
    m_imageArea->setWidget(m_imageView);

    m_failed = makePlaceholder();
    m_pages->addWidget(m_loading);
    m_pages->addWidget(m_pdfView);
    m_pages->addWidget(m_imageArea);
    m_pages->addWidget(m_failed);
    const std::pair<QWidget *, QString> shown[] = {
        {m_pdfView, u"intake.review.preview.pdf"_s},
        {m_imageArea, u"intake.review.preview.image"_s},
        {m_failed, u"intake.review.preview.failed"_s},
    };
    for (const auto &[page, id] : shown) {
        TestRegisteredModifier::attach(page, id, TestControlKind::sheet, {}, controls);
        page->setAccessibleName(u"Document preview"_s);
    }
    // Comes last because load() clears both viewers and selects a page, and a page can be selected
    // only once it is in the stack.
    load();
}

IntakeDocumentPreview::~IntakeDocumentPreview() = default;

QWidget *IntakeDocumentPreview::makePlaceholder()
{
    auto *placeholder = new QWidget(m_pages);
    auto *column = new QVBoxLayout(placeholder);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    column->addStretch(1);
    const QColor secondary = DesignTokens::color(ColorToken::secondary);
    auto *symbol = new QLabel(placeholder);
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::display, font())).height();
    symbol->setPixmap(SymbolIcons::tintedPixmap(u"doc.viewfinder"_s, extent, secondary, devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    auto *title = new QLabel(QString::fromUtf8(kFailedTitle), placeholder);
    title->setFont(DesignTokens::font(TypeToken::title3, font(), QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto *description = new QLabel(QString::fromUtf8(kFailedDescription), placeholder);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    TextStyles::setForeground(description, secondary);
    column->addWidget(description);
    column->addStretch(1);
    return placeholder;
}

// Setting the same url again does nothing, so this does not retry a document that failed.
void IntakeDocumentPreview::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    load();
}

void IntakeDocumentPreview::load()
{
    setState(State::loading);
    m_pdf->close();
    m_image = QImage();
    m_imageView->setImage(m_image);
    // A copy for the continuation to keep: m_url may name another file by the time the read ends.
    const QUrl url = m_url;
    continueOnContext(this, IntakePreviewFile::read(url, m_reads), [this, url](const IntakePreviewFile &loaded) {
        // The preview has moved on to another file: this one's reading is not shown beside it.
        if (url != m_url)
            return;
        if (loaded.pdfBytes)
            displayPdf(url, *loaded.pdfBytes);
        else
            displayImage(loaded.image);
    });
}

// placed() is relative to the picture's widget, so that widget's own position is added to reach
// viewport coordinates.
QRect IntakeDocumentPreview::imageRect() const
{
    return m_imageView->placed().translated(m_imageView->pos());
}

void IntakeDocumentPreview::displayPdf(const QUrl &url, const QByteArray &bytes)
{
    // load() has closed the document before this point, so the old buffer is no longer in use. The
    // new one must live as long as the document is open, since QPdfDocument reads from the device
    // without owning it.
    delete m_pdfBytes;
    m_pdfBytes = new QBuffer(this);
    m_pdfBytes->setData(bytes);
    m_pdfBytes->open(QIODevice::ReadOnly);
    m_pdf->load(m_pdfBytes);
    // Returns true once the outcome is known and shown. A document that is ready but has no pages
    // counts as failed.
    const auto settle = [this, url] {
        if (url != m_url || m_pdf->status() == QPdfDocument::Status::Loading)
            return false;
        setState(m_pdf->status() == QPdfDocument::Status::Ready && m_pdf->pageCount() >= 1 ? State::pdf
                                                                                           : State::failed);
        return true;
    };
    // Loading may already be over when load() returns, and no status change would follow, so the
    // status is tested before it is watched. `watch` is the connection's context, so deleting it
    // ends the connection; the deletion is deferred because its slot is still running.
    if (!settle()) {
        auto *watch = new QObject(this);
        connect(m_pdf, &QPdfDocument::statusChanged, watch, [settle, watch] {
            if (settle())
                watch->deleteLater();
        });
    }
}

void IntakeDocumentPreview::displayImage(const QImage &image)
{
    // A file that gave neither PDF bytes nor a picture also ends here, with a null image.
    if (image.isNull() || image.width() <= 0) {
        setState(State::failed);
        return;
    }
    // Stored before the state changes, so that a slot on stateChanged already finds the new
    // picture in image().
    m_image = image;
    m_imageView->setImage(image);
    setState(State::image);
}

void IntakeDocumentPreview::setState(State state)
{
    switch (state) {
    case State::loading:
        m_pages->setCurrentWidget(m_loading);
        break;
    case State::pdf:
        m_pages->setCurrentWidget(m_pdfView);
        break;
    case State::image:
        m_pages->setCurrentWidget(m_imageArea);
        break;
    case State::failed:
        m_pages->setCurrentWidget(m_failed);
        break;
    }
    // The page is turned above even when the state stays the same: m_state starts as loading, so
    // the first call has to select the spinner although there is no change to report. Moving to
    // another file during a read likewise emits nothing.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}
