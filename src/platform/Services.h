#pragma once
// The platform services handed down from the application to every subsystem that needs
// them.  No globals: whoever needs the clock or a message box gets this passed in.

#include "platform/AppPaths.h"

class Clock;
class MessageService;
class FileDialogs;

struct Services {
    Clock& clock;
    MessageService& messages;
    FileDialogs& fileDialogs;
    AppPaths paths;
};
