// A module without LIBMAIN or WEP, loaded by another module.
#include "platform/kernel/kernel.h"

extern "C" int KINNER_ANSWER() {
    return 42;
}
