// Placeholder until this concern is built.
#include "lyrabin/form.h"

namespace lyrabin {

void TForm1::SpeedButton1Click() {}

}  // namespace lyrabin
