#pragma once
// `spinhall --analyze FILE...`: the analysis of the files given, without a window, as
// one JSON object per file and line on standard output, in the order given:
//
//   {"path":"a.mp3","bpm":127.98,"first_beat":0.512,"loudness":-8.31,"peak":-0.12,"start":0.000,"end":215.300}
//   {"path":"b.txt","error":"not an MP3 file"}
//
// bpm and first_beat are null for a song without a steady beat; loudness and peak are
// null for silence.  Seconds have three decimals, the rest two.  Paths are written as
// they were given; a byte that is not UTF-8 appears as the escape "\udcXX" (XX its
// value), as Python's surrogateescape reads it back.
//
// The files are analysed by the code the background analysis runs (AnalysisPipeline.h),
// on one thread per processor, the output streamed in order.  Nothing is stored.

#include "library/AnalysisPipeline.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

// One line of the output, without its line feed.
QByteArray analysisJsonLine(const QString& shownPath, const AnalysisOutcome& outcome);

// The tempo range stored in the settings file (read only: nothing is seeded or mended);
// the default where it holds none.
TempoRange storedTempoRange(const QString& settingsFile);

// Analyses files (opened by path) and prints a line for each, labelled with the same
// entry of shown.  Returns 0 when every file was analysed, 1 otherwise.
int runAnalyzeCommand(const QStringList& files, const QStringList& shown, const TempoRange& range, std::FILE* out,
                      int threads = 0);
