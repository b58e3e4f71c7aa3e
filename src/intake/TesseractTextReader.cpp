#include "intake/TesseractTextReader.h"

#include <omp.h>
#include <tesseract/baseapi.h>

#include <memory>

namespace {

// Deletes the text tesseract hands out.
struct TesseractTextDeleter
{
    void operator()(char *text) const { delete[] text; }
};

// Resolutions tesseract accepts for a picture; outside them it estimates its own.
constexpr int kMinimumDotsPerInch = 70;
constexpr int kMaximumDotsPerInch = 2400;

} // namespace

TesseractTextReader::TesseractTextReader() = default;

TesseractTextReader::~TesseractTextReader()
{
    if (m_engine)
        m_engine->End();
}

bool TesseractTextReader::start()
{
    if (m_started)
        return !m_failed;
    m_started = true;
    m_engine = std::make_unique<tesseract::TessBaseAPI>();
    // The engine's own progress and warnings are not ours to print.
    m_engine->SetVariable("debug_file", "/dev/null");
    if (m_engine->Init(nullptr, "eng", tesseract::OEM_DEFAULT) != 0) {
        m_engine.reset();
        m_failed = true;
        return false;
    }
    m_engine->SetPageSegMode(tesseract::PSM_AUTO);
    return true;
}

QString TesseractTextReader::read(const QImage &image, int dotsPerInch)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1 || !start())
        return {};
    // Tesseract spreads some steps over several threads. Let the thread runtime give them only the
    // processors the machine has free: on a busy machine, threads that wait for each other's turn
    // make a page several times slower than one thread alone.
    omp_set_dynamic(1);
    // Tesseract takes packed 8-bit grey or 24-bit colour rows; grey is all it needs.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    m_engine->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    if (dotsPerInch >= kMinimumDotsPerInch && dotsPerInch <= kMaximumDotsPerInch)
        m_engine->SetSourceResolution(dotsPerInch);
    const std::unique_ptr<char[], TesseractTextDeleter> text(m_engine->GetUTF8Text());
    m_engine->Clear();
    if (!text)
        return {};
    return QString::fromUtf8(text.get());
}
