#pragma once
// The file types that the file dialogues offer. A dialogue names the types
// it shows with a filter text of type names, each followed by ";"
// (FTQOVVodeFiles::All()); DialogFilter turns that text into the filter of
// the dialogue.
#include <QString>
#include <QStringList>

struct FileType {
    QString Name;         // what filter texts name the type by
    QString Extensions;   // with their leading dot, separated by ";"
    QString MacType;
    QString MacCreator;

    QStringList ExtensionList() const;   // ".qov" ...
    // The type as one dialogue filter: "QOV Mindloft (*.qov)".
    QString Filter() const;
    bool Matches(const QString& fileName) const;   // by extension, any case
};

namespace FileTypes {
// Registers a type so that filters can name it; a later type of the same
// name replaces the earlier one.
void Register(const FileType& type);
// nullptr when no registered type has that name.
const FileType* Find(const QString& name);
// A filter text ("text/plain;application/rtf;") as the filter of a file
// dialogue: first one entry that shows all named types together, then one
// per type. Unknown names are left out.
QString DialogFilter(const QString& filterText);
// For an opener handed something that exists but is no plain file (a
// folder, a named pipe, a device): logs and shows, under `where`, that it is
// no project file. False when `path` is missing or a plain file.
bool ReportNotAProjectFile(const QString& where, const QString& path);
}  // namespace FileTypes

// Project files.
namespace FTQOVVodeFiles {
void Init();
QString All();   // "QOV Mindloft;"
}  // namespace FTQOVVodeFiles

// Plain-text and RTF files that are imported and exported.
namespace FTTextFiles {
void Init();
QString All();              // "text/plain;application/rtf;"
const FileType& Text();     // "text/plain", 17 extensions
const FileType& Rtf();      // "application/rtf", ".rtf"
}  // namespace FTTextFiles
