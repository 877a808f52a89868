#pragma once
// Rotating backups of the data files that cannot be rebuilt (the played-list history,
// the song database): "<file>.1" is the file as it was before this run first replaced
// it, "<file>.2" the one before that, and so on.
//
// A run rotates a file once, before its first replacement, so the generations are the
// file as each of the last runs found it, not the last few songs of one night.  A file
// that equals its newest backup is not rotated again: starting and closing the program
// without playing anything does not push a real generation out.

#include <QString>

inline constexpr int kBackupGenerations = 5;

// "<path>.<generation>"; generation 1 is the newest.
QString backupPath(const QString& path, int generation);

// Moves every backup one generation down (dropping the oldest beyond generations) and
// makes the file as it stands generation 1: a hard link where the file system allows
// it, a copy otherwise.  Nothing happens when the file does not exist or equals
// generation 1.  False when generation 1 could not be made, with the reason in error
// (always set then, and only then): the file is about to be replaced with no copy of
// what it held.
bool rotateBackups(const QString& path, int generations = kBackupGenerations, QString* error = nullptr);

// What the DJ is told when a data file was replaced but no backup of its earlier
// content could be made.
QString noBackupMessage(const QString& path, const QString& error);
