// A count with its noun in the right number: "1 product", "2 products".
#pragma once

#include <string>

inline std::string Counted(unsigned long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
