/*
 * Keeps a per-thread flag; each scope restores the value it found, so scopes nest.
 */
#include "audio/AudioThread.h"

namespace {
thread_local bool t_inCallback = false;
}

AudioThreadScope::AudioThreadScope()
    : m_bOuter(t_inCallback)
{
    t_inCallback = true;
}

AudioThreadScope::~AudioThreadScope()
{
    t_inCallback = m_bOuter;
}

bool isInAudioCallback() noexcept
{
    return t_inCallback;
}
