#include "ui/screen/DesktopClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void DesktopClipboard::setText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}
