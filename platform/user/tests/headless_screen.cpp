// The window tests draw on the headless screen whatever display is around.
#include <cstdlib>

namespace {

const bool kHeadless = [] {
    setenv("CORVANE_DISPLAY", "headless", 1);
    return true;
}();

}  // namespace
