#include "platform/user/controls/standard_controls.h"

void RegisterStandardControls() {}
