/*
 * Calls the registration function of each standard control in turn, so that windows can then be
 * created from those classes.
 */
#include "platform/user/controls/standard_controls.h"

#include "platform/user/controls/control_classes.h"

void RegisterStandardControls() {
    controls::RegisterButtonClass();
    controls::RegisterStaticClass();
    controls::RegisterEditClass();
    controls::RegisterListBoxClass();
    controls::RegisterComboBoxClass();
    controls::RegisterScrollBarClass();
}
