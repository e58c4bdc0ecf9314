// Placeholder until this concern is built.
#include "lyrabin/form.h"

namespace lyrabin {

void TForm1::CheckForUpdate() {}
void TForm1::lbl2Click() {}
void TForm1::SpeedButton2Click() {}
void TForm1::Label9Click() {}
void TForm1::BitBtn2Click() {}
void TForm1::BitBtn3Click() {}

}  // namespace lyrabin
