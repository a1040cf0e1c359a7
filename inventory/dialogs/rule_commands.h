// What the file association dialog does on its commands and notifications;
// its procedure (rule_dialog_proc.cpp) dispatches to these.
#pragma once

#include "platform/windows.h"

void ListProductRules(HWND dialog);  // fills "Associated Files" from the store
void SelectRule(HWND dialog);        // a line of "Associated Files" was selected
void RuleFieldEdited(HWND dialog);   // the user changed a field
void NewRule(HWND dialog);
void UpdateRule(HWND dialog);
void AddRuleOfFile(HWND dialog);  // a rule of the file selected in the browser
void DeleteRule(HWND dialog);
