#include "ui/design/QuickLookPreview.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

QuickLookPreview::QuickLookPreview(const QUrl &url, std::function<void(const QUrl &)> openExternally, QWidget *parent)
    : QWidget(parent), m_openExternally(std::move(openExternally)), m_pages(new QStackedWidget(this)),
      m_pdf(new QPdfDocument(this)), m_pdfView(new QPdfView(m_pages)), m_image(new QLabel(m_pages)),
      m_other(new QWidget(m_pages)), m_icon(new QLabel(m_other)), m_name(new QLabel(m_other)),
      m_open(new QPushButton(QStringLiteral("Open"), m_other))
{
    if (!m_openExternally)
        m_openExternally = [](const QUrl &file) { QDesktopServices::openUrl(file); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    m_pdfView->setDocument(m_pdf);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setMinimumSize(DesignTokens::size(SizeToken::minimumExtent), DesignTokens::size(SizeToken::minimumExtent));

    auto *otherLayout = new QVBoxLayout(m_other);
    otherLayout->addStretch();
    m_icon->setAlignment(Qt::AlignCenter);
    otherLayout->addWidget(m_icon);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    otherLayout->addWidget(m_name);
    otherLayout->addWidget(m_open, 0, Qt::AlignHCenter);
    otherLayout->addStretch();
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_url.isValid())
            m_openExternally(m_url);
    });

    m_pages->addWidget(new QWidget(m_pages)); // nothing to show
    m_pages->addWidget(m_pdfView);
    m_pages->addWidget(m_image);
    m_pages->addWidget(m_other);

    connect(&m_reader, &QFutureWatcher<QImage>::finished, this, [this] {
        if (m_reader.future().isCanceled() || m_reader.property("generation").toULongLong() != m_generation)
            return; // a newer file was given meanwhile
        const QImage image = m_reader.result();
        if (image.isNull()) {
            showOther(m_url.toLocalFile());
            return;
        }
        showImage(image);
    });
    setUrl(url);
}

QuickLookPreview::~QuickLookPreview()
{
    m_reader.cancel();
    m_reader.waitForFinished();
}

QuickLookPreview::Kind QuickLookPreview::kindOf(const QString &path)
{
    if (path.isEmpty())
        return Kind::none;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.inherits(QStringLiteral("application/pdf")))
        return Kind::pdf;
    if (!QImageReader::imageFormat(path).isEmpty())
        return Kind::image;
    return Kind::other;
}

void QuickLookPreview::setUrl(const QUrl &url)
{
    m_url = url;
    ++m_generation;
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    m_kind = kindOf(path);
    m_pdf->close();
    m_loadedImage = QImage();
    m_image->clear();
    switch (m_kind) {
    case Kind::none:
        m_pages->setCurrentIndex(0);
        emit previewReady();
        return;
    case Kind::pdf:
        if (m_pdf->load(path) != QPdfDocument::Error::None) {
            showOther(path);
            return;
        }
        m_pages->setCurrentWidget(m_pdfView);
        emit previewReady();
        return;
    case Kind::image: {
        m_reader.setProperty("generation", m_generation);
        m_reader.setFuture(QtConcurrent::run([path] {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            return reader.read();
        }));
        return;
    }
    case Kind::other:
        showOther(path);
        return;
    }
}

void QuickLookPreview::showImage(const QImage &image)
{
    m_loadedImage = image;
    m_pages->setCurrentWidget(m_image);
    rescaleImage();
    emit previewReady();
}

void QuickLookPreview::rescaleImage()
{
    if (m_loadedImage.isNull())
        return;
    // The room of the page stack: the image page may not have been laid out yet.
    const QSize room = m_pages->size().boundedTo(m_loadedImage.size());
    m_image->setPixmap(QPixmap::fromImage(m_loadedImage.scaled(room.isEmpty() ? m_loadedImage.size() : room,
                                                               Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void QuickLookPreview::showOther(const QString &path)
{
    m_kind = Kind::other;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    const int extent = 64;
    m_icon->setPixmap(icon.isNull()
                          ? SymbolIcons::tintedPixmap(QStringLiteral("doc"), extent,
                                                      DesignTokens::color(ColorToken::secondary), devicePixelRatioF())
                          : icon.pixmap(extent, extent));
    m_name->setText(QFileInfo(path).fileName());
    m_pages->setCurrentWidget(m_other);
    emit previewReady();
}

void QuickLookPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rescaleImage();
}
