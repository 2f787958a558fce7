#pragma once
// A single-file container of files: the attached files of one record, kept
// in one byte string (one BLOB in the project file).
//
// Format, version 1. All integers are unsigned, big-endian.
//
//   offset  size  content
//   0       8     magic text "IBCONTNR" (ASCII, no terminator)
//   8       4     format version, 1
//   12      4     number of entries N
//   then N entries, one after the other:
//           4     length L of the name in bytes (1..1024)
//           L     the file name, UTF-8
//           8     length S of the file content in bytes
//           S     the file content, byte for byte
//   nothing follows the last entry.
//
// A name is one plain path component: not empty, not "." or "..", without
// "/", "\\" or NUL, valid UTF-8, and unique in the container (compared
// without regard to letter case, as the file systems it unpacks onto do).
// A container with any other name, a count or length that runs past the
// end of the data, trailing bytes, or another magic or version is refused
// whole: nothing is unpacked from it.
//
// Unpacking writes only directly into the target folder, never through an
// existing link there, and gives every file owner read/write permission and
// nothing else (never the execute bit).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Container {

// The most bytes a container may hold: SQLite's default limit for one value
// (and so well below 2 GiB). A bigger container is refused before packing.
inline constexpr qint64 MaxContainerBytes = 1000000000;

// True when `name` may stand in a container (see above).
bool IsValidEntryName(const QString& name);

// The path of the file `name` in `folder`. Use it, not QDir::filePath, for
// entry names: QDir takes a name that begins with ":" for a path of Qt's
// resource system, so that file would be read from or written elsewhere.
QString PathIn(const QString& folder, const QString& name);

// Packs the files `names` of `folder` (in that order) into a new container
// file at `containerPath`, which must not exist yet (it is created
// exclusively, owner-only). Refuses, before writing anything, a name that is
// not valid, a name that is not a regular file in `folder` (a symbolic link
// is refused, not followed), duplicate names, and a container that would
// exceed MaxContainerBytes. Files are streamed, not loaded whole. On failure
// `error` (when given) says why and no file is left at `containerPath`.
bool Write(const QString& containerPath, const QString& folder, const QStringList& names,
           QString* error = nullptr);

// The same, into memory.
bool Pack(const QString& folder, const QStringList& names, QByteArray* data,
          QString* error = nullptr);

// Checks `data` as a whole, then writes every entry into `targetFolder`
// (which must exist) under its name, replacing a regular file of that name.
// `names` (when given) receives the entry names in container order. On a
// refused container nothing is written; on a failure while writing, the
// files written so far by this call are removed again.
bool Read(const QByteArray& data, const QString& targetFolder, QStringList* names = nullptr,
          QString* error = nullptr);

// The same, reading the container from a file.
bool ReadFile(const QString& containerPath, const QString& targetFolder,
              QStringList* names = nullptr, QString* error = nullptr);

// Checks `data` without writing anything; `names` receives the entry names.
bool List(const QByteArray& data, QStringList* names = nullptr, QString* error = nullptr);

} // namespace Container
