#pragma once

#include "foundation/files/AtomicFile.h"
#include "foundation/files/BuildTree.h"
#include "ui/design/DesignTokens.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <source_location>

// Reference pictures: a few key widgets are rendered, in the light and the dark appearance, and
// compared with a picture kept in the folder `reference/` beside the test that compares them
// (tests/ui/design/reference/<name>.png for a test in tests/ui/design). The comparison is tolerant
// (small differences of antialiasing pass); a changed design fails it.
//
// When the design changes on purpose, write the references anew and review them before committing:
//
//   VELLOX_UPDATE_REFERENCE_PICTURES=1 QT_QPA_PLATFORM=offscreen build/tests/tests_ui_design
//   --gtest_filter='ReferencePictureTest.*' git diff --stat tests/ui/design/reference
namespace ReferencePictures {

// The folder of the test file `testFile` (as __FILE__ names it, relative or absolute) in the source tree.
inline QString referenceFolder(const char *testFile)
{
    const QString file = QDir::fromNativeSeparators(QString::fromUtf8(testFile));
    const qsizetype tests = file.lastIndexOf(QLatin1String("tests/"));
    const QString relative = tests < 0 ? file : file.mid(tests);
    return BuildTree::sourcePath(relative.left(relative.lastIndexOf(QLatin1Char('/')))) + QStringLiteral("/reference");
}

// The fixed light palette the reference widgets are drawn in, whatever the desktop's.
inline QPalette lightPalette()
{
    QPalette palette(QColor(239, 239, 239), QColor(239, 239, 239));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    return palette;
}

// The dark palette the reference widgets are drawn in: the application's own dark appearance.
inline QPalette darkPalette()
{
    return DesignTokens::darkPalette();
}

// Whether `rendered` matches reference/<name>.png beside the calling test: a pixel differs when one
// of its channels is off by more than 48 of 255; up to 1 % of the pixels may differ.
inline testing::AssertionResult matchesReference(const QImage &rendered, const QString &name,
                                                 std::source_location where = std::source_location::current())
{
    const QImage actual = rendered.convertToFormat(QImage::Format_ARGB32);
    const QString path = referenceFolder(where.file_name()) + QLatin1Char('/') + name + QStringLiteral(".png");
    if (qEnvironmentVariableIntValue("VELLOX_UPDATE_REFERENCE_PICTURES") == 1) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        actual.save(&buffer, "PNG");
        const auto written = writeFileAtomically(path, png);
        if (!written)
            return testing::AssertionFailure()
                << "could not write " << path.toStdString() << ": " << written.error().text().toStdString();
        return testing::AssertionSuccess();
    }
    const QImage reference = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (reference.isNull())
        return testing::AssertionFailure()
            << "no reference picture " << path.toStdString() << " (write it with VELLOX_UPDATE_REFERENCE_PICTURES=1)";
    if (reference.size() != actual.size())
        return testing::AssertionFailure()
            << name.toStdString() << ": rendered " << actual.width() << "x" << actual.height() << ", reference "
            << reference.width() << "x" << reference.height();
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int worst = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                        std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            if (worst > 48)
                ++differing;
        }
    }
    const qint64 allowed = qint64(actual.width()) * actual.height() / 100;
    if (differing > allowed)
        return testing::AssertionFailure() << name.toStdString() << ": " << differing << " pixels differ from "
                                           << path.toStdString() << " (at most " << allowed << " may)";
    return testing::AssertionSuccess();
}

} // namespace ReferencePictures
