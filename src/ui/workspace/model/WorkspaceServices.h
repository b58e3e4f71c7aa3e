#pragma once

#include "ui/workspace/model/CriticalDatesModel.h"
#include "ui/workspace/model/DocumentGenerationModel.h"
#include "ui/workspace/model/InvoiceViewModel.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterClientPageSync.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/MatterRecordServices.h"
#include "ui/workspace/model/MatterScreeningModel.h"
#include "ui/workspace/model/SharedNoteViewModel.h"

#include <QString>

class ConfigurationService;

// The services of an open matter's models, made once by the composition root and handed to every
// matter's model, which keeps its own and hands each model it makes that model's. Every reference
// outlives the models.
struct WorkspaceServices final
{
    using WriteResult = MatterRecordServices::WriteResult;
    using MetadataWriter = MatterRecordServices::MetadataWriter;

    MatterRecordServices matter;
    MatterClientPageSync::Services clientPage;
    MatterFeedbackModel::Services feedback;
    CriticalDatesModel::Services criticalDates;
    MatterEstateModel::Services estate;
    SharedNoteViewModel::Services sharedNote;
    InvoiceViewModel::Services invoice;
    DocumentGenerationModel::Services generation;
    MatterScreeningModel::Services screening;
    MatterActionsModel::Services actions;

    // The writer of the application: MatterMetadata::saveIfUnchanged on workerPool(), never through a
    // symbolic link between the configured root that holds the folder (matters or finalised
    // matters; else the folder's parent) and the file.
    static MetadataWriter backgroundWriter(ConfigurationService &configuration);
    // The folder below which writes into the matter folder check for symbolic links: the configured
    // matters or finalised-matters root that holds it, else the folder's parent. Main thread.
    static QString writeRoot(ConfigurationService &configuration, const QString &folder);
};
