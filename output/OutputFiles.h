#pragma once
// Writing an export or a saved view: the whole text is made first and then
// written through a temporary file beside the target, which replaces the
// target only once it is complete. A failed write leaves an existing target
// as it was.
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace OutputFiles {

// Writes text as UTF-8, without a byte-order mark and with its line ends
// unchanged. False when the file could not be written: logged at level
// "Error" and shown as "<where>: The file could not be written: <path>
// (<reason>)."
bool WriteTextFile(const QString& path, const QString& text, const QString& where);

// For tests: what writes the bytes into the opened temporary file, in place
// of QIODevice::write. Returns the number of bytes written, or -1. An empty
// function restores the plain write.
using Writer = std::function<qint64(QIODevice& file, const QByteArray& bytes)>;
void SetWriter(Writer writer);

}  // namespace OutputFiles
