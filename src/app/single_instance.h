// One instance of the program at a time. The first start owns the named mutex for as long as it
// runs; a second start finds the first one's main window by its class, restores it when it is
// minimised, brings it to the front and sends it the activation request, then ends with exit
// code 0 without making a window of its own. Of its command line only an Explorer hand-over
// ("/rightmenu" and a hand-over file's name) is passed on, by WM_COPYDATA (kHandOverCopyData):
// the running program checks that name exactly as it checks its own and opens the forced
// uninstall with the file's target.
#pragma once

#include <string>
#include <vector>

namespace tavik {

// Takes the instance mutex. True for the first instance; false when another instance holds it,
// after that instance has been activated (when its window could be found) and handed
// `arguments` when they are a hand-over.
bool TakeSingleInstance(const std::vector<std::wstring>& arguments = {});

}  // namespace tavik
