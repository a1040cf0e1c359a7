// The window style, control style and dialog identifier constants a script
// may name, with their values in the Windows 3.1 interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::rc {

constexpr std::uint32_t kWsPopup = 0x80000000;
constexpr std::uint32_t kWsChild = 0x40000000;
constexpr std::uint32_t kWsVisible = 0x10000000;
constexpr std::uint32_t kWsCaption = 0x00C00000;
constexpr std::uint32_t kWsBorder = 0x00800000;
constexpr std::uint32_t kWsSysMenu = 0x00080000;
constexpr std::uint32_t kWsGroup = 0x00020000;
constexpr std::uint32_t kWsTabStop = 0x00010000;
constexpr std::uint32_t kDsSetFont = 0x00000040;

std::optional<std::int64_t> BuiltinConstant(const std::string& name);

// The one-byte class code of a predefined control class ("BUTTON" = 0x80 ...
// "COMBOBOX" = 0x85), compared without regard to case; 0 for other classes.
std::uint8_t PredefinedClassCode(const std::string& className);

}  // namespace corvane::rc
