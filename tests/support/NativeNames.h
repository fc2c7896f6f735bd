#pragma once

#include <QByteArray>

// Files under names Qt cannot spell (bytes that are not UTF-8, as Windows archives leave
// them), made and read through the system directly. `path` is the name's own bytes.
// Returns false (and reads as empty) when the system refuses.
bool writeNativeFile(const QByteArray& path, const QByteArray& bytes);
QByteArray readNativeFile(const QByteArray& path);
// Removes `path` and, for a folder, everything in it, whatever the names.
void removeNativeTree(const QByteArray& path);
