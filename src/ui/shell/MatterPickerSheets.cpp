#include "ui/shell/MatterPickerSheets.h"

#include "ui/design/MatterPickerModel.h"
#include "ui/design/MatterPickerSheet.h"
#include "ui/screen/ScreenContext.h"

#include <QDialog>
#include <QWidget>

namespace {

void dismiss(AppRouter &router, const QUuid &pickerId)
{
    const std::optional<AppRouter::Sheet> sheet = router.presentedSheet();
    if (sheet && sheet->kind() == AppRouter::Sheet::Kind::matterPicker && sheet->picker().id == pickerId)
        router.setPresentedSheet(std::nullopt);
}

} // namespace

MatterPickerSheets::MatterPickerSheets(const Services &services) : m_services(services) { }

QDialog *MatterPickerSheets::build(const AppRouter::Sheet &sheet, QWidget *window, const ScreenContext &screens)
{
    const AppRouter::MatterPickerConfig config = sheet.picker();
    auto *model = new MatterPickerModel(MatterPickerModel::Services{.recentMatters = m_services.recentMatters,
                                                                    .matterSearch = m_services.matterSearch,
                                                                    .clock = screens.clock},
                                        config.title, config.prompt);
    auto *picker =
        new MatterPickerSheet(model, m_appearance, &screens.controls, screens.motion, screens.dialogs, window);
    AppRouter &router = m_services.router;
    QObject::connect(model, &MatterPickerModel::selected, picker, [&router, id = config.id](const QString &folder) {
        const AppRouter::PickerCallback chosen = router.matterPickerCallbacks().take(id);
        dismiss(router, id);
        if (chosen)
            chosen(folder);
    });
    QObject::connect(model, &MatterPickerModel::cancelled, picker, [&router, id = config.id] { dismiss(router, id); });
    return picker;
}
