// Placeholder until this concern is built.
#include "lyrabin/form.h"

namespace lyrabin {

void TForm1::rb1Click() {}
void TForm1::rb2Click() {}
void TForm1::SpeedButton3Click() {}
LookupOutcome TForm1::LookUpSong(int32_t) { return LookupOutcome::NoWebRecord; }

}  // namespace lyrabin
