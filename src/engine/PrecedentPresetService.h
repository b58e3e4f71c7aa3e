#pragma once

#include "engine/PrecedentPreset.h"

#include <QList>
#include <QString>

class Clock;

// The precedent presets of this machine's user, kept in precedent-presets.json in the folder
// "Vellox Devoz" beside the application folder. Main thread only. The file is read once at
// construction; screens change the list and call save(). A file that cannot be read is left as it
// is and set aside before the next save, so saving never destroys presets it could not read.
class PrecedentPresetService final
{
public:
    // Over the given file; the folder is created when missing. `clock` dates a set-aside file.
    PrecedentPresetService(const QString &storageURL, Clock &clock);

    // The default location: "Vellox Devoz"/precedent-presets.json in the user's data folder.
    static QString defaultStorageURL();

    const QList<PrecedentPreset> &presets() const { return m_presets; }
    // Adds a preset to the end of the list; call save() to keep it.
    void appendPreset(const PrecedentPreset &preset) { m_presets.append(preset); }
    // The presets of exactly this matter type, in list order.
    QList<PrecedentPreset> presets(const QString &matterType) const;

    QString storageURL() const { return m_storageURL; }

    // Replaces the list by the file's content. A missing file changes nothing; an unreadable one
    // logs a warning and keeps the list.
    void load();
    // Writes the whole list in one step; a failure logs a warning and keeps the list in memory.
    void save();
    // Removes every preset with this identifier, then saves.
    void deletePreset(const QString &id);

private:
    bool setUnreadableFileAside();

    QString m_storageURL;
    Clock &m_clock;
    QList<PrecedentPreset> m_presets;
    // The file on disk could not be read: it holds presets this list lacks.
    bool m_fileUnreadable = false;
};
