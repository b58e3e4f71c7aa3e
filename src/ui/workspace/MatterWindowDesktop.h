#pragma once

#include "platform/Clipboard.h"
#include "platform/PdfPrinter.h"
#include "ui/workspace/model/MatterDesktop.h"

#include <QPointer>
#include <QWidget>

class FolderRevealer;
struct ScreenContext;

// The desktop that a matter window's actions reach: the screen's URL opener and dialogs, the
// folder revealer, the application clipboard, and printing through a print dialog over the window.
class MatterWindowDesktop final
    : private Clipboard
    , private PdfPrinter
{
public:
    MatterWindowDesktop(QWidget &window, const ScreenContext &screen, FolderRevealer &folders);
    ~MatterWindowDesktop() override;
    MatterWindowDesktop(const MatterWindowDesktop &) = delete;
    MatterWindowDesktop &operator=(const MatterWindowDesktop &) = delete;

    MatterDesktop desktop();

private:
    void setText(const QString &text) override;
    // A window-modal print dialog; once accepted, every page is rendered onto the chosen printer,
    // fitted to the page.
    void printPdf(const QByteArray &pdf, const QString &jobName) override;

    QPointer<QWidget> m_window;
    const ScreenContext &m_screen;
    FolderRevealer &m_folders;
};
