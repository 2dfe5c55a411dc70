// One instance of the program at a time. The first start owns the named mutex for as long as it
// runs; a second start finds the first one's main window by its class, restores it when it is
// minimised, brings it to the front and sends it the activation request, then ends with exit
// code 0 without making a window of its own. Its command line is not passed on.
#pragma once

namespace tavik {

// Takes the instance mutex. True for the first instance; false when another instance holds it,
// after that instance has been activated (when its window could be found).
bool TakeSingleInstance();

}  // namespace tavik
