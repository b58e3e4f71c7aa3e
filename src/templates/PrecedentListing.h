#pragma once

#include "records/templates/PrecedentFile.h"
#include "records/templates/TemplateError.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

class FutureSynchronizer;

class QObject;
struct MatterTemplate;

// Lists the precedent documents of a template pack: the .docx, .doc, .rtf, .xlsx and .pdf files
// anywhere under its precedents folder, less hidden entries and superseded material (archive
// folders, old and backup copies, office lock files). Nothing is cached.
class PrecedentListing final
{
public:
    using Result = tl::expected<QList<PrecedentFile>, TemplateError>;

    // The template's precedents, sorted by path, with new ids. The walk runs on `workers`; the
    // result (and the DEBUG line "Found <n> precedents for template: <name>") comes on `context`'s
    // thread. A template without a precedents path gives the empty list; a precedents folder that
    // does not exist fails with TemplateError::precedentsNotFound.
    static QFuture<Result> getPrecedents(const MatterTemplate &matterTemplate, QObject *context,
                                         FutureSynchronizer &workers);

    // The precedent file locations under `folder`, sorted by full path (Unicode scalar order after
    // canonical composition). Empty when the folder cannot be read. Safe on any thread.
    static QStringList scanPrecedentFiles(const QString &folder);

    PrecedentListing() = delete;
};
