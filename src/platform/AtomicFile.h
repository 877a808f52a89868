#pragma once
// Safe replacement of data files.
//
// writeFileAtomically writes to a temporary file in the same folder, flushes and fsyncs
// it, renames it over the target and fsyncs the folder: a crash at any moment leaves
// either the old file or the new one, never a mixture.
//
// setAsideDamaged renames a file that failed to load to "<name>.damaged-<time>" so the
// next save does not overwrite what the user may still want back.

#include <QByteArray>
#include <QString>

bool writeFileAtomically(const QString& path, QByteArrayView data, QString* error = nullptr);

// Returns the new name, or an empty string when the file could not be moved.
QString setAsideDamaged(const QString& path);

// Reads a whole file; false (and out untouched) when it cannot be opened or read.
bool readWholeFile(const QString& path, QByteArray& out);
