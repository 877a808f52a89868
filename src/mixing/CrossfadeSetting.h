#pragma once
// The stored preset number: value "CrossfadeNumber" under "Crossfade\".  Only the
// number is kept; curves changed by dragging are not restored after a restart.

class SettingsStore;

// The preset to show at start-up.  A missing value is created with 3; a value outside
// 1..6, or one that cannot be read as a number, is replaced by 3 and written back.  A key
// that cannot be opened leaves 3 and reports nothing.
int loadCrossfadePreset(SettingsStore& store);

// Writes n when the value exists; a missing value is not created here.
void storeCrossfadePreset(SettingsStore& store, int n);
