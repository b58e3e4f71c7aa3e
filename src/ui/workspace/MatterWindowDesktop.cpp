#include "ui/workspace/MatterWindowDesktop.h"

#include "foundation/logging/Logger.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

MatterWindowDesktop::MatterWindowDesktop(QWidget &window, const ScreenContext &screen, FolderRevealer &folders)
    : m_window(&window), m_screen(screen), m_folders(folders)
{ }

MatterWindowDesktop::~MatterWindowDesktop() = default;

MatterDesktop MatterWindowDesktop::desktop()
{
    return MatterDesktop{m_screen.urlOpener, m_folders, *this, m_screen.dialogs, *this};
}

void MatterWindowDesktop::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void MatterWindowDesktop::printPdf(const QByteArray &pdf, const QString &jobName)
{
    if (!m_window)
        return;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setFullPage(true);
    auto *dialog = new QPrintDialog(printer.get(), m_window->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, qOverload<>(&QDialog::accepted), dialog, [printer, pdf, jobName] {
        auto document = std::make_unique<QPdfDocument>();
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(pdf);
        buffer->open(QIODevice::ReadOnly);
        document->load(buffer.get());
        if (document->status() != QPdfDocument::Status::Ready) {
            Logger::shared().error(QStringLiteral("Could not print ") + jobName + QStringLiteral(": unreadable PDF"));
            return;
        }
        QPainter painter;
        if (!painter.begin(printer.get())) {
            Logger::shared().error(QStringLiteral("Could not print ") + jobName + QStringLiteral(": printer refused"));
            return;
        }
        const QRect page = printer->pageLayout().fullRectPixels(printer->resolution());
        for (int index = 0; index < document->pageCount(); ++index) {
            if (index > 0)
                printer->newPage();
            QSizeF size = document->pagePointSize(index);
            size.scale(page.size(), Qt::KeepAspectRatio);
            const QImage image = document->render(index, size.toSize());
            painter.drawImage(QPoint(0, 0), image);
        }
        painter.end();
    });
    m_screen.sheets.open(dialog);
}
