// Registers the window classes of the standard controls ("BUTTON", "STATIC",
// "EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR") as global system classes. The
// window system calls it once, before the first window is created.
#pragma once

void RegisterStandardControls();
