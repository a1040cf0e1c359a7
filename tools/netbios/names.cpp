// The two NetBIOS names of the test, shared by all modes.
#include "tools/netbios/modes.h"

const char dst_name[17] = "Corvane Server  ";
const char snd_name[17] = "Sender Test     ";
