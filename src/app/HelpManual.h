#pragma once
// Spinhall's manual: HTML pages installed with the program under
// <prefix>/share/spinhall/manual/ beside <prefix>/bin/spinhall (the build tree keeps the
// same layout under its own share/), opened in the desktop's browser by F1.

#include <QString>

class MessageService;

// The manual's first page for a program in programDir, or an empty string when it is
// not there.
QString FindManual(const QString& programDir);

// Opens the manual in the desktop's browser.  When it is missing or nothing can show
// it, says so with the place it was looked for; the program goes on either way.
bool OpenManual(const QString& programDir, MessageService& messages);
