#include "ui/shell/MatterPickerPresenter.h"

#include "app/state/AppRouter.h"
#include "ui/design/MatterPickerModel.h"
#include "ui/design/MatterPickerSheet.h"

#include <QWidget>

MatterPickerPresenter::MatterPickerPresenter(AppRouter &router, Services services, std::function<QWidget *()> window,
                                             QObject *parent)
    : QObject(parent), m_router(router), m_services(services), m_window(std::move(window))
{
    connect(&m_router, &AppRouter::presentedSheetChanged, this, &MatterPickerPresenter::follow);
    follow();
}

MatterPickerPresenter::~MatterPickerPresenter()
{
    delete m_sheet.data();
}

void MatterPickerPresenter::follow()
{
    const std::optional<AppRouter::Sheet> sheet = m_router.presentedSheet();
    const bool showsPicker = sheet && sheet->kind() == AppRouter::Sheet::Kind::matterPicker;
    if (m_sheet && (!showsPicker || sheet->picker().id != m_pickerId)) {
        m_sheet->hide();
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
    if (!showsPicker || m_sheet)
        return;

    const AppRouter::MatterPickerConfig config = sheet->picker();
    m_pickerId = config.id;
    auto *model = new MatterPickerModel(config.title, config.prompt, m_services.recentMatters, m_services.matterSearch,
                                        m_services.clock);
    auto *picker =
        new MatterPickerSheet(model, m_appearance, m_services.controls, m_motion, FolderPanels::system(), m_window());
    connect(model, &MatterPickerModel::selected, this, [this, id = config.id](const QString &folder) {
        const AppRouter::PickerCallback chosen = m_router.matterPickerCallbacks().take(id);
        dismiss(id);
        if (chosen)
            chosen(folder);
    });
    connect(model, &MatterPickerModel::cancelled, this, [this, id = config.id] { dismiss(id); });
    m_sheet = picker;
    picker->open();
}

void MatterPickerPresenter::dismiss(const QUuid &pickerId)
{
    const std::optional<AppRouter::Sheet> sheet = m_router.presentedSheet();
    if (sheet && sheet->kind() == AppRouter::Sheet::Kind::matterPicker && sheet->picker().id == pickerId)
        m_router.setPresentedSheet(std::nullopt);
}
