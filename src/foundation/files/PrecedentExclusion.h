#pragma once

#include <QString>
#include <QStringView>

// Recognises superseded or non-production precedent files (archived snapshots, *_old and *_backup
// copies, office lock files) by their folder and file names. Safe to call from any thread.
class PrecedentExclusion final
{
public:
    // `relativePath` is relative to the precedents folder, "/"-separated (for example
    // "Wills/_archive/Will.docx"). Only the folders below the precedents folder are looked at, so
    // never pass an absolute path here: a folder above the precedents folder (say "Old Versions")
    // would otherwise exclude every precedent. Use isExcludedWithin() for absolute paths.
    static bool isExcluded(QStringView relativePath);

    // As isExcluded() for an absolute `path`, taken relative to `precedentsRoot` first. A path that
    // is not inside the precedents folder is judged by its file name alone.
    static bool isExcludedWithin(const QString &path, const QString &precedentsRoot);

    PrecedentExclusion() = delete;
};
