#pragma once
// Marks the code that runs on an audio callback thread, so a debug check (a replaced
// operator new in the tests) can tell that the mixing path allocated.  Setting the
// thread-local flag is the only cost.

class AudioThreadScope {
public:
    AudioThreadScope();
    ~AudioThreadScope();
    AudioThreadScope(const AudioThreadScope&) = delete;
    AudioThreadScope& operator=(const AudioThreadScope&) = delete;

private:
    bool m_bOuter;
};

// True while the calling thread is inside an AudioThreadScope.
bool isInAudioCallback() noexcept;
