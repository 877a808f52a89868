/*
 * Builds a card around its mixer and, on destruction, ends the output while the mixer it pulls
 * from still exists.
 */
#include "audio/SoundCard.h"

SoundCard::SoundCard(const QString& id, const PcmFormat& format)
    : m_id(id)
    , m_mixer(format)
{
}

SoundCard::~SoundCard()
{
    m_output.reset();
}
