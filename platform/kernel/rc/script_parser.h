// Parses the preprocessed tokens of a resource script: DIALOG, STRINGTABLE
// and BITMAP statements.
#pragma once

#include "platform/kernel/rc/script_model.h"
#include "platform/kernel/rc/token.h"

namespace corvane::rc {

Script ParseScript(const Tokens& tokens);

}  // namespace corvane::rc
