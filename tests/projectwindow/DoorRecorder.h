#pragma once
// Records which door of ProjectCommands a project window command reached,
// with which arguments, and answers it as the test says. Installed for its
// lifetime.
#include "projectwindow/ProjectCommands.h"

#include <QStringList>
#include <map>

class DoorRecorder {
public:
    DoorRecorder()
    {
        ProjectCommands::SetStandIn([this](WProjectView*, const ProjectCommands::DoorCall& call) {
            calls.append(call);
            QString line = call.door;
            if (call.door.endsWith(QLatin1String("Records")))
                line += call.all ? QStringLiteral("(all)") : QStringLiteral("(selected)");
            doors << line;
            const auto it = results.find(call.door);
            ProjectCommands::DoorResult r;
            if (it != results.end())
                r = it->second;
            return r;
        });
    }
    ~DoorRecorder() { ProjectCommands::SetStandIn({}); }
    DoorRecorder(const DoorRecorder&) = delete;
    DoorRecorder& operator=(const DoorRecorder&) = delete;

    // The option sheets answer as if started (SuccessFlag True) or cancelled.
    void SheetsStart(bool started)
    {
        for (const char* sheet : {"ShowRecordsOptions", "PrintOptions", "ExportOptions"}) {
            ProjectCommands::DoorResult r;
            r.settings.SetValue(QStringLiteral("OutputFormat"), QStringLiteral("txt"));
            r.settings.SetValue(QStringLiteral("SuccessFlag"), started);
            results[QString::fromLatin1(sheet)] = r;
        }
    }
    void Returns(const QString& door, bool result)
    {
        results[door].result = result;
    }

    QStringList doors;
    QList<ProjectCommands::DoorCall> calls;
    std::map<QString, ProjectCommands::DoorResult> results;
};
