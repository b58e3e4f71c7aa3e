/*
 * Ties the settings window's selected section to the saving of its changes. The model owns the
 * toast, the saver that reports to it and the Notion token state. A section is chosen through
 * select(), also reached from two hub signals and from a stored request. Closing, quitting and
 * destruction flush the saver.
 */
#include "ui/settings/model/SettingsWindowModel.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "ui/settings/model/NotionTokenState.h"
#include "ui/settings/model/SettingsSaveFeedback.h"
#include "ui/settings/model/SettingsSaver.h"

#include <QCoreApplication>

SettingsWindowModel::SettingsWindowModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services), m_feedback(new SettingsSaveFeedback(services.clock, this)),
      m_saver(new SettingsSaver(SettingsSaver::Services{.configuration = services.configuration,
                                                        .feedback = *m_feedback,
                                                        .clock = services.clock},
                                this)),
      m_notionToken(new NotionTokenState(this))
{
    connect(&services.hub, &NotificationHub::showNotionPreferences, this,
            [this] { select(PreferenceSection::notion); });
    connect(&services.hub, &NotificationHub::showDiagnosticsPreferences, this,
            [this] { select(PreferenceSection::diagnostics); });
    // A quit by any path (the menu, the session ending) still writes what waits.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, m_saver, &SettingsSaver::flush);
}

SettingsWindowModel::~SettingsWindowModel()
{
    // Must happen here: the children are deleted later, in QObject's destructor, where the toast
    // can go before the saver, whose own flush would then report to it.
    m_saver->flush();
}

void SettingsWindowModel::select(PreferenceSection section)
{
    assign(m_selected, section, &SettingsWindowModel::selectedSectionChanged);
}

void SettingsWindowModel::takeRequestedSection()
{
    const QString key = UserDefaultKeys::requestedSettingsSection.key();
    const std::optional<QString> requested = m_services.defaults.stringValue(key);
    if (!requested)
        return;
    // A text that is no exact title, such as "firm setup" in lower case, changes nothing and stays
    // stored.
    const std::optional<PreferenceSection> section = PreferenceSections::fromTitle(*requested);
    if (!section)
        return;
    // Removed first, so the request is used once and a listener to the selection no longer finds
    // it.
    m_services.defaults.remove(key);
    select(*section);
}

void SettingsWindowModel::windowClosing()
{
    m_saver->flush();
}

void SettingsWindowModel::quitApplication()
{
    m_saver->flush();
    QCoreApplication::quit();
}
