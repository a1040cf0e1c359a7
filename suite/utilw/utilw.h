// UTILW.DLL: the suite's window utilities. Loading the library registers the
// global window class "CustomDateTime": a static field that shows the
// current date and time in the texts of UTILS ("1994-03-15 14:30:08"), read
// from the clock each time it paints. Its window text is the text it last
// showed (the template's text until the first paint).
//
// Export list: LIBMAIN, WEP.
#pragma once

constexpr const char* UTILW_DATETIME_CLASS = "CustomDateTime";
