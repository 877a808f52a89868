// The equalizer in the window: its dialog works on the main player's record, and its
// presets file lives with the other data files.

#include "app/MainDialog.h"

#include "app/player/MainPlayer.h"
#include "effects/EqPresets.h"
#include "effects/ui/CEqDialog.h"

void CMainDialog::OnEqualizer()
{
    CEqDialog dialog(m_services.paths.dataFile(eqPresetsFileName()), m_services.messages, m_pPlayer->Equalizer(),
                     [this](const EqualizerRecord& record) { m_pPlayer->SetEqualizer(record); }, this);
    dialog.exec();
}
