// Work spread over a few threads: for loops whose steps mostly wait on the system (a registry or
// file call is a round trip to the server under Wine), where several threads overlap their waits.
#pragma once

#include <cstddef>
#include <functional>

namespace tavik {

// Runs work(i) for every i below `count` on up to `threads` threads, the calling one among them,
// and returns when every step has run. Steps are taken in increasing order of i, but may end in
// any order, so each step writes only to its own slot of the results. A thread that cannot be
// started leaves its share to the others. An exception that a step raises stops the taking of
// further steps; once every thread has stopped, the first exception is raised again on the
// calling thread.
void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& work);

}  // namespace tavik
