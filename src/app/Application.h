#pragma once
// The application object: command line, splash, main window, exit code.
int runSpinhall(int argc, char** argv);
