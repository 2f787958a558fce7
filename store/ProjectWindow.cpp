/*
 * Swaps a loaded text into the record editor, reads the project file's path and name from the
 * session's data, and keeps a process-wide table of named doors in two maps. Install writes both
 * maps, Replace only the current one that Find reads, so ResetToInstalled undoes replacements and
 * drops names that were never installed.
 */
#include "store/ProjectDoors.h"
#include "store/ProjectSession.h"
#include "store/ProjectWindow.h"

#include "store/ProjectDataKeys.h"

#include <QFileInfo>
#include <QHash>

ProjectWindow::~ProjectWindow() = default;

void ProjectWindow::AdoptRecordDocument(std::unique_ptr<QTextDocument> doc)
{
    QTextEdit* editor = TARecordContents;
    QTextDocument* old = editor->document();
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setDocumentMargin(old->documentMargin());
    doc->setIndentWidth(old->indentWidth());
    doc->setUseDesignMetrics(old->useDesignMetrics());
    doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    doc->setModified(false);
    // The editor deletes only the document it made itself; the ones put in
    // here belong to it as their parent and are deleted on the next swap.
    doc->setParent(editor);
    // Asked before the swap: setDocument deletes a document the editor made itself, so old may be
    // dangling afterwards and must not be touched.
    const bool ours = old->parent() == editor;
    editor->setDocument(doc.release());
    if (ours)
        delete old;
}

QString ProjectSession::FilePath() const
{
    return ProjectData ? ProjectData->Lookup(ProjectDataKeys::FilePath, QString()).toString() : QString();
}

QString ProjectSession::FileName() const
{
    return ProjectData ? ProjectData->Lookup(ProjectDataKeys::FileName, QString()).toString() : QString();
}

namespace ProjectDoors {

namespace {
struct Registry {
    QHash<QString, Door> installed;
    QHash<QString, Door> current;
};
Registry& registry()
{
    static Registry r;
    return r;
}
}  // namespace

void Install(const QString& name, Door door)
{
    registry().installed.insert(name, door);
    registry().current.insert(name, std::move(door));
}

void Replace(const QString& name, Door door) { registry().current.insert(name, std::move(door)); }

// An unknown name gives a default-constructed Door.
Door Find(const QString& name) { return registry().current.value(name); }

void ResetToInstalled() { registry().current = registry().installed; }

}  // namespace ProjectDoors
