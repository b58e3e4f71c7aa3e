#include "ui/design/FolderPanel.h"

#include <QFileDialog>

namespace FolderPanels {

FolderPanel system()
{
    return [](QWidget *parent, const QString &message, std::function<void(const std::optional<QString> &)> done) {
        auto *dialog = new QFileDialog(parent, message);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
        dialog->setWindowModality(Qt::WindowModal);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
            const QStringList chosen = dialog->selectedFiles();
            if (result == QDialog::Accepted && !chosen.isEmpty() && !chosen.first().isEmpty())
                done(chosen.first());
            else
                done(std::nullopt);
        });
        dialog->open();
    };
}

} // namespace FolderPanels
