#pragma once

#include "WorkspaceFixture.h"

#include "ui/workspace/model/MatterNavigationModel.h"
#include "ui/workspace/model/MatterRecordModel.h"

#include <cstdlib>

// The record model inside a workspace, for the record model's own tests (load, edits, saves, the
// merge); every other test takes the workspace's interfaces and models.
struct MatterWorkspaceTestPeer
{
    static MatterRecordModel &record(const MatterWorkspace &workspace) { return *workspace.m_record; }
};

// The workspace's services, with the record model of each workspace made.
class RecordTest : public WorkspaceTest
{
protected:
    // The record model of a new workspace.
    MatterRecordModel &newModel(const WorkspaceServices &made)
    {
        return MatterWorkspaceTestPeer::record(newWorkspace(made));
    }
    MatterRecordModel &newModel() { return newModel(services()); }
    MatterRecordModel &loadedModel(const QString &folder)
    {
        MatterRecordModel &model = newModel();
        await(lifecycleOf(model).load(folder));
        return model;
    }
    // The workspace that holds `model`, made by newModel().
    MatterWorkspace &workspaceOf(const MatterRecordModel &model) const
    {
        for (const auto &workspace : workspaces) {
            if (&MatterWorkspaceTestPeer::record(*workspace) == &model)
                return *workspace;
        }
        ADD_FAILURE() << "the model was not made by the fixture";
        std::abort();
    }
    // The record as each of its neighbours sees it: the record's overrides are its interfaces' only.
    static OpenMatter &openMatterOf(MatterRecordModel &model) { return model; }
    static const OpenMatter &openMatterOf(const MatterRecordModel &model) { return model; }
    static MatterSaveState &saveStateOf(MatterRecordModel &model) { return model; }
    static MatterLifecycle &lifecycleOf(MatterRecordModel &model) { return model; }

    // Where the window of the workspace that holds `model` is, and its interview.
    MatterNavigationModel &navigationOf(const MatterRecordModel &model) const
    {
        return workspaceOf(model).navigationModel();
    }
};
