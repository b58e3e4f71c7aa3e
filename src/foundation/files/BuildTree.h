#pragma once

#include <QString>
#include <QStringView>

// The build tree an executable runs from, and the source tree that build was configured from. CMake
// writes a marker file (kMarkerFileName, holding the source folder's absolute path) at the top of
// every build tree; an executable finds it by walking up from its own folder. Nothing compiled holds
// either path, so a clone of the project in another folder builds the same objects.
namespace BuildTree {

inline constexpr auto kMarkerFileName = "vellox-build-tree";

// The build tree's top folder; empty when the executable does not run from one (an installed copy).
QString directory();
// The source tree's top folder named by the marker; empty outside a build tree or when the marker
// names no existing folder.
QString sourceDirectory();
// <source tree>/<relative>; empty when there is no source tree.
QString sourcePath(QStringView relative);
// <build tree>/<relative>; empty outside a build tree.
QString buildPath(QStringView relative);

// The walk itself, from <start> upwards: the marker's folder and the source folder it names, or two
// empty strings. Exposed for tests; the functions above walk from the executable's folder once.
struct Location
{
    QString buildDirectory;
    QString sourceDirectory;
};
Location locateFrom(const QString &start);

} // namespace BuildTree
